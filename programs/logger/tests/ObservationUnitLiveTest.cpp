// DrvVastel under the test controller shows a System Obs value in the unit
// its observation is measured in, by the rule the export follows: a range
// recorded in metres and one recorded in feet, both 87.5, log as 87.50
// each (the feet range once showed as thousands: its unit kind was taken
// for a unit type, millimetres).
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "platform/tests/ChildProcess.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RecordBytes.h"
#include "programs/logger/tests/VastelRun.h"
#include "surveydb/DefinitionRecords.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::int32_t kRangeSystem = 7;

struct Range
{
    std::int32_t observation;
    std::int32_t unitKind; // 0 metres, 1 feet
};
constexpr Range kRanges[] = {{61, 0}, {62, 1}};

/// A fix-triggered log of each range's System Obs value, two decimals.
void WriteLayout(const fs::path& layouts, const fs::path& out)
{
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, "ranges.txt", out, "R,");
    for (const Range& range : kRanges)
    {
        auto made = std::make_unique<CRynexItem>(166);
        made->sourceIds[CRynexItem::SlotSystem1] = kRangeSystem;
        made->sourceIds[CRynexItem::SlotObservation1] = range.observation;
        CRynexItem& group = *made;
        layout.AddItem(std::move(made));
        auto value = std::make_unique<CRynexItem>(173);
        value->property.SetFormatTypeByShortName("2");
        value->noDataText = "ND";
        layout.AddSubItem(group, std::move(value));
    }
    ASSERT_TRUE(layout.Save((layouts / "ranges.xml").string()));
}

} // namespace

TEST(ObservationUnitLive, ARangeShowsInTheUnitItIsMeasuredIn)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_units_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out})
        fs::create_directories(p);
    WriteLayout(layouts, out);

    DriverTest::ScenarioExtras extras;
    const auto count = static_cast<std::uint32_t>(std::size(kRanges));
    extras.blocks = {{13, count * sizeof(sObsDef), sizeof(sObsDef)}, {19, sizeof(sSysDef), sizeof(sSysDef)}};
    std::vector<std::vector<std::uint8_t>> values;
    int item = 1;
    for (const Range& range : kRanges)
    {
        sObsDef observation = DriverTest::ObservationRecord(range.observation, kRangeSystem, 1, "RGRAW");
        observation.nUnitKind = range.unitKind;
        extras.items.push_back({13, item++, DriverTest::BytesOf(observation)});
        values.push_back(DriverTest::ValueRecord(range.observation, 87.5));
    }
    extras.items.push_back({19, 1, DriverTest::SystemRecord(kRangeSystem, 5, "Range")});

    const VastelTest::Run run("lu");
    extras.buffers = DriverTest::BufferJson(run.Names() + "RGRAW", 11, 56, values);
    EXPECT_EQ(run.Start(dir, layouts, extras), 0) << DriverTest::ReadFile(VastelTest::Run::Log(dir));
    EXPECT_EQ(VastelTest::LoggedLine(out / "ranges.txt"), "R,87.50,87.50");
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
