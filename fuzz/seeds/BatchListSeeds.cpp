// Seeds of the batch list target: lists saved by CBatch (no databases; two
// databases; a first line of its own and three databases) and loaded back.

#include "fuzz/seeds/Seeds.h"

#include "surveydb/CBatch.h"

#include <fstream>

namespace KveFuzz
{

std::vector<Seed> BatchListSeeds()
{
    const auto folder = SeedTempFolder("batch_list");
    std::vector<Seed> seeds;
    for (int databases : {0, 2, 3})
    {
        const std::string path = (folder / ("Batch" + std::to_string(databases) + ".txt")).string();
        std::ofstream(path).close();
        Kve::db::CBatch batch(path, false);
        batch.SetFirstLine(databases == 3 ? "Survey 2024 - block 7" : "");
        for (int i = 0; i < databases; ++i)
        {
            const std::string db = (folder / ("Line" + std::to_string(i) + ".db")).string();
            std::ofstream(db) << "x";
            batch.Databases().push_back(db);
        }
        Require(batch.Save(), "batch list save");
        Kve::db::CBatch back(path, true);
        Require(back.Databases() == batch.Databases() && back.GetFirstLine() == batch.GetFirstLine(), "batch list");
        seeds.push_back({"Batch" + std::to_string(databases) + ".txt", SlurpFile(path)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
