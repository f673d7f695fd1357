// The small tables and rules of the survey database geodesy: dms values,
// legacy transformation codes and names, length unit words, vertical datum
// definitions, the reader's datum swaps and the great-circle intersection.

#include "SurveyGeodesyFixtures.h"

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/setup/great_circle_intersection.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/setup/length_unit_words.h"
#include "geodesy/setup/vertical_datum_definition.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KveTest
{
namespace
{

// Degrees in one radian: multiplying radians by it gives degrees, and dividing degrees by it gives
// radians.
constexpr double rad = 57.29577951308232;

TEST(SurveyGeodesyTables, DmsValues)
{
    // 52 + 5/60 + 3.5/3600 is 52.0843055..., and the lower-case 's' must count as south and make
    // it negative. The 3.5f is exact in a float, so the 1e-12 tolerance holds.
    DmsValue south;
    south.degrees = 52;
    south.minutes = 5;
    south.seconds = 3.5f;
    south.hemisphere = 's';
    EXPECT_NEAR(dms_to_radians(south) * rad, -52.084305555555555, 1e-12);

    struct dms_case
    {
        double degrees;
        bool latitude;
        std::int32_t d, m;
        double s;
        char hemisphere;
    };
    // The cases pin down rounding and sign. 10.9999999999 lies 3.6e-7 seconds short of 11 and must
    // carry through minutes into degrees, while 10.99999999 lies 3.6e-5 seconds short and stays at
    // 59.99996 seconds. With zero degrees the sign survives only in the hemisphere letter, so -0.5
    // gives 0 30 S, and -0.0 gives W although it compares equal to zero.
    for (const dms_case& c :
         {dms_case{10.9999999999, false, 11, 0, 0.0, 'E'}, dms_case{-0.5, true, 0, 30, 0.0, 'S'},
          dms_case{-0.0, false, 0, 0, 0.0, 'W'},
          dms_case{10.99999999, false, 10, 59, 59.99997, 'E'},
          dms_case{52.5, true, 52, 30, 0.0, 'N'}})
    {
        SCOPED_TRACE(c.degrees);
        const DmsValue v = make_dms(c.degrees, c.latitude);
        EXPECT_EQ(v.degrees, c.d);
        EXPECT_EQ(v.minutes, c.m);
        EXPECT_NEAR(v.seconds, c.s, 1e-4);
        EXPECT_EQ(v.hemisphere, c.hemisphere);
    }
    // The arguments go in as latitude, longitude, but the pair comes back as longitude, latitude
    // in radians.
    const auto origin = origin_from_dms(make_dms(52.0, true), make_dms(-4.0, false));
    EXPECT_NEAR(origin.first * rad, -4.0, 1e-12);
    EXPECT_NEAR(origin.second * rad, 52.0, 1e-12);

    // Filling the buffer with 0xFF first proves that put_dms itself clears the three bytes after
    // the hemisphere letter at offset 12. The OR of the three is zero only if all of them are.
    std::uint8_t bytes[16];
    std::fill(std::begin(bytes), std::end(bytes), 0xFF);
    put_dms(bytes, 0, make_dms(3.0, false));
    EXPECT_EQ(bytes[12], 'E');
    EXPECT_EQ(bytes[13] | bytes[14] | bytes[15], 0);
}

TEST(SurveyGeodesyTables, LegacyCodesByMethod)
{
    struct method_case
    {
        std::int32_t method;
        const char* file;
        std::int32_t type, model;
    };
    // For one method the file name can decide the answer: 9613 gives type 2 for conus but 3 for
    // FLHPGN, and 9633 separates the two OSTN names by both type and model. A type without a model
    // gives -1 for the model, and the unknown method 4242 gives -1 for both.
    for (const method_case& c :
         {method_case{9613, "conus", 2, -1}, method_case{9613, "FLHPGN", 3, -1},
          method_case{9633, "OSTN02_NTv2", 6, 53}, method_case{9633, "OSTN15", 16, 55},
          method_case{1032, "", 0, 0}, method_case{1061, "", 10, 100},
          method_case{8653, "", 1, 101}, method_case{9605, "", 11, 61},
          method_case{9615, "x", 12, -1}, method_case{4242, "", -1, -1}})
    {
        SCOPED_TRACE(c.method);
        // The last argument selects the answer: true asks for the legacy type, false for the
        // legacy model number.
        EXPECT_EQ(legacy_transformation_type(c.method, c.file, true), c.type);
        EXPECT_EQ(legacy_transformation_type(c.method, c.file, false), c.model);
    }
    EXPECT_EQ(legacy_code_of_transformation(nullptr, true), -1);
    EXPECT_EQ(legacy_code_of_transformation(nullptr, false), -1);
    // The lower-case file name must still be recognised and give type 3, as FLHPGN did in the
    // table above.
    std::unique_ptr<transformation_grid> harn(make_nadcon_transformation("flhpgn"));
    EXPECT_EQ(legacy_code_of_transformation(harn.get(), true), 3);
    EXPECT_EQ(legacy_code_of_transformation(harn.get(), false), -1);
    const norway_offshore_transformation north_sea(2);
    EXPECT_EQ(legacy_code_of_transformation(&north_sea, false), 201);
    // A geographic offset object must map to type 11, the same type that method 9605 gives above,
    // so that both routes agree.
    const transformation_geographic offset(datum_ellipsoid(), datum_ellipsoid::international_1924(),
                                           1, 2, 3, true, false);
    EXPECT_EQ(legacy_code_of_transformation(&offset, true), 11);

    // A code without a name gives a fixed word instead of an empty string. The trailing space in
    // the NADCON name is part of the expected text.
    EXPECT_EQ(legacy_transformation_name(17), "UNSUPPORTED");
    EXPECT_EQ(legacy_transformation_name(2), "NAD27 to NAD83 using NADCON ");
    EXPECT_EQ(legacy_transformation_name(8900), "Prime Meridian Longitude Offset");
    EXPECT_EQ(legacy_transformation_name(30), "Time-Dependent 10-Parameter");
}

TEST(SurveyGeodesyTables, LengthUnitWords)
{
    // Its empty abbreviation, code 0 and false flag are what the unmatched factors below must
    // return.
    const length_unit_entry fallback{false, "", "", "", 0.0, 0};
    struct words_case
    {
        double factor;
        const char* abbreviation;
        std::int32_t code;
    };
    // Matching is tight: 0.30480061 differs from 1200/3937 by about 4e-10 and must not be taken
    // for the US survey foot. Zero and negative factors match nothing.
    for (const words_case& c :
         {words_case{1200.0 / 3937.0, "ftUS", 113}, words_case{0.3048, "ft", 114},
          words_case{0.00432222222, "pc", 118}, words_case{1852.0, "NM", 102},
          words_case{0.30480061, "", 0}, words_case{0.0, "", 0}, words_case{-1.0, "", 0}})
    {
        SCOPED_TRACE(c.factor);
        const length_unit_entry found = length_unit_words(c.factor, fallback);
        EXPECT_EQ(found.abbreviation, c.abbreviation);
        EXPECT_EQ(found.code, c.code);
        EXPECT_EQ(found.found, c.code != 0);
    }
    // The result carries the table's own factor, not the caller's. The quotient 1200/3937 is about
    // 2e-16 larger than this constant, so returning the argument would fail the exact comparison.
    EXPECT_EQ(length_unit_words(1200.0 / 3937.0, fallback).factor, 0.304800609601219);
}

// Builds a raw record and parses it, so the tests pass through the real reader and its byte
// offsets. The level id 1000 lies just below the valid range 1001 to 1998, which leaves these
// definitions without a level model. Bytes not set here stay zero, so the datum selector is 0.
vertical_datum_definition definition(std::int32_t geoid, const std::string& file, double offset)
{
    std::uint8_t bytes[vertical_datum_definition::size] = {};
    put_i32(bytes, 8, geoid);
    put_text(bytes, 12, 260, file);
    put_i32(bytes, 280, 1000);
    put_f64(bytes, 552, offset);
    return read_vertical_datum_definition(bytes);
}

TEST(SurveyGeodesyTables, VerticalDatumDefinitions)
{
    struct equality_case
    {
        vertical_datum_definition a, b;
        bool equal;
        const char* name;
    };
    // No manager is passed, so offsets are compared as plain numbers: 1.25 and 1.25005 differ by
    // 5e-5 and are equal, while 1.2502 is 2e-4 away and is not. Model files are compared by their
    // last path component without regard to case, and the .gtx names are not compared at all.
    for (const equality_case& c :
         {equality_case{definition(5, "C:\\models\\site.bfzvom", 0),
                        definition(5, "/data/SITE.bfzvom", 0), true,
                        "model files in other folders"},
          equality_case{definition(5, "a.bfzvom", 0), definition(5, "b.bfzvom", 0), false,
                        "other model files"},
          equality_case{definition(5, "x/a.gtx", 0), definition(5, "y/b.gtx", 0), true,
                        "grid files by id only"},
          equality_case{definition(0, "", 1.25), definition(0, "", 1.25005), true,
                        "offsets within 1e-4"},
          equality_case{definition(0, "", 1.25), definition(0, "", 1.2502), false, "offsets apart"},
          equality_case{definition(5, "", 0), definition(6, "", 0), false, "other geoid ids"}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vertical_datum_definitions_equal(c.a, c.b, nullptr), c.equal);
    }

    coordinate_manager m;
    set_up(m, unit_of_measure::meter(), {datum("WGS 84", datum_ellipsoid())});
    // Geoid id 1 is below the first valid id 2, the level id is invalid and the offset is zero, so
    // the definition holds nothing and no vertical datum is added.
    EXPECT_EQ(vertical_datum_from_definition(definition(1, "", 0.0), &m), nullptr)
        << "id 1 is no model";
    // An offset alone is enough to create a vertical datum. It must then hold exactly one model, a
    // fixed offset.
    vertical_datum* offset = vertical_datum_from_definition(definition(0, "", 1.25), &m);
    ASSERT_NE(offset, nullptr);
    ASSERT_EQ(offset->models().size(), 1u);
    EXPECT_NE(dynamic_cast<const fixed_vertical_offset*>(offset->models().front()), nullptr);
    // Looking up the same definition must return the very object created above. An offset of 2.5
    // has no matching model on that datum, so it finds nothing.
    EXPECT_EQ(find_vertical_datum_for_definition(definition(0, "", 1.25), &m), offset);
    EXPECT_EQ(find_vertical_datum_for_definition(definition(0, "", 2.5), &m), nullptr);
    // With a manager the difference is scaled by its linear unit first. The unit here is the
    // metre, so 5e-5 stays within the 1e-4 limit.
    EXPECT_TRUE(
        vertical_datum_definitions_equal(definition(0, "", 1.25), definition(0, "", 1.25005), &m));
    // These two bytes are the degree sign in UTF-8.
    EXPECT_EQ(completed_angular_unit(m).alias(), "\xC2\xB0");
    clear_vertical_datums(&m);
    EXPECT_EQ(m.vertical_datum_count(), 0);
}

/// Records of two datums and one transformation between them.
geodetic_record_map two_datums(const std::string& first, const std::string& second,
                               std::int32_t type, std::int32_t model)
{
    // Both datum records carry the same numbers apart from their index, so the tests can tell the
    // ends of a transformation apart by name alone.
    geodetic_record_map records;
    for (std::int32_t n : {1, 2})
    {
        record_buffer r(72);
        put_i32(r.data(), 0, n);
        put_text(r.data(), 4, 18, n == 1 ? first : second);
        put_f64(r.data(), 48, 6378137.0);
        put_f64(r.data(), 56, 1.0);
        put_f64(r.data(), 64, 298.257222101);
        append_record(records, 13, r);
    }
    // The transformation runs from datum 1 to datum 2. In the record the model number at offset 16
    // comes before the type at offset 20, the reverse of this function's parameter order.
    record_buffer t(88);
    put_i32(t.data(), 0, 1);
    put_i32(t.data(), 4, 2);
    put_i32(t.data(), 16, model);
    put_i32(t.data(), 20, type);
    // This value returns with its sign reversed as the x translation in the Irish test, which
    // shows that the matrix was inverted.
    put_f64(t.data(), 32, 482.5);
    append_record(records, 206, t);
    return records;
}

TEST(SurveyGeodesyTables, ReaderTurnsNadconAndIrishTransformations)
{
    auto r = std::make_shared<test_registries>();
    // The key 7 is what the transformation record refers to as its model. The registry has to be
    // connected before read_back, because the reader looks the model up while it builds the
    // transformation.
    survey_shift_model conus;
    conus.key = 7;
    conus.method_code = 9613;
    conus.file_name = "conus";
    r->shifts.push_back(conus);
    const connected_registries connected(r);

    // The record runs from NAD83 to NAD27, but the definition must come out from NAD27 to NAD83,
    // the direction in which the grid is applied.
    coordinate_manager nad = read_back(two_datums("NAD83", "NAD27", 2, 7));
    ASSERT_EQ(nad.definition_count(), 1);
    const transformation_definition* grid = nad.get_transformation_definition(0);
    EXPECT_EQ(grid->source_end().name(), "NAD27");
    EXPECT_EQ(grid->target_end().name(), "NAD83");
    EXPECT_NE(dynamic_cast<const transformation_grid*>(grid->get_transformation()), nullptr);

    // Type 7 is swapped in the same way: the record says ETRS89 to TM75 and the definition runs
    // from TM75 to ETRS89.
    coordinate_manager irish = read_back(two_datums("ETRS89", "TM75", 7, 0));
    ASSERT_EQ(irish.definition_count(), 1);
    const transformation_definition* poly = irish.get_transformation_definition(0);
    EXPECT_EQ(poly->source_end().name(), "TM75");
    EXPECT_EQ(poly->target_end().name(), "ETRS89");
    const auto* p = dynamic_cast<const transformation_polynomial*>(poly->get_transformation());
    ASSERT_NE(p, nullptr);
    // The polynomial carries a matrix as its preceding step. That matrix must be turned along with
    // the datums, so 482.5 in the record becomes -482.5.
    const auto* m = dynamic_cast<const transformation_matrix*>(p->pre_transformation());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->translation().x, -482.5) << "the matrix runs the other way";
}

TEST(SurveyGeodesyTables, ReaderReportsEmptyRegistries)
{
    // The capture has to exist before the read to see its messages. No registries are connected in
    // this test, and the read must still deliver both datums and the matrix transformation.
    const log_capture log;
    coordinate_manager m = read_back(two_datums("ED50", "WGS 84", 0, 0));
    EXPECT_TRUE(log.has("Kve::geo2::db::init: Encountered empty shift_model_list object."));
    EXPECT_TRUE(log.has("Kve::geo2::db::init: Encountered empty geoid_model_list object."));
    EXPECT_EQ(m.datum_count(), 2);
    EXPECT_EQ(m.definition_count(), 1) << "matrices need no registry";
}

TEST(SurveyGeodesyTables, ModelAuthorities)
{
    survey_shift_model info;
    info.key = 45;
    info.method_code = 9613;
    info.transformation_code = 1474;
    struct authority_case
    {
        std::int32_t mode;
        bool own;
        std::int32_t method, transformation;
        const char* name;
        std::int32_t code;
    };
    // Mode 0 reports the method code, mode 1 the transformation code and mode 2 the model key, all
    // under EPSG. Where the wanted code is -1, or in mode 1 the model has its own authority, the
    // answer falls back to KVE with the key 45. An unknown mode gives an empty name and code -1.
    for (const authority_case& c : {authority_case{0, false, 9613, 1474, "EPSG", 9613},
                                    authority_case{0, false, -1, 1474, "KVE", 45},
                                    authority_case{1, false, 9613, 1474, "EPSG", 1474},
                                    authority_case{1, true, 9613, 1474, "KVE", 45},
                                    authority_case{1, false, 9613, -1, "KVE", 45},
                                    authority_case{2, false, 9613, 1474, "EPSG", 45},
                                    authority_case{7, false, 9613, 1474, "", -1}})
    {
        SCOPED_TRACE(c.mode);
        info.own_authority = c.own;
        info.method_code = c.method;
        info.transformation_code = c.transformation;
        const Kve::geo2::authority a = model_authority(c.mode, &info);
        EXPECT_EQ(a.name(), c.name);
        EXPECT_EQ(a.code(), c.code);
    }
    EXPECT_EQ(model_authority(1, nullptr).code(), -1);
    // The loop leaves transformation code 1474 in place with own_authority false, so the -1 here
    // shows that a missing key overrules an otherwise usable code.
    info.key = -1;
    EXPECT_EQ(model_authority(1, &info).code(), -1);
    // own_authority makes the 64-bit key the reported code. It does not fit the 32-bit result, so
    // it must stop at the largest value and not wrap.
    info.key = std::int64_t(1) << 40;
    info.own_authority = true;
    EXPECT_EQ(model_authority(1, &info).code(), 2147483647) << "a long key saturates";

    coordinate_manager m;
    set_up(
        m, unit_of_measure::meter(),
        {datum("ED50", datum_ellipsoid::international_1924()), datum("WGS 84", datum_ellipsoid())});
    transformation_matrix t({1, 2, 3}, unit_of_measure::meter());
    const std::int32_t added = m.add_transformation("ED50", "WGS 84", &t, true);
    // own_authority is still true from above, so mode 1 reports the key 12 and not 1474.
    info.key = 12;
    EXPECT_TRUE(set_definition_authority(1, &info, &m, added));
    EXPECT_EQ(m.get_transformation_definition(added)->authority().code(), 12);
    // An unknown mode, an invalid definition index and a null model are each refused with false.
    EXPECT_FALSE(set_definition_authority(3, &info, &m, added));
    EXPECT_FALSE(set_definition_authority(1, &info, &m, -1));
    EXPECT_FALSE(set_definition_authority(1, nullptr, &m, added));
}

TEST(SurveyGeodesyTables, ProjectionCorrectionGrids)
{
    auto r = std::make_shared<test_registries>();
    survey_shift_model grid_model;
    // Record 16 refers to this key in its 16-bit field at offset 76.
    grid_model.key = 77;
    grid_model.method_code = 9615;
    grid_model.file_name = "MYGRID";
    r->shifts.push_back(grid_model);
    const connected_registries connected(r);

    geodetic_record_map records = two_datums("WGS 84", "WGS 84 copy", 0, 0);
    // The transformation record is dropped, so these records describe datums and a projection
    // only.
    records.erase(206);
    record_buffer r16(80), r22(72);
    // The value 14 at the start of record 16 brings in the fixed RDNAPTRANS grid pair without
    // naming a registry model, and the writer must give the 14 back.
    put_i32(r16.data(), 0, 14);
    put_f64(r22.data(), 48, 0.9999079);
    append_record(records, 16, r16);
    append_record(records, 22, r22);
    coordinate_manager rd = read_back(records);
    ASSERT_NE(rd.get_projection_grid(), nullptr);
    EXPECT_EQ(rd.get_projection_grid()->first_file, "RDNAPTRANSX2C.grd");
    EXPECT_EQ(rd.get_projection_grid()->second_file, "RDNAPTRANSY2C.grd");
    EXPECT_EQ(get_i32(format(rd).at(16)[0].data(), 0), 14);

    // Now the grids come from the registry: model 77 with grid type 12 turns the file name MYGRID
    // into MYGRIDE.BIN and MYGRIDN.BIN. Key and type must both survive writing.
    put_i32(records.at(16)[0].data(), 0, 10);
    put_i16(records.at(16)[0].data(), 76, 77);
    put_i16(records.at(16)[0].data(), 78, 12);
    coordinate_manager model = read_back(records);
    ASSERT_NE(model.get_projection_grid(), nullptr);
    EXPECT_EQ(model.get_projection_grid()->first_file, "MYGRIDE.BIN");
    EXPECT_EQ(model.get_projection_grid()->second_file, "MYGRIDN.BIN");
    const geodetic_record_map written = format(model);
    EXPECT_EQ(get_i16(written.at(16)[0].data(), 76), 77);
    EXPECT_EQ(get_i16(written.at(16)[0].data(), 78), 12);

    put_i16(records.at(16)[0].data(), 78, 0);
    EXPECT_EQ(read_back(records).get_projection_grid(), nullptr)
        << "a grid type of 0 means no grid";
    // Record 16 is still present, but without record 22 the reader builds no projection at all.
    records.erase(22);
    EXPECT_EQ(read_back(records).get_map_projection(), nullptr)
        << "no parameter record, no projection";
}

TEST(SurveyGeodesyTables, GreatCircleIntersection)
{
    const auto deg = [](double lon, double lat) { return std::make_pair(lon / rad, lat / rad); };
    // The courses are mirror images about longitude 0.5, so they meet there. The latitude is
    // atan(sin 0.5°), or 0.49998096, slightly less than the 0.5 of a flat triangle.
    const auto p = intersect_great_circles(deg(0, 0), 45 / rad, deg(1, 0), 315 / rad);
    EXPECT_NEAR(p.first * rad, 0.5, 1e-8);
    EXPECT_NEAR(p.second * rad, 0.49998096, 1e-8);
    // Exchanging the two courses must not change the result.
    const auto q = intersect_great_circles(deg(1, 0), 315 / rad, deg(0, 0), 45 / rad);
    EXPECT_NEAR(q.first * rad, 0.5, 1e-8);
    EXPECT_NEAR(q.second * rad, 0.49998096, 1e-8);
    // Both courses follow meridians due north and meet at the pole. Longitude has no meaning
    // there, so it is not checked.
    const auto pole = intersect_great_circles(deg(0, 0), 0.0, deg(1, 0), 0.0);
    EXPECT_NEAR(pole.second * rad, 90.0, 1e-8);
    // A shared starting point is returned unchanged whatever the azimuths, hence the exact
    // comparison.
    const auto same = intersect_great_circles(deg(2, 3), 1.0, deg(2, 3), 2.0);
    EXPECT_EQ(same, deg(2, 3));
    // Both courses lie on the equator, so every point of it is common to them. The exception is
    // caught by hand because its text is checked too.
    try
    {
        intersect_great_circles(deg(0, 0), 90 / rad, deg(1, 0), 270 / rad);
        ADD_FAILURE() << "along the equator";
    }
    catch (const geo_error& e)
    {
        EXPECT_STREQ(e.what(), "intersect_great_circles: infinite intersection point");
    }
    // The circles cross near longitude 0.5, ahead of the first course but behind the second, so
    // the courses have no agreed meeting point.
    EXPECT_THROW(intersect_great_circles(deg(0, 0), 45 / rad, deg(1, 0), 135 / rad), geo_error);
}

} // namespace
} // namespace KveTest
