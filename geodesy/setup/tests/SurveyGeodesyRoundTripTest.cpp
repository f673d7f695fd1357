// The survey database's geodetic records written from a coordinate
// manager, read back and written again: the second writing is the first,
// byte for byte, for each set-up below.

#include "SurveyGeodesyFixtures.h"

#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/wkt/wkt_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace KveTest
{
namespace
{

const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();
const datum_ellipsoid clarke = datum_ellipsoid::clarke_1866();
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();

// The factor is written as the same division here and in the false easting below, so both use the
// identical double.
unit_of_measure us_foot()
{
    return unit_of_measure("US survey foot", "ftUS", unit_type_length, 1200.0 / 3937.0,
                           {"EPSG", 9003});
}

unit_of_measure foot()
{
    return unit_of_measure("foot", "ft", unit_type_length, 0.3048, {"EPSG", 9002});
}

// Needs set_up first, because the ellipsoid comes from the survey datum. The unit affects how
// lengths are recorded, not the arguments here: the false easting stays 500000 metres even when
// foot() is passed.
void utm31(coordinate_manager& m, const unit_of_measure& unit)
{
    set_projection(m,
                   new transverse_mercator(m.get_survey_datum()->ellipsoid(),
                                           {3.0 / 57.29577951308232, 0.0}, {500000.0, 0.0}, 0.9996),
                   "UTM zone 31N", unit);
}

// Has no rotation point, and passes 1 where the Molodensky-Badekas case passes 0. The two cases
// therefore differ in more than the point.
transformation_matrix seven_parameters()
{
    return transformation_matrix({-87.0, -98.0, -121.0}, {0.5, -0.25, 1.5}, 2.5,
                                 unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                 unit_of_measure::part_per_million(), 1, 0);
}

// One set-up: a function that fills an empty manager, and the least the first writing must
// contain. Further record ids do not fail the test.
struct round_trip_case
{
    const char* name;
    std::function<void(coordinate_manager&)> build;
    std::vector<std::int32_t> ids; // record ids the first writing must hold
};

// Short summary for failure messages. Each entry is the id, an x and the number of records, so two
// datum records read 13x2.
std::string describe(const geodetic_record_map& records)
{
    std::string text;
    for (const auto& [id, list] : records)
        text += std::to_string(id) + "x" + std::to_string(list.size()) + " ";
    return text;
}

// One shift model and one geoid model, for the two cases that need a look-up. Each call builds a
// new set with the same values.
std::shared_ptr<test_registries> registries()
{
    auto r = std::make_shared<test_registries>();
    survey_shift_model harn;
    harn.key = 45;
    harn.method_code = 9613;
    harn.transformation_code = 1474;
    harn.file_name = "flhpgn";
    r->shifts.push_back(harn);
    auto geoid = std::make_shared<grid_model_parameters>();
    geoid->set_code(5, false);
    geoid->set_file_name("site.bfzvom", false);
    geoid->set_accuracy(0.05, false);
    r->geoids[5] = geoid;
    return r;
}

// The first writing is compared with the second, not with stored bytes. The list of ids is there
// because two writings that both lacked a record would still be equal.
TEST(SurveyGeodesyRoundTrip, SecondWritingIsTheFirst)
{
    // Has to stay alive for the whole loop, since the registries are consulted while records are
    // written and read, not just while the managers are built.
    const connected_registries connected(registries());
    const std::vector<round_trip_case> cases = {
        {"UTM 31N in metres",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
             utm31(m, unit_of_measure::meter());
         },
         {13, 16, 17, 153, 228}},
        {"LCC 2SP in US feet",
         [](coordinate_manager& m)
         {
             // The survey and the projection both use US feet. The false easting is given in
             // metres as 2000000 × 1200 / 3937, which is 2000000 feet in the record.
             set_up(m, us_foot(), {datum("NAD83", grs80)});
             set_projection(m,
                            new lambert_conic_conformal_2sp(
                                grs80, {-100.0 / 57.29577951308232, 31.0 / 57.29577951308232},
                                {2000000.0 * 1200.0 / 3937.0, 0.0}, 1.0, 33.0 / 57.29577951308232,
                                35.5 / 57.29577951308232),
                            "Texas North Central", us_foot());
         },
         {13, 16, 19, 153, 228}},
        {"seven parameters in arc-seconds",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(), {datum("ED50", intl), datum("WGS 84", wgs84)});
             utm31(m, unit_of_measure::meter());
             transformation_matrix t = seven_parameters();
             // The matrix t is gone when this lambda returns, before the manager is written. The
             // manager must therefore not keep its address, and the same holds for the other
             // transformations added in this table.
             m.add_transformation("ED50", "WGS 84", &t, true);
         },
         {13, 16, 17, 153, 188, 206, 228, 246, 247}},
        {"Molodensky-Badekas",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(), {datum("ED50", intl), datum("WGS 84", wgs84)});
             utm31(m, unit_of_measure::meter());
             // The extra vector is the point the rotations turn about. The required record ids are
             // the same as for seven parameters, so the difference lies inside the records.
             transformation_matrix t({-87.0, -98.0, -121.0}, {0.5, -0.25, 1.5},
                                     {3900000.0, 300000.0, 5000000.0}, 2.5,
                                     unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                     unit_of_measure::part_per_million(), 0, 0);
             m.add_transformation("ED50", "WGS 84", &t, true);
         },
         {13, 16, 17, 153, 188, 206, 228, 246, 247}},
        {"time-dependent",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(), {datum("ETRS89", grs80), datum("WGS 84", wgs84)});
             utm31(m, unit_of_measure::meter());
             // Rates for the translations, the rotations and the scale, in that order. They add no
             // id to the required list.
             helmert_rates rates{{0.1, 0.2, -0.3}, {0.01, 0.02, 0.03}, 0.004};
             transformation_matrix_epoch t(3, 2010.0, 2010.0, {0.04, 0.05, -0.09}, {0.1, 0.2, 0.3},
                                           {0, 0, 0}, -0.002, rates, unit_of_measure::meter(),
                                           unit_of_measure::arcsecond(),
                                           unit_of_measure::part_per_million(), 1, 0, false);
             m.add_transformation("ETRS89", "WGS 84", &t, true);
         },
         {13, 16, 17, 153, 188, 206, 228, 246, 247}},
        {"a NAD83 HARN mark",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(),
                    {datum("NAD83", grs80), datum("NAD83 (HARN)", grs80)});
             utm31(m, unit_of_measure::meter());
             // The grid is released at the end of this lambda, after the authority has been set on
             // the manager's definition.
             std::unique_ptr<transformation_grid> grid(make_nadcon_transformation("flhpgn"));
             const std::int32_t added =
                 m.add_transformation("NAD83", "NAD83 (HARN)", grid.get(), true);
             // Matches the transformation code of the shift model in registries(). The formatter
             // needs this link to write the shift as a mark.
             m.get_transformation_definition(added)->set_authority({"EPSG", 1474});
         },
         {13, 16, 17, 153, 188, 206, 228, 246, 247}},
        {"a geoid model",
         [](coordinate_manager& m)
         {
             set_up(m, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
             utm31(m, unit_of_measure::meter());
             // Taken from a second set of registries, not from the connected one. Both hold the
             // same code, file name and accuracy under key 5.
             const auto block = registries()->geoid_model(5, "");
             // A failed ASSERT leaves this lambda but not the test, so the loop would go on and
             // write the manager without the geoid.
             ASSERT_NE(m.add_geoid_model("WGS 84", *block, "WGS 84", 11), nullptr);
         },
         {13, 16, 17, 153, 228}},
        {"a fixed offset alone, in feet",
         [](coordinate_manager& m)
         {
             // The survey unit is feet but the offset below is in metres, so this case also covers
             // the conversion in both directions.
             set_up(m, foot(), {datum("WGS 84", wgs84)});
             utm31(m, foot());
             vertical_model* offset = m.add_fixed_vertical_offset("WGS 84", 1.5);
             ASSERT_NE(offset, nullptr);
             offset->set_accuracy(0.2, false);
         },
         {13, 16, 17, 153, 228}},
    };
    for (const round_trip_case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so nothing from an earlier set-up can reach the records.
        coordinate_manager original;
        c.build(original);
        bool ok = false;
        const geodetic_record_map first = format(original, &ok);
        EXPECT_TRUE(ok);
        for (const std::int32_t id : c.ids)
            EXPECT_TRUE(first.count(id)) << "record " << id << " in " << describe(first);
        coordinate_manager read = read_back(first);
        const geodetic_record_map second = format(read);
        // Compared before the full contents, because a missing or extra record is easier to read
        // from the two summaries than from bytes.
        EXPECT_EQ(describe(first), describe(second));
        EXPECT_TRUE(first == second);
        // Finds where the writings differ. The conditions on second keep at() from throwing when
        // it has fewer records. Records found only in the second writing are not visited here, but
        // they show up in the summaries above.
        for (const auto& [id, list] : first)
            for (std::size_t i = 0; i < list.size() && second.count(id) && i < second.at(id).size();
                 ++i)
                for (std::size_t b = 0; b < list[i].size(); ++b)
                    if (list[i][b] != second.at(id)[i][b])
                    {
                        ADD_FAILURE() << "record " << id << " byte " << b;
                        // Leaves the byte loop alone, so each differing record reports its first
                        // differing byte and the search goes on with the next record.
                        break;
                    }
    }
}

} // namespace
} // namespace KveTest

namespace KveTest
{
namespace
{

// projinfo -o WKT1_GDAL EPSG:23031 with the datum's TOWGS84 of EPSG:1133.
const char* const ed50_utm31 = R"(PROJCS["ED50 / UTM zone 31N",
    GEOGCS["ED50",
        DATUM["European_Datum_1950",
            SPHEROID["International 1924",6378388,297,AUTHORITY["EPSG","7022"]],
            TOWGS84[-87,-98,-121,0,0,0,0],
            AUTHORITY["EPSG","6230"]],
        PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],
        UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],
        AUTHORITY["EPSG","4230"]],
    PROJECTION["Transverse_Mercator"],
    PARAMETER["latitude_of_origin",0],
    PARAMETER["central_meridian",3],
    PARAMETER["scale_factor",0.9996],
    PARAMETER["false_easting",500000],
    PARAMETER["false_northing",0],
    UNIT["metre",1,AUTHORITY["EPSG","9001"]],
    AXIS["Easting",EAST],
    AXIS["Northing",NORTH],
    AUTHORITY["EPSG","23031"]])";

// Here the manager is filled by the WKT reader instead of by hand. The text names one datum, and
// its TOWGS84 values must become a transformation that the formatter can write.
TEST(SurveyGeodesyRoundTrip, ManagerReadFromWkt)
{
    coordinate_manager m;
    wkt::wkt_builder builder;
    ASSERT_TRUE(builder.read_string(ed50_utm31, m, false)) << builder.message;
    bool ok = false;
    const geodetic_record_map first = format(m, &ok);
    // Both records are asserted before they are read with at(), and the summary shows what was
    // written instead.
    ASSERT_TRUE(first.count(16) && first.count(206)) << describe(first);
    // Type 1 is the northern UTM form, recognised from the parameters in the text, as for a
    // projection built in code.
    EXPECT_EQ(get_i32(first.at(16)[0].data(), 0), 1);
    // The translations are consecutive doubles from offset 32, so x is at 32 and z at 48. The
    // values must equal the first and third numbers of TOWGS84.
    EXPECT_EQ(get_f64(first.at(206)[0].data(), 32), -87.0);
    EXPECT_EQ(get_f64(first.at(206)[0].data(), 48), -121.0);
    coordinate_manager read = read_back(first);
    EXPECT_EQ(first_difference(first, format(read)), "");
}

} // namespace
} // namespace KveTest
