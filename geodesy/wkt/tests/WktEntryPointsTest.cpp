/*
 * Checks the ways of reading WKT into a coordinate_manager or transform_manager, from text or from
 * a parsed tree, and the accessors for walking such a tree. Both tests parse the same GEOGCS text,
 * which becomes the single child of a root node.
 */
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/transform_manager.h"
#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

const char* const wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";

} // namespace

TEST(WktEntryPoints, TextsAndTreesIntoManagers)
{
    wkt_builder builder;
    coordinate_manager manager;
    EXPECT_TRUE(builder.read_string(wgs84, manager, false)) << builder.message;
    // The one GEOGCS gives one datum.
    EXPECT_EQ(manager.datum_count(), 1);

    transform_manager managers;
    EXPECT_TRUE(builder.read_into_transform_manager(wgs84, managers, false)) << builder.message;
    EXPECT_EQ(managers.count(), 1);
    // A text with an unclosed bracket fails with a message, and the managers read before stay as
    // they were.
    EXPECT_FALSE(builder.read_into_transform_manager("GEOGCS[\"open", managers, false));
    EXPECT_EQ(builder.message.rfind("WKT object is empty.", 0), 0u) << builder.message;
    EXPECT_EQ(managers.count(), 1);

    // A single keyworded node is no document root: nothing is read.
    const wkt_object tree(wgs84);
    ASSERT_EQ(tree.child_count(), 1);
    // A marker text, to show that the refused call below returns without writing any message.
    builder.message = "untouched";
    EXPECT_FALSE(builder.read_tree_into_transform_manager(tree.children()[0], managers, false));
    EXPECT_EQ(builder.message, "untouched");
    EXPECT_TRUE(builder.read_tree_into_transform_manager(tree, managers, false));
    // Reading the same CRS again adds a second manager; equal content is not merged.
    EXPECT_EQ(managers.count(), 2);
}

TEST(WktEntryPoints, TreeAccessors)
{
    wkt_object tree(wgs84);
    EXPECT_TRUE(tree.is_document_root());
    // Valid indexes run from 0 to child_count() - 1. One past the end and negative values give
    // null.
    EXPECT_EQ(tree.get_child(tree.child_count()), nullptr);
    EXPECT_EQ(tree.get_child(-1), nullptr);
    ASSERT_NE(tree.get_child(0), nullptr);
    EXPECT_FALSE(tree.get_child(0)->is_document_root());
    EXPECT_TRUE(tree.get_child(0)->keyword_is("GEOGCS"));
    EXPECT_FALSE(wkt_object("GEOGCS[\"open").is_document_root());

    const const_wkt_object read_only(wgs84);
    const auto* geogcs = read_only.first_child();
    ASSERT_NE(geogcs, nullptr);
    EXPECT_TRUE(geogcs->keyword_is("GEOGCS"));
    // The keyword must match in case and in full length, so a mere beginning such as GEOG is
    // refused.
    EXPECT_FALSE(geogcs->keyword_is("geogcs"));
    EXPECT_FALSE(geogcs->keyword_is("GEOG"));
    EXPECT_TRUE(read_only.keyword_is(""));
    EXPECT_EQ(wkt_object().first_child(), nullptr);
}
