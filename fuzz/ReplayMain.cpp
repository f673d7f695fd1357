// Runs a fuzz target over saved inputs without libFuzzer: every file named
// on the command line, or found below a named folder, is passed once to
// LLVMFuzzerTestOneInput under the allocation guard of the damaged-input
// tests. A crash or sanitizer report ends the program; an over-large
// allocation is counted as a failure. A folder that does not exist holds
// no inputs (a target without regressions yet).

#include "core/tests/MutationSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

std::vector<std::filesystem::path> InputsBelow(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_regular_file(path))
        inputs.push_back(path);
    else if (std::filesystem::is_directory(path))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t count = 0;
    std::size_t failed = 0;
    KveTest::AllocationGuard guard;
    for (int a = 1; a < argc; ++a)
        for (const auto& path : InputsBelow(argv[a]))
        {
            const std::string input = ReadAll(path);
            std::fprintf(stderr, "replay %s (%zu bytes)\n", path.c_str(), input.size());
            guard.Reset();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            ++count;
            if (guard.Largest() > KveTest::AllocationLimit(input.size()))
            {
                ++failed;
                std::fprintf(stderr, "FAILED %s: one allocation of %zu bytes for %zu bytes of input\n",
                             path.c_str(), guard.Largest(), input.size());
            }
        }
    std::printf("fuzz replay: %zu inputs, %zu failed\n", count, failed);
    if (count == 0)
        std::printf("no inputs found\n");
    return count == 0 || failed != 0 ? 1 : 0;
}
