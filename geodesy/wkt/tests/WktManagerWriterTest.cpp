// A whole set-up as WKT: the order of its CRSs and TRANSFORMs, the TOWGS84
// form, METADATA, the CRS choice for a datum (PROJCS, COMPD_CS, FITTED_CS),
// the CRS by name and kind, and the vertical TRANSFORM with its models.
// CRS texts are checked with PROJ's projinfo where it is installed.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/operations/coordinate.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// Multiplying by this turns degrees into radians and dividing turns them back. The central
// meridian is passed as 3 * deg, and transformed points are divided by deg before they are
// compared with PROJ's degrees.
constexpr double deg = std::numbers::pi / 180.0;
const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
const datum_ellipsoid airy("Airy 1830", 6377563.396, 299.3249646);

// Gives the datum and its datum identity the same name, so "ED50" appears both as the GEOGCS name
// and as the DATUM name inside it. A code of zero or less leaves the authority off.
geodetic_datum named_datum(const std::string& name, const datum_ellipsoid& e, std::int32_t code)
{
    geodetic_datum datum(name, e, datum_meridian());
    datum.set_unit(unit_of_measure::degree());
    datum.datum_identity().set_name(name);
    // The code belongs to the coordinate system and not to the datum identity: 4230 is the EPSG
    // code of the geographic CRS ED50. The NAD83 test below sets both codes, 4269 on the item and
    // 6269 on the identity.
    if (code > 0)
        datum.geodetic_item::set_authority(authority("EPSG", code));
    return datum;
}

// The helper supplies two different names, which the tests rely on: "WGS 84" for the GEOGCS and
// "World Geodetic System 1984" for the DATUM.
geodetic_datum wgs84()
{
    geodetic_datum datum;
    make_wgs84_datum(datum);
    return datum;
}

/// OSGB 1936, ED50 (current, UTM 31N) and WGS 84; ED50 and OSGB linked to WGS 84.
void make_set_up(coordinate_manager& m)
{
    // ED50 is added second but selected as current, so a writer that merely followed insertion
    // order would put OSGB 1936 first and fail the order test.
    m.add_datum(named_datum("OSGB 1936", airy, 4277));
    m.add_datum(named_datum("ED50", international, 4230));
    m.add_datum(wgs84());
    m.select_datum("ED50");
    // A shift of three translations without rotation or scale. In the TOWGS84 form it still fills
    // seven places, the last four being zeros.
    const transformation_matrix ed50({-87, -98, -121}, unit_of_measure::meter());
    // The full seven parameters: translations in metres, rotations in arc-seconds and scale in
    // parts per million, each with its own unit argument. The rotation signs follow the position
    // vector convention, which the written PARAM_MT names.
    const transformation_matrix osgb({446.448, -125.157, 542.06}, {0.15, 0.247, 0.842}, -20.489,
                                     unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                     unit_of_measure::part_per_million(), position_vector_rotation, 0);
    m.add_transformation("ED50", "WGS 84", const_cast<transformation_matrix*>(&ed50), true);
    m.add_transformation("OSGB 1936", "WGS 84", const_cast<transformation_matrix*>(&osgb), true);
    // These are the constants of UTM zone 31: central meridian 3 degrees east (given in radians),
    // false easting 500000 m and scale 0.9996. Together with the name and code below they must
    // agree with EPSG:23031, or projinfo will not report a full match.
    auto* utm = new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996);
    utm->set_method_name("Transverse_Mercator");
    m.set_map_projection(utm, false);
    m.set_name(component::projection, "ED50 / UTM zone 31N");
    m.get_projection().set_authority(authority("EPSG", 23031));
    m.set_linear_unit(unit_of_measure::meter());
    m.set_angular_unit(unit_of_measure::degree());
}

// Reads the text back with the WKT parser and lists each top-level node as keyword and name, for
// example "GEOGCS:WGS 84". Text that does not parse gives an empty tree and so an empty list,
// which makes the comparisons in the tests fail.
std::vector<std::string> top_level(const std::string& text)
{
    std::vector<std::string> keys;
    const wkt_object tree(text);
    for (const wkt_object& child : tree.children())
        keys.push_back(child.keyword() + ":" + child.name());
    return keys;
}

/// True when projinfo identifies the text as the EPSG code (or is missing).
bool identified_by_proj(const std::string& text, const std::string& code)
{
    // A non-zero status means the shell did not find the program. Returning true then lets the
    // EXPECT_TRUE checks pass on machines without PROJ, so a pass there says nothing about the CRS
    // text.
    if (std::system("command -v projinfo >/dev/null 2>&1") != 0)
        return true;
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const std::string path = ::testing::TempDir() + "manager_" + std::to_string(::getpid()) + ".wkt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // projinfo opens the file.
    std::ofstream(path) << text;
    // The exit status of a pipeline is that of its last command, so the result is whether grep
    // found the text. It looks for "EPSG:23031: 100 %", for example; a match with lower confidence
    // counts as not identified.
    const std::string command = "projinfo --identify @" + path + " 2>/dev/null | grep -q '" + code + ": 100 %'";
    const bool found = std::system(command.c_str()) == 0;
    std::remove(path.c_str());
    return found;
}

} // namespace

TEST(WktManagerWriter, CurrentDatumFirstThenOthersThenTransforms)
{
    coordinate_manager m;
    make_set_up(m);
    wkt_writer writer;
    const std::string text = writer.coordinate_manager_to_text(m, false);
    // ED50 comes first with its projection, the two other datums follow as plain GEOGCS, and each
    // link to WGS 84 gives one TRANSFORM named after its two ends.
    const std::vector<std::string> expected = {"PROJCS:ED50 / UTM zone 31N", "GEOGCS:OSGB 1936", "GEOGCS:WGS 84",
                                               "TRANSFORM:ED50 to WGS 84", "TRANSFORM:OSGB 1936 to WGS 84"};
    EXPECT_EQ(top_level(text), expected) << text;
    // Datums carry no TOWGS84 in this form: the TRANSFORMs link them.
    EXPECT_EQ(text.find("TOWGS84"), std::string::npos);
    EXPECT_NE(text.find("TRANSFORM[\"ED50 to WGS 84\",GEOGCS[\"ED50\",DATUM[\"ED50\","), std::string::npos) << text;
    EXPECT_NE(text.find("GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984\""), std::string::npos);
    EXPECT_NE(text.find("PARAM_MT[\"position_vector\",PARAMETER[\"dx\",446.448,"), std::string::npos);
    // The position found is that of the bracket that closes the PROJCS. Adding 1 keeps this
    // bracket in the cut, so projinfo gets exactly one complete CRS instead of the whole list.
    const std::size_t projcs_end = text.find("],GEOGCS[\"OSGB 1936\"");
    ASSERT_NE(projcs_end, std::string::npos);
    EXPECT_TRUE(identified_by_proj(text.substr(0, projcs_end + 1), "EPSG:23031")) << text;

    // No metadata name: no METADATA. A named record follows the set-up,
    // renamed after the manager or its current datum.
    EXPECT_EQ(text.find("METADATA"), std::string::npos);
    // The name "request" switches the record on but does not reach the text, where "ED50" stands
    // in its place.
    writer.metadata().name = "request";
    writer.metadata().source = "general";
    writer.metadata().code = 23031;
    writer.metadata().timestamp = "20240105T141503";
    const std::string with_metadata = writer.coordinate_manager_to_text(m, false);
    EXPECT_EQ(top_level(with_metadata).back(), "METADATA:ED50");
    // The version 2 is not set by the test, so it comes from the default of the metadata record.
    EXPECT_NE(with_metadata.find("METADATA[\"ED50\",PARAMETER[\"version\",2],PARAMETER[\"source\",\"general\"],"
                                 "PARAMETER[\"code\",23031],PARAMETER[\"timestamp\",\"20240105T141503\"]]"),
              std::string::npos)
        << with_metadata;
}

TEST(WktManagerWriter, Towgs84FormIsOneCrs)
{
    coordinate_manager m;
    make_set_up(m);
    const wkt_writer writer;
    // With true the shift to WGS 84 moves into the DATUM of the current CRS, so neither the other
    // datums nor the TRANSFORMs are written.
    const std::string text = writer.coordinate_manager_to_text(m, true);
    ASSERT_EQ(top_level(text), std::vector<std::string>{"PROJCS:ED50 / UTM zone 31N"}) << text;
    EXPECT_NE(text.find("SPHEROID[\"International 1924\",6378388,297],TOWGS84[-87,-98,-121,0,0,0,0]],"),
              std::string::npos)
        << text;
    EXPECT_TRUE(identified_by_proj(text, "EPSG:23031")) << text;

    // A set-up that cannot be completed writes nothing.
    coordinate_manager empty;
    // Failure is reported differently by the two calls: the text form returns an empty string,
    // while the tree form returns false and must leave the tree without children.
    EXPECT_EQ(writer.coordinate_manager_to_text(empty, true), "");
    wkt_object tree;
    EXPECT_FALSE(writer.write_coordinate_manager(empty, tree, false));
    EXPECT_TRUE(tree.children().empty());

    // Through a coordinate transform: its first set-up, without TOWGS84.
    coordinate_transform transform;
    transform.add_manager(m);
    // The five nodes are those of the first test: one PROJCS, two GEOGCS and two TRANSFORMs. A
    // transform to which no manager was added gives empty text.
    EXPECT_EQ(top_level(writer.coordinate_transform_to_text(transform)).size(), 5u);
    EXPECT_EQ(writer.coordinate_transform_to_text(*std::make_unique<coordinate_transform>()), "");
}

TEST(WktManagerWriter, MetadataRecord)
{
    const wkt_writer writer;
    crs_metadata record;
    record.name = "ED50";
    record.timestamp = "20240105T141503";
    // Source, code, epoch, area and comment are not set here and leave no trace in the text, so a
    // reader must not expect a fixed number of parameters.
    EXPECT_EQ(writer.metadata_to_text(record),
              "METADATA[\"ED50\",PARAMETER[\"version\",2],PARAMETER[\"timestamp\",\"20240105T141503\"]]");
    record.epoch = 2020.5;
    record.comment = "from a test";
    // The four bounds come out in BBOX in the same order in which they are passed here. The
    // comment is written last, after the area.
    record.area = area_of_use<double>("Europe", -10, 30, 35, 72);
    EXPECT_EQ(writer.metadata_to_text(record),
              "METADATA[\"ED50\",PARAMETER[\"version\",2],PARAMETER[\"timestamp\",\"20240105T141503\"],"
              "PARAMETER[\"t\",2020.5," + writer.unit_to_text(unit_of_measure::year()) + "],"
              "AREA[\"Europe\",BBOX[-10,30,35,72]],PARAMETER[\"comment\",\"from a test\"]]");
    // Without a timestamp the local time stands in its place.
    record.timestamp.clear();
    const std::string now = writer.metadata_to_text(record);
    const std::size_t at = now.find("PARAMETER[\"timestamp\",\"");
    ASSERT_NE(at, std::string::npos) << now;
    // 23 is the length of the searched text PARAMETER["timestamp"," and 15 that of a stamp such as
    // 20240105T141503: eight digits, a T at index 8 and six digits. The time changes from run to
    // run, so only this shape can be checked.
    const std::string stamp = now.substr(at + 23, 15);
    EXPECT_EQ(stamp[8], 'T') << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789T"), std::string::npos) << stamp;
    // Version 0 suppresses the whole record, although the name is still set.
    record.version = 0;
    EXPECT_EQ(writer.metadata_to_text(record), "");
}

TEST(WktManagerWriter, CrsByNameAndKind)
{
    coordinate_manager m;
    make_set_up(m);
    m.prepare();
    const wkt_writer writer;
    // Returns "-" when the writer refuses, so success and refusal can be compared in one line.
    // Each call starts with a new tree; with a shared one, front() would go on returning the first
    // CRS written.
    const auto written = [&](const std::string& name, std::uint16_t kinds) {
        wkt_object tree;
        if (!writer.write_crs_by_name(m, name, kinds, tree))
            return std::string("-");
        return tree.children().front().keyword() + ":" + tree.children().front().name();
    };
    EXPECT_EQ(crs_kind_flags(m), crs_kinds::projected);
    EXPECT_EQ(written("ED50", crs_kinds::projected), "PROJCS:ED50 / UTM zone 31N");
    // The current datum can be written either way: with its projection as PROJCS, or without it as
    // the GEOGCS underneath. WGS 84 has no projection in this set-up, so the projected kind is
    // refused for it.
    EXPECT_EQ(written("ED50", crs_kinds::geographic), "GEOGCS:ED50");
    EXPECT_EQ(written("WGS 84", crs_kinds::geographic), "GEOGCS:WGS 84");
    EXPECT_EQ(written("WGS 84", crs_kinds::projected), "-");
    EXPECT_EQ(written("Unknown", crs_kinds::geographic), "-");
    // The kinds are a set of flags, and an empty set matches no CRS even when the datum exists.
    EXPECT_EQ(written("ED50", 0), "-");
}

TEST(WktManagerWriter, LocalGridWrapsTheCurrentDatumOnly)
{
    coordinate_manager m;
    make_set_up(m);
    m.set_local_grid(new engineering_grid({0, 0, 0}, {500000, 6000000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.25), false);
    wkt_writer writer;
    const std::string text = writer.coordinate_manager_to_text(m, false);
    const std::vector<std::string> keys = top_level(text);
    // Still five nodes, as without the grid: the PROJCS is now nested inside the FITTED_CS instead
    // of standing beside it.
    ASSERT_EQ(keys.size(), 5u) << text;
    // rfind with position 0 tests for a prefix. The rest of the name is made up by the writer, so
    // the test takes it from the output and then compares it with the one held by the manager.
    EXPECT_EQ(keys[0].rfind("FITTED_CS:Local Grid ", 0), 0u) << text;
    EXPECT_EQ(keys[1], "GEOGCS:OSGB 1936");
    const std::string name = keys[0].substr(std::string("FITTED_CS:").size());
    // Writing has a side effect on the manager: the made name is stored there. The second write
    // below depends on this, since it expects the same name again.
    EXPECT_EQ(m.get_name(component::engineering, true), name) << "the made name is kept";
    EXPECT_NE(text.find("FITTED_CS[\"" + name + "\",PARAM_MT[\"engineering\",PARAMETER[\"x_local\",0],"),
              std::string::npos)
        << text;
    // The CRS that the grid is based on follows the closed PARAM_MT.
    EXPECT_NE(text.find("]],PROJCS[\"ED50 / UTM zone 31N\""), std::string::npos) << text;

    // Style 1 names the local datum first.
    wkt_writer extended(1);
    m.get_engineering_datum().datum_identity().set_name("Site datum");
    const std::string style1 = extended.coordinate_manager_to_text(m, false);
    EXPECT_NE(style1.find("FITTED_CS[\"" + name + "\",DATUM[\"Site datum\"],PARAM_MT[\"engineering\""),
              std::string::npos)
        << style1;
}

TEST(WktManagerWriter, VerticalTransformAndCompoundCrs)
{
    coordinate_manager m;
    make_set_up(m);
    // The values here return in the text below in changed form: the number 900 becomes kve_id
    // "900", the format "gtx" becomes "GTX", and interpolation 0 becomes "bilinear".
    grid_model_parameters block("EGM96", 900);
    block.set_file_name("egm96_15.gtx", false);
    block.set_file_format_text("gtx", false);
    block.set_interpolation(0, false);
    block.set_accuracy(0.5, false);
    vertical_model* geoid = m.add_geoid_model("ED50", block, "WGS 84", model_variants::gvid_geoid_height_model);
    ASSERT_NE(geoid, nullptr);
    // The test adds no vertical datum by hand. Adding the geoid model must have given ED50 one,
    // and the names, unit and code are set on that object.
    vertical_datum* vertical = m.find_vertical_datum("ED50");
    ASSERT_NE(vertical, nullptr);
    vertical->set_name("MSL height");
    vertical->datum_identity().set_name("Mean Sea Level");
    vertical->set_unit(unit_of_measure::meter());
    // The third reference supplies the name and code of the TRANSFORM, while the vertical datum's
    // own name goes to VERT_CS and its identity's name to VERT_DATUM.
    vertical->third_reference.set_name("WGS 84 to MSL height");
    vertical->third_reference.set_authority(authority("EPSG", 10084));

    const wkt_writer writer;
    const std::string one = writer.vertical_transformation_to_text(*vertical, m);
    SCOPED_TRACE(one);
    EXPECT_EQ(one.rfind("TRANSFORM[\"WGS 84 to MSL height\",PARAM_MT[\"Geoid_Height_Model\","
                        "PARAMETER[\"geoid_model_name\",\"EGM96\"],PARAMETER[\"geoid_model_file\",\"egm96_15.gtx\"],"
                        "PARAMETER[\"model_datum_name\",\"WGS 84\"],PARAMETER[\"file_format\",\"GTX\"],"
                        "PARAMETER[\"file_type\",\"binary\"],PARAMETER[\"file_unit\",UNIT[\"degree\"",
                        0),
              0u);
    EXPECT_NE(one.find("PARAMETER[\"interpolation_method\",\"bilinear\"],"
                       "PARAMETER[\"transformation_accuracy\",0.5,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
                       "PARAMETER[\"kve_id\",\"900\"],UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
                       "GEOGCS[\"WGS 84\","),
              std::string::npos);
    EXPECT_NE(one.find("],VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005],AXIS[\"height\",UP],"),
              std::string::npos);
    // The last 30 characters are exactly the expected text. The code of the third reference must
    // close the TRANSFORM, after the brackets of the VERT_CS.
    EXPECT_EQ(one.substr(one.size() - 30), "]]],AUTHORITY[\"EPSG\",\"10084\"]]");
    const wkt_object tree(one);
    ASSERT_EQ(tree.children().size(), 1u);
    // Parsing and writing again must give the same text. This also guards the order inside nodes,
    // because the tree writes a node's values before its children: A[1,B[2],3] would come back as
    // A[1,3,B[2]].
    EXPECT_EQ(tree.children().front().write(false), one);

    // A geoid and an offset: both PARAM_MT inside one CONCAT_MT, in order.
    m.add_fixed_vertical_offset("ED50", 1.25);
    const std::string two = writer.vertical_transformation_to_text(*vertical, m);
    EXPECT_NE(two.find("\",CONCAT_MT[PARAM_MT[\"Geoid_Height_Model\","), std::string::npos) << two;
    EXPECT_NE(two.find("],PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",1.25,UNIT[\"meter\",1,"
                       "AUTHORITY[\"EPSG\",\"9001\"]]],UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
                       "AUTHORITY[\"EPSG\",\"9616\"]]],GEOGCS[\"WGS 84\""),
              std::string::npos)
        << two;

    // The current datum's CRS becomes a projected COMPD_CS named after its parts,
    // and the set-up ends with the vertical TRANSFORM.
    const std::string all = writer.coordinate_manager_to_text(m, false);
    const std::vector<std::string> keys = top_level(all);
    // Six nodes: the five of the plain set-up plus the vertical TRANSFORM at the end. The compound
    // takes the place of the PROJCS and does not add a node.
    ASSERT_EQ(keys.size(), 6u) << all;
    EXPECT_EQ(keys.front(), "COMPD_CS:ED50 / UTM zone 31N + MSL height") << all;
    EXPECT_EQ(keys.back(), "TRANSFORM:WGS 84 to MSL height");
    // As with the local grid, the name joined with " + " during writing is stored in the manager.
    EXPECT_EQ(m.get_name(component::manager, false), "ED50 / UTM zone 31N + MSL height") << "kept";
    EXPECT_NE(all.find("COMPD_CS[\"ED50 / UTM zone 31N + MSL height\",PROJCS[\"ED50 / UTM zone 31N\","),
              std::string::npos);

    // Models of another kind make the vertical TRANSFORM unwritable.
    vertical_datum empty("Nothing");
    // No model was added to this datum, so there is no step to put into a TRANSFORM and the text
    // is empty.
    EXPECT_EQ(writer.vertical_transformation_to_text(empty, m), "");
}

// The TOWGS84 of a written set-up moves points in PROJ as the set-up itself
// moves them: 1000 random points within 1 mm, for both rotation conventions
// (the coordinate-frame rotations are written negated).
TEST(WktManagerWriter, Towgs84MovesPointsLikeTheSetUp)
{
    if (std::system("command -v cs2cs >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cs2cs not installed";
    // The fixed seed repeats the same points from run to run, so a failing index can be looked at
    // again.
    std::mt19937 random(8123);
    // The eastings reach 200 km to either side of the central meridian at 500000 m, and the
    // northings cover roughly 40 to 63 degrees north.
    std::uniform_real_distribution<double> east(300000.0, 700000.0), north(4500000.0, 7000000.0);
    std::vector<xyz> points;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i)
    {
        points.push_back({east(random), north(random), 0.0});
        std::ostringstream line;
        // Twelve significant digits leave five decimals on a seven-digit northing, or 0.01 mm. The
        // rounding of the text sent to cs2cs is thus far below the 1 mm being tested.
        line.precision(12);
        line << points.back().x << " " << points.back().y;
        lines.push_back(line.str());
    }
    for (const std::int32_t convention : {coordinate_frame_rotation, position_vector_rotation})
    {
        coordinate_manager m;
        m.add_datum(named_datum("ED50", international, 4230));
        m.add_datum(wgs84());
        m.select_datum("ED50");
        // All three rotations are non-zero and differ in size, so a wrong sign or a swapped axis
        // would move the points. For the coordinate-frame pass 0.3, -0.2 and -0.156 have to appear
        // in TOWGS84 as -0.3, 0.2 and 0.156.
        transformation_matrix helmert({-89.5, -93.8, -123.1}, {0.3, -0.2, -0.156}, 1.2, unit_of_measure::meter(),
                                      unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), convention,
                                      1);
        m.add_transformation("ED50", "WGS 84", &helmert, true);
        m.set_map_projection(new transverse_mercator(international, {3 * deg, 0}, {500000, 0}, 0.9996), false);
        m.get_map_projection()->set_method_name("Transverse_Mercator");
        const std::string text = wkt_writer().coordinate_manager_to_text(m, true);
        ASSERT_NE(text.find("TOWGS84["), std::string::npos) << text;
        // The WKT is full of double quotes, so it is passed to the shell in single quotes; a name
        // with an apostrophe would end the argument early. The format option makes cs2cs print
        // decimal degrees instead of degrees, minutes and seconds.
        const auto out = RunTool("cs2cs -f %.12f '" + text + "' EPSG:4326", lines);
        // Results are matched to points by index, so the loop below makes sense only with one
        // output line for each input line.
        ASSERT_EQ(out.size(), points.size()) << text;
        transformation_request request;
        ASSERT_TRUE(m.prepare_request("ED50", kinds::projected_metre, "WGS 84", 0x1012, request));
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            double latitude = 0, longitude = 0;
            // EPSG:4326 has latitude first, so cs2cs prints latitude and then longitude. The
            // manager's result has longitude in x and latitude in y, both in radians.
            ASSERT_EQ(std::sscanf(out[i].c_str(), "%lf %lf", &latitude, &longitude), 2) << out[i];
            xyz geographic;
            m.transform_request(geographic, points[i], request);
            const double metres_per_degree = 111320.0;
            // One millimetre is about 9e-9 degrees of latitude. A degree of longitude shrinks with
            // the cosine of the latitude, so its tolerance grows: at 60 degrees north it is twice
            // as large.
            EXPECT_NEAR(geographic.y / deg, latitude, 1e-3 / metres_per_degree) << i;
            EXPECT_NEAR(geographic.x / deg, longitude, 1e-3 / metres_per_degree / std::cos(latitude * deg)) << i;
        }
    }
}

// A datum with a vertical datum is written as COMPD_CS, which PROJ reads
// and identifies; the datum's index decides whether a local grid wraps it.
TEST(WktManagerWriter, GeographicCompoundIdentifiedByProj)
{
    coordinate_manager m;
    geodetic_datum nad83("NAD83", datum_ellipsoid::grs_1980(), wgs84().meridian());
    nad83.set_unit(unit_of_measure::degree());
    nad83.geodetic_item::set_authority(authority("EPSG", 4269));
    nad83.datum_identity().set_name("North American Datum 1983");
    // Datum and CRS each carry their own EPSG code here, as does the vertical pair below (5103 and
    // 5703), which gives projinfo a fully described compound to identify.
    nad83.datum_identity().set_authority(authority("EPSG", 6269));
    m.add_datum(nad83);
    m.add_datum(wgs84());
    m.select_datum("NAD83");
    m.set_angular_unit(unit_of_measure::degree());
    vertical_datum* navd88 = m.add_vertical_datum("NAVD88 height", "NAD83");
    navd88->datum_identity().set_name("North American Vertical Datum 1988");
    navd88->datum_identity().set_authority(authority("EPSG", 5103));
    navd88->geodetic_item::set_authority(authority("EPSG", 5703));
    navd88->set_unit(unit_of_measure::meter());

    const wkt_writer writer;
    wkt_object tree;
    // Indexes follow the order of adding: 0 is NAD83, with a vertical datum, and 1 is WGS 84,
    // without one, which therefore stays a plain GEOGCS.
    ASSERT_TRUE(writer.write_datum_crs_at(m, 0, tree));
    const std::string text = tree.write(false);
    EXPECT_EQ(text.rfind("COMPD_CS[\"NAD83 + NAVD88 height\",GEOGCS[\"NAD83\",", 0), 0u) << text;
    EXPECT_TRUE(identified_by_proj(text, "EPSG:5498")) << text;
    wkt_object other;
    ASSERT_TRUE(writer.write_datum_crs_at(m, 1, other));
    EXPECT_EQ(other.children().front().keyword(), "GEOGCS");
    // With two datums the valid indexes are 0 and 1. Both 2 and -1 are refused with false.
    EXPECT_FALSE(writer.write_datum_crs_at(m, 2, other));
    EXPECT_FALSE(writer.write_datum_crs_at(m, -1, other));

    // With a local grid only the current datum's CRS is wrapped.
    m.set_local_grid(new engineering_grid({0, 0, 0}, {10, 20, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.0), false);
    wkt_object wrapped;
    ASSERT_TRUE(writer.write_datum_crs_at(m, 0, wrapped));
    // The second call appends to the same tree, so the two results can be compared side by side.
    ASSERT_TRUE(writer.write_datum_crs_at(m, 1, wrapped));
    ASSERT_EQ(wrapped.children().size(), 2u);
    EXPECT_EQ(wrapped.children()[0].keyword(), "FITTED_CS");
    // The grid wraps the whole compound, not just its horizontal part, and the wrapped CRS is the
    // last child of the FITTED_CS.
    EXPECT_EQ(wrapped.children()[0].children().back().keyword(), "COMPD_CS");
    EXPECT_EQ(wrapped.children()[1].keyword(), "GEOGCS");
}

// A set-up whose operations cannot be built has no Helmert chain: the
// TOWGS84 form falls back to the linked form instead of failing.
TEST(WktManagerWriter, UnbuildableSetUpIsWrittenLinked)
{
    coordinate_manager m;
    m.add_datum(named_datum("ED50", international, 4230));
    m.add_datum(wgs84());
    m.select_datum("ED50");
    // The link is a grid shift that names two files, neither of which is created by this test.
    shift_grid grid;
    grid.component_kind = 0x000F;
    grid.coordinate_kind = 530;
    grid.interpolation = 0;
    grid.file_format = -1;
    grid.first_file = "a.los";
    grid.second_file = "a.las";
    const transformation_grid link(0, &grid);
    m.add_transformation("ED50", "WGS 84", const_cast<transformation_grid*>(&link), true);
    const wkt_writer writer;
    std::string text;
    // The assertion macro puts its statement in a block of its own, so the text is declared
    // outside to be usable afterwards.
    ASSERT_NO_THROW(text = writer.coordinate_manager_to_text(m, true));
    const std::vector<std::string> keys = top_level(text);
    // Two datums and their link. The TRANSFORM is still written, so the connection between the
    // datums is not lost when the TOWGS84 form is impossible.
    ASSERT_EQ(keys.size(), 3u) << text;
    EXPECT_EQ(keys[2], "TRANSFORM:ED50 to WGS 84");
    EXPECT_EQ(text.find("TOWGS84"), std::string::npos);
}
