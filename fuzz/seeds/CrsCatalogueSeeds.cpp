// Seeds of the CRS catalogue file reader: user files the catalogue saved
// (nested groups, vertical datums, persisted and removed entries), each
// read back into a new catalogue.

#include "fuzz/seeds/Seeds.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_catalogue.h"

namespace KveFuzz
{
namespace
{

// Two WKT texts go into a catalogue that is saved to a temporary file, and the bytes of that file
// become the single seed. Before they are taken, a second catalogue on the same path reads the
// file and its counts are checked. Both catalogues share the one dataset object that NoDataset
// returns.
const char* const kGeog =
    "GEOGCS[\"My Geographic\",DATUM[\"My_Datum\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\",\"4019\"]]";
const char* const kProj =
    "PROJCS[\"My Grid\",GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",6378137,298.257223563]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION["
    "\"Transverse_Mercator\"],PARAMETER[\"central_meridian\",3],UNIT[\"metre\",1]]";

Kve::geo2::epsg_dataset& NoDataset()
{
    // The dataset is never opened here. Being static, it outlives both catalogues, so the
    // reference handed to them stays valid.
    static Kve::geo2::epsg_dataset dataset("/nonexistent/kve-seeds.db");
    return dataset;
}

} // namespace

std::vector<Seed> CrsCatalogueSeeds()
{
    using Kve::geo2::wkt::crs_catalogue;
    const std::filesystem::path folder = SeedTempFolder("crs_catalogue");
    const std::string path = (folder / "user_coords.dat").string();
    std::vector<Seed> seeds;
    {
        crs_catalogue catalogue(NoDataset(), "", path, "");
        catalogue.load_user_file();
        catalogue.add_common_system(kGeog);
        catalogue.add_user_system(kProj);
        // The inner make_group is evaluated first, so the path is user systems, then Sub, then
        // Nested.
        auto* nested = catalogue.make_group("Nested", catalogue.make_group("Sub", catalogue.user_systems()));
        catalogue.add_entry(kGeog, nested, true, false);
        catalogue.add_entry("VDATUM[\"Chart datum\",UNIT[\"metre\",1]]",
                            catalogue.user_vertical_datums(), true, false);
        catalogue.remove_entry(catalogue.add_user_system(
                                   "GEOGCS[\"Gone\",DATUM[\"x\",SPHEROID[\"s\",6378137,298]]]"),
                               nullptr);
        Require(catalogue.save_user_file() == 0, "user file");
    }
    crs_catalogue reread(NoDataset(), "", path, "");
    // The user systems received kProj, a kGeog two groups down and an entry that was removed
    // again, yet the user count must come out as one.
    Require(reread.read_file(crs_catalogue::user) == 0 && reread.user_system_count() == 1 &&
                reread.common_system_count() == 1 && reread.user_vertical_datum_count() == 1,
            "user file");
    seeds.push_back({"user_coords.dat", SlurpFile(path)});
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
