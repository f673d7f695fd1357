// Damaged and hostile WKT: cut short, mutated, nested without end, longer
// than token offsets reach. Every one gives a tree or an empty tree, never
// an exception or a sanitizer report.

#include "core/tests/MutationSupport.h"
#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_lexer.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

using namespace Kve::geo2::wkt;

namespace
{
const std::string kSample =
    "COMPD_CS[\"Amersfoort / RD New + NAP height\",PROJCS[\"Amersfoort / RD "
    "New\",GEOGCS[\"Amersfoort\","
    "DATUM[\"Amersfoort\",SPHEROID[\"Bessel "
    "1841\",6377397.155,299.1528128,AUTHORITY[\"EPSG\",\"7004\"]],"
    "TOWGS84[565.2369,50.0087,465.658,-0.406857,0.350733,-1.87035,4.0812],AUTHORITY[\"EPSG\","
    "\"6289\"]],"
    "PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433],"
    "AUTHORITY[\"EPSG\",\"4289\"]],PROJECTION[\"Oblique_Stereographic\"],PARAMETER[\"latitude_of_"
    "origin\","
    "52.1561605555556],PARAMETER[\"scale_factor\",0.9999079],PARAMETER[\"false_easting\",155000],"
    "UNIT[\"metre\",1],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\","
    "\"28992\"]],"
    "VERT_CS[\"NAP height\",VERT_DATUM[\"Normaal Amsterdams Peil\",2005],UNIT[\"metre\",1],"
    "AXIS[\"Gravity-related height\",UP]],METADATA[\"t\",2024-01-02T10:00:00Z,1.5e-10,.5,\"say "
    "\"\"hi\"\"\"]]";

/// The short sample the mutations start from: every kind of token, and
/// nodes nested four deep.
const std::string kMutationSample =
    "PROJCS[\"P / x\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563],"
    "TOWGS84[1,-2.5,3e-7,0,0,0,0]],UNIT[\"degree\",0.0174532925199433]],PROJECTION(\"TM\"),"
    "PARAMETER[\"k\",0.9996],AXIS[\"E\",EAST],METADATA[\"t\",2024-01-02T10:00:00Z,.5,\"a "
    "\"\"b\"\"\",\"\"],"
    "AUTHORITY[\"EPSG\",\"32631\"]]";

/// What the mutations check of every text: both trees built, and empty
/// when the text is malformed.
void Build(std::string_view text)
{
    const wkt_object tree(text);
    const const_wkt_object view(text);
    if (is_malformed(view.lexer().error()) &&
        (tree.child_count() != 0 || view.child_count() != 0 || view.attribute_count() != 0))
        ADD_FAILURE() << "a malformed text gave trees of " << tree.child_count() << " and "
                      << view.child_count() << " nodes";
}

/// Everything a reader of WKT does with a text; checks what must hold for
/// any input.
void Exercise(std::string_view text)
{
    const wkt_object tree(text);
    const std::string compact = tree.write(false);
    const std::string indented = tree.write(true);
    // A tree always writes a text that reads back to itself.
    EXPECT_EQ(wkt_object(compact), tree);
    EXPECT_EQ(wkt_object(indented), tree);
    EXPECT_TRUE(tree.equivalent(tree, true));

    wkt_object appended("X[1]");
    const bool parsed = appended.parse(text);
    wkt_lexer lexer{space};
    lexer.tokenize(text);
    EXPECT_EQ(parsed, !is_malformed(lexer.error()));

    const const_wkt_object view(text);
    const std::string view_compact = view.write(false);
    (void)view.write(true);
    const wkt_object converted = view.to_wkt_object();
    (void)converted.write(false);
    EXPECT_TRUE(const_wkt_object(view) == view);
    if (is_malformed(view.lexer().error()))
    {
        EXPECT_EQ(tree, wkt_object());
        EXPECT_FALSE(parsed);
        EXPECT_EQ(view.child_count(), 0);
        EXPECT_EQ(view_compact, "");
    }
    (void)compact_wkt_text(text);
    (void)wkt_layout::indented().format_text(text);
}
} // namespace

TEST(DamagedWkt, EveryPrefix)
{
    for (std::size_t n = 0; n <= kSample.size(); ++n)
    {
        SCOPED_TRACE(n);
        Exercise(std::string_view(kSample).substr(0, n));
        if (HasFailure())
            return;
    }
}

TEST(DamagedWkt, SeededMutations)
{
    KveTest::Mutator mutator(
        28, {"[", "]", "(", ")", "\"", "\"\"", ",", " ", "GEOGCS[", "1e5", "2024-", ".", "-"});
    for (int i = 0; i < 100000; ++i)
    {
        const std::string text = mutator.Mutate(kMutationSample);
        // Every text builds both trees; every 20th goes through everything
        // a reader does (the whole run stays within the test time budget).
        if (i % 20 == 0)
        {
            SCOPED_TRACE(i);
            Exercise(text);
        }
        else
            Build(text);
        if (HasFailure())
        {
            ADD_FAILURE() << "mutation " << i << ": " << text;
            return;
        }
    }
}

TEST(DamagedWkt, DeepNestingIsRefused)
{
    for (const std::string& text :
         {KveTest::Nested("A[", "]", 100000), KveTest::Nested("(", ")", 100000),
          KveTest::Nested("A[1,", "", 100000), KveTest::Nested("A[", "]", 257, "1")})
    {
        const wkt_object tree(text);
        EXPECT_EQ(tree, wkt_object());
        wkt_object node;
        EXPECT_FALSE(node.parse(text));
        const const_wkt_object view(text);
        EXPECT_EQ(view.child_count(), 0);
        EXPECT_EQ(view.write(false), "");
    }
    // 256 levels are still read, by both trees.
    const std::string deepest = KveTest::Nested("A[", "]", 256, "1");
    const wkt_object tree(deepest);
    EXPECT_EQ(tree.count("A"), 256);
    EXPECT_EQ(tree.write(false), deepest);
    EXPECT_EQ(const_wkt_object(deepest).write(false), deepest);
    EXPECT_EQ(wkt_object(tree.write(true)), tree);
}

TEST(DamagedWkt, TextBeyondTokenOffsetsIsRefused)
{
    // Address space only: no page of it is ever read.
    const std::size_t size = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    void* block =
        mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    const std::string_view huge(static_cast<const char*>(block), size);

    wkt_lexer lexer{space};
    EXPECT_TRUE(lexer.tokenize(huge).empty());
    EXPECT_EQ(lexer.error(), too_long);
    EXPECT_EQ(wkt_object(huge), wkt_object());
    wkt_object node("X[1]");
    EXPECT_FALSE(node.parse(huge));
    EXPECT_EQ(node.write(false), "X[1]");
    const const_wkt_object view(huge);
    EXPECT_EQ(view.child_count(), 0);
    EXPECT_EQ(view.lexer().error(), too_long);
    EXPECT_EQ(compact_wkt_text(huge), "");
    munmap(block, size);
}
