/*
 * Checks the tables that translate grid formats, model types, shift kinds, interpolations and
 * units between names and codes, and the loading of grid defaults from a settings file. An unknown
 * code gives an empty name; an unknown name gives -1, except for model types, where it gives 0.
 * The settings and the defaults are shared by the whole process, so the test that loads them
 * resets both before it starts.
 */
#include "geodesy/operations/grid_keywords.h"

#include "geodesy/operations/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Kve::geo2
{
namespace
{

TEST(GridKeywordsTest, FormatTable)
{
    EXPECT_EQ(grid_format_from_name("NTV2"), 6);
    EXPECT_EQ(grid_format_from_name("BFZ"), 20);
    EXPECT_EQ(grid_format_from_name("ntv"), -1);
    EXPECT_EQ(grid_format_from_name(""), -1);
    EXPECT_EQ(grid_format_name(0), "lldlld");
    EXPECT_EQ(grid_format_name(21), "");
    struct Case
    {
        std::int32_t format, units;
    };
    // Code 21 has no name but still reports units 1; only -1 is answered with -1.
    for (const Case& c : {Case{6, 1}, Case{10, 3}, Case{11, 3}, Case{19, 4}, Case{20, 4}, Case{21, 1}, Case{-1, -1}})
        EXPECT_EQ(grid_format_units(c.format), c.units) << c.format;
    EXPECT_TRUE(is_cad_model_format(19));
    EXPECT_FALSE(is_cad_model_format(18));
    EXPECT_TRUE(is_ife_format(2));
}

TEST(GridKeywordsTest, NameTables)
{
    EXPECT_EQ(model_type_name(0), "default");
    EXPECT_EQ(model_type_name(12), "Height Correction Model");
    EXPECT_EQ(model_type_from_name("geoid model"), 1);
    // Part of a name does not match and falls back to 0, which cannot be told from a real
    // "default".
    EXPECT_EQ(model_type_from_name("Geoid"), 0);
    EXPECT_EQ(shift_kind_from_name("SPLINE"), 0);
    EXPECT_EQ(shift_kind_from_name("TIN"), 1);
    EXPECT_EQ(shift_kind_from_name("tin_shift"), 1);
    EXPECT_EQ(shift_kind_from_name("grid"), -1);
    EXPECT_EQ(shift_kind_name(1), "tin_shift");
    EXPECT_EQ(interpolation_from_name("Bilinear"), 0);
    EXPECT_EQ(interpolation_name(3), "");
    for (const char* metres : {"meters", "METRES", "Meter"})
        EXPECT_EQ(grid_units_from_name(metres), 3) << metres;
    // Several spellings share one code, so a round trip may change the word: "arcsecond" gives 2,
    // and 2 gives "seconds".
    EXPECT_EQ(grid_units_from_name("arcsecond"), 2);
    EXPECT_EQ(grid_units_from_name("survey unit"), 4);
    EXPECT_EQ(grid_units_from_name("foot"), -1);
    EXPECT_EQ(grid_units_name(2), "seconds");
    EXPECT_TRUE(is_model_file_name("MODEL.PRO"));
    EXPECT_TRUE(is_model_file_name("a.bfzvom"));
    EXPECT_FALSE(is_model_file_name(""));
    // Only the last extension counts.
    EXPECT_FALSE(is_model_file_name("a.pro.gtx"));
    EXPECT_EQ(code_to_text(-12), "-12");
    // Text without a number reads as 0, the same as a written 0.
    EXPECT_EQ(code_from_text("x"), 0);
    EXPECT_EQ(code_from_text(" 42"), 42);
}

TEST(GridKeywordsTest, DefaultsFromTheSettings)
{
    settings::set_directories({});
    // Values left by an earlier test would otherwise show through; this test itself leaves 500
    // behind.
    grid_defaults() = grid_defaults_values{};
    const auto folder = std::filesystem::temp_directory_path() / ("kve-grid-defaults-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "settings.xml").string();
    {
        // The stream lives in its own block so that it is closed and flushed before init reads the
        // file.
        std::ofstream out(file);
        out << "<geo_settings version=\"1\" date=\"2\"><tin_link_distance_m>500</tin_link_distance_m>"
               "<grid_mask_value>many</grid_mask_value></geo_settings>";
    }
    settings::init(file);
    load_grid_defaults();
    const grid_defaults_values& d = grid_defaults();
    EXPECT_EQ(d.tin_link_distance_m, 500.0);
    // "many" is no number, so the built-in value stays, as it does for the keys the file leaves
    // out.
    EXPECT_EQ(d.grid_mask_value, -999.0);
    EXPECT_EQ(d.grid_max_value_m, 1000000.0);
    EXPECT_EQ(d.tin_link_angle_deg, 160.0);
    EXPECT_EQ(d.geoid_layer_name, "GEOIDPOINTS");
    EXPECT_EQ(d.area_layer_name, "GEOIDAREA");
    settings::clear();
    std::filesystem::remove_all(folder);
    load_grid_defaults(); // without a file the values stay
    EXPECT_EQ(grid_defaults().tin_link_distance_m, 500.0);
}

} // namespace
} // namespace Kve::geo2
