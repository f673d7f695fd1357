// The fields of the geodetic records the formatter writes, and what the
// reader builds from them.

#include "SurveyGeodesyFixtures.h"

#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace KveTest
{
namespace
{

// Shared by the tests below. The same constant goes to a datum and to the projection built on it,
// so the two cannot differ by rounding.
const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
const datum_ellipsoid intl = datum_ellipsoid::international_1924();
const datum_ellipsoid grs80 = datum_ellipsoid::grs_1980();
constexpr double rad = 57.29577951308232;

// Returns the first record of an id, or an empty buffer if there is none. The reference points
// into the map, so the caller must keep the map in a named variable. That is why the tests store
// the result of format before calling this.
const record_buffer& first(const geodetic_record_map& records, std::int32_t id)
{
    // Static, because a reference to it is returned and must stay valid after the call.
    static const record_buffer none;
    const auto found = records.find(id);
    // Both outcomes are const lvalues of one type, so the expression yields a reference and no
    // temporary copy is made. An id with an empty list is treated like a missing id.
    return found == records.end() || found->second.empty() ? none : found->second.front();
}

// Number of records stored under an id. The map's own count would only tell whether the id exists,
// giving 1 for three datum records.
std::size_t count(const geodetic_record_map& records, std::int32_t id)
{
    const auto found = records.find(id);
    return found == records.end() ? 0 : found->second.size();
}

// Reads the degrees, minutes and seconds stored at byte offset at and returns them as decimal
// degrees.
double dms_degrees(const record_buffer& r, std::size_t at)
{
    return DmsToDegrees(get_dms(r.data(), at));
}

// Needs set_up to have run on the manager, because the ellipsoid is taken from the survey datum.
// The false origin is a parameter so that tests can build the northern, southern and non-standard
// forms.
void utm(coordinate_manager& m, double easting, double northing,
         const std::string& name = "UTM zone 31N")
{
    // The central meridian is fixed at 3°, which is in zone 31: (3 + 180) / 6 is 30.5, and the
    // whole part plus one is 31.
    set_projection(m,
                   new transverse_mercator(m.get_survey_datum()->ellipsoid(), {3.0 / rad, 0.0},
                                           {easting, northing}, 0.9996),
                   name, unit_of_measure::meter());
}

/// The value of a WKT1 parameter of projinfo's description of a CRS.
double projinfo_parameter(const std::string& crs, const std::string& parameter)
{
    // Stays empty if the command cannot be started or prints nothing. The search below then finds
    // no match and the failure is recorded there.
    std::string text;
    if (FILE* pipe = popen(("projinfo -o WKT1_GDAL -q " + crs).c_str(), "r"))
    {
        char buffer[4096];
        // fread returns 0 at the end of the output. The buffer has no terminating zero, so the
        // count n must be passed to append.
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        pclose(pipe);
    }
    std::smatch match;
    // The brackets and quotes of WKT are matched literally and the number is captured. From
    // PARAMETER["central_meridian",3] the first group is 3.
    const std::regex pattern("PARAMETER\\[\"" + parameter + "\",([-0-9.eE]+)\\]");
    if (!std::regex_search(text, match, pattern))
        ADD_FAILURE() << "projinfo gives no " << parameter << " for " << crs;
    // ADD_FAILURE does not leave the function, so an unmatched search reaches this line and
    // returns 0.0. Some expected values are 0 themselves, and the recorded failure is what keeps
    // those from passing unnoticed. The match points into text, which is still alive here.
    return match.empty() ? 0.0 : std::stod(match[1].str());
}

// The zone is never given to the manager. The formatter has to recognise it from the central
// meridian, scale and false origin, and the numbers it writes are checked against an independent
// tool.
TEST(SurveyGeodesyRecords, UtmZonesAgreeWithProjinfo)
{
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
    utm(m, 500000.0, 0.0);
    const geodetic_record_map records = format(m);
    const record_buffer& r16 = first(records, 16);
    const record_buffer& r17 = first(records, 17);
    // The sizes are asserted before fields are read by offset. The last field of record 17 is a
    // double at offset 56, which ends exactly at byte 64.
    ASSERT_EQ(r16.size(), 80u);
    ASSERT_EQ(r17.size(), 64u);
    EXPECT_EQ(get_i32(r16.data(), 0), 1);
    // The projection was named "UTM zone 31N". For a recognised UTM grid the formatter writes this
    // standard name instead.
    EXPECT_EQ(get_text(r16.data(), 16, 60), "Universal Transverse Mercator (North Hemisphere)");
    EXPECT_EQ(get_i32(r17.data(), 0), 31);
    // A latitude of 0 counts as north. The southern form is told by its false northing, as the
    // cases below show.
    EXPECT_EQ(get_dms(r17.data(), 4).hemisphere, 'N');
    EXPECT_EQ(get_dms(r17.data(), 20).hemisphere, 'E');
    EXPECT_DOUBLE_EQ(dms_degrees(r17, 4), projinfo_parameter("EPSG:32631", "latitude_of_origin"));
    EXPECT_DOUBLE_EQ(dms_degrees(r17, 20), projinfo_parameter("EPSG:32631", "central_meridian"));
    // The record holds the northing before the easting, the reverse of the pair given to the
    // projection.
    EXPECT_DOUBLE_EQ(get_f64(r17.data(), 40), projinfo_parameter("EPSG:32631", "false_northing"));
    EXPECT_DOUBLE_EQ(get_f64(r17.data(), 48), projinfo_parameter("EPSG:32631", "false_easting"));
    EXPECT_DOUBLE_EQ(get_f64(r17.data(), 56), projinfo_parameter("EPSG:32631", "scale_factor"));

    // The fields are northing then easting, while utm takes easting then northing, so the call
    // below names them in the other order.
    struct variant_case
    {
        double northing, easting;
        std::int32_t type, zone;
        const char* name;
    };
    // A false northing of 10000000 makes the southern form, type 2, still zone 31. A false easting
    // of 400000 belongs to no UTM zone, so the grid becomes type 3 with zone 0. Both are named "My
    // grid", but only the second keeps that name in the record.
    for (const variant_case& c : {variant_case{10000000.0, 500000.0, 2, 31,
                                               "Universal Transverse Mercator (South Hemisphere)"},
                                  variant_case{0.0, 400000.0, 3, 0, "My grid"}})
    {
        coordinate_manager other;
        set_up(other, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
        utm(other, c.easting, c.northing, "My grid");
        const geodetic_record_map written = format(other);
        EXPECT_EQ(get_i32(first(written, 16).data(), 0), c.type);
        EXPECT_EQ(get_text(first(written, 16).data(), 16, 60), c.name);
        EXPECT_EQ(get_i32(first(written, 17).data(), 0), c.zone);
    }

    // Read back: a transverse Mercator at (3°, 0) with false origin (500000, 0).
    coordinate_manager read = read_back(records);
    const map_projection* p = read.get_map_projection();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<const transverse_mercator*>(p), nullptr);
    // The longitude has passed through degrees, minutes and seconds, so a tiny rounding error is
    // allowed. The false origin is stored as plain doubles and must match exactly.
    EXPECT_NEAR(p->get_origin().first, 3.0 / rad, 1e-15);
    EXPECT_EQ(p->get_false_origin(), std::make_pair(500000.0, 0.0));
    EXPECT_EQ(read.get_name(component::projection, false),
              "Universal Transverse Mercator (North Hemisphere)");
}

// The projection keeps its lengths in metres and the records hold them in the unit of the
// projection, so the factor must survive in full.
TEST(SurveyGeodesyRecords, ProjectionInUsFeetKeepsItsFactor)
{
    const unit_of_measure us_foot("US survey foot", "ftUS", unit_type_length, 1200.0 / 3937.0,
                                  {"EPSG", 9003});
    coordinate_manager m;
    set_up(m, us_foot, {datum("NAD83", grs80)});
    // The false easting is in metres: 2000000 × 1200 / 3937 = 609601.2192.
    set_projection(m,
                   new lambert_conic_conformal_2sp(grs80, {-100.0 / rad, 31.0 / rad},
                                                   {609601.2192024384, 0.0}, 1.0, 33.0 / rad,
                                                   35.5 / rad),
                   "Texas", us_foot);
    const geodetic_record_map records = format(m);
    // Compared exactly. With the factor 0.3048 instead, the false easting would be 2000004 feet,
    // four feet out.
    EXPECT_EQ(get_f64(first(records, 16).data(), 8), 1200.0 / 3937.0);
    // Dividing 609601.2192 by the factor returns to 2000000, apart from rounding, hence the small
    // tolerance.
    EXPECT_NEAR(get_f64(first(records, 19).data(), 72), 2000000.0, 1e-8);
    EXPECT_EQ(get_text(first(records, 153).data(), 0, 40), "US survey foot");

    coordinate_manager read = read_back(records);
    EXPECT_EQ(read.linear_unit().alias(), "ftUS");
    EXPECT_EQ(read.linear_unit().factor(), 1200.0 / 3937.0);
}

TEST(SurveyGeodesyRecords, DatumRecords)
{
    coordinate_manager m;
    // Each datum tests one limit of the record: a name too long for its field, an ellipsoid
    // without flattening, and a name with a suffix in brackets.
    set_up(m, unit_of_measure::meter(),
           {datum("A datum name of 25 chars", wgs84),
            datum("Sphere", datum_ellipsoid("Sphere", 6371000.0, 0.0)),
            datum("NAD83 (HARN)", grs80)});
    geodetic_record_map records;
    wdb_formatter formatter;
    // This one step is called directly so that the three datums stay. A full format drops a datum
    // that has no transformation, as the test of three datums below shows.
    ASSERT_TRUE(formatter.handle_geodetic_datums(m, records));
    ASSERT_EQ(count(records, 13), 3u);
    const auto& datums = records.at(13);
    // The name field has 19 bytes, of which the last is the terminating zero. The name has 24
    // characters, so the first 18 are kept.
    EXPECT_EQ(get_text(datums[0].data(), 4, 19), "A datum name of 25");
    EXPECT_EQ(datums[0][4 + 18], 0);
    // A sphere has flattening 0, and its inverse is not finite. The record carries this large
    // number instead, and the reader must turn it back into exactly 0, as checked below.
    EXPECT_EQ(get_f64(datums[1].data(), 64), 99999999999999.0);
    // The bracketed suffix is not written, so the name in the record does not tell NAD83 from
    // NAD83 (HARN).
    EXPECT_EQ(get_text(datums[2].data(), 4, 19), "NAD83");
    EXPECT_EQ(get_i16(datums[0].data(), 46), 8900)
        << "Greenwich is written as a prime meridian offset";
    // In the HARN test below, these same two 16-bit fields hold a shift model key and the mark 3.
    EXPECT_EQ(get_i16(datums[0].data(), 44), 8901);

    // A survey unit of 0.3048006096 m: the axis in that unit.
    coordinate_manager feet;
    // This unit has no authority code, so its factor has to come through as a number. The
    // semi-major axis becomes about 20925604.47 units.
    set_up(feet, unit_of_measure("my foot", "", unit_type_length, 0.3048006096, {}),
           {datum("WGS 84", wgs84)});
    const geodetic_record_map in_feet = format(feet);
    const record_buffer& r = first(in_feet, 13);
    EXPECT_DOUBLE_EQ(get_f64(r.data(), 48), 6378137.0 / 0.3048006096);
    EXPECT_EQ(get_f64(r.data(), 56), 0.3048006096);

    // Read back: the datum numbered 1 is the survey datum; a gap ends the list.
    coordinate_manager read = read_back(records);
    EXPECT_EQ(read.datum_count(), 3);
    EXPECT_EQ(read.get_survey_datum()->name(), "A datum name of 25");
    EXPECT_EQ(read.get_datum(1)->ellipsoid().flattening(), 0.0);
    // A copy is changed, so the records used above stay as they were.
    geodetic_record_map gap = records;
    // The datum numbers now run 1, 4, 3. The reader looks for 2, does not find it and stops, so
    // one datum is left although a record numbered 3 is still present.
    put_i32(gap.at(13)[1].data(), 0, 4);
    EXPECT_EQ(read_back(gap).datum_count(), 1);
}

TEST(SurveyGeodesyRecords, TransformationRecords)
{
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("ED50", intl), datum("WGS 84", wgs84)});
    // Translations, rotations, the point the rotations turn about, and the scale, followed by
    // their units. The point is what sets this apart from a seven-parameter transformation.
    transformation_matrix t({-87.0, -98.0, -121.0}, {0.5, -0.25, 1.5},
                            {3900000.0, 300000.0, 5000000.0}, 2.5, unit_of_measure::meter(),
                            unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 0,
                            0);
    m.add_transformation("ED50", "WGS 84", &t, true);
    const geodetic_record_map records = format(m);
    const record_buffer& r206 = first(records, 206);
    const record_buffer& r188 = first(records, 188);
    const record_buffer& r246 = first(records, 246);
    // Offsets 0 and 4 hold the datum numbers the transformation goes from and to. They count from
    // 1 and refer to the number at offset 0 of the datum records.
    EXPECT_EQ(get_i32(r206.data(), 0), 1);
    EXPECT_EQ(get_i32(r206.data(), 4), 2);
    EXPECT_EQ(get_i32(r206.data(), 8), 1) << "rotation convention 0";
    EXPECT_EQ(get_i32(r206.data(), 12), 0) << "arc-seconds";
    EXPECT_EQ(get_i32(r206.data(), 16), 100);
    EXPECT_EQ(get_i32(r206.data(), 20), 10);
    EXPECT_EQ(get_i32(r246.data(), 8), 1) << "record 246 repeats the flags";
    EXPECT_EQ(get_i32(r188.data(), 8), 1);
    // The rotation point is stored as three doubles from offset 16. Its x and z are checked here,
    // and y is checked on the matrix read back.
    EXPECT_EQ(get_f64(r188.data(), 16), 3900000.0);
    EXPECT_EQ(get_f64(r188.data(), 32), 5000000.0);

    coordinate_manager read = read_back(records);
    // The transformation is spread over records 188, 206 and 246, but must be read as one
    // definition.
    ASSERT_EQ(read.definition_count(), 1);
    const auto* matrix = dynamic_cast<const transformation_matrix*>(
        read.get_transformation_definition(0)->get_transformation());
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->origin().y, 300000.0);
    // The record holds 1 for convention 0, so the reader has to map the value back. Returning the
    // stored number would reverse the meaning of the rotations.
    EXPECT_EQ(matrix->rotation_conv(), 0);
}

// The middle datum takes no part in a transformation and is left out. WGS 84 then moves from
// number 3 to 2, and the transformation must refer to the new number.
TEST(SurveyGeodesyRecords, ThreeDatumsAreRenumberedAndPruned)
{
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(),
           {datum("ED50", intl), datum("ED87", intl), datum("WGS 84", wgs84)});
    transformation_matrix t({-87.0, -98.0, -121.0}, unit_of_measure::meter());
    m.add_transformation("ED50", "WGS 84", &t, true);
    const log_capture log;
    const geodetic_record_map records = format(m);
    const record_buffer& r206 = first(records, 206);
    EXPECT_EQ(get_i32(r206.data(), 0), 1);
    // Without renumbering this would be 3, a datum that is no longer among the records.
    EXPECT_EQ(get_i32(r206.data(), 4), 2);
    ASSERT_EQ(count(records, 13), 2u);
    EXPECT_EQ(get_text(records.at(13)[0].data(), 4, 19), "ED50");
    EXPECT_EQ(get_text(records.at(13)[1].data(), 4, 19), "WGS 84") << "renumbered 2";
    EXPECT_EQ(get_i32(records.at(13)[1].data(), 0), 2);
    // The message gives the number the datum had before pruning, 2, which now belongs to WGS 84.
    EXPECT_TRUE(log.has(": dropping geodetic_datum: ED87:2 (missing transform)"));
}

// Registries with one shift model. The key is the parameter because the datum record has 16 bits
// for it, and the tests use one key that fits and one that does not.
std::shared_ptr<test_registries> harn_registries(std::int64_t key)
{
    auto r = std::make_shared<test_registries>();
    survey_shift_model harn;
    harn.key = key;
    harn.method_code = 9613;
    // Must equal the code given to the definition in harn_records. With different codes the
    // formatter would not find the model.
    harn.transformation_code = 1474;
    harn.file_name = "flhpgn";
    r->shifts.push_back(harn);
    return r;
}

// Call this while a connected_registries object is alive, because format looks the shift model up
// in the connected registries.
geodetic_record_map harn_records()
{
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("NAD83", grs80), datum("NAD83 (HARN)", grs80)});
    // The unique_ptr still owns the grid after get(), so the manager must not take ownership of
    // it.
    std::unique_ptr<transformation_grid> grid(make_nadcon_transformation("flhpgn"));
    const std::int32_t added = m.add_transformation("NAD83", "NAD83 (HARN)", grid.get(), true);
    // The authority is set through the index that add_transformation returned. The formatter finds
    // the shift model by this code.
    m.get_transformation_definition(added)->set_authority({"EPSG", 1474});
    return format(m);
}

// A HARN shift is not written as parameters. It is marked in the record of the first datum by the
// model key 45 and the value 3, and record 206 only names the two datums.
TEST(SurveyGeodesyRecords, HarnShiftIsAMarkInTheDatumRecord)
{
    const connected_registries connected(harn_registries(45));
    const geodetic_record_map records = harn_records();
    ASSERT_EQ(count(records, 13), 2u);
    EXPECT_EQ(get_i16(records.at(13)[0].data(), 44), 45);
    EXPECT_EQ(get_i16(records.at(13)[0].data(), 46), 3);
    const record_buffer& r206 = first(records, 206);
    EXPECT_EQ(get_i32(r206.data(), 0), 1);
    EXPECT_EQ(get_i32(r206.data(), 4), 2);
    // The 80 bytes after the datum numbers must be zero. The loop stops at the first byte that is
    // not and reports its offset.
    for (std::size_t b = 8; b < 88; ++b)
        ASSERT_EQ(r206[b], 0) << b;

    // Read back: NAD83, NAD83 (HARN), a grid between them, WGS 84 added.
    coordinate_manager read = read_back(records);
    // The datum record holds the name without its suffix, so the reader has to rebuild "NAD83
    // (HARN)" from the mark.
    EXPECT_GE(read.find_datum_index("NAD83 (HARN)"), 0);
    EXPECT_NE(read.find_transformation_definition("NAD83", "NAD83 (HARN)"), nullptr);
    // WGS 84 was not in the set-up that was written. The reader adds it.
    EXPECT_NE(read.wgs84_datum(), nullptr);
}

TEST(SurveyGeodesyRecords, ModelKeysBeyondSixteenBitsAreUnknownModels)
{
    const connected_registries connected(harn_registries(70000));
    const log_capture log;
    const geodetic_record_map records = harn_records();
    ASSERT_GE(count(records, 13), 1u);
    for (const record_buffer& r : records.at(13))
    {
        // 70000 cut to 16 bits is 70000 - 65536 = 4464, which would look like the key of some
        // other model. Neither that number nor the HARN mark may appear.
        EXPECT_NE(get_i16(r.data(), 44), 4464);
        EXPECT_NE(get_i16(r.data(), 46), 3);
    }
    EXPECT_TRUE(log.has("failed to find HARN shift for EPSG:1474"));

    // A projection correction grid of that model: reported, fields 0.
    auto r = std::make_shared<test_registries>();
    survey_shift_model grid_model;
    grid_model.key = 70000;
    grid_model.method_code = 9615;
    grid_model.file_name = "MYGRID";
    r->shifts.push_back(grid_model);
    const connected_registries grids(r);
    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
    utm(m, 500000.0, 0.0);
    // Made with new, passed with false and not deleted here, unlike the local grid in the
    // projections test, which is passed with true.
    auto* grid = new shift_projected;
    grid->first_file = "MYGRIDE.BIN";
    m.set_projection_grid(grid, false);
    const geodetic_record_map written = format(m);
    // Two 16-bit fields that close the 80-byte record. They must be 0 and not the cut key 4464.
    EXPECT_EQ(get_i16(first(written, 16).data(), 76), 0);
    EXPECT_EQ(get_i16(first(written, 16).data(), 78), 0);
    // The same log capture has been open since the start of the test. The message names the file
    // without its extension.
    EXPECT_TRUE(log.has("failed to return a shift for file: MYGRIDE"));
}

TEST(SurveyGeodesyRecords, VerticalDatumRecords)
{
    auto r = std::make_shared<test_registries>();
    auto geoid = std::make_shared<grid_model_parameters>();
    geoid->set_code(5, false);
    geoid->set_file_name("site.bfzvom", false);
    geoid->set_accuracy(0.05, false);
    // Registered under 5, the same number as the code set on the model. That code is the one
    // expected in the record below.
    r->geoids[5] = geoid;
    const connected_registries connected(r);

    // Without a vertical model record 228 is still written, so its default contents are checked
    // first.
    coordinate_manager none;
    set_up(none, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
    const geodetic_record_map plain_records = format(none);
    const record_buffer& plain = first(plain_records, 228);
    // The record has 16 bytes in front, two blocks of 576 bytes at offsets 16 and 592, and 24
    // bytes at the end: 16 + 2 × 576 + 24 = 1192.
    ASSERT_EQ(plain.size(), 1192u);
    EXPECT_EQ(get_i32(plain.data(), 8), -999);
    // Offset 280 within each of the two blocks, which is 296 and 872 in the record.
    EXPECT_EQ(get_i32(plain.data(), 16 + 280), 1000);
    EXPECT_EQ(get_i32(plain.data(), 592 + 280), 1000);

    coordinate_manager with_geoid;
    set_up(with_geoid, unit_of_measure::meter(), {datum("WGS 84", wgs84)});
    ASSERT_NE(with_geoid.add_geoid_model("WGS 84", *geoid, "WGS 84", 11), nullptr);
    const geodetic_record_map geoid_records = format(with_geoid);
    const record_buffer& g = first(geoid_records, 228);
    // The model code is at offset 8 of the first block. The fixed offset further down has 1 in the
    // same place.
    EXPECT_EQ(get_i32(g.data(), 24), 5);
    EXPECT_EQ(get_text(g.data(), 28, 264), "site.bfzvom");
    EXPECT_EQ(get_i32(g.data(), 20), 0) << "a model file keeps its own datum reference";
    EXPECT_EQ(get_i32(g.data(), 296), 1000);
    EXPECT_DOUBLE_EQ(get_f64(g.data(), 576), 0.05);
    // Compares bytes 16 to 591 with bytes 592 to 1167. The second block must repeat the first, so
    // a change to one block has to be made in both.
    EXPECT_TRUE(std::equal(g.begin() + 16, g.begin() + 592, g.begin() + 592));

    coordinate_manager feet;
    set_up(feet, unit_of_measure("foot", "ft", unit_type_length, 0.3048, {"EPSG", 9002}),
           {datum("WGS 84", wgs84)});
    feet.add_fixed_vertical_offset("WGS 84", 1.5)->set_accuracy(0.2, false);
    const geodetic_record_map feet_records = format(feet);
    const record_buffer& f = first(feet_records, 228);
    // The offset is given in metres and written in the survey unit: 1.5 / 0.3048 = 4.92126 feet.
    EXPECT_EQ(get_f64(f.data(), 568), 4.921259842519685);
    EXPECT_EQ(get_i32(f.data(), 24), 1);
    // This is about 0.2236 m in feet. The accuracy of 0.2 m set above would give 0.6562 feet, so
    // the field is not a plain conversion of that value.
    EXPECT_EQ(get_f64(f.data(), 576), 0.7336181028542618);
}

} // namespace
} // namespace KveTest
