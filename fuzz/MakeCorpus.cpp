// Writes the fuzz targets' seeds with the project's own writers:
//   fuzz_make_corpus OUTPUT-FOLDER [TARGET...]
// gives OUTPUT-FOLDER/<target>/<seed name> for every (or each named)
// target. Every seed is read back through its reader before it is written,
// so a writer and a reader that drift apart fail here (and in CTest).
// Other files in the folders (inputs the fuzzers found) are left alone.

#include "fuzz/seeds/Seeds.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [TARGET...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::set<std::string> wanted(argv + 2, argv + argc);
    int failures = 0;
    for (const KveFuzz::SeedSource& source : KveFuzz::SeedSources())
    {
        if (!wanted.empty() && !wanted.count(source.target))
            continue;
        try
        {
            const std::vector<KveFuzz::Seed> seeds = source.make();
            const auto folder = out / source.target;
            std::filesystem::create_directories(folder);
            for (const KveFuzz::Seed& seed : seeds)
            {
                if (seed.bytes.size() > KveFuzz::MaxSeedBytes(source.target))
                    throw std::runtime_error("seed " + seed.name + " is larger than a seed may be");
                std::ofstream(folder / seed.name, std::ios::binary) << seed.bytes;
            }
            std::printf("%s: %zu seeds\n", source.target, seeds.size());
        }
        catch (const std::exception& e)
        {
            ++failures;
            std::fprintf(stderr, "%s: %s\n", source.target, e.what());
        }
    }
    return failures == 0 ? 0 : 1;
}
