// Seeds of the survey database geodesy: databases whose header block the
// formatter wrote from the usual set-ups, each read back by the parser.

#include "fuzz/seeds/Seeds.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/setup/tests/SurveyGeodesyFixtures.h"

#include <functional>

namespace KveFuzz
{
namespace
{

using namespace KveTest;

// Runs the callback on a fresh manager, formats the manager into header records, turns them into
// database bytes and parses those bytes back from a temporary file. The seed keeps the bytes as
// written, so the parse is purely a check and does not change them.
Seed Checked(const std::string& name, const std::function<void(coordinate_manager&)>& build)
{
    coordinate_manager m;
    build(m);
    geodetic_record_map records = format(m);
    // A recorder names the version it writes (program 700, database 18):
    // the programs refuse a survey of no version.
    records[151] = {{0xBC, 0x02, 0, 0, 18, 0, 0, 0}};
    // Record 151 has to be in the map before the block is built from it. Its version bytes run low
    // byte first: 0xBC, 0x02 is 0x02BC = 700, and the 18 sits at byte 4.
    const std::string bytes = database_bytes(header_block_bytes(records));
    const temp_file file(bytes);
    const std::int32_t read = wdb_parser(file.path, true).manager.datum_count();
    Require(read >= m.datum_count(), name); // building the operations may add WGS 84
    return {name, bytes};
}

void utm(coordinate_manager& m)
{
    // The central meridian is in radians: 3 / 57.29578 = 0.05236. The ellipsoid comes from the
    // manager's survey datum, so set_up has to run before this function, as each caller here does.
    set_projection(m,
                   new transverse_mercator(m.get_survey_datum()->ellipsoid(),
                                           {3.0 / 57.29577951308232, 0.0}, {500000.0, 0.0}, 0.9996),
                   "UTM zone 31N", m.linear_unit());
}

} // namespace

std::vector<Seed> SurveyGeodesySeeds()
{
    const datum_ellipsoid intl = datum_ellipsoid::international_1924();
    const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
    return {
        Checked("utm31n.db",
                [](coordinate_manager& m)
                {
                    set_up(m, unit_of_measure::meter(), {datum("WGS 84", datum_ellipsoid())});
                    utm(m);
                }),
        Checked("lcc-usft.db",
                [grs80](coordinate_manager& m)
                {
                    // The factor is metres in one foot: 1200 / 3937 = 0.3048006.
                    const unit_of_measure ft("US survey foot", "ftUS", unit_type_length,
                                             1200.0 / 3937.0, {"EPSG", 9003});
                    set_up(m, ft, {datum("NAD83", grs80)});
                    // Angles are radians: -1.7 is about -97.4 degrees, 0.54 about 30.9, and the
                    // parallels 0.57 and 0.62 about 32.7 and 35.5. The false easting stays in
                    // metres although the map unit is the foot: 2,000,000 ft x 1200 / 3937 =
                    // 609601.2192.
                    set_projection(m,
                                   new lambert_conic_conformal_2sp(grs80, {-1.7, 0.54},
                                                                   {609601.2192024384, 0.0}, 1.0,
                                                                   0.57, 0.62),
                                   "Texas", ft);
                }),
        Checked("ed50-seven.db",
                [intl](coordinate_manager& m)
                {
                    // Both datums are set up first, because add_transformation below refers to
                    // them by these exact names.
                    set_up(m, unit_of_measure::meter(),
                           {datum("ED50", intl), datum("WGS 84", datum_ellipsoid())});
                    utm(m);
                    transformation_matrix t({-87.0, -98.0, -121.0}, {0.5, -0.25, 1.5},
                                            {3900000.0, 300000.0, 5e6}, 2.5,
                                            unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                            unit_of_measure::part_per_million(), 0, 0);
                    m.add_transformation("ED50", "WGS 84", &t, true);
                }),
        Checked("epoch.db",
                [grs80](coordinate_manager& m)
                {
                    set_up(m, unit_of_measure::meter(),
                           {datum("ETRS89", grs80), datum("WGS 84", datum_ellipsoid())});
                    utm(m);
                    // Shifts are in metres, rotations in arcseconds and scale in parts per
                    // million, as the three unit arguments say.
                    transformation_matrix_epoch t(
                        3, 2010.0, 2010.0, {0.04, 0.05, -0.09}, {0.1, 0.2, 0.3}, {0, 0, 0}, -0.002,
                        {{0.1, 0.2, -0.3}, {0.01, 0.02, 0.03}, 0.004}, unit_of_measure::meter(),
                        unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 1, 0,
                        false);
                    m.add_transformation("ETRS89", "WGS 84", &t, true);
                    m.add_fixed_vertical_offset("ETRS89", 1.5);
                }),
    };
}

} // namespace KveFuzz
