#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kve::geo2;

namespace
{

/// A text and the messages writing it appended to an empty list.
struct written
{
    std::string text, messages;
    bool operator==(const written&) const = default;
};

written crs_text(epsg_dataset& dataset, epsg_code code, int towgs84, int name_form)
{
    written w;
    w.text = dataset.crs_to_wkt(code, towgs84, name_form, w.messages);
    return w;
}

written transformation_text(epsg_dataset& dataset, epsg_code code, epsg_code substitute)
{
    written w;
    w.text = dataset.transformation_to_wkt(code, epsg_dataset::param_mt_form, w.messages, substitute);
    return w;
}

// Geographic 2D and 3D, projected, compound, vertical, one on another
// meridian, one unknown.
const std::vector<epsg_code> crs_codes = {4149, 4326, 4979, 2056, 27572, 5972, 5703, 4807, 999999};
// A grid shift, two Helmerts, a longitude rotation with a twin on another
// meridian, one unknown.
const std::vector<std::pair<epsg_code, epsg_code>> transformation_codes = {
    {7674, 0}, {1150, 0}, {1753, 0}, {1467, 4807}, {999999, 0}};

} // namespace

// A text asked again, in each naming mode in turn, is the one a dataset
// opened afresh in that mode writes, with the same messages: kept texts
// never outlive the mode they were written in.
TEST(KeptTexts, EveryTextAskedAgainIsTheOneWrittenAfreshInEachMode)
{
    epsg_dataset asked_often(KVE_EPSG_DATASET);
    ASSERT_TRUE(asked_often.is_loaded());
    for (const int mode : {0, 1, 2, 0})
    {
        asked_often.set_naming_mode(mode);
        epsg_dataset fresh(KVE_EPSG_DATASET);
        fresh.set_naming_mode(mode);
        for (const epsg_code code : crs_codes)
            for (const int towgs84 : {0, 1})
                for (const int form : {0, 1})
                {
                    const written expected = crs_text(fresh, code, towgs84, form);
                    for (int round = 0; round < 2; ++round)
                        EXPECT_EQ(crs_text(asked_often, code, towgs84, form), expected)
                            << "CRS " << code << ", TOWGS84 " << towgs84 << ", form " << form << ", mode " << mode;
                }
        for (const auto& [code, substitute] : transformation_codes)
        {
            const written expected = transformation_text(fresh, code, substitute);
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(transformation_text(asked_often, code, substitute), expected)
                    << "transformation " << code << ", mode " << mode;
        }
    }
    // The table holds what it is asked for: texts, not just empty answers.
    EXPECT_NE(crs_text(asked_often, 4149, 0, 0).text.find("CH1903"), std::string::npos);
    EXPECT_NE(transformation_text(asked_often, 7674, 0).text.find("CHENyx06"), std::string::npos);
}

// Messages are appended, kept or not: a caller's list keeps what it held,
// and a kept text gives the messages its writing gave.
TEST(KeptTexts, MessagesOfAKeptTextAreAppendedToTheCallersList)
{
    epsg_dataset dataset(KVE_EPSG_DATASET);
    std::string first = "before. ";
    const std::string text = dataset.transformation_to_wkt(999999, epsg_dataset::param_mt_form, first, 0);
    ASSERT_GT(first.size(), std::string("before. ").size()) << "an unknown code writes no message";
    std::string second = "before. ";
    EXPECT_EQ(dataset.transformation_to_wkt(999999, epsg_dataset::param_mt_form, second, 0), text);
    EXPECT_EQ(second, first);
}
