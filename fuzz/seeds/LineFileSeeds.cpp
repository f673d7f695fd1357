// Seeds of the session's line files: the engine projects and the Bfz CAD
// file of their own targets' seeds, each behind the byte that chooses its
// reader, and read back through the session's reader.

#include "fuzz/seeds/Seeds.h"

#include "surveysession/LineFileReaders.h"

#include <fstream>

namespace KveFuzz
{

std::vector<Seed> CadEngineSeeds();
std::vector<Seed> CadBfzSeeds();

std::vector<Seed> LineFileSeeds()
{
    std::vector<Seed> seeds;
    for (const Seed& project : CadEngineSeeds())
        seeds.push_back({"engine-" + project.name, "E" + project.bytes});
    const auto folder = SeedTempFolder("linefiles");
    for (const Seed& bfz : CadBfzSeeds())
    {
        // The stream seed is the file's bytes again.
        if (bfz.name.size() < 4 || bfz.name.compare(bfz.name.size() - 4, 4, ".bfz") != 0)
            continue;
        const auto path = folder / "lines.bfz";
        std::ofstream(path, std::ios::binary) << bfz.bytes;
        LineFileContents contents;
        Require(ReadBfzLineFile(path.string(), contents) && contents.Complete, "Bfz line file " + bfz.name);
        seeds.push_back({"bfz-" + bfz.name, "B" + bfz.bytes});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
