/*
 * Checks the spelling of the keyword constants, that keyword lookup respects case, and how
 * bracket_styled exchanges bracket tokens. The spelling table pairs the address of each constant
 * with its expected text, and one loop compares them.
 */
#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

using namespace Kve::geo2::wkt;

TEST(WktKeywords, CompositesAreWholeTexts)
{
    const std::pair<const std::string*, const char*> composites[] = {
        {&keywords::molodensky_badekas, "molodensky_badekas"},
        {&keywords::abridged_molodensky, "abridged_molodensky"},
        {&keywords::iterative_molodensky, "iterative_molodensky"},
        {&keywords::standard_molodensky, "standard_molodensky"},
        {&keywords::molodensky_badekas_position_vector, "molodensky_badekas_position_vector"},
        {&keywords::molodensky_badekas_coordinate_frame, "molodensky_badekas_coordinate_frame"},
        {&keywords::latitude_difference_file, "latitude_difference_file"},
        {&keywords::longitude_difference_file, "longitude_difference_file"},
        {&keywords::latitude_and_longitude_difference_file,
         "latitude_and_longitude_difference_file"},
        {&keywords::easting_difference_file, "easting_difference_file"},
        {&keywords::northing_difference_file, "northing_difference_file"},
        {&keywords::easting_and_northing_difference_file, "easting_and_northing_difference_file"},
        {&keywords::transformation_accuracy, "transformation_accuracy"},
    };
    // The left side is a std::string, so this compares characters and not pointers.
    for (const auto& [value, text] : composites)
        EXPECT_EQ(*value, text);
    // This one is spelled with a space, unlike the composites above, which join their words with
    // underscores.
    EXPECT_EQ(keywords::new_zealand, "new zealand");
    EXPECT_EQ(keywords::one_sp, "1sp");
    EXPECT_EQ(keywords::quote, "\"");
}

TEST(WktKeywords, CaseMattersAndBracketStyles)
{
    const const_wkt_object lower{std::string_view(R"(geogcs["x"])")};
    // Lower-case text is still parsed into a child, so the refusal on the next line comes from the
    // comparison and not from a failed parse. The assertion also protects the dereference of
    // first_child().
    ASSERT_GT(lower.child_count(), 0);
    EXPECT_FALSE(lower.first_child()->keyword_found_in(keywords::GEOGCS));
    const const_wkt_object upper{std::string_view(R"(GEOGCS["x"])")};
    EXPECT_TRUE(upper.first_child()->keyword_found_in(keywords::GEOGCS));

    // Style 2 turns square brackets into parentheses and style 1 does the reverse. With 3 the
    // parenthesis comes back as it was. Separators and quotes are no brackets and keep their text
    // under style 2.
    EXPECT_EQ(keywords::bracket_styled(keywords::open_square_token, 2).text(), "(");
    EXPECT_EQ(keywords::bracket_styled(keywords::close_square_token, 2).text(), ")");
    EXPECT_EQ(keywords::bracket_styled(keywords::open_parenthesis_token, 1).text(), "[");
    EXPECT_EQ(keywords::bracket_styled(keywords::open_parenthesis_token, 3).text(), "(");
    EXPECT_EQ(keywords::bracket_styled(keywords::separator_token, 2).text(), ",");
    EXPECT_EQ(keywords::bracket_styled(keywords::open_quote_token, 2).text(), "\"");
}
