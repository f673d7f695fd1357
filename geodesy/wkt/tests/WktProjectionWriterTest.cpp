/*
 * Builds projections in memory, passes them to the WKT writer and compares the resulting nodes or
 * text with literal WKT, so parameter order, names and number formatting are all part of what is
 * checked. Angles go in as radians and come out in degrees unless the projection is given another
 * unit. The later tests wrap a projection together with a datum, and in some cases a coordinate
 * manager, to produce whole PROJCS texts. Two of them also run the external projinfo tool on a
 * temporary file, and the last reads its text back and compares projected points.
 */
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"
#include "geodesy/operations/projection.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

constexpr double deg = M_PI / 180.0;

/// The PARAMETER nodes only, as one text.
std::string parameters_of(const projection_item& projection, const wkt_writer& writer = wkt_writer())
{
    wkt_object tree;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string. After a failed write the helper still returns whatever nodes
    // the tree holds.
    EXPECT_TRUE(writer.write_projection(&projection, tree, false));
    std::string text;
    for (const wkt_object& child : tree.children())
        text += (text.empty() ? "" : ",") + child.write(false);
    return text;
}

const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();

} // namespace

TEST(WktProjectionWriter, UtmParametersAsGdalWritesThem)
{
    // pyproj's WKT1_GDAL of EPSG:32631 lists the same parameters in this order.
    const transverse_mercator utm(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    EXPECT_EQ(parameters_of(utm),
              "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",3],"
              "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
              "PARAMETER[\"false_northing\",0]");
    // A null projection is refused through the return value, so callers have to check it before
    // using the tree.
    wkt_object tree;
    EXPECT_FALSE(wkt_writer().write_projection(nullptr, tree, true));
}

TEST(WktProjectionWriter, SouthOrientatedFalseOriginNegated)
{
    // The WKT factory form holds the false origin as given.
    const transverse_mercator_south south(wgs84, {29 * deg, 0.0}, 500000.0, 10000000.0, 1.0);
    // The sign flips between object and text: 500000 given to the constructor is written as
    // -500000, and 10000000 as -10000000.
    const std::string text = parameters_of(south);
    EXPECT_NE(text.find("PARAMETER[\"false_easting\",-500000]"), std::string::npos) << text;
    EXPECT_NE(text.find("PARAMETER[\"false_northing\",-10000000]"), std::string::npos) << text;
}

TEST(WktProjectionWriter, MercatorVariants)
{
    // Each row pairs a constructor form with a parameter its text must contain and one it must
    // not. The scale factor form excludes a standard parallel, and the two forms built from a
    // standard parallel exclude the scale factor.
    struct row
    {
        mercator projection;
        const char* present;
        const char* absent;
    };
    const row table[] = {
        {mercator(wgs84, {110 * deg, 0.0}, {3900000.0, 900000.0}, 0.997), "\"scale_factor\",0.997",
         "standard_parallel_1"},
        {mercator(wgs84, 51 * deg, 42 * deg, {0.0, 0.0}), "\"standard_parallel_1\",42",
         "scale_factor"},
        {mercator(wgs84, 51 * deg, 42 * deg, 42 * deg, {0.0, 0.0}), "\"latitude_of_false_origin\",42",
         "scale_factor"},
    };
    for (const row& r : table)
    {
        const std::string text = parameters_of(r.projection);
        EXPECT_NE(text.find(r.present), std::string::npos) << text;
        EXPECT_EQ(text.find(r.absent), std::string::npos) << text;
    }
}

TEST(WktProjectionWriter, ScaleFactorOfLambertTwoParallels)
{
    const lambert_conic_conformal_2sp lcc(wgs84, {-100 * deg, 40 * deg}, {600000.0, 0.0}, 1.0,
                                          45 * deg, 33 * deg);
    const wkt_writer writer;
    wkt_object tree;
    // A scale of exactly 1.0 is left out for this projection: the call returns false and adds no
    // node. 0.9999 is written, which accounts for the single child counted below. The full text of
    // lcc, whose scale is 1.0, therefore has no scale_factor.
    EXPECT_FALSE(writer.write_projection_parameter(lcc, projection_scale_factor, 1.0, tree));
    EXPECT_TRUE(writer.write_projection_parameter(lcc, projection_scale_factor, 0.9999, tree));
    EXPECT_EQ(tree.children().size(), 1u);
    EXPECT_EQ(parameters_of(lcc),
              "PARAMETER[\"standard_parallel_1\",45],PARAMETER[\"standard_parallel_2\",33],"
              "PARAMETER[\"latitude_of_origin\",40],PARAMETER[\"central_meridian\",-100],"
              "PARAMETER[\"false_easting\",600000],PARAMETER[\"false_northing\",0]");
    // Ids without a WKT name write nothing.
    for (std::int32_t id : {0, 6, 19, 24, 26, 99})
        EXPECT_FALSE(writer.write_projection_parameter(lcc, id, 1.0, tree)) << id;
    // Still the one node from 0.9999, so the refused ids left the tree untouched as well as
    // returning false.
    EXPECT_EQ(tree.children().size(), 1u);
}

TEST(WktProjectionWriter, AnglesInTheProjectionUnitAndUnitsInStyleOne)
{
    transverse_mercator tm(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    // The units affect only what is written; the constructor values stay in radians and metres. 3
    // degrees is 3 / 0.9 = 3.3333... grad, and 500000 m is 500000 * 3937 / 1200 = 1640416.66... US
    // survey feet. The expected strings stop early so that the last printed digits do not matter.
    tm.set_angular_unit(unit_of_measure::grad());
    tm.set_linear_unit(unit_of_measure::us_survey_foot());
    const std::string plain = parameters_of(tm);
    EXPECT_NE(plain.find("PARAMETER[\"central_meridian\",3.3333333"), std::string::npos) << plain;
    EXPECT_NE(plain.find("PARAMETER[\"false_easting\",1640416.6"), std::string::npos) << plain;
    // Style 1 keeps the converted values and adds a UNIT node inside the parameter, even for the
    // dimensionless scale factor.
    const std::string extended = parameters_of(tm, wkt_writer(1));
    EXPECT_NE(extended.find("PARAMETER[\"central_meridian\",3.3333333"), std::string::npos);
    EXPECT_NE(extended.find(",UNIT[\"grad\""), std::string::npos) << extended;
    EXPECT_NE(extended.find("PARAMETER[\"scale_factor\",0.9996,UNIT["), std::string::npos) << extended;
}

TEST(WktProjectionWriter, MethodNodes)
{
    transverse_mercator utm(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    wkt_object plain;
    ASSERT_TRUE(wkt_writer().write_projection(&utm, plain, true));
    // ASSERT stops the test here, since front() on an empty list is undefined. The size check
    // before indexing the extended tree serves the same purpose.
    ASSERT_FALSE(plain.children().empty());
    EXPECT_EQ(plain.children().front().keyword(), "PROJECTION");
    wkt_object extended;
    ASSERT_TRUE(wkt_writer(1).write_projection(&utm, extended, true));
    ASSERT_GE(extended.children().size(), 2u);
    EXPECT_EQ(extended.children()[0].keyword(), "PROJECTION_NAME");
    EXPECT_EQ(extended.children()[1].keyword(), "PROJECTION");
}

TEST(WktProjectionWriter, ProjectedCrsOfUtmIdentifiedByProj)
{
    geodetic_datum datum;
    make_wgs84_datum(datum);
    projection utm("WGS 84 / UTM zone 31N");
    auto* map = new transverse_mercator(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    // The projection factory names the method; here the test does.
    map->set_method_name("Transverse_Mercator");
    // The cast selects the set_name of projection_item; the expected PROJCS name below is read
    // back through that same base type.
    static_cast<projection_item*>(map)->set_name("UTM zone 31N");
    utm.set_map_projection(map, false);
    utm.set_authority(authority("EPSG", 32631));
    const wkt_writer writer;

    wkt_object bare;
    // A projection without a map transform is refused, and the output tree stays empty instead of
    // holding half a PROJCS.
    EXPECT_FALSE(writer.write_projected_crs(nullptr, projection("empty"), datum, nullptr, bare, true));
    EXPECT_TRUE(bare.children().empty());

    // Without a manager the name is made from the datum and the projection.
    wkt_object tree;
    ASSERT_TRUE(writer.write_projected_crs(nullptr, utm, datum, nullptr, tree, true));
    const std::string text = tree.children().front().write(false);
    const std::string head = "PROJCS[\"WGS 84 / " + static_cast<const projection_item*>(utm.map_transform())->name() + "\",GEOGCS[\"WGS 84\",";
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("]],PROJECTION["), std::string::npos) << text;
    const std::string tail = "PARAMETER[\"false_northing\",0],UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
                             "AUTHORITY[\"EPSG\",\"32631\"]]";
    // Without this guard a text shorter than the tail would make the subtraction wrap around, and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;

    // The manager's name is taken, or made and stored.
    coordinate_manager manager;
    manager.set_linear_unit(unit_of_measure::meter());
    wkt_object managed;
    // With the last argument false the PROJCS holds just its name and authority, without GEOGCS,
    // PROJECTION or parameters.
    ASSERT_TRUE(writer.write_projected_crs(&manager, utm, datum, nullptr, managed, false));
    EXPECT_EQ(managed.children().front().write(false),
              "PROJCS[\"" + manager.get_name(component::projection, true) +
                  "\",AUTHORITY[\"EPSG\",\"32631\"]]");
    // Two empty names would also satisfy the comparison above, so the name is checked separately.
    EXPECT_FALSE(manager.get_name(component::projection, true).empty());

    if (std::system("command -v projinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "projinfo not installed";
    const std::string path = ::testing::TempDir() + "projcs_" + std::to_string(::getpid()) + ".wkt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before projinfo opens it.
    std::ofstream(path) << text;
    const std::string command =
        "projinfo --identify @" + path + " 2>/dev/null | grep -q 'EPSG:32631: 100 %'";
    // The exit status of a shell pipeline is that of its last command, so 0 means grep found the
    // line.
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
    std::remove(path.c_str());
}

TEST(WktProjectionWriter, ParameterListsInWritingOrder)
{
    const transverse_mercator utm(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    std::vector<std::pair<std::int32_t, double>> pairs;
    ASSERT_TRUE(collect_projection_parameters(utm, pairs));
    // These are the stored values, in radians and metres, compared exactly; the conversion to
    // degrees belongs to the text writer.
    const std::vector<std::pair<std::int32_t, double>> expected = {
        {projection_latitude_of_origin, 0.0},
        {projection_longitude_of_origin, 3 * deg},
        {projection_scale_factor, 0.9996},
        {projection_false_easting, 500000.0},
        {projection_false_northing, 0.0}};
    EXPECT_EQ(pairs, expected);

    // The descriptors carry the class's WKT names; id 0 (the name) only on request.
    std::vector<std::pair<std::int32_t, std::string>> list;
    ASSERT_TRUE(list_projection_parameters(utm, list, false));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().first, 0);
    // The flag true leaves out id 0. The list is reused on purpose: if the call appended instead
    // of replacing, id 0 would still be in front.
    ASSERT_TRUE(list_projection_parameters(utm, list, true));
    EXPECT_NE(list.front().first, 0);
    const auto name_of = [&](std::int32_t id) {
        for (const auto& [at, name] : list)
            if (at == id)
                return name;
        return std::string("?");
    };
    EXPECT_EQ(name_of(projection_longitude_of_origin), "central_meridian");
    // This id is not among the pairs collected above, so the descriptor list is wider than the set
    // of values the projection writes.
    EXPECT_EQ(name_of(projection_standard_parallel_1), "standard_parallel_1");
    EXPECT_EQ(name_of(projection_accuracy), "accuracy");

    // Text twins: the parameters alone, or with PROJECTION first.
    const wkt_writer writer;
    EXPECT_EQ(writer.projection_to_text(&utm, false), parameters_of(utm));
    EXPECT_EQ(writer.projection_parameter_to_text(utm, projection_false_easting, 500000.0),
              "PARAMETER[\"false_easting\",500000]");
    EXPECT_EQ(writer.projection_parameter_to_text(utm, 21, 1.0), "");
}

TEST(WktProjectionWriter, CorrectionGridInsideProjcs)
{
    coordinate_manager manager;
    geodetic_datum datum;
    make_wgs84_datum(datum);
    projection projected;
    auto* utm = new transverse_mercator(wgs84, {3 * deg, 0.0}, {500000.0, 0.0}, 0.9996);
    utm->set_method_name("Transverse_Mercator");
    projected.set_map_projection(utm, false);
    shift_grid grid;
    grid.coordinate_kind = 4116;
    grid.interpolation = 1;
    grid.file_format = 10;
    grid.first_file = "siteE.bin";
    grid.second_file = "siteN.bin";
    projected.set_correction_grid(&grid, true);
    const std::string text = wkt_writer().projected_crs_to_text(&manager, projected, datum, nullptr);
    // The grid's numeric codes appear as words, for example coordinate_kind 4116 as "topocentric",
    // and the PARAM_MT node must sit between the last projection parameter and UNIT.
    EXPECT_NE(text.find("PARAMETER[\"false_northing\",0],PARAM_MT[\"grid_shift\",PARAMETER[\"coordinates\","
                        "\"topocentric\"],PARAMETER[\"interpolation_method\",\"spline\"],"
                        "PARAMETER[\"file_format\",\"eednnd\"],PARAMETER[\"easting_difference_file\",\"siteE.bin\"],"
                        "PARAMETER[\"northing_difference_file\",\"siteN.bin\"]],UNIT[\"meter\""),
              std::string::npos)
        << text;
}

// PROJ and GDAL read GDAL's "Polar_Stereographic" with a "standard_parallel_1"
// as a pole with no standard parallel (73 km off at the pole): variant B is
// written under its own name with its parallel, and the reader takes both
// that and the texts written before.
TEST(WktProjectionWriter, PolarStereographicVariantBReadByProjAndBack)
{
    geodetic_datum datum;
    make_wgs84_datum(datum);
    projection antarctic("WGS 84 / Antarctic Polar Stereographic");
    auto* map = new polar_stereographic(polar_stereographic::variant_b, wgs84, 0.0, -71 * deg, {0.0, 0.0});
    map->set_method_name("Polar_Stereographic");
    antarctic.set_map_projection(map, false);
    wkt_object tree;
    ASSERT_TRUE(wkt_writer().write_projected_crs(nullptr, antarctic, datum, nullptr, tree, true));
    const std::string text = tree.children().front().write(false);
    EXPECT_NE(text.find("PARAMETER[\"latitude_of_standard_parallel\",-71]"), std::string::npos) << text;

    const std::string path = ::testing::TempDir() + "polar_b_" + std::to_string(::getpid()) + ".wkt";
    std::ofstream(path) << text;
    // The space after -71 keeps the pattern from matching a longer number such as -71.5.
    const std::string command = "projinfo -o PROJ -q @" + path + " 2>/dev/null | grep -q 'lat_ts=-71 '";
    EXPECT_EQ(std::system(command.c_str()), 0) << "projinfo (proj-bin) must read it as variant B:\n" << text;
    std::remove(path.c_str());

    std::string old_text = text;
    // Both replaced names are 29 characters long, so each is swapped whole. If either were
    // missing, find would return npos and replace would throw.
    old_text.replace(old_text.find("Polar_Stereographic_variant_B"), 29, "Polar_Stereographic");
    old_text.replace(old_text.find("latitude_of_standard_parallel"), 29, "standard_parallel_1");
    // The point is longitude 30, latitude -75 in radians, projected by the original map as the
    // reference for both texts.
    const vertex3d expected = map->apply({30 * deg, -75 * deg, 0.0});
    for (const std::string& written : {text, old_text})
    {
        // A fresh manager for each text, so the second read cannot pass on the projection left by
        // the first.
        coordinate_manager m;
        wkt_builder builder;
        ASSERT_TRUE(builder.read_string(written, m, false)) << builder.message << "\n" << written;
        const map_projection* read = m.get_projection().map_transform();
        ASSERT_NE(read, nullptr) << written;
        EXPECT_EQ(read->get_variant(), polar_stereographic::variant_b) << written;
        const vertex3d p = read->apply({30 * deg, -75 * deg, 0.0});
        EXPECT_NEAR(p.x, expected.x, 1e-6) << written;
        EXPECT_NEAR(p.y, expected.y, 1e-6) << written;
    }
}
