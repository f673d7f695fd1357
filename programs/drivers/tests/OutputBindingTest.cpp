// The data areas a driver hands its output list: the fixing settings after
// the fix in the helper's fix record, the session texts as the path list,
// the sequence number, the velocity profile and the lines.
#include <gtest/gtest.h>

#include "core/LittleEndian.h"
#include "layout/CRynexItem.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "programs/drivers/OutputBinding.h"
#include "session/CVelocityProfile.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "online/SessionHistory.h"
#include "surveydb/DefinitionRecords.h"

#include <algorithm>
#include <cstring>

#include <memory>

namespace
{

// Fills a GenericHelper by hand, binds it to an output list, and compares the text each layout
// item then shows with the value planted for it. The stub driver stands behind the helper and
// supplies only session texts, a zeroed time and an active flag. Both tests keep one order: fill
// the helper, Bind, add an encode and its items, ResolveItems, then EvaluateOutput. The first test
// goes on to change the helper's data and calls RefreshFix before evaluating again, while the
// second also checks two node ids through the list's data sources.
class QuietDriver : public IDriverBase
{
public:
    // The result is the state just set, not a success flag: SetActive(false) returns false.
    bool SetActive(bool on) override { return active = on; }
    bool IsActive() const override { return active; }
    const SYSTEMTIME* GetPpsTime() override { return &time; }
    void ReadSettingsTexts(CIpcBlockBuffer&) override {}
    // Hands out the address of the member array, so a text the test changes later is visible
    // through the same pointer.
    std::array<std::string, 6>* GetSessionTexts() override { return &texts; }
    void SetAsciiLoggingActive(bool) override {}

    bool active = true;
    SYSTEMTIME time{};
    std::array<std::string, 6> texts{"templates.db", "survey.db", "design.dtm", "", "Line 7", "soundings.grd"};
};

// The reference is taken before the move and stays valid because the item itself remains on the
// heap, owned by the layout. The dash keeps an item without data apart from one whose text is
// really empty.
CRynexItem& AddItem(CRynexEncode& output, int id)
{
    auto item = std::make_unique<CRynexItem>(id);
    CRynexItem& ref = *item;
    ref.noDataText = "-";
    output.Layout.AddItem(std::move(item));
    return ref;
}

} // namespace

TEST(OutputBinding, TheListReadsTheHelpersFixingSettingsPathsAndSequence)
{
    // Declared before the helper, which is given its address, so that it is destroyed after it.
    QuietDriver driver;
    GenericHelper helper(&driver, nullptr, false);
    // The fixing settings start 72 bytes into the fix record, and the offsets below count from
    // there: the interval at 8 is byte 80 of the record, the increment at 20 is byte 92.
    std::uint8_t* fixing = helper.fixRecord.data() + 72;
    Kve::PutLE<std::int32_t>(fixing, 0, 3);      // mode: distance
    Kve::PutLE<float>(fixing, 8, 25.0f);         // interval
    Kve::PutLE<std::int32_t>(fixing, 16, 100);   // first fix
    Kve::PutLE<std::int32_t>(fixing, 20, 2);     // increment
    helper.metaData.sequenceNumber = 12;
    helper.sequence = 99; // the controller's line-offset value, not the sequence shown
    helper.velocityProfile = std::make_unique<Kve::Svp::CVelocityProfile>();
    // Only the number of samples matters here: item 687 shows the count, 3.
    helper.velocityProfile->Samples().resize(3);

    CRynexOutputList list;
    Kve::Drivers::OutputBinding binding;
    binding.Bind(helper, list);
    CRynexEncode& output = *list.AddEncode();
    struct Case
    {
        int id;
        const char* text;
    };
    const Case cases[] = {{140, "Distance Sailed"}, {142, "25.00"}, {143, "2"}, {144, "100"}, {76, "templates.db"},
                          {77, "survey.db"},  {124, "Line 7"}, {80, "12"},  {687, "3"}};
    for (const Case& c : cases)
        AddItem(output, c.id);
    list.ResolveItems();
    list.EvaluateOutput(0, CKVETime::FromDateTime(2026, 12, 18, 6, 0, 0.0));
    // Items were added in table order, so item i belongs to cases[i]; the streamed id names the
    // failing one.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(output.Layout.GetItem(i)->valueText, cases[i].text) << cases[i].id;

    // A later cycle sees what the helper holds then.
    driver.texts[0] = "other.db";
    helper.metaData.sequenceNumber = 13;
    // Neither Bind nor ResolveItems is repeated: after this call the existing items must show the
    // new values. Items 4 and 7 are the fifth and eighth table rows, ids 76 and 80.
    binding.RefreshFix(helper);
    list.EvaluateOutput(0, CKVETime::FromDateTime(2026, 12, 18, 6, 0, 1.0));
    EXPECT_EQ(output.Layout.GetItem(4)->valueText, "other.db");
    EXPECT_EQ(output.Layout.GetItem(7)->valueText, "13");
    // Addresses are compared, so the list must point at the helper's own members; an equal copy
    // would fail.
    EXPECT_EQ(list.DataSources().RouteLine, &helper.runLine);
    EXPECT_EQ(list.DataSources().LineSlots, &helper.lineSlots);
}

namespace
{

// The parameter is set after the item has joined the layout, but still before the caller's
// ResolveItems.
CRynexItem& AddParameterItem(CRynexEncode& output, int id, std::int32_t parameter)
{
    CRynexItem& item = AddItem(output, id);
    item.property.parameter = parameter;
    return item;
}

// Clears the whole field, then copies at most size - 1 bytes, so a terminator always remains and
// longer text is cut. The size must be at least 1, since size - 1 would wrap at zero.
void PutText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

} // namespace

// Every data area of the list comes from the record the controller keeps it
// in: the fix and its intervals and state from the fix record, the datum
// names and height models from the chart datum's set-up, the line
// statistics from the session history, the sequence and the node -2 from
// the metadata, the steered node from the survey's main object.
TEST(OutputBinding, EveryDataAreaComesFromItsControllerRecord)
{
    QuietDriver driver;
    GenericHelper helper(&driver, nullptr, false);
    std::uint8_t* fix = helper.fixRecord.data();
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    // The eight 16-bit words fill bytes 0 to 15, directly ahead of the fix number at 16.
    std::memcpy(fix, date, sizeof date);
    Kve::PutLE<std::int32_t>(fix, 16, 1042);
    Kve::PutLE<double>(fix, 48, 12.5);
    Kve::PutLE<double>(fix, 56, 25.0);
    Kve::PutLE<std::int32_t>(fix, 64, 1);
    helper.metaData.sequenceNumber = 31;
    helper.metaData.settingsValue = 40003;
    auto& stats = helper.history.Stats;
    // Each row holds a total, its two parts and their percentages: 4 and 6 of 10 are 40 and 60.
    // Items 115 to 117 show the first three values of row 0, items 118 to 120 those of row 1.
    stats.Rows[0] = {10, 4, 6, 40, 60};
    stats.Rows[1] = {5000, 2000, 3000, 40, 60};
    stats.Rows[2] = {7200, 3600, 3600, 50, 50};
    sObjDef vessel{};
    vessel.nObjectId = 1;
    vessel.nOrderIndex = 0;
    vessel.nSetting252 = 40007;
    helper.objects.Append(vessel);
    sDatumTrafoSetup setup{};
    PutText(setup.datums[0].datumName, sizeof setup.datums[0].datumName, "ETRS89");
    setup.datums[0].number = 1;
    PutText(setup.projectionName, sizeof setup.projectionName, "UTM 32N");
    // The first vertical definition carries the number of datums[0] and the second carries -1.
    // Their different offsets, 1.25 and -0.5, show which one items 44 and 47 each read.
    setup.verticalDefinitions[0].datumNumber = 1;
    setup.verticalDefinitions[0].levelModelId = 1000;
    setup.verticalDefinitions[0].fixedVerticalOffset = 1.25;
    setup.verticalDefinitions[1].datumNumber = -1;
    setup.verticalDefinitions[1].levelModelId = 1000;
    setup.verticalDefinitions[1].fixedVerticalOffset = -0.5;
    helper.chartDatum = std::make_unique<CChartDatum>(&setup, -1, -1);

    CRynexOutputList list;
    Kve::Drivers::OutputBinding binding;
    binding.Bind(helper, list);
    CRynexEncode& output = *list.AddEncode();
    struct Case
    {
        int id;
        std::int32_t parameter;
        const char* text;
    };
    const Case cases[] = {
        {105, 0, "1042"},      {107, 0, "Normal"},  {108, 0, "12.50"}, {109, 0, "25.00"}, {80, 0, "31"},
        {37, 0, "ETRS89"},     {38, 0, "UTM 32N"},  {42, 0, "ETRS89"}, {43, 10, "None"},  {44, 0, "1.25"},
        {45, 0, ""},           {47, 0, "-0.50"},    {115, 0, "10"},    {116, 0, "4"},     {117, 0, "6"},
        {118, 0, "5000.00"},   {119, 0, "2000.00"}, {120, 0, "3000.00"},
    };
    for (const Case& c : cases)
        AddParameterItem(output, c.id, c.parameter);
    list.ResolveItems();
    list.EvaluateOutput(0, CKVETime::FromDateTime(2026, 12, 5, 18, 1, 31.0));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(output.Layout.GetItem(i)->valueText, cases[i].text) << cases[i].id;
    const sOnlineDataSources& sources = list.DataSources();
    // Stops the test on a null pointer, which the next line would otherwise dereference.
    ASSERT_NE(sources.NodeSettingsNodeId, nullptr);
    EXPECT_EQ(*sources.NodeSettingsNodeId, 40007) << "node -1: the main object's steered node";
    ASSERT_NE(sources.SequenceInfo, nullptr);
    // 40003 and 40007 differ so that swapping the two node sources would fail both checks.
    EXPECT_EQ(sources.SequenceInfo->nodeId, 40003) << "node -2: the metadata's node";
}
