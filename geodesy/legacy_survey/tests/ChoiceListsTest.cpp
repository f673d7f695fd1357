/*
 * Tests the functions that fill setup combo boxes and build captions for datums, projections and
 * height models. The Combo double stands in for a real list control: the fill functions write text
 * and id pairs into it, and the tests compare its contents and selection afterwards. Model lists
 * come from files written into a GeoidTestFolder, then from built-in records once the model source
 * is switched, so the order of steps inside ModelFillers matters. The caption tests work on one
 * setup record that is changed between checks.
 */
#include "geodesy/legacy_survey/GeodesyCaptions.h"
#include "geodesy/legacy_survey/ModelChoiceLists.h"

#include "geodesy/legacy_datum/DatumTrafoSetup.h"
#include "geodesy/legacy_geoid/tests/GeoidTestFolder.h"
#include "surveydb/SetupViews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// In-memory ISetupCombo that keeps items in insertion order without sorting, so the order seen by
// a test is the order the fill function produced.
struct Combo : ISetupCombo
{
    std::vector<std::pair<std::string, std::intptr_t>> items;
    int selected = -1;
    void ResetContent() override { items.clear(), selected = -1; }
    void SetRedraw(bool) override {}
    int AddString(const std::string& t, std::intptr_t d) override
    {
        items.emplace_back(t, d);
        return int(items.size()) - 1;
    }
    void SetCurSel(int i) override { selected = i; }
    int GetCount() const override { return int(items.size()); }
    int GetCurSel() const override { return selected; }
    // The index must name an existing item; GetText and DeleteString have the same precondition.
    std::intptr_t GetItemData(int i) const override { return items[std::size_t(i)].second; }
    std::string GetText(int i) const override { return items[std::size_t(i)].first; }
    int InsertString(int i, const std::string& t, std::intptr_t d) override
    {
        // An index outside the list appends instead, so -1 on a list of three inserts at 3, and
        // the returned index is the position really used.
        if (i < 0 || i > GetCount())
            i = GetCount();
        items.insert(items.begin() + i, {t, d});
        return i;
    }
    // Neither deleting nor inserting touches the selection, so a caller that replaces an item is
    // responsible for the selection it leaves behind.
    void DeleteString(int i) override { items.erase(items.begin() + i); }
    std::vector<std::intptr_t> Data() const
    {
        std::vector<std::intptr_t> out;
        for (const auto& item : items)
            out.push_back(item.second);
        return out;
    }
};

// A model list file as installed: the built-in ids lead and close each kind.
const std::string kList =
    "<GeoidModel id=\"0\" status=\"fixed\"/><GeoidModel id=\"1\" status=\"fixed\"/>"
    "<GeoidModel id=\"5\" status=\"enabled\"><ShortName>EGM96</ShortName></GeoidModel>"
    "<GeoidModel id=\"7\" status=\"enabled\"><ShortName>Seven</ShortName><FileOption>bfzvom</FileOption></GeoidModel>"
    "<GeoidModel id=\"900\" status=\"fixed\"/>";
// 1000 and 1900 are the fixed records that enclose the level ids; 1013 is the one enabled model
// between them.
const std::string kLevels =
    "<LevelModel id=\"1000\" status=\"fixed\"/>"
    "<LevelModel id=\"1013\" status=\"enabled\"><ShortName>LAT</ShortName></LevelModel>"
    "<LevelModel id=\"1900\" status=\"fixed\"/>";
} // namespace

TEST(ModelChoiceLists, ModelFillers)
{
    GeoidTestFolder folder;
    folder.WriteModelList(kList, kLevels);
    Combo c;
    EXPECT_TRUE(FillModelCombo(&c, 0, -1, false, false));
    // Kind 2 never returns the first level record.
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{0, 1, 5, 7, 900, 1013, 1900}));
    EXPECT_EQ(c.items[2].first, "EGM96");
    EXPECT_EQ(c.items[0].first, "Horizontal Datum");
    // Starting at 1001 skips record 1000. The earlier geoid entries are gone as well, so the fill
    // function empties the combo before it adds.
    EXPECT_TRUE(FillLevelModelCombo(&c, 1001, -1, false, false));
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{1013, 1900}));
    // Kept id 0 keeps the fixed geoid records; the first id skips 0 and 1.
    EXPECT_TRUE(FillHeightModelCombo(&c, 1000 * 65536 + 5, 0, false, false));
    // The packed argument holds the level id in the upper 16 bits and the geoid id in the lower:
    // 1000 * 65536 + 5 means level 1000 with geoid 5. This pair yields geoid records, while level
    // 1013 with geoid 7 below yields level records.
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{900}));
    EXPECT_TRUE(FillHeightModelCombo(&c, 1013 * 65536 + 7, 0, false, false));
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{1013, 1900}));
    // Model 7 is the one enabled record with a FileOption and it passes the filter; 5 and 1013
    // have none and drop out, while the closing records 900 and 1900 stay.
    EXPECT_TRUE(FillModelComboByFileOption(&c, 42, -1, false, false));
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{7, 900, 1900}));
    EXPECT_TRUE(FillModelCombo(&c, 0, 7, true, false)); // kept id: fixed records and 7
    // The kept id removes geoid model 5 but not level model 1013, although both are enabled.
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{0, 1, 7, 900, 1013, 1900}));
    EXPECT_FALSE(FillModelCombo(nullptr, 0, -1, false, false));

    // The built-in records of the registry source.
    SetGeoidModelSource(1);
    // The same call as at the start of the test now lists no 5, 7 or 1013, because those exist
    // only in the written files.
    EXPECT_TRUE(FillModelCombo(&c, 0, -1, false, false));
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{0, 1, 900, 1900}));
    EXPECT_EQ(c.items[1].first, "Manual Offset");
    EXPECT_EQ(c.items[2].first, "BFZ Vertical Offset Model");
    // Only the last path component is used, split at backslashes. Model 900 puts its own text in
    // front, whereas for model 1 the file name replaces the text entirely.
    EXPECT_EQ(GetModelNameWithFile(900, true, "C:\\m\\harbour.bfzvom"), "Geoid Height - harbour.bfzvom");
    EXPECT_EQ(GetModelNameWithFile(1, true, "C:\\m\\harbour.bfzvom"), "harbour.bfzvom");
    EXPECT_TRUE(FillNoLevelModelCombo(&c, false));
    EXPECT_EQ(c.items[0], (std::pair<std::string, std::intptr_t>{"No Level Correction", 1000}));
}

TEST(ModelChoiceLists, FilesOfAFolder)
{
    GeoidTestFolder folder;
    // The upper-case extension must still match "bin", and b is written before a so that creation
    // order differs from the expected order.
    folder.Write("models/b.BIN", "x");
    folder.Write("models/a.bin", "x");
    folder.Write("models/c.gtx", "x");
    folder.Write("models/d.txt", "x");
    const auto cwd = std::filesystem::current_path();
    Combo c;
    EXPECT_TRUE(FillFileCombo(&c, (folder.path / "models").string(), {"gtx", "bin"}, false));
    EXPECT_EQ(c.items.size(), 3u);
    // Files are grouped in the order of the extension list, so gtx precedes bin, and sorted by
    // name within a group. Item data counts from 1 across the groups: c.gtx 1, a.bin 2, b.BIN 3.
    EXPECT_EQ(c.items[0], (std::pair<std::string, std::intptr_t>{"c.gtx", 1}));
    EXPECT_EQ(c.items[1].first, "a.bin");
    EXPECT_EQ(c.items[2].second, 3);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    std::filesystem::create_directories(folder.path / "empty");
    EXPECT_TRUE(FillFileCombo(&c, (folder.path / "empty").string(), {"bin"}, false));
    // An empty folder still counts as success; the placeholder carries -1, which cannot be
    // confused with a file number.
    EXPECT_EQ(c.items[0], (std::pair<std::string, std::intptr_t>{"No Files Found", -1}));
}

TEST(GeodesyCaptions, CaptionsAndLists)
{
    sDatumTrafoSetup setup{};
    setup.datums[0].number = 1;
    // The surrounding blanks are there to show that captions trim the stored name.
    std::strcpy(setup.datums[0].datumName, " ED50 ");
    std::strcpy(setup.datums[0].spheroidName, "International 1924");
    setup.datums[1].number = 2;
    std::strcpy(setup.datums[1].datumName, "WGS84");
    // Transformations refer to datums by number, not by array position: numbers 1 and 2 resolve to
    // slots 0 and 1.
    setup.transformations[0].fromDatum = 1;
    setup.transformations[0].toDatum = 2;
    setup.projectionType = 1;
    setup.verticalDefinitions[0].levelModelId = 1000;
    EXPECT_EQ(GetDatumCaption(&setup, 0), "ED50");
    EXPECT_EQ(GetDatumCaption(&setup, 3), "Survey Datum");
    EXPECT_EQ(GetSpheroidCaption(&setup, 0), "International 1924");
    EXPECT_EQ(GetTransformationCaption(&setup, 0), "ED50 to WGS84");
    EXPECT_EQ(GetTransformationCaption(&setup, 1), "Undefined");
    EXPECT_EQ(GetProjectionCaption(&setup, "International 1924"),
              "Universal Transverse Mercator (North Hemisphere) (International 1924)");
    EXPECT_EQ(GetVerticalDatumCaption(&setup), "Survey Datum");
    // Geoid model 0 with level model 1000 left the survey datum as the vertical caption; changing
    // the geoid id alone changes it.
    setup.verticalDefinitions[0].geoidModelId = 1;
    EXPECT_EQ(GetVerticalDatumCaption(&setup), "Manual Height Offset");
    EXPECT_EQ(GetHeightModelCaption(0, true), "Survey Datum");
    EXPECT_EQ(JoinCaption("A ", "b", 3), "A [b]");
    EXPECT_EQ(JoinCaption("A", "", 2), "A");
    EXPECT_EQ(ProjectionPropertyCount(23, 0), 0);
    EXPECT_EQ(ProjectionPropertyCount(10, 1), 7);
    EXPECT_EQ(ProjectionTypeAtListPosition(5), 23);
    // Position 24 lies beyond the 23 entries of the projection list, and -1 reports that.
    EXPECT_EQ(ProjectionTypeAtListPosition(24), -1);

    Combo c;
    EXPECT_TRUE(FillProjectionTypeCombo(&c));
    EXPECT_EQ(c.items.size(), 23u);
    EXPECT_TRUE(FillDatumCombo(&c, &setup));
    // Item data is the slot index, not the datum number, and slots without a datum are left out.
    EXPECT_EQ(c.Data(), (std::vector<std::intptr_t>{0, 1}));
    c.SetCurSel(1);
    ReplaceComboItem(&c, "", 0, true);
    EXPECT_EQ(c.items[0].first, "Survey Datum");
    // Replacing item 0 must leave the selection on item 1.
    EXPECT_EQ(c.selected, 1);
    ReplaceSecondDatumItem(&c, "", 1, false);
    EXPECT_EQ(c.items[0], (std::pair<std::string, std::intptr_t>{"Second Datum", -1}));
    EXPECT_TRUE(FillGeoidModelComboWithDatum(&c, "", false, true));
    EXPECT_EQ(c.items[std::size_t(c.selected)], (std::pair<std::string, std::intptr_t>{"Survey Datum", 0}));
}
