/*
 * Checks the read-only WKT tree by parsing short texts and comparing what it writes, finds and
 * counts with expected values or with the mutable tree built from the same string. The first two
 * tests fix where the trees agree and where they part. The others cover look-up, copies and moves,
 * and input that cannot be parsed. The tests share nothing but one constant projected system.
 */
#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace Kve::geo2::wkt;

namespace
{
// The counts in the reading test depend on this text: PROJCS has six direct children, and ten
// keywords occur in all, with PARAMETER counted twice.
const char* const kProj =
    "PROJCS[\"UTM\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
    "298.257223563]],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],AXIS[\"E\",EAST],"
    "AUTHORITY[\"EPSG\",\"32631\"]]";
}

TEST(ConstWktObject, WritesAsTheMutableTree)
{
    // The cases mix blanks and round brackets, two top-level nodes without a comma between them,
    // doubled quotes inside a string, an empty string, a date with colons, empty brackets and no
    // text at all.
    const char* texts[] = {
        kProj,     "A ( \"n\" , 1 , B( 2 ) )", "A[1]B[2]", "A[\"say \"\"hi\"\"\"]",
        "A[\"\"]", "T[2024-01-02T10:00:00Z]",  "A[]",      ""};
    for (const char* text : texts)
    {
        const const_wkt_object view(text);
        const wkt_object tree(text);
        EXPECT_EQ(view.write(false), tree.write(false)) << text;
        EXPECT_EQ(view.write(true), tree.write(true)) << text;
        EXPECT_EQ(view.to_wkt_object(), tree) << text;
    }
}

TEST(ConstWktObject, DiffersFromTheMutableTree)
{
    // Values after the first child are no attributes of a read-only node.
    const const_wkt_object later("A[1,B[2],3]");
    EXPECT_EQ(later.write(false), "A[1,B[2]]");
    EXPECT_EQ(later.first_child()->attribute_count(), 1);

    // An unrecognised token is an attribute here; the mutable tree drops it.
    const const_wkt_object dot("A[.5,1]");
    // The point becomes a value of its own, so .5 is written as two values here, while the mutable
    // tree keeps just the 5.
    EXPECT_EQ(dot.write(false), "A[.,5,1]");
    EXPECT_EQ(wkt_object("A[.5,1]").write(false), "A[5,1]");
    // A date is one attribute in both.
    EXPECT_EQ(const_wkt_object("T[1999-12-31]").first_child()->attribute_count(), 1);

    // The keyword is compared whole.
    const const_wkt_object datum("DATUM[\"d\"]");
    EXPECT_TRUE(datum.first_child()->keyword_found_in("DATUM"));
    EXPECT_FALSE(datum.first_child()->keyword_found_in("  DATUM"));
    EXPECT_FALSE(datum.first_child()->keyword_found_in("DATUMS"));

    // The root is a list whatever it holds; inner nodes are not.
    EXPECT_TRUE(const_wkt_object("").is_list());
    EXPECT_TRUE(const_wkt_object("words only").is_list());
    EXPECT_FALSE(datum.first_child()->is_list());

    // A stray closing bracket ends the read-only tree.
    EXPECT_EQ(const_wkt_object("A[1]]B[2]").write(false), "A[1]");
    // The mutable tree skips the surplus bracket and reads on, so B survives here but not above.
    EXPECT_EQ(wkt_object("A[1]]B[2]").write(false), "A[1],B[2]");

    // Values before the first top-level node: attributes of the converted
    // root, which then writes nothing, while the view writes its nodes.
    const const_wkt_object leading("7 A[1]");
    EXPECT_EQ(leading.attribute_count(), 1);
    EXPECT_EQ(leading.write(false), "A[1]");
    EXPECT_EQ(leading.to_wkt_object().write(false), "");
}

TEST(ConstWktObject, Reading)
{
    const const_wkt_object view(kProj);
    const const_wkt_object_interface& root = view;
    ASSERT_EQ(root.child_count(), 1);
    const const_wkt_object_interface* proj = root.first_child();
    EXPECT_EQ(proj->name(), "UTM");
    EXPECT_EQ(proj->child_count(), 6);
    // The quoted name counts as attribute 0, so the numbers of a SPHEROID start at 1 and index 2
    // is the inverse flattening.
    EXPECT_EQ(root.find("SPHEROID")->attribute_as_double(2), 298.257223563);
    EXPECT_EQ(root.find_with_name("PARAMETER", "scale_factor")->attribute_as_double(1), 0.9996);
    EXPECT_EQ(root.find_with_name("PARAMETER", "false_easting"), nullptr);
    EXPECT_EQ(proj->find_child("AUTHORITY")->attribute_as_int(1), 32631);
    // find descends through all levels, but find_child looks at direct children, and SPHEROID lies
    // two levels further down, below GEOGCS and DATUM.
    EXPECT_EQ(proj->find_child("SPHEROID"), nullptr);
    // The second argument is matched against later attributes too: 0.9996 is the value of the
    // parameter, not its name.
    EXPECT_EQ(proj->find_child_with_name("PARAMETER", "0.9996")->name(), "scale_factor");
    EXPECT_EQ(proj->find_child_with_name("PARAMETER", "1"), nullptr);
    EXPECT_EQ(proj->get_child(4)->attribute_as_string(1), "EAST");
    EXPECT_EQ(proj->get_child(6), nullptr);
    EXPECT_EQ(proj->get_child(-1), nullptr);
    EXPECT_TRUE(proj->has_attribute("UTM"));
    EXPECT_FALSE(proj->has_attribute("utm"));
    // PROJCS has one attribute, so index 3 is past the end and reads as an empty string or zero
    // instead of failing.
    EXPECT_EQ(proj->attribute_as_string(3), "");
    EXPECT_EQ(proj->attribute_as_int(3), 0);
    EXPECT_EQ(proj->attribute_as_double(3), 0.0);
    EXPECT_EQ(root.find("NONE"), nullptr);
    EXPECT_EQ(const_wkt_object("A[\"\"]").first_child()->has_attribute(""), true);
    EXPECT_EQ(view.lexer().keyword_count(), 10);
}

TEST(ConstWktObject, CopiesMovesAndEquality)
{
    const_wkt_object a(kProj);
    const_wkt_object b(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.write(false), a.write(false));
    // The tokens of the copy must point into text of its own, or b would depend on the lifetime of
    // a.
    EXPECT_NE(b.source_tokens().front().source, a.source_tokens().front().source);

    const const_wkt_object_interface* spheroid = a.find("SPHEROID");
    const_wkt_object moved(std::move(a));
    EXPECT_EQ(moved.find("SPHEROID"), spheroid); // nodes do not move
    // A moved-from tree stays usable and reads as empty.
    EXPECT_EQ(a.child_count(), 0);
    EXPECT_EQ(a.write(false), "");

    const_wkt_object other("X[1]");
    other = std::move(moved);
    EXPECT_EQ(other.write(false), b.write(false));
    other = other;
    EXPECT_TRUE(other == b);
    const_wkt_object copy("Y[2]");
    copy = b;
    EXPECT_TRUE(copy == b);

    // Equality goes by the written tokens and their order, not by numeric value: 1 differs from
    // 1.0 and from a quoted 1. Blanks and the kind of bracket do not count.
    EXPECT_FALSE(const_wkt_object("A[1]") == const_wkt_object("A[1.0]"));
    EXPECT_FALSE(const_wkt_object("A[\"1\"]") == const_wkt_object("A[1]"));
    EXPECT_FALSE(const_wkt_object("A[B[1],C[1]]") == const_wkt_object("A[C[1],B[1]]"));
    EXPECT_TRUE(const_wkt_object("A ( 1 )") == const_wkt_object("A[1]"));
}

TEST(ConstWktObject, MalformedGivesAnEmptyTree)
{
    // In the second text the open quote swallows the closing bracket, so it reports open brackets
    // like the others. Nothing parsed before the error is kept.
    for (const char* text : {"A[1", "A[\"x]", "A[B[C[1]]"})
    {
        const const_wkt_object view(text);
        EXPECT_EQ(view.child_count(), 0) << text;
        EXPECT_EQ(view.attribute_count(), 0) << text;
        EXPECT_EQ(view.write(false), "") << text;
        EXPECT_EQ(view.lexer().error(), brackets_open);
    }
}
