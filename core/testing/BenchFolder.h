#pragma once
// Where the benchmarks keep their generated files between runs:
// $KVE_BENCH_DIR, else <temp>/<fallback>.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace KveBench
{

inline std::filesystem::path BenchFolder(const std::string& fallback)
{
    const char* env = std::getenv("KVE_BENCH_DIR");
    const std::filesystem::path p =
        env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / fallback;
    std::filesystem::create_directories(p);
    return p;
}

} // namespace KveBench
