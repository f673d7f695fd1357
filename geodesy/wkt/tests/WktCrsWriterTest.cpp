/*
 * Checks the WKT text that wkt_writer makes for geographic, vertical and compound CRSs, areas of
 * use and Helmert transformations. Small builders supply a datum, and the writer either returns
 * text directly or adds a child node to a wkt_object, which the tests then turn into compact text
 * with write(false). Expected values are whole strings where the full layout matters and fragments
 * where one detail does. One test hands the result to the external projinfo tool, and another
 * parses it again and compares the texts.
 */
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// Builds a new datum for every call, so a test can pass the result straight to the writer and
// share no state with other tests.
geodetic_datum wgs84()
{
    geodetic_datum datum;
    make_wgs84_datum(datum);
    return datum;
}

// The name becomes that of the VERT_CS, while datum_name and code end up in the nested VERT_DATUM.
// The CRS itself gets no authority here, so a test that expects one after the UNIT must set it.
vertical_datum vertical_named(const std::string& name, const std::string& datum_name,
                              std::int32_t code)
{
    vertical_datum datum(name);
    datum.datum_identity().set_name(datum_name);
    // The qualified call picks the authority of the datum part. The one reached through
    // geodetic_item belongs to the surrounding CRS.
    datum.datum_item::set_authority("EPSG", std::to_string(code));
    datum.set_unit(unit_of_measure::meter());
    return datum;
}

} // namespace

TEST(WktCrsWriter, GeographicCrsOfWgs84)
{
    const wkt_writer writer;
    const std::string text = writer.geographic_crs_to_text(wgs84());
    EXPECT_EQ(text, "GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984\","
                    "SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
                    "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
                    "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9102\"]],"
                    "AUTHORITY[\"EPSG\",\"4326\"]]");
    // With false the definition is left out and just the name and authority remain.
    EXPECT_EQ(writer.geographic_crs_to_text(wgs84(), false),
              "GEOGCS[\"WGS 84\",AUTHORITY[\"EPSG\",\"4326\"]]");
}

TEST(WktCrsWriter, GeographicCrsIdentifiedByProj)
{
    // An independent reader must recognise the text as EPSG:4326.
    if (std::system("command -v projinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "projinfo not installed";
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::string path = ::testing::TempDir() + "geogcs_" + std::to_string(::getpid()) + ".wkt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before projinfo opens it.
    std::ofstream(path) << wkt_writer().geographic_crs_to_text(wgs84());
    const std::string command =
        "projinfo --identify @" + path + " 2>/dev/null | grep -q 'EPSG:4326: 100 %'";
    // A shell pipeline returns the status of its last command, so 0 means that grep found the 100
    // % match. A failure of projinfo shows up as missing output.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::remove(path.c_str());
}

TEST(WktCrsWriter, SphereAndParisMeridian)
{
    // The meridian longitude is handed over in radians: 2.33722917 degrees is about 0.0407923.
    geodetic_datum datum("NTF (Paris)", datum_ellipsoid::construct_wgs84(),
                         datum_meridian("Paris", 2.33722917 * M_PI / 180.0));
    datum.set_unit(unit_of_measure::grad());
    const wkt_writer writer;
    const std::string text = writer.geographic_crs_to_text(datum);
    // The prime meridian stays in degrees under a grad unit.
    EXPECT_NE(text.find("PRIMEM[\"Paris\",2.33722917]"), std::string::npos) << text;
    // Together with the check above this proves that the unit does not leak into the meridian,
    // which would read about 2.5969 in grads.
    EXPECT_NE(text.find("UNIT[\"grad\""), std::string::npos) << text;
}

TEST(WktCrsWriter, VerticalCrsAxisFollowsDatumName)
{
    struct row
    {
        const char* datum_name;
        const char* axis;
    };
    // The CRS name is "V" in each row, so just the datum name can change the axis. "Depth datum"
    // shows that the word alone is not enough to turn the axis down.
    const row table[] = {
        {"Mean Sea Level depth", "AXIS[\"depth\",DOWN]"},
        {"Depth datum", "AXIS[\"height\",UP]"},
        {"North American Vertical Datum 1988", "AXIS[\"height\",UP]"},
    };
    const wkt_writer writer;
    for (const row& r : table)
    {
        const std::string text = writer.vertical_crs_to_text(vertical_named("V", r.datum_name, 5103));
        EXPECT_NE(text.find(r.axis), std::string::npos) << text;
    }
    vertical_datum navd88 = vertical_named("NAVD88 height", "North American Vertical Datum 1988", 5103);
    // Sets the outer authority. The text below then carries 5103 inside VERT_DATUM and 5703 at the
    // end of VERT_CS.
    navd88.geodetic_item::set_authority(authority("EPSG", 5703));
    EXPECT_EQ(writer.vertical_crs_to_text(navd88),
              "VERT_CS[\"NAVD88 height\",VERT_DATUM[\"North American Vertical Datum 1988\",2005,"
              "AUTHORITY[\"EPSG\",\"5103\"]],AXIS[\"height\",UP],"
              "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]],AUTHORITY[\"EPSG\",\"5703\"]]");
    EXPECT_EQ(writer.vertical_crs_to_text(navd88, false),
              "VERT_CS[\"NAVD88 height\",AUTHORITY[\"EPSG\",\"5703\"]]");
}

TEST(WktCrsWriter, Areas)
{
    wkt_writer writer;
    // The bounds keep their order from constructor to BBOX: both longitudes first, then both
    // latitudes.
    EXPECT_EQ(writer.area_to_text(area_of_use<double>("World", -180, 180, -90, 90)),
              "AREA[\"World\",BBOX[-180,180,-90,90]]");
    // An area built without a name is written under the name "Area".
    EXPECT_EQ(writer.area_to_text(area_of_use<double>(1.5, 2.25, 50, 51)),
              "AREA[\"Area\",BBOX[1.5,2.25,50,51]]");
    // Across the antimeridian unchanged, or upside down: not written.
    EXPECT_EQ(writer.area_to_text(area_of_use<double>(170, -170, 0, 10)), "");
    EXPECT_EQ(writer.area_to_text(area_of_use<double>(0, 10, 20, 10)), "");
    wkt_object tree;
    // The tree form reports the refusal by its return value and must not leave a half-written node
    // behind.
    EXPECT_FALSE(writer.write_area(area_of_use<double>(170, -170, 0, 10), tree));
    EXPECT_TRUE(tree.children().empty());
}

TEST(WktCrsWriter, WrittenTextReadsBackAsTheSameTree)
{
    const wkt_writer writer;
    const std::string text = writer.geographic_crs_to_text(wgs84());
    // Parsing puts the GEOGCS under a root node, so the text to compare is that of the single
    // child and not of the root. The size is asserted first because front() on an empty list is
    // undefined.
    const wkt_object tree(text);
    ASSERT_EQ(tree.children().size(), 1u) << text;
    EXPECT_EQ(tree.children().front().write(false), text);
}

TEST(WktCrsWriter, GeographicCompoundCrs)
{
    const wkt_writer writer;
    const vertical_datum navd88 =
        vertical_named("NAVD88 height", "North American Vertical Datum 1988", 5103);
    wkt_object tree;
    // Without a manager nothing is written. The same tree is used for the next call, where a size
    // of 1 also relies on this one having added nothing.
    EXPECT_FALSE(writer.write_geographic_compound_crs(nullptr, navd88, wgs84(), tree));
    EXPECT_TRUE(tree.children().empty());

    // Unnamed manager: the name is made from the two CRSs and kept.
    coordinate_manager manager;
    ASSERT_TRUE(writer.write_geographic_compound_crs(&manager, navd88, wgs84(), tree));
    ASSERT_EQ(tree.children().size(), 1u);
    const std::string text = tree.children().front().write(false);
    // rfind with position 0 can match just at the start, so this is a prefix test. The geographic
    // name comes first although the vertical datum is the earlier argument.
    EXPECT_EQ(text.rfind("COMPD_CS[\"WGS 84 + NAVD88 height\",GEOGCS[\"WGS 84\",", 0), 0u) << text;
    EXPECT_NE(text.find("],VERT_CS[\"NAVD88 height\",VERT_DATUM["), std::string::npos) << text;
    // Writing has a side effect on the manager: the generated name is stored in it, which is why
    // it is passed by non-const pointer.
    EXPECT_EQ(manager.get_name(component::manager, true), "WGS 84 + NAVD88 height");

    // A named manager with an authority keeps its own name.
    manager.set_name(component::manager, "WGS 84 + EGM96 height");
    manager.set_authority(component::manager, authority("EPSG", 9707));
    wkt_object named;
    ASSERT_TRUE(writer.write_geographic_compound_crs(&manager, navd88, wgs84(), named));
    const std::string named_text = named.children().front().write(false);
    EXPECT_EQ(named_text.rfind("COMPD_CS[\"WGS 84 + EGM96 height\",", 0), 0u) << named_text;
    // The VERT_CS closes right after its UNIT because vertical_named sets no CRS authority. The
    // 9707 that follows belongs to the compound CRS.
    const std::string tail = "AUTHORITY[\"EPSG\",\"5103\"]],AXIS[\"height\",UP],"
                             "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],AUTHORITY[\"EPSG\",\"9707\"]]";
    EXPECT_EQ(named_text.substr(named_text.size() - tail.size()), tail) << named_text;
}

TEST(WktCrsWriter, HelmertAsTowgs84)
{
    struct row
    {
        vertex3d rotation;
        std::int32_t convention;
        double ppm;
        const char* text;
    };
    const row table[] = {
        {{0, 0, 0}, coordinate_frame_rotation, 0.0, "TOWGS84[-87,-98,-121,0,0,0,0]"},
        // Coordinate frame rotations are negated: TOWGS84 is position vector.
        {{0.1, -0.2, 0.3}, coordinate_frame_rotation, 1.5, "TOWGS84[-87,-98,-121,-0.1,0.2,-0.3,1.5]"},
        {{0.1, -0.2, 0.3}, position_vector_rotation, -2.25, "TOWGS84[-87,-98,-121,0.1,-0.2,0.3,-2.25]"},
    };
    const wkt_writer writer;
    for (const row& r : table)
    {
        // Units match those of TOWGS84 here (metres, arcseconds, parts per million), so the rows
        // differ just by sign convention and number formatting.
        const transformation_matrix matrix({-87, -98, -121}, r.rotation, r.ppm, unit_of_measure::meter(),
                                           unit_of_measure::arcsecond(),
                                           unit_of_measure::part_per_million(), r.convention, 0);
        wkt_object tree;
        // The flag asks for the form used inside a DATUM. The assertion guards the front() call on
        // the next line.
        ASSERT_TRUE(writer.write_transformation(&matrix, true, tree));
        EXPECT_EQ(tree.children().front().write(false), r.text);
        // Outside a DATUM the same matrix is a PARAM_MT of its method.
        wkt_object not_towgs84;
        ASSERT_TRUE(writer.write_transformation(&matrix, false, not_towgs84));
        EXPECT_EQ(not_towgs84.children().front().keyword(), "PARAM_MT");
    }

    // Translations in feet and rotations in radians are converted.
    const transformation_matrix feet({10, 0, 0}, {4.84813681109536e-6, 0, 0}, 0.0,
                                     unit_of_measure::foot(), unit_of_measure::radian(),
                                     unit_of_measure::part_per_million(), position_vector_rotation, 0);
    // Written without a transformation, as the counterpart for the last check: TOWGS84 must appear
    // just when a matrix is passed.
    const std::string text = writer.geographic_crs_to_text(wgs84());
    wkt_object tree;
    writer.write_geographic_crs(wgs84(), tree, true, &feet);
    const std::string with = tree.children().front().write(false);
    // 10 feet times 0.3048 gives 3.048 metres, and 4.84813681109536e-6 radians is 1 arcsecond. The
    // fragment also fixes the place of the node, after the SPHEROID and before the AUTHORITY of
    // the DATUM.
    EXPECT_NE(with.find("AUTHORITY[\"EPSG\",\"7030\"]],TOWGS84[3.048,0,0,1,0,0,0],AUTHORITY[\"EPSG\",\"6326\"]]"),
              std::string::npos)
        << with;
    EXPECT_EQ(text.find("TOWGS84"), std::string::npos);
}
