// Grid model definitions: the parameter table read and written as text,
// the typed setters' rules, codes, file paths and equality.

#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/operations/grid_keywords.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;

TEST(GridModelItem, NewBlockHasNothingSet)
{
    // The ids 0 to 28 must read as unset on a new block, yet the typed getters still answer: the
    // format is -1, and the maximum falls back to the value from grid_defaults.
    const grid_model_parameters block;
    for (std::int32_t id = 0; id < 29; ++id)
        EXPECT_FALSE(block.is_set(id)) << id;
    EXPECT_EQ(block.get_text(28), "unknown parameter");
    EXPECT_EQ(block.file_format(), -1);
    EXPECT_EQ(block.maximum_value(), grid_defaults().grid_max_value_m);
}

TEST(GridModelItem, TextTable)
{
    grid_model_parameters block;
    // A write to id 8 also shows through id 7, so the two ids read the same text.
    block.set_text(8, "GRS 1980", false);
    EXPECT_EQ(block.get_text(7), "GRS 1980");
    EXPECT_EQ(block.get_text(8), block.get_text(7));
    EXPECT_TRUE(block.is_set(8));

    // One format name settles several values: "NTV2" gives format 6, unit kind 1 and degrees. It
    // is matched without regard to case and reads back in lower case.
    block.set_text(15, "NTV2", false);
    EXPECT_EQ(block.file_format(), 6);
    EXPECT_EQ(block.file_unit_kind(), 1);
    EXPECT_EQ(block.horizontal_unit().name(), "degree");
    EXPECT_EQ(block.get_text(15), "ntv2");

    grid_model_parameters metres;
    // The table text for id 16 says "metres" while the unit object is named "meter", so the two
    // spellings must not be swapped.
    metres.set_text(15, "eenndd", false);
    EXPECT_EQ(metres.file_unit_kind(), 3);
    EXPECT_EQ(metres.horizontal_unit().name(), "meter");
    EXPECT_EQ(metres.get_text(16), "metres");

    grid_model_parameters unknown;
    // An unrecognised format name leaves both format and unit kind at -1 and does not mark id 22
    // as set.
    unknown.set_text(15, "nonsense", false);
    EXPECT_EQ(unknown.file_format(), -1);
    EXPECT_EQ(unknown.file_unit_kind(), -1);
    EXPECT_FALSE(unknown.is_set(22));

    // Id 20 works as a switch: 5.0 yields the default mask value, not 5, and 0.0 yields a mask of
    // zero.
    block.set_value(20, 5.0, false);
    EXPECT_EQ(block.data_mask(), grid_defaults().grid_mask_value);
    block.set_value(20, 0.0, false);
    EXPECT_EQ(block.data_mask(), 0.0);
    // A zero scale counts as not set and the factor stays 1.0, so shifts are not multiplied away.
    // The later "0.5" is stored and prints with fifteen decimals, whereas id 26 prints with four.
    block.set_value(19, 0.0, false);
    EXPECT_FALSE(block.is_set(19));
    EXPECT_EQ(block.scale_factors()[2], 1.0);
    block.set_text(19, "0.5", false);
    EXPECT_EQ(block.scale_factors()[2], 0.5);
    EXPECT_EQ(block.get_text(19), "0.500000000000000");
    block.set_text(26, "0.05", false);
    EXPECT_EQ(block.get_text(26), "0.0500");

    block.set_text(27, "geoid height model", false);
    EXPECT_EQ(block.variant(), 11);
    EXPECT_EQ(block.get_text(27), "Geoid Height Model");
    block.set_text(18, "SPLINE", false);
    EXPECT_EQ(block.spline_flag(), 0);
    block.set_text(17, "tin", false);
    EXPECT_EQ(block.shift_kind(), 1);
    block.set_text(14, "egm08.gtx", false);
    block.set_text(1, "EGM2008", false);
    block.set_text(2, "3", false);

    // The round trip runs through parameter_list and the constructor, so what the list holds must
    // be enough to rebuild an equal block.
    const grid_model_parameters read_back(block.parameter_list());
    EXPECT_EQ(read_back, block);
    EXPECT_EQ(read_back.get_text(1), "EGM2008");
}

TEST(GridModelItem, CodesAndPaths)
{
    grid_model_parameters epsg;
    // The same number 1234 gives code 0 under EPSG but 1234 under KVE, because get_code depends on
    // the authority's name.
    epsg.set_authority(authority("EPSG", 1234));
    EXPECT_EQ(epsg.get_code(), 0);
    grid_model_parameters own;
    own.set_authority(authority("KVE", 1234));
    EXPECT_EQ(own.get_code(), 1234);
    const grid_model_parameters named("model", 77);
    EXPECT_EQ(named.get_code(), 77);
    EXPECT_EQ(named.authority().name(), "KVE");
    EXPECT_TRUE(named.is_set(0));
    EXPECT_EQ(grid_model_parameters::without_code().get_code(), -1);
    EXPECT_FALSE(grid_model_parameters::without_code().has_code());

    // The separator follows the folder's own style: a backslash for "C:\\geoid", a slash for
    // "/data", and none added after a trailing slash or an empty folder.
    EXPECT_EQ(join_folder_and_file("C:\\geoid", "a.gtx"), "C:\\geoid\\a.gtx");
    EXPECT_EQ(join_folder_and_file("/data/", "a.gtx"), "/data/a.gtx");
    EXPECT_EQ(join_folder_and_file("", "a.gtx"), "a.gtx");
    // A path that already ends in the file name, compared without case, is returned as it stands
    // and nothing is appended.
    EXPECT_EQ(join_folder_and_file("/data/A.GTX", "a.gtx"), "/data/A.GTX");
    EXPECT_EQ(join_folder_and_file("/data", "a.gtx"), "/data/a.gtx");

    grid_model_parameters block;
    // A failed search must leave the block untouched, so file_name is still empty after both
    // calls.
    EXPECT_FALSE(block.locate_geoid_file("/nowhere/model.gtx"));
    EXPECT_FALSE(block.locate_geoid_file("/nowhere/model.bfzvom"));
    EXPECT_TRUE(block.file_name().empty());
}

TEST(GridModelItem, EqualityIgnoresCrsNames)
{
    grid_model_parameters a, b;
    // The CRS name does not take part in the comparison, but the accuracy does: setting 0.02 on
    // one side is enough to make the blocks differ.
    a.set_source_crs_name("ETRS89", false);
    EXPECT_EQ(a, b);
    b.set_accuracy(0.02, false);
    EXPECT_NE(a, b);
    grid_model_parameters c;
    c.set_text(15, "ntv2", false);
    grid_model_parameters copy(c);
    EXPECT_EQ(copy, c);
    grid_model_parameters assigned;
    assigned.copy_assign(c);
    EXPECT_EQ(assigned, c);
}
