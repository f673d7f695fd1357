// WKT parameter records: reading, lookups, units and authorities; the
// PARAMETER node builder read back; the grid name tests.

#include "geodesy/definitions/wkt_parameter.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kve::geo2;

namespace
{

// The returned pointers refer into the tree, which must outlive them.
std::vector<const wkt::const_wkt_object_interface*> Children(const wkt::wkt_object& tree)
{
    // Parsed text may arrive as a list around the root, while a tree built by hand is the root
    // itself. Both lead to the same children.
    const wkt::wkt_object& root = tree.is_list() ? tree.children().front() : tree;
    std::vector<const wkt::const_wkt_object_interface*> nodes;
    for (const auto& child : root.children())
        nodes.push_back(&child);
    return nodes;
}

} // namespace

TEST(WktParameter, ReadFindAndUnits)
{
    const wkt::wkt_object root(
        "PROJCS[\"x\",PARAMETER[\"Latitude Of Origin\",30,UNIT[\"degree\",0.0174532925199433]],"
        "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"no_value\"],"
        "PARAMETER[\"unit_only\",UNIT[\"metre\",1]],PARAMETER[\"plain\",30,UNIT[\"\",0.5]],"
        "AUTHORITY[\"EPSG\",\"32631\"],AUTHORITY[\"A\",\"1\",\"2\"]]");
    const auto nodes = Children(root);
    const wkt_parameter_list list = read_wkt_parameters(nodes);
    // Five parameters are written but four are read: no_value has neither a value nor a unit and
    // is dropped, while a unit alone is enough to stay.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "latitude_of_origin");
    EXPECT_NE(find_wkt_parameter(list, "LATITUDE_of_origin"), list.end());
    // Names are stored in lower case with underscores. The search ignores case but does not turn
    // spaces into underscores.
    EXPECT_EQ(find_wkt_parameter(list, "latitude of origin"), list.end());
    EXPECT_EQ(find_wkt_parameter(list, "no_value"), list.end());
    EXPECT_NE(find_wkt_parameter(list, "unit_only"), list.end());

    const wkt_parameter latitude = wkt_parameter_or_empty(list, "latitude_of_origin");
    EXPECT_NEAR(latitude.value_in(unit_of_measure::radian()), 30 * std::numbers::pi / 180, 1e-15);
    const wkt_parameter plain = wkt_parameter_or_empty(list, "plain");
    // The factor 0.5 is not applied here: the value stays 30 and does not become 15.
    EXPECT_EQ(plain.value_in(unit_of_measure::radian()), 30.0);
    EXPECT_TRUE(wkt_parameter_or_empty(list, "missing").name.empty());

    wkt_parameter record;
    record.value = "kept";
    // A miss leaves the record alone, so a caller can put a default in it first.
    EXPECT_FALSE(take_wkt_parameter(list, "missing", record));
    EXPECT_EQ(record.value, "kept");
    EXPECT_TRUE(take_wkt_parameter(list, "scale_factor", record));
    EXPECT_EQ(record.value, "0.9996");

    authority found;
    // The first authority wins, and its text code becomes a number.
    EXPECT_TRUE(find_wkt_authority(nodes, found));
    EXPECT_EQ(found.name(), "EPSG");
    EXPECT_EQ(found.code(), 32631);
    authority unchanged("KVE", 5);
    // The last node has three values; it is refused and the given authority stays as it was.
    EXPECT_FALSE(read_wkt_authority(*nodes.back(), unchanged));
    EXPECT_EQ(unchanged.code(), 5);
}

TEST(WktParameter, BuiltNodeReadsBack)
{
    // The node starts with other content, which the builder must replace and not extend: two
    // attributes remain at the end.
    wkt::wkt_object node("JUNK[\"old\"]");
    make_wkt_parameter(node, "False Easting", 500000.0, wkt::fixed_precision(3));
    wkt::wkt_object root;
    root.set_keyword("PROJCS");
    root.add_child(node);
    const auto list = read_wkt_parameters(Children(root));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "false_easting");
    EXPECT_EQ(list[0].value_in(unit_of_measure::meter()), 500000.0);
    EXPECT_EQ(node.attribute_count(), 2);

    std::string errors = "a;";
    // The false result lets a failing function report and return in one statement.
    EXPECT_FALSE(append_error(errors, "b"));
    EXPECT_EQ(errors, "a;b");
}

TEST(WktParameter, GridNameTests)
{
    // The tests accept a whole path and ignore case.
    EXPECT_TRUE(is_hpgn_name("/data/nadcon/WOHPGN.los"));
    EXPECT_TRUE(is_ostn15_name("OsTn15_NTv2.gsb"));
    EXPECT_TRUE(is_ostn02_name("ostn02e.bin"));
    EXPECT_FALSE(is_ostn02_name("ostn15"));
    EXPECT_FALSE(is_hpgn_name("conus.los"));
}
