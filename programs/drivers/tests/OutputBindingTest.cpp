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

#include <memory>

namespace
{

class QuietDriver : public IDriverBase
{
public:
    bool SetActive(bool on) override { return active = on; }
    bool IsActive() const override { return active; }
    const SYSTEMTIME* GetPpsTime() override { return &time; }
    void ReadSettingsTexts(CIpcBlockBuffer&) override {}
    std::array<std::string, 6>* GetSessionTexts() override { return &texts; }
    void SetAsciiLoggingActive(bool) override {}

    bool active = true;
    SYSTEMTIME time{};
    std::array<std::string, 6> texts{"templates.db", "survey.db", "design.dtm", "", "Line 7", "soundings.grd"};
};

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
    QuietDriver driver;
    GenericHelper helper(&driver, nullptr, false);
    std::uint8_t* fixing = helper.fixRecord.data() + 72;
    Kve::PutLE<std::int32_t>(fixing, 0, 3);      // mode: distance
    Kve::PutLE<float>(fixing, 8, 25.0f);         // interval
    Kve::PutLE<std::int32_t>(fixing, 16, 100);   // first fix
    Kve::PutLE<std::int32_t>(fixing, 20, 2);     // increment
    helper.sequence = 12;
    helper.velocityProfile = std::make_unique<Kve::Svp::CVelocityProfile>();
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
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(output.Layout.GetItem(i)->valueText, cases[i].text) << cases[i].id;

    // A later cycle sees what the helper holds then.
    driver.texts[0] = "other.db";
    helper.sequence = 13;
    binding.RefreshFix(helper);
    list.EvaluateOutput(0, CKVETime::FromDateTime(2026, 12, 18, 6, 0, 1.0));
    EXPECT_EQ(output.Layout.GetItem(4)->valueText, "other.db");
    EXPECT_EQ(output.Layout.GetItem(7)->valueText, "13");
    EXPECT_EQ(list.DataSources().RouteLine, &helper.runLine);
    EXPECT_EQ(list.DataSources().LineSlots, &helper.lineSlots);
}
