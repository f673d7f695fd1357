// Polynomial transformations: the term order against numpy, degrees and
// names from coefficient counts, the OSi/OSNI factory, sized coefficient
// spans and the operation.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/polynomial.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/operations/transformation_poly_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Kve::geo2;

namespace
{

// The same seed gives the same numbers on each run, so a failing coefficient or point comes back
// when the test is repeated.
std::vector<double> Values(std::size_t n, double scale, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-scale, scale);
    std::vector<double> v(n);
    for (double& x : v)
        x = value(random);
    return v;
}

// Feeds the same random coefficients and points to the C++ transform and to a numpy script, then
// compares the two results point by point. The script builds the terms on its own, so a wrong term
// order shows up as different coordinates.
void CheckAgainstNumpy(std::int32_t family, std::int32_t degree)
{
    // This constructor is given no degree. The definition must work it out from the list length,
    // which is why the count has to be exact for the family.
    const auto count = static_cast<std::size_t>(coefficient_count(family, degree));
    // The two lists use different seeds (for degree 2 these are 9 and 72), so swapping the x and y
    // coefficients would change the result.
    const auto a = Values(count, 2.0, 7 + degree), b = Values(count, 2.0, 70 + degree);
    const transformation_polynomial definition(family, a, b, {}, 0.0, 0.0, {}, nullptr);
    ASSERT_EQ(definition.degree(), degree);
    // create_transform hands back an object that the caller must delete.
    std::unique_ptr<transform> t(definition.create_transform());
    ASSERT_NE(t, nullptr);
    std::string command = "/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) + "/polynomial_terms.py " +
                          std::to_string(family) + " " + std::to_string(degree);
    char number[64];
    for (const auto* list : {&a, &b})
        for (double x : *list)
        {
            // Seventeen significant digits bring a double back unchanged, so both sides compute
            // with identical input.
            std::snprintf(number, sizeof number, " %.17g", x);
            command += number;
        }
    // 200 values make 100 points: x at the even index, y at the odd one after it.
    const auto points = Values(200, 1.5, 99);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < points.size(); i += 2)
    {
        // Two numbers of at most 24 characters, a space and the terminator need 50 bytes, which
        // fits the buffer of 64.
        std::snprintf(number, sizeof number, "%.17g %.17g", points[i], points[i + 1]);
        lines.push_back(number);
    }
    const auto out = RunTool(command, lines);
    // This must stop the function: the loop below indexes points by output line, and a script that
    // failed to run gives fewer lines.
    ASSERT_EQ(out.size(), lines.size()) << "python3-numpy is missing";
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const auto expected = Numbers(out[i]);
        const vertex3d r = t->apply({points[2 * i], points[2 * i + 1], 7.0});
        // The tolerance is absolute near zero and relative for large values: an expected 1000
        // allows about 1e-6.
        EXPECT_NEAR(r.x, expected[0], 1e-9 * (1 + std::fabs(expected[0]))) << family << "/" << degree;
        EXPECT_NEAR(r.y, expected[1], 1e-9 * (1 + std::fabs(expected[1]))) << family << "/" << degree;
        // The height takes no part in the polynomial and must come through exactly.
        EXPECT_EQ(r.z, 7.0);
    }
}

} // namespace

TEST(Polynomial, TermOrderAgainstNumpy)
{
    // Family 0 limits the sum of the exponents, giving 6 terms at degree 2. Family 11 limits each
    // exponent separately, giving 16 terms at degree 3.
    for (std::int32_t degree = 2; degree <= 6; ++degree)
    {
        CheckAgainstNumpy(0, degree);
        CheckAgainstNumpy(11, degree);
    }
}

// A list with one coefficient 1 at term_index gives x^i y^j.
TEST(Polynomial, TermIndexFindsEachTerm)
{
    // Unequal coordinates with different signs tell x from y: exchanged exponents would turn 1.3
    // into -0.7 at i = 1, j = 0.
    const vertex3d p{1.3, -0.7, 0.0};
    for (std::int32_t degree = 2; degree <= 6; ++degree)
        for (std::int32_t i = 0; i <= degree; ++i)
            for (std::int32_t j = 0; i + j <= degree; ++j)
            {
                std::vector<double> a(coefficient_count(0, degree), 0.0);
                // at() throws when the index lies beyond the list, so a wrong index cannot write
                // past the end.
                a.at(term_index(0, degree, i, j)) = 1.0;
                std::unique_ptr<transform> t(transformation_polynomial(0, degree, std::span(a), std::span(a), {}, 1, 1,
                                                                       {}, nullptr)
                                                 .create_transform());
                ASSERT_NE(t, nullptr);
                EXPECT_NEAR(t->apply(p).x, std::pow(p.x, i) * std::pow(p.y, j), 1e-12) << degree << i << j;
            }
    // In the square set x^2 y^3 is a valid term although its exponents add up to 5, since each one
    // may run from 0 to 3.
    std::vector<double> square(16, 0.0);
    square.at(term_index(11, 4, 2, 3)) = 1.0;
    EXPECT_NEAR(polynomial<3>(square, square).apply(p).y, p.x * p.x * p.y * p.y * p.y, 1e-12);
    EXPECT_EQ(term_index(1, 3, 0, 0), 0);
    // Variants 2 and -1 give 0 for x y too, the same index as a constant term, so a result of 0
    // does not prove that the term exists.
    EXPECT_EQ(term_index(2, 3, 1, 1), 0);
    EXPECT_EQ(term_index(-1, 3, 1, 1), 0);
}

TEST(Polynomial, TransformsTagsAndNoInverse)
{
    const std::vector<double> six(6, 1.0);
    const polynomial_2 general(six, six);
    EXPECT_EQ(general.tag(), make_tag("pol2"));
    // The exception leaves before the delete runs. The delete is there to free the object if no
    // exception comes.
    EXPECT_THROW(delete general.create_inverse(), geo_error);
    const polynomial<3> square(std::vector<double>(16, 1.0), std::vector<double>(16, 1.0));
    EXPECT_EQ(square.tag(), make_tag("poln"));
    // A plain try block is used because the message text is checked as well as the type.
    try
    {
        delete square.create_inverse();
        FAIL();
    }
    catch (const geo_error& e)
    {
        EXPECT_STREQ(e.what(), "geo2::polynomial has NO inverse");
    }
    // An offset does have an inverse, which subtracts: 3 - 3 gives 0 for the height.
    const offset shift(1, 2, 3);
    std::unique_ptr<transform> back(shift.create_inverse());
    EXPECT_EQ(back->apply({1, 2, 3}).z, 0.0);
    EXPECT_EQ(shift.tag(), make_tag("shft"));
}

TEST(TransformationPolynomial, DegreesCodesAndNames)
{
    const struct
    {
        std::int32_t variant;
        // Lengths of the two lists passed in. The shorter one decides: 10 and 6 values count as 6,
        // which is degree 2.
        std::size_t a, b;
        // The degree is the highest whose full set fits: 7 values still mean degree 2, because
        // degree 3 needs 10. The code is -1 where no method code belongs to the variant and
        // degree.
        std::int32_t degree, code;
        const char* name;
        // Whether create_operation returns an object. This does not depend on the method code: 21
        // values of variant 0 build an operation although their code is -1.
        bool builds;
    } cases[] = {
        {0, 6, 6, 2, 9645, "General Polynomial of Degree 2", true},
        {0, 7, 7, 2, 9645, "General Polynomial of Degree 2", true},
        {0, 15, 15, 4, 9647, "General Polynomial of Degree 4", true},
        {1, 10, 6, 2, 9649, "Reversible Polynomial of Degree 2", true},
        {11, 16, 16, 3, 9648, "OSi/OSNI Polynomial", true},
        {11, 17, 17, 3, 9648, "OSi/OSNI Polynomial", true},
        {2, 6, 6, 3, 9653, "Complex Polynomial of Degree 3", false},
        {1, 105, 105, 13, 9654, "Reversible Polynomial of Degree 13", false},
        {0, 21, 21, 5, -1, "unknown operation", true},
        {7, 6, 6, 0, -1, "unknown transformation", false},
    };
    for (const auto& c : cases)
    {
        const transformation_polynomial definition(c.variant, std::vector<double>(c.a, 0.5),
                                                   std::vector<double>(c.b, 0.25), {}, 1.0, 1.0, {}, nullptr);
        EXPECT_EQ(definition.degree(), c.degree) << c.name;
        // Both lists are cut to the shorter length but not to a full set, so 7 values stay 7.
        EXPECT_EQ(definition.coefficients_a().size(), std::min(c.a, c.b));
        EXPECT_EQ(definition.get_method_code(), c.code) << c.name;
        EXPECT_EQ(definition.get_method_name(), c.name);
        std::unique_ptr<operation> op(definition.create_operation());
        EXPECT_EQ(op != nullptr, c.builds) << c.name;
    }
    // Empty lists are no failure: they give an identity transform and a real operation, whereas
    // the unknown variant 7 above gives a null operation.
    const transformation_polynomial empty(0, std::vector<double>{}, std::vector<double>{}, {}, 1, 1, {}, nullptr);
    std::unique_ptr<transform> t(empty.create_transform());
    EXPECT_EQ(t->tag(), make_tag("iden"));
    std::unique_ptr<operation> op(empty.create_operation());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, 5);
}

// The array constructor takes sized spans: a WKT table sized by its own
// "dim" may be shorter than the variant's count (the OSi round trip gives
// 16 values where degree 4 wants 25). Such lists stay empty: an identity.
TEST(TransformationPolynomial, ShortSpansGiveAnIdentity)
{
    const std::vector<double> sixteen(16, 1.0);
    // Degree 4 of variant 11 needs 5 * 5 = 25 values, and 16 is the 4 * 4 set of degree 3.
    const transformation_polynomial short_table(11, 4, std::span(sixteen), std::span(sixteen), {}, 1, 1, {},
                                                nullptr);
    EXPECT_TRUE(short_table.coefficients_a().empty());
    std::unique_ptr<transform> t(short_table.create_transform());
    EXPECT_EQ(t->tag(), make_tag("iden"));

    const std::vector<double> enough(25, 1.0);
    // One list that is too short empties both, so x and y never come from different sets.
    const transformation_polynomial one_short(11, 4, std::span(enough), std::span(sixteen), {}, 1, 1, {}, nullptr);
    EXPECT_TRUE(one_short.coefficients_a().empty());
    EXPECT_TRUE(one_short.coefficients_b().empty());

    const std::vector<double> longer(30, 1.0);
    // Extra values are dropped: 30 become 25.
    const transformation_polynomial fitting(11, 4, std::span(longer), std::span(enough), {}, 1, 1, {}, nullptr);
    EXPECT_EQ(fitting.coefficients_a().size(), 25u);
    std::unique_ptr<transform> square(fitting.create_transform());
    EXPECT_EQ(square->tag(), make_tag("poln"));
}

TEST(TransformationPolynomial, OsiShiftAtTheOrigin)
{
    // Three shifts in metres, three rotations in arc seconds and a scale difference in parts per
    // million.
    const transformation_matrix helmert({482.53, -130.596, 564.557}, {-1.042, -0.214, -0.631}, 8.15,
                                        unit_of_measure::meter(), unit_of_measure::arcsecond(),
                                        unit_of_measure::part_per_million(), 1, 1);
    std::unique_ptr<transformation_polynomial> osi(make_osi_osni_polynomial(&helmert));
    EXPECT_EQ(osi->degree(), 3);
    EXPECT_EQ(osi->get_method_name(), "OSi/OSNI Polynomial");
    ASSERT_NE(osi->pre_transformation(), nullptr);
    std::unique_ptr<operation> op(osi->create_operation());
    // This pointer is borrowed from op and ends with it at the reset below.
    auto* poly = dynamic_cast<transformation_poly_operation*>(op.get());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->poly_kind(), 530);
    EXPECT_NE(poly->height_transformation(), nullptr);
    const vertex3d shifted = poly->evaluate({-7.7, 53.5, 10.0});
    // At the origin the higher powers vanish and the constant terms are left. Multiplying by 3600
    // turns degrees into seconds.
    EXPECT_NEAR((shifted.y - 53.5) * 3600, 0.763, 1e-9);
    EXPECT_NEAR((shifted.x + 7.7) * 3600, -2.81, 1e-9);
    EXPECT_EQ(shifted.z, 10.0);
    // Outside the area the value at the nearest point of the area is added.
    const vertex3d outside = poly->evaluate({-12.0, 53.5, 0});
    // Each result has its own input longitude taken off, so the shifts are compared and not the
    // positions: -12.0 must get the shift found at -10.55.
    const vertex3d edge = poly->evaluate({-10.55, 53.5, 0});
    EXPECT_NEAR(outside.x + 12.0, edge.x + 10.55, 1e-12);
    // The reverse iteration undoes the forward evaluation.
    const vertex3d p{-8.1, 52.7, 0};
    const vertex3d back = poly->evaluate_inverse(poly->evaluate(p));
    // A billionth of a degree is about 0.1 mm on the ground.
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);

    std::unique_ptr<operation> copy(op->clone());
    // The original goes first, so the copy must work without anything that belonged to it.
    op.reset();
    const coordinate out = copy->apply_forward(coordinate("", 530, {-7.7, 53.5, 0}));
    EXPECT_NEAR((out.point.y - 53.5) * 3600, 0.763, 1e-9);

    std::unique_ptr<transformation_polynomial> north_sea(make_north_sea_polynomial());
    EXPECT_EQ(north_sea->get_method_code(), 9651);
    EXPECT_NEAR(north_sea->origin().y, 55.0, 1e-12);
}
