// Seeds of the template-database target: the survey databases the project
// writes for the database and survey-geodesy targets, each loaded again as
// the editor loads its template; the geodetic ones must give the set-up.

#include "fuzz/seeds/Seeds.h"

#include "editor/TemplateDatabase.h"

#include <fstream>

namespace KveFuzz
{

std::vector<Seed> DatabaseSeeds();
std::vector<Seed> SurveyGeodesySeeds();

std::vector<Seed> TemplateDatabaseSeeds()
{
    const auto folder = SeedTempFolder("template");
    std::vector<Seed> seeds;
    for (const bool geodetic : {true, false})
        for (Seed& seed : geodetic ? SurveyGeodesySeeds() : DatabaseSeeds())
        {
            const auto path = folder / seed.name;
            std::ofstream(path, std::ios::binary) << seed.bytes;
            TemplateDatabase database;
            Require(database.Load(path.string()) && (!geodetic || database.HasGeodeticSetup()),
                    "template database " + seed.name);
            seeds.push_back(std::move(seed));
        }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
