/*
 * Passes small XML texts through a scratch file to the geoid model list reader and checks which
 * records come back, in which order and with which fields. The first test covers the choice of
 * records by id and the assignment of child texts to the right model. The second covers absent and
 * cut-off input, then the record helpers on their own.
 */
#include "geodesy/shifts/geoid_model_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace Kve::geo2;

namespace
{

// The stream closes at the end of its statement, so the reader sees the whole text. The file is
// gone before the list is returned, so the records cannot depend on it.
std::vector<geoid_model_record> Read(const std::string& text)
{
    const std::string path = "/tmp/kve_geoidmodels_" + std::to_string(getpid()) + ".xml";
    std::ofstream(path) << text;
    auto list = read_geoid_model_list(path);
    std::remove(path.c_str());
    return list;
}

} // namespace

TEST(GeoidModelList, ReadsModelsWithValidIdsAndStopsAtTheirEndTags)
{
    const auto list = Read(R"(<?xml version="1.0"?>
<GEOIDMODELS>
  <GeoidModel id="0"><GeoidName>zero</GeoidName></GeoidModel>
  <GeoidModel id="2" epsg="5773" method="bilinear">
    <GeoidName>EGM96</GeoidName><GeoidFile>egm96_15.gtx</GeoidFile><Mask></Mask>
    <FileUnit>m</FileUnit><FileUnit>cm</FileUnit><ShortName>E</ShortName>
  </GeoidModel>
  <GeoidModel id="999"><GeoidName>skipped</GeoidName></GeoidModel>
  <LevelModel id="1001" status="1"><GeoidName>level</GeoidName></LevelModel>
  <LevelModel><GeoidName>no id</GeoidName></LevelModel>
  <Group><Deep id="998"><GeoidName>deep</GeoidName></Deep></Group>
  <LevelModel id="1999"><GeoidName>skipped</GeoidName></LevelModel>
  <LevelModel id="1998"/>
</GEOIDMODELS>)");
    // Of eight models, ids 2, 1001, 998 and 1998 remain, in file order. Ids 0, 999 and 1999 and
    // the model without an id are left out.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(record_id(list[0]), 2);
    EXPECT_EQ(record_text(list[0], geoid_model_fields::model_kind), "Geoid_Height_Model");
    EXPECT_EQ(record_text(list[0], geoid_model_fields::name), "EGM96");
    EXPECT_EQ(record_text(list[0], geoid_model_fields::epsg), "5773");
    EXPECT_EQ(record_text(list[0], geoid_model_fields::file_unit), "cm") << "a repeated child overwrites";
    EXPECT_EQ(record_text(list[0], geoid_model_fields::mask), "");
    EXPECT_EQ(record_text(list[1], geoid_model_fields::model_kind), "Height_Correction_Model");
    EXPECT_EQ(record_text(list[1], geoid_model_fields::name), "level") << "not the next model's name";
    EXPECT_EQ(record_text(list[1], geoid_model_fields::status), "1");
    // Neither the nesting inside Group nor the element name Deep keeps a model from being read.
    EXPECT_EQ(record_text(list[2], geoid_model_fields::name), "deep");
    // An element that closes itself has no children but still makes a record.
    EXPECT_EQ(record_id(list[3]), 1998);
}

TEST(GeoidModelList, DamagedOrMissingFilesGiveWhatWasRead)
{
    EXPECT_TRUE(read_geoid_model_list("").empty());
    EXPECT_TRUE(read_geoid_model_list("/nonexistent/GEOIDMODELS.xml").empty());
    const auto partial = Read("<GEOIDMODELS><M id=\"5\"><GeoidName>a</GeoidName></M><M id=\"6\"><Geoid");
    // Only the first model is complete. Whether the cut-off second one is kept is left open, hence
    // at least one.
    ASSERT_GE(partial.size(), 1u);
    EXPECT_EQ(record_text(partial[0], geoid_model_fields::name), "a");
    geoid_model_record r;
    // Setting the same field number twice must overwrite its entry and not append a second one.
    set_record_text(r, 14, "x");
    set_record_text(r, 14, "y");
    EXPECT_EQ(r.fields.size(), 1u);
    EXPECT_EQ(record_text(r, 14), "y");
    EXPECT_EQ(geoid_model_field("ShortName"), -1);
}
