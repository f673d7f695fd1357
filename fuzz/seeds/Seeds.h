#pragma once
// The seed writers of fuzz_make_corpus: one function per target, each
// writing good input with the project's writers and reading it back.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace KveFuzz
{

constexpr std::size_t kMaxSeedBytes = 16 * 1024;

/// The largest seed of `target`: fuzz/seed-sizes.txt, or kMaxSeedBytes.
std::size_t MaxSeedBytes(const std::string& target);

struct Seed
{
    std::string name;
    std::string bytes;
};

struct SeedSource
{
    const char* target;
    std::vector<Seed> (*make)();
};

/// Throws when a seed does not read back.
inline void Require(bool readBack, const std::string& what)
{
    if (!readBack)
        throw std::runtime_error("does not read back: " + what);
}

const std::vector<SeedSource>& SeedSources();

/// The bytes of a file.
std::string SlurpFile(const std::filesystem::path& path);
/// A new folder for files a writer makes; the caller removes it.
std::filesystem::path SeedTempFolder(const char* what);

} // namespace KveFuzz
