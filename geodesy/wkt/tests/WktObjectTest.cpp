/*
 * Checks the tree that WKT text is parsed into, edited in and written from, together with the
 * helpers for names, white space and layout. Most tests parse a short text, apply one operation
 * and compare the compact output of write(false), so a fault in the parser or writer shows up in
 * many of them. Parsing puts the top-level nodes under a root that has no keyword, which is why
 * the tests step down to the first child before they look at a node. Pointers returned by the
 * searches lead into the tree itself, so a change made through them changes the tree.
 */
#include "geodesy/wkt/catalogue_name.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace Kve::geo2::wkt;

namespace
{
// Several tests depend on the exact shape of this text: three AUTHORITY nodes at different depths
// (7030, 6326 and 4326, in text order) and five children of GEOGCS, the last of which, at index 4,
// is its own AUTHORITY.
const char* const kGeog =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
    "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0],"
    "UNIT[\"degree\",0.0174532925199433],AXIS[\"Latitude\",NORTH],AUTHORITY[\"EPSG\",\"4326\"]]";

// A type declared in the test itself, which shows that add_point does not insist on a point class
// of the library.
struct Point
{
    double x, y, z;
};
} // namespace

TEST(WktObject, ParseAndWriteTable)
{
    struct Case
    {
        const char* text;
        const char* compact;
    };
    // Values are kept as text and not converted, so +2 keeps its sign and a date with a time stays
    // one value. Words that no bracket follows are dropped when they stand outside a node.
    const Case cases[] = {
        // Parentheses and white space read like square brackets.
        {"A ( \"n\" ,\n 1 , B( 2 ) )", "A[\"n\",1,B[2]]"},
        // Two top-level nodes without a comma.
        {"A[1]B[2]", "A[1],B[2]"},
        // A word not followed by a bracket is an unquoted value.
        {"AXIS[\"Lat\",NORTH]", "AXIS[\"Lat\",NORTH]"},
        // A doubled quote stays two characters.
        {"A[\"say \"\"hi\"\"\"]", "A[\"say \"\"hi\"\"\"]"},
        {"A[\"\"]", "A[\"\"]"},
        // A stray closing bracket between top-level nodes is skipped.
        {"A[1]]B[2]", "A[1],B[2]"},
        // A leading point is dropped; signs belong to the number.
        {"A[.5,-1,+2]", "A[5,-1,+2]"},
        {"T[2024-01-02T10:00:00Z]", "T[2024-01-02T10:00:00Z]"},
        // Values may follow children.
        {"A[1,B[2],3]", "A[1,3,B[2]]"},
        // A bracket without keyword: what it holds belongs to the node.
        {"A[1,[2]]", "A[1,2]"},
        {"A[]", "A[]"},
        {"", ""},
        {"just words", ""},
    };
    for (const Case& c : cases)
    {
        const wkt_object tree(c.text);
        EXPECT_EQ(tree.write(false), c.compact) << c.text;
    }
}

TEST(WktObject, MalformedTextGivesAnEmptyTree)
{
    // The three texts lack a closing bracket at the top, inside a child, and after an open quote,
    // where the bracket counts as part of the string.
    for (const char* text : {"A[1", "A[B[1]", "A[\"x]"})
    {
        const wkt_object tree(text);
        EXPECT_EQ(tree, wkt_object()) << text;
        wkt_object node("X[1]");
        const wkt_object before = node;
        // Parsing is all or nothing: on failure the node keeps its former content. The constructor
        // has no return value, so there an empty tree is the sign of failure.
        EXPECT_FALSE(node.parse(text)) << text;
        EXPECT_EQ(node, before);
    }
    wkt_object node;
    EXPECT_TRUE(node.parse("A[1]"));
    // Parsing into a node that already has content appends to it and does not replace it.
    EXPECT_TRUE(node.parse("B[2]"));
    EXPECT_EQ(node.write(false), "A[1],B[2]");
}

TEST(WktObject, KindsOfAttributes)
{
    const wkt_object tree("A[\"q\",1.5,WORD,2024-01-02,\"\"]");
    const wkt_object& a = tree.children().front();
    EXPECT_EQ(a.attribute_kind(0), quoted);
    EXPECT_EQ(a.attribute_kind(1), value);
    EXPECT_EQ(a.attribute_kind(2), value);
    EXPECT_EQ(a.attribute_kind(3), value);
    EXPECT_EQ(a.attribute_kind(4), quoted);
    // An index outside the attributes gives -1 here, and zero or an empty string from the typed
    // getters below. A caller who must tell a missing value from a real zero has to ask for the
    // kind.
    EXPECT_EQ(a.attribute_kind(5), -1);
    EXPECT_EQ(a.attribute_as_string(4), "");
    EXPECT_EQ(a.attribute_as_double(1), 1.5);
    EXPECT_EQ(a.attribute_as_int(1), 1);
    // Conversion to a whole number stops at the first character that does not fit: 2024-01-02
    // gives 2024, and 1.5 gives 1.
    EXPECT_EQ(a.attribute_as_int(3), 2024);
    EXPECT_EQ(a.attribute_as_int(9), 0);
    EXPECT_EQ(a.attribute_as_double(-1), 0.0);
    EXPECT_EQ(a.attribute_as_string(7), "");
    EXPECT_TRUE(a.has_attribute("WORD"));
    EXPECT_TRUE(a.has_attribute(""));
    EXPECT_FALSE(a.has_attribute("word"));
    EXPECT_EQ(a.name(), "q");
    EXPECT_EQ(wkt_object().name_ref(), "");
}

TEST(WktObject, SearchesAndCounts)
{
    const wkt_object tree(kGeog);
    ASSERT_TRUE(tree.is_list());
    const wkt_object& geog = tree.children().front();
    EXPECT_EQ(tree.find("SPHEROID")->name(), "WGS 84");
    // A search with find includes the node it starts from, while find_child looks at direct
    // children only, so the SPHEROID inside DATUM is not found by it.
    EXPECT_EQ(geog.find("GEOGCS"), &geog);
    EXPECT_EQ(tree.find("NOPE"), nullptr);
    // All three AUTHORITY nodes are named "EPSG"; the first in text order wins, which is the one
    // of the SPHEROID.
    EXPECT_EQ(tree.find_with_name("AUTHORITY", "EPSG")->attribute_as_string(1), "7030");
    // Here the name means the first attribute, so the code in second place does not match. The
    // child search below does accept "4326", although it is the second attribute of its node.
    EXPECT_EQ(tree.find_with_name("AUTHORITY", "7030"), nullptr);
    EXPECT_EQ(geog.find_child("AUTHORITY")->attribute_as_string(1), "4326");
    EXPECT_EQ(geog.find_child("SPHEROID"), nullptr);
    EXPECT_EQ(geog.find_child_with_name("AUTHORITY", "4326"), geog.get_child(4));
    EXPECT_EQ(geog.find_child_with_name("UNIT", "4326"), nullptr);
    EXPECT_EQ(tree.count("AUTHORITY"), 3);
    EXPECT_EQ(geog.first_child()->keyword(), "DATUM");
    EXPECT_EQ(geog.get_child(7), nullptr);

    const std::vector<wkt_object> all = tree.find_all("AUTHORITY");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].attribute_as_string(1), "7030");
    EXPECT_EQ(all[2].attribute_as_string(1), "4326");
    EXPECT_EQ(tree.find_all_with_name("AUTHORITY", "6326").size(), 1u);
    EXPECT_TRUE(geog.find_all("GEOGCS").empty()); // the node itself is no descendant

    const const_wkt_object_interface& generic = tree;
    EXPECT_EQ(generic.find("PRIMEM")->attribute_as_double(1), 0.0);
    EXPECT_EQ(generic.get_child(0)->child_count(), 5);
}

TEST(WktObject, KeywordFoundIn)
{
    const wkt_object tree("DATUM[\"d\"],GEOG[1]");
    const wkt_object& datum = tree.children()[0];
    // After leading white space the text has to begin with the keyword. VERT_DATUM merely ends
    // with DATUM and fails, while GEOG is accepted as the beginning of GEOGCS.
    EXPECT_FALSE(datum.keyword_found_in("VERT_DATUM"));
    EXPECT_TRUE(datum.keyword_found_in("  \t DATUM"));
    EXPECT_TRUE(tree.children()[1].keyword_found_in("GEOGCS"));
    // An empty keyword is found where nothing but white space is left, not in front of other text.
    EXPECT_TRUE(wkt_object().keyword_found_in("  "));
    EXPECT_FALSE(wkt_object().keyword_found_in(" x"));
}

TEST(WktObject, Building)
{
    wkt_object node;
    node.set_keyword("P");
    node.add_attribute("");
    // An empty value is not added at all, while an empty attribute is written as a pair of quotes.
    // The 7 therefore has index 1.
    node.add_value("");
    node.add_value("7");
    node.add_number(0.1);
    node.add_point(Point{1.0, -2.5, 3.0});
    EXPECT_EQ(node.write(false),
              "P[\"\",7,0.100000000000000,1.000000000000000,-2.500000000000000,3.000000000000000]");
    // set_number replaces unquoted values and set_attribute quoted ones; the wrong kind or a bad
    // index gives false. The replaced number reads 1234.5, without the fifteen decimals that
    // add_number writes.
    EXPECT_TRUE(node.set_number(1, 1234.5));
    EXPECT_FALSE(node.set_number(0, 1.0));
    EXPECT_FALSE(node.set_number(9, 1.0));
    EXPECT_TRUE(node.set_attribute(0, "n"));
    EXPECT_FALSE(node.set_attribute(1, "n"));
    EXPECT_EQ(node.attribute_as_string(1), "1234.5");
    EXPECT_EQ(node.name(), "n");
    EXPECT_EQ(wkt_object::number_text(9.9e-6), "9.90000000e-06");
}

TEST(WktObject, AddChild)
{
    wkt_object root;
    root.set_keyword("R");
    const wkt_object list("A[1],B[2]");
    // The list has no keyword of its own, so its children are added one by one and the returned
    // pointer is that of the last, B.
    wkt_object* last = root.add_child(list);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->keyword(), "B");
    EXPECT_EQ(root.child_count(), 2);

    wkt_object nested;
    nested.add_child(wkt_object("C[3]"));
    nested.add_child(wkt_object("D[4]"));
    wkt_object outer;
    outer.add_child(nested); // a list holding a list flattens
    EXPECT_EQ(outer.child_count(), 2);

    // An empty node is appended unchanged: it writes nothing but keeps its comma.
    root.add_child(wkt_object());
    EXPECT_EQ(root.write(false), "R[A[1],B[2],]");
    root.add_child(wkt_object("E[5]"));
    EXPECT_EQ(root.write(false), "R[A[1],B[2],,E[5]]");

    // Appending a list that lies inside the tree itself.
    wkt_object self("A[1],B[2]");
    // Source and target are the same list here. The nodes to add must be settled before the list
    // grows, so that two become four and the copying ends.
    self.add_child(self);
    EXPECT_EQ(self.write(false), "A[1],B[2],A[1],B[2]");

    // A list node with attributes, and an empty node, write nothing.
    wkt_object odd("A[1]");
    // An attribute on a root without keyword makes it neither a list nor a proper node, so the
    // text is empty although the child A[1] is still there.
    odd.add_attribute("x");
    EXPECT_EQ(odd.write(false), "");
    EXPECT_FALSE(odd.is_list());
    EXPECT_EQ(wkt_object().write(true), "");
}

TEST(WktObject, AddChildFromText)
{
    wkt_object node("P[1]");
    wkt_object& p = *node.get_child(0);
    // With an empty keyword the parsed nodes go directly under the node, otherwise under a new
    // child of that keyword. Blank text adds nothing, not even the child X.
    p.add_child_from_text("", " GEOGCS [ \"WGS 84\" , DATUM['a b'] ] ");
    p.add_child_from_text("HOLDER", "A[1] B[2]");
    p.add_child_from_text("X", " \t\r\n ");
    // Single quotes do not quote for the parser, so 'a b' turns into the two values a and b.
    // strip_wkt_whitespace does respect them and keeps the space.
    EXPECT_EQ(node.write(false), "P[1,GEOGCS[\"WGS 84\",DATUM[a,b]],HOLDER[A[1],B[2]]]");
    EXPECT_EQ(strip_wkt_whitespace("GEOGCS[ \"WGS 84\" , DATUM['a b'] ]"),
              "GEOGCS[\"WGS 84\",DATUM['a b']]");
    // Inside one kind of quote the other kind is an ordinary character, so neither the apostrophe
    // nor the lone double quote ends its string.
    EXPECT_EQ(strip_wkt_whitespace("A[\"it's here\" , 'x \" y' ]"), "A[\"it's here\",'x \" y']");
    // The byte B0 is removed even within quotes, while the space after it stays.
    EXPECT_EQ(strip_wkt_whitespace("A[\"1\xB0 2\"]"), "A[\"1 2\"]");
}

TEST(WktObject, Removing)
{
    wkt_object tree(kGeog);
    EXPECT_TRUE(tree.remove_all("AUTHORITY"));
    EXPECT_EQ(tree.count("AUTHORITY"), 0);
    EXPECT_FALSE(tree.remove_all("AUTHORITY"));

    wkt_object named(
        "C[\"x\",DATUM[\"d\"],DATUM[\"d\",1],DATUM[\"e\",S[1]],DATUM[2],K[DATUM[\"f\"]]]");
    // Removes DATUM nodes that hold a quoted name and nothing else, at every depth, so K loses its
    // child too. A further value, a child, or an unquoted value in place of the name keeps the
    // node.
    EXPECT_TRUE(named.remove_name_only("DATUM"));
    EXPECT_EQ(named.write(false), "C[\"x\",DATUM[\"d\",1],DATUM[\"e\",S[1]],DATUM[2],K[]]");

    wkt_object many("A[B[\"x\"],B[\"y\"],C[B[\"x\",2]]]");
    EXPECT_TRUE(many.remove_all_with_name("B", "x"));
    EXPECT_EQ(many.write(false), "A[B[\"y\"],C[]]");
    EXPECT_FALSE(many.remove_all_with_name("B", "x"));

    wkt_object nodes("A[B[1],C[D[2],E[3]]]");
    const wkt_object* d = nodes.find("D");
    // The node is found by its address, not by its content. After the removal d no longer points
    // to a valid node and must not be used. Null, the root itself and a node of another tree are
    // refused.
    EXPECT_TRUE(nodes.remove_node(d));
    EXPECT_EQ(nodes.write(false), "A[B[1],C[E[3]]]");
    EXPECT_FALSE(nodes.remove_node(nullptr));
    EXPECT_FALSE(nodes.remove_node(&nodes));
    const wkt_object stranger("Z[1]");
    EXPECT_FALSE(nodes.remove_node(&stranger));
    // get_child(0) is A, so this removes B[1]. Index 5 does not exist and is ignored.
    nodes.get_child(0)->remove_child_at(0);
    nodes.get_child(0)->remove_child_at(5);
    EXPECT_EQ(nodes.write(false), "A[C[E[3]]]");
    nodes.clear();
    EXPECT_EQ(nodes, wkt_object());
}

TEST(WktObject, NamesEdits)
{
    wkt_object tree("PROJCS[\"P_1\",GEOGCS[\"G_1\",DATUM[\"D_1\",SPHEROID[\"S "
                    "1\",1,2]],AUTHORITY[\"EPSG\",\"1\"]],"
                    "PARAMETER[\"false_easting\",0],X[A_B],TRANSFORM[\"T_1\"],Q[\"q\",AUTHORITY["
                    "\"K\",\"2\"]]]");
    wkt_object spaced = tree;
    // Changes the names of coordinate systems, datums and spheroids. Parameter names such as
    // false_easting keep their underscores, as do the TRANSFORM name and the unquoted A_B.
    spaced.spaces_in_names();
    EXPECT_EQ(spaced.write(false),
              "PROJCS[\"P 1\",GEOGCS[\"G 1\",DATUM[\"D 1\",SPHEROID[\"S 1\",1,2]],"
              "AUTHORITY[\"EPSG\",\"1\"]],PARAMETER[\"false_easting\",0],X[A_B],"
              "TRANSFORM[\"T_1\"],Q[\"q\",AUTHORITY[\"K\",\"2\"]]]");
    // The way back does not restore the start: the spheroid was "S 1" in the source text and now
    // becomes "S_1".
    spaced.underscores_in_names();
    EXPECT_EQ(spaced.find("SPHEROID")->name(), "S_1");

    wkt_object stripped = tree;
    // Stripped names stay as empty strings, so the attributes behind them keep their index. DATUM
    // and SPHEROID keep their names, as do PARAMETER and AUTHORITY.
    stripped.strip_names();
    EXPECT_EQ(stripped.write(false),
              "PROJCS[\"\",GEOGCS[\"\",DATUM[\"D_1\",SPHEROID[\"S 1\",1,2]],"
              "AUTHORITY[\"EPSG\",\"1\"]],PARAMETER[\"false_easting\",0],X[A_B],"
              "TRANSFORM[\"\"],Q[\"\",AUTHORITY[\"K\",\"2\"]]]");

    wkt_object renamed = tree;
    EXPECT_TRUE(renamed.rename("DATUM", "D_1", "New"));
    EXPECT_FALSE(renamed.rename("DATUM", "D_1", "New"));
    EXPECT_FALSE(renamed.rename("X", "A_B", "New")); // not quoted
    EXPECT_EQ(renamed.find("DATUM")->name(), "New");

    EXPECT_TRUE(tree.find("PROJCS")->is_cs());
    EXPECT_TRUE(tree.find("DATUM")->is_datum_or_spheroid());
    EXPECT_TRUE(tree.find("SPHEROID")->is_datum_or_spheroid());
    EXPECT_TRUE(tree.find("TRANSFORM")->is_transform());
    EXPECT_FALSE(tree.find("X")->is_mt());
    EXPECT_TRUE(wkt_object("PARAM_MT[1]").children()[0].is_mt());

    EXPECT_EQ(wkt_object::normalise_wkt_names(
                  "PROJCS[\"PP_WGS_84_UTM\",GEOGCS[\"PG_WGS_84\"],"
                  "PARAMETER[\"PG_false_easting\",0],PARAM_MT[\"PD_x\"],DATUM[\"D_x\"]]"),
              "PROJCS[\"WGS 84 UTM\",GEOGCS[\"WGS "
              "84\"],PARAMETER[\"PG_false_easting\",0],PARAM_MT[\"PD_x\"],"
              "DATUM[\"D x\"]]");
    EXPECT_EQ(Kve::geo2::normalise_catalogue_name("PK_A_B"), "A B");
    EXPECT_EQ(Kve::geo2::normalise_catalogue_name("PGC_A"), "PGC A");
    // One prefix at most is taken off: PG_ goes, and the PP_ behind it stays as part of the name.
    // PGC_ above is not a known prefix, so just its underscore changes.
    EXPECT_EQ(Kve::geo2::normalise_catalogue_name("PG_PP_A"), "PP A");
    EXPECT_EQ(Kve::geo2::normalise_catalogue_name(""), "");
}

TEST(WktObject, EquivalentAndEqual)
{
    // names_skipped is the expected result when names of coordinate systems and datums are
    // ignored, names_compared the one when they count.
    struct Case
    {
        const char* a;
        const char* b;
        bool names_skipped;
        bool names_compared;
    };
    const Case cases[] = {
        {"GEOGCS[\"A\",DATUM[\"D\",1]]", "GEOGCS[\"B\",DATUM[\"E\",1]]", true, false},
        {"X[1]", "X[1.00001]", false, false},
        {"X[1]", "X[1.0000005]", true, true},
        {"X[1]", "X[\"1\"]", false, false},
        {"X[\"a\"]", "X[\"b\"]", false, false}, // names of other nodes count
        {"G[A[1],B[2]]", "G[B[2],A[1]]", true, true},
        {"G[A[1],B[2]]", "G[A[1]]", false, false},
        {"G[A[1],A[1]]", "G[A[1],B[2]]", true, true}, // one child may answer for several
        {"G[1,2]", "G[1]", false, false},
        {"VERT_DATUM[\"v\",2005]", "VERT_DATUM[\"w\",2005]", true, false},
        {"TOWGS84[1,2]", "towgs84[1,2]", false, false},
    };
    for (const Case& c : cases)
    {
        const wkt_object a(c.a), b(c.b);
        // Numbers may differ slightly: 1 and 1.0000005 match, 1 and 1.00001 do not. Children are
        // looked up from a in b regardless of order, so a child of b without a partner can go
        // unnoticed when the counts agree.
        EXPECT_EQ(a.equivalent(b, false), c.names_skipped) << c.a << " ~ " << c.b;
        EXPECT_EQ(a.equivalent(b, true), c.names_compared) << c.a << " ~ " << c.b;
    }
    const wkt_object g(kGeog);
    EXPECT_TRUE(g.equivalent(g, true));
    EXPECT_EQ(g, wkt_object(kGeog));
    EXPECT_NE(g, wkt_object("X[1]"));
    // Equality is stricter than equivalence: it compares the text of values, so 1 and 1.0 differ,
    // and the order of children matters.
    EXPECT_NE(wkt_object("X[1]"), wkt_object("X[1.0]"));
    EXPECT_NE(wkt_object("X[\"1\"]"), wkt_object("X[1]"));
    EXPECT_NE(wkt_object("X[A[1],B[1]]"), wkt_object("X[B[1],A[1]]"));
}

TEST(WktObject, CopiesAreDeep)
{
    wkt_object a(kGeog);
    wkt_object b = a;
    b.find("SPHEROID")->set_attribute(0, "other");
    EXPECT_EQ(a.find("SPHEROID")->name(), "WGS 84");
    a = a;
    EXPECT_EQ(a, wkt_object(kGeog));
    // Assigning a node's own descendant to it.
    a = *a.find("DATUM");
    EXPECT_EQ(a.write(false),
              "DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\","
              "\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]]");
    wkt_object moved = std::move(b);
    EXPECT_EQ(moved.find("SPHEROID")->name(), "other");
}

TEST(WktObject, IndentedWriteReparses)
{
    const wkt_object tree(kGeog);
    const std::string indented = tree.write(true);
    // The 32 characters run through the first line, the line break and four spaces of indentation
    // into the start of the DATUM name.
    EXPECT_EQ(indented.substr(0, 32), "GEOGCS[\"WGS 84\",\n    DATUM[\"WGS_");
    EXPECT_EQ(wkt_object(indented), tree);
    // write(true) and the indented layout must give the same text.
    EXPECT_EQ(wkt_layout::indented().format_object(tree), indented);
}
