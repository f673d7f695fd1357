#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/shift_model_info.h"
#include "geodesy/wkt/exclusion_list.h"
#include "geodesy/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
namespace fs = std::filesystem;

namespace
{
epsg_dataset& dataset()
{
    static epsg_dataset shared(KVE_EPSG_DATASET);
    return shared;
}
} // namespace

TEST(ExclusionList, ReadsCodesAndSkipsComments)
{
    const fs::path path =
        fs::temp_directory_path() / ("kve_exclusion_" + std::to_string(::getpid()) + ".dat");
    std::ofstream(path) << "# KVE Exclusion list - Version 1.0\n\n# comment, 99\n1234, reason\n"
                           "  15, x\r\n";
    std::set<std::int32_t> codes{7};
    ASSERT_TRUE(read_exclusion_list_file(path.string(), codes));
    EXPECT_EQ(codes, (std::set<std::int32_t>{15, 1234}));
    std::ofstream(path) << "abc, not a number\n-5\n";
    ASSERT_TRUE(read_exclusion_list_file(path.string(), codes));
    EXPECT_EQ(codes, (std::set<std::int32_t>{-5, 0}));
    fs::remove(path);
    EXPECT_FALSE(read_exclusion_list_file(path.string(), codes));
    EXPECT_TRUE(codes.empty());
}

TEST(ExclusionList, CompoundCrs)
{
    // A registered compound system is returned as it stands.
    const wkt_object registered = compound_crs_wkt(dataset(), 4326, 5773);
    ASSERT_FALSE(registered.children().empty());
    EXPECT_EQ(epsg_authority_code(registered.children().front()), 9707);
    // Otherwise both members under one COMPD_CS.
    const wkt_object made = compound_crs_wkt(dataset(), 4258, 5773);
    ASSERT_FALSE(made.children().empty());
    const wkt_object& top = made.children().front();
    EXPECT_EQ(top.keyword(), "COMPD_CS");
    EXPECT_NE(top.name().find(" + "), std::string::npos) << top.name();
    EXPECT_NE(top.find("GEOGCS"), nullptr);
    EXPECT_NE(top.find("VERT_CS"), nullptr);
    EXPECT_TRUE(compound_crs_wkt(dataset(), 4258, 999999).children().empty());
}

TEST(ExclusionList, ProblemsOfTransformations)
{
    // Empty registries: every text comes from the dataset.
    geoid_model_list models([] { return geoid_model_list::item_list{}; });
    geoid_model_list table([] { return geoid_model_list::item_list{}; });
    shift_model_list shift_models([] { return shift_model_list::item_list{}; });
    const geoid_model_registry geoids(&models, &table);
    const shift_model_registry shifts(&shift_models);

    // A grid transformation with the file the dataset names (not installed),
    // another not installed, and none.
    const std::string grid_text = transformation_text(dataset(), geoids, shifts, 1313);
    ASSERT_NE(grid_text.find("\"NTv2_0.gsb\""), std::string::npos) << grid_text;
    for (const auto& [file, expected] : {std::pair<std::string, std::string>{"NTv2_0.gsb", "NTv2_0.gsb not found. "},
                                         {"kve_missing_grid.gsb", "kve_missing_grid.gsb not found. "},
                                         {"", "Empty or no file specified in NTv2 shift. "}})
    {
        std::string named = grid_text;
        named.replace(named.find("\"NTv2_0.gsb\""), 12, "\"" + file + "\"");
        wkt_object grid(named);
        ASSERT_FALSE(grid.children().empty());
        grid.spaces_in_names();
        EXPECT_NE(manager_problems_text(grid).find(expected), std::string::npos)
            << file << ": " << manager_problems_text(grid);
    }

    // A Helmert transformation builds and needs no file.
    wkt_object helmert(transformation_text(dataset(), geoids, shifts, 1311));
    EXPECT_EQ(manager_problems_text(helmert), "");
    EXPECT_EQ(manager_problems_text(wkt_object("GEOGCS[")), "WKT object is empty.");

    // The shift model's GEOGCS 4230 swapped for the dataset's 4258.
    const std::string text = "TRANSFORM[\"t\",GEOGCS[\"ED50\",AUTHORITY[\"EPSG\",\"4230\"]],"
                             "GEOGCS[\"WGS 84\",AUTHORITY[\"EPSG\",\"4326\"]]]";
    const wkt_object swapped(replace_geographic_crs(dataset(), text, 4258, 4230));
    ASSERT_FALSE(swapped.children().empty());
    EXPECT_EQ(epsg_authority_code(swapped.children().front().children()[0]), 4258);
    EXPECT_EQ(epsg_authority_code(swapped.children().front().children()[1]), 4326);
    EXPECT_EQ(replace_geographic_crs(dataset(), "GEOGCS[\"x\"]", 4258, 4230), "");
}
