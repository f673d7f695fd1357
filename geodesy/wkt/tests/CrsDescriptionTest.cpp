// Descriptions of coordinate systems: set-up from WKT, identification,
// queries and the edits of their trees.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// A function-local static is built on the first call and then shared by the tests that follow in
// the same process, so the dataset is opened once. Descriptions take it by reference and it
// outlives them.
epsg_dataset& dataset()
{
    static epsg_dataset instance(KVE_EPSG_DATASET);
    return instance;
}

// The values are pasted in verbatim, so a caller can pass too few numbers or text that is no
// number and still get balanced brackets. The system is named X, which is where the expected name
// X_to_WGS84 comes from further down.
std::string geogcs_with_towgs84(const std::string& values)
{
    return "GEOGCS[\"X\",DATUM[\"D_X\",SPHEROID[\"GRS 1980\",6378137,298.257222101],TOWGS84[" + values +
           "]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
}

} // namespace

TEST(CrsDescription, EmptyTextIsAValidPassThroughSystem)
{
    // Empty text counts as a system, with code 1 and factor 1.0, but it has no manager. Code that
    // reaches for manager() must therefore check the pointer even when valid() is true.
    crs_description d(dataset(), "");
    EXPECT_TRUE(d.valid());
    EXPECT_EQ(d.code(), 1);
    EXPECT_TRUE(d.projected());
    EXPECT_EQ(d.horizontal_factor(), 1.0);
    EXPECT_EQ(d.manager(), nullptr);
}

TEST(CrsDescription, UnparsableTextIsRefusedWithItsMessage)
{
    // The bracket is never closed. Code 0 here against code 1 for empty text is what tells a
    // refused description from a pass-through one.
    crs_description d(dataset(), "GEOGCS[\"open\"");
    EXPECT_FALSE(d.valid());
    EXPECT_EQ(d.error_text(), "The WKT string is not valid.");
    EXPECT_EQ(d.code(), 0);
}

TEST(CrsDescription, DatasetSystemsAreIdentifiedAndBuilt)
{
    struct row
    {
        epsg_code code;
        bool projected;
        // Radians per unit for a geographic system (one degree is pi/180, 0.0174532925199433) and
        // metres per unit for a projected one, so the meaning depends on the flag before it.
        double horizontal_factor;
    };
    for (const row& r : {row{4326, false, 0.0174532925199433}, row{23031, true, 1.0},
                         row{27572, true, 1.0}})
    {
        crs_description d(dataset());
        ASSERT_TRUE(d.set_epsg_code(r.code)) << r.code << ": " << d.error_text();
        EXPECT_EQ(d.code(), r.code);
        EXPECT_EQ(d.horizontal_code(), r.code);
        EXPECT_EQ(d.projected(), r.projected) << r.code;
        EXPECT_NEAR(d.horizontal_factor(), r.horizontal_factor, 1e-12) << r.code;
        EXPECT_NE(d.manager(), nullptr);
    }
    crs_description paris(dataset());
    ASSERT_TRUE(paris.set_epsg_code(27572));
    // The meridian is reported in degrees although this system's base counts in grads: 2.5969213
    // grads times 0.9 gives 2.33722917.
    EXPECT_NEAR(paris.prime_meridian(), 2.33722917, 1e-8);
}

TEST(CrsDescription, ProductAuthorityMakesTheSystemUnidentified)
{
    // The authority is PEPSG, not EPSG. Its number shows up in product_code() and
    // horizontal_code(), while code() stays 0, so code() alone cannot tell such a system from a
    // refused one.
    const std::string text =
        "GEOGCS[\"Mine\",DATUM[\"D_Mine\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"PEPSG\",\"123\"]]";
    crs_description d(dataset(), text);
    EXPECT_EQ(d.product_code(), 123);
    EXPECT_EQ(d.horizontal_code(), 123);
    EXPECT_EQ(d.code(), 0);
    EXPECT_FALSE(d.is_identified());

    // Cutting the last character removes the bracket that closes GEOGCS, so the second AUTHORITY
    // lands inside the same node before it is closed again. With an EPSG authority beside it, the
    // product number no longer counts.
    crs_description both(dataset(), text.substr(0, text.size() - 1) + ",AUTHORITY[\"EPSG\",\"4326\"]]");
    EXPECT_EQ(both.product_code(), 0);
}

TEST(CrsDescription, TransformBetweenSameNamedSystemsIsDropped)
{
    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    const std::string g = wgs84.wkt_text();
    // The TRANSFORM follows the system as a sibling, separated by a comma, and names the same
    // system as source and target. Construction alone drops it; no later call is needed.
    crs_description d(dataset(), g + ",TRANSFORM[\"loop\"," + g + "," + g +
                                     ",PARAM_MT[\"position_vector\"]]");
    EXPECT_EQ(d.transformation_wkt_text(), "");
    EXPECT_FALSE(d.has_transformation());
}

TEST(CrsDescription, Towgs84BecomesATransformToWgs84)
{
    crs_description d(dataset(), geogcs_with_towgs84("1,2,3,0,0,0,0"));
    ASSERT_TRUE(d.towgs84_to_transform());
    // Child 0 is still the GEOGCS and the new TRANSFORM is appended as child 1. The assertion
    // stops the test here if it is absent, before child 1 is dereferenced.
    ASSERT_EQ(d.tree()->child_count(), 2);
    const wkt_object& transform = *d.tree()->get_child(1);
    EXPECT_EQ(transform.keyword(), "TRANSFORM");
    EXPECT_EQ(transform.name(), "X_to_WGS84");
    ASSERT_EQ(transform.child_count(), 3);
    EXPECT_EQ(transform.get_child(0)->name(), "X");
    // The source copied into the TRANSFORM must not keep the shift, or the same shift would be
    // stated twice, once in the system and once in the method.
    EXPECT_EQ(transform.get_child(0)->find("TOWGS84"), nullptr);
    // Attribute 0 of a node is its name and the values start at 1, so AUTHORITY["EPSG","4326"]
    // yields 4326 at index 1.
    EXPECT_EQ(transform.get_child(1)->find_child_with_name("AUTHORITY", "EPSG")->attribute_as_int(1), 4326);
    const wkt_object& method = *transform.get_child(2);
    EXPECT_EQ(method.name(), "position_vector");
    // The parameters keep the order of the TOWGS84 values, and the zero ones are written out too,
    // so the method has seven children whatever the values are.
    const std::array<std::pair<const char*, double>, 7> expected{
        {{"dx", 1}, {"dy", 2}, {"dz", 3}, {"ex", 0}, {"ey", 0}, {"ez", 0}, {"ppm", 0}}};
    ASSERT_EQ(method.child_count(), 7);
    for (std::int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(method.get_child(i)->name(), expected[i].first);
        EXPECT_EQ(method.get_child(i)->attribute_as_double(1), expected[i].second);
    }
    EXPECT_EQ(d.find("GEOGCS")->find("TOWGS84"), nullptr);
}

TEST(CrsDescription, NullTowgs84IsOnlyRemovedAndBadValuesThrow)
{
    // Seven zeros move nothing, so the node is taken out and no TRANSFORM replaces it: the tree
    // keeps its single child, and the call still reports success.
    crs_description zeros(dataset(), geogcs_with_towgs84("0,0,0,0,0,0,0"));
    ASSERT_TRUE(zeros.towgs84_to_transform());
    EXPECT_EQ(zeros.tree()->child_count(), 1);
    EXPECT_EQ(zeros.find("TOWGS84"), nullptr);

    // Three ways to be bad: six values instead of seven, a value that is no number, and one beyond
    // the range of a double, which ends near 1.8e308.
    for (const char* values : {"1,2,3,0,0,0", "1,2,x,0,0,0,0", "1e999,0,0,0,0,0,0"})
    {
        crs_description d(dataset(), geogcs_with_towgs84(values));
        // The text is taken before the call so that the comparison after the throw proves the edit
        // is all or nothing: a refused shift leaves the tree as it was.
        const std::string before = d.wkt_text();
        EXPECT_ANY_THROW(d.towgs84_to_transform()) << values;
        EXPECT_EQ(d.wkt_text(), before) << values;
    }
}

TEST(CrsDescription, TransformNodeAndTransformationText)
{
    crs_description d(dataset(), geogcs_with_towgs84("1,2,3,0,0,0,0"));
    bool single = false;
    // With no TRANSFORM in the tree, the TOWGS84 node itself is the answer.
    EXPECT_EQ(d.transform_node(single)->keyword(), "TOWGS84");
    ASSERT_TRUE(d.towgs84_to_transform());
    const std::string transform = d.tree()->get_child(1)->write(false);
    // A second, identical TRANSFORM becomes child 2. The lookup then returns the last one and
    // reports through its argument that it is not the only one, while the text joins both with a
    // comma.
    d.tree()->add_child(wkt_object(transform));
    const wkt_object* found = d.transform_node(single);
    EXPECT_FALSE(single);
    EXPECT_EQ(found, d.tree()->get_child(2));
    EXPECT_EQ(d.transformation_wkt_text(), transform + "," + transform);

    // Empty text is an accepted edit that removes every TRANSFORM, here both of them, and leaves
    // the system itself in place.
    ASSERT_TRUE(d.set_transformation_text(""));
    EXPECT_EQ(d.tree()->child_count(), 1);
    EXPECT_FALSE(d.has_transformation());
}

TEST(CrsDescription, HorizontalTextWithoutGeogcsStartsWithComma)
{
    // There is no GEOGCS to put first, yet the separator before the TRANSFORM remains. Code that
    // joins or parses this text has to expect a leading comma.
    crs_description d(dataset(), "LOCAL_CS[\"L\"],TRANSFORM[\"T\",PARAM_MT[\"position_vector\"]]");
    EXPECT_EQ(d.horizontal_wkt_text().substr(0, 1), ",");
}

TEST(CrsTransformation, StatusTexts)
{
    // The last two rows are codes without a text of their own: 4, a gap between named codes, and a
    // negative one. Both fall back to the same words.
    const std::array<std::pair<int, const char*>, 7> status{{{0, "OK"},
                                                             {1, "Initialization Failed"},
                                                             {2, "Out of Grid Bounds"},
                                                             {3, "Transformation Failed"},
                                                             {5, "Bad EPSG Input"},
                                                             {4, "Unknown Error"},
                                                             {-1, "Unknown Error"}}};
    for (const auto& [code, text] : status)
        EXPECT_EQ(crs_transformation::status_text_of(code), text) << code;
    EXPECT_EQ(crs_transformation::grid_status_text_of(0), "OK");
    EXPECT_EQ(crs_transformation::grid_status_text_of(2),
              "Grid transformations failed - could be out of range or grid file is not installed. "
              "Examine the WKT string to obtain the filenames of the grid.");
    EXPECT_EQ(crs_transformation::grid_status_text_of(4), "Unknown Error");
}

TEST(CrsTransformation, MatrixParametersTurnRotationSigns)
{
    // Translations and scale come out as they went in, while rotations change sign: 1 becomes -1
    // and -2 becomes 2. The position vector and coordinate frame conventions differ in just this
    // sign, so losing the turn would rotate points the wrong way.
    transformation_matrix m; // metres, arc-seconds, parts per million
    m.set_translation({1.0, 2.0, 3.0});
    m.set_rotation({1.0, 0.0, -2.0});
    m.set_scale_difference(0.5);
    std::array<double, 7> out{};
    ASSERT_TRUE(crs_transformation::matrix_parameters(&m, out));
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[2], 3.0);
    EXPECT_NEAR(out[3], -1.0, 1e-12);
    EXPECT_NEAR(out[5], 2.0, 1e-12);
    EXPECT_NEAR(out[6], 0.5, 1e-12);
    EXPECT_FALSE(crs_transformation::matrix_parameters(nullptr, out));
}

TEST(CrsTransformation, FailedConstructionFailsEveryPoint)
{
    crs_description bad(dataset(), "GEOGCS[");
    crs_description good(dataset());
    ASSERT_TRUE(good.set_epsg_code(4326));
    crs_transformation t(dataset(), nullptr, &bad, &good, 0);
    EXPECT_EQ(t.status(), 1);
    double x = 1.0, y = 2.0, z = 3.0;
    t.transform_point(x, y, z);
    // The first point replaces status 1 from construction with 3, so a caller who wants to know
    // that set-up failed must read the status before transforming. The coordinates stay untouched.
    EXPECT_EQ(t.status(), 3);
    EXPECT_EQ(t.status_text(), "Transformation Failed");
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    t.transform_arrays(0, &x, &y, &z);
    // The count says five but y and z are single doubles, so the call has to return on the null
    // array before it reads or writes the others.
    t.transform_arrays(5, nullptr, &y, &z);
}

TEST(CrsTransformation, EmptySideAndEqualCodesPassPointsThrough)
{
    crs_description empty(dataset(), "");
    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    crs_transformation t(dataset(), nullptr, &empty, &wgs84, 0);
    EXPECT_TRUE(t.valid());
    // A side without a system is valid and involves no grid; the grid status is then 4, for which
    // the grid text is "Unknown Error".
    EXPECT_EQ(t.grid_status(), 4);

    crs_transformation same(dataset(), nullptr, &wgs84, &wgs84, 0);
    double x = 5.0, y = 6.0;
    same.transform_point_2d(x, y);
    EXPECT_EQ(same.status(), 0);
    // Exact equality is meant: equal codes must skip the calculation, since a trip through it
    // could change the last digits.
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 6.0);
    EXPECT_TRUE(same.is_same_system(false));
}

TEST(CrsDescription, AssumedAndUnnamedSystems)
{
    // The text carries no AUTHORITY, yet the description is given code 4326.
    crs_description assumed(dataset(),
                            "GEOGCS[\"PG_Assumed_Geographic\",DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563]],"
                            "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    EXPECT_TRUE(assumed.valid()) << assumed.error_text();
    EXPECT_EQ(assumed.code(), 4326);

    crs_description unnamed(dataset(),
                            "GEOGCS[\"\",DATUM[\"D_Mine\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
                            "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    EXPECT_EQ(unnamed.name(), "Unknown Geographic");
}

TEST(CrsDescription, UnitsComparisonsAndSmallEdits)
{
    crs_description d(dataset());
    ASSERT_TRUE(d.set_epsg_code(4326));
    const wkt_object metre("UNIT[\"metre\",1]");
    // A known unit comes back under another spelling than the text's, so compare resolved names,
    // not those in the WKT. The league below is unknown and keeps its own name and factor, 3 miles
    // of 1609.344 m.
    EXPECT_EQ(d.resolve_unit(0, metre.first_child()).name(), "meter");
    const wkt_object odd("UNIT[\"league\",4828.032]");
    const unit_of_measure league = d.resolve_unit(0, odd.first_child());
    EXPECT_EQ(league.name(), "league");
    EXPECT_DOUBLE_EQ(league.factor(), 4828.032);
    // A missing UNIT node gives a nameless unit with factor 1.0, so multiplying by it changes
    // nothing.
    EXPECT_EQ(d.resolve_unit(0, nullptr).name(), "");
    EXPECT_EQ(d.resolve_unit(0, nullptr).factor(), 1.0);

    const std::string body = "DATUM[\"D_Mine\",SPHEROID[\"GRS 1980\",6378137,298.257222101]],"
                             "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    // The two differ in name alone, which neither the horizontal nor the tree comparison takes
    // into account.
    crs_description a(dataset(), "GEOGCS[\"One\"," + body), b(dataset(), "GEOGCS[\"Two\"," + body);
    EXPECT_TRUE(a.same_horizontal(&b));
    EXPECT_TRUE(a.same_tree(&b));
    EXPECT_TRUE(a.same_vertical(&b)); // neither has one
    EXPECT_FALSE(a.same_tree(nullptr));

    ASSERT_TRUE(a.rename("Renamed"));
    EXPECT_EQ(a.name(), "Renamed");
    EXPECT_FALSE(a.rename(""));

    // Dropping the final bracket reopens GEOGCS to take the AUTHORITY. Marking then makes EPSG
    // number 99 count as a product code.
    crs_description product(dataset(), "GEOGCS[\"P\"," + body.substr(0, body.size() - 1) +
                                           ",AUTHORITY[\"EPSG\",\"99\"]]");
    product.mark_product_authority();
    EXPECT_EQ(product.product_code(), 99);

    a.set_metadata(wkt_object("METADATA[\"m\"]"));
    ASSERT_NE(a.metadata(), nullptr);
    // Setting a default-constructed object is the way to remove the metadata; afterwards the
    // getter returns null.
    a.set_metadata(wkt_object());
    EXPECT_EQ(a.metadata(), nullptr);
}

TEST(CrsDescription, CopiesAreIndependent)
{
    crs_description d(dataset());
    ASSERT_TRUE(d.set_epsg_code(23031));
    crs_description copy(dataset(), d);
    EXPECT_EQ(copy.code(), 23031);
    EXPECT_EQ(copy.wkt_text(), d.wkt_text());
    ASSERT_NE(copy.manager(), nullptr);
    // Each description has its own manager, so renaming the copy or clearing the source does not
    // reach the other. After clear() the tree is null.
    EXPECT_NE(copy.manager(), d.manager());
    EXPECT_TRUE(copy.rename("Other"));
    EXPECT_NE(copy.name(), d.name());
    d.clear();
    EXPECT_EQ(d.tree(), nullptr);
    EXPECT_EQ(copy.code(), 23031);
}

TEST(CrsDescription, CutTextsNeverCrash)
{
    crs_description whole(dataset());
    ASSERT_TRUE(whole.set_epsg_code(27572));
    const std::string text = whole.wkt_text() + ",TRANSFORM[\"T\"," + whole.wkt_text() + "]";
    // Each proper prefix is tried, from the empty one up to one character short. Some cuts, such
    // as the one just before the comma, are well formed, so validity itself is not expected either
    // way.
    for (std::size_t n = 0; n < text.size(); ++n)
    {
        crs_description d(dataset(), text.substr(0, n));
        if (!d.valid())
        {
            EXPECT_EQ(d.manager(), nullptr) << n;
        }
        // The transformation is built even from a refused description, and the point's result is
        // left unchecked: what counts is that both calls return.
        crs_transformation t(dataset(), nullptr, &d, &whole, 0);
        double x = 600000.0, y = 2200000.0, z = 0.0;
        t.transform_point(x, y, z);
    }
}
