// Ordune under the test controller logging to disk, in a survey kept in
// each length unit, the corrected angles and the heave of motion sensors
// and gyros, and two ranges: the degrees recorded stay degrees whatever
// the survey unit, the heave shows in the survey unit, and a range in the
// unit its kind names, corrected or as recorded.
#include "DisplayRunScenario.h"

#include "layout/CRynexXml.h"
#include "programs/display/engine/COrduneDoc.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RangeSurvey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace Kve
{
namespace
{

using namespace DisplayRun;

/// The fields of an output of AddCorrectedAngleItems, then AddHeaveItems.
constexpr std::size_t kAngleFields = 6;

/// The items of a run's layout.
using AddItems = void (*)(CRynex&);

/// The angles, then the heave: one motion sensor's feeds serve both.
void AddAttitudeItems(CRynex& layout)
{
    DriverTest::AddCorrectedAngleItems(layout);
    DriverTest::AddHeaveItems(layout);
}

/// A fix-triggered layout logging the items `addItems` makes to `logged`,
/// each on a line of the display (a layout shows only placed items).
void WriteLogLayout(const std::string& path, const fs::path& logged, AddItems addItems)
{
    CRynexXml layout;
    SetFixDisplayHeader(layout, "Survey Units", 10);
    CQOutput& output = layout.header.output;
    output.outputFlags |= COrduneDoc::FlagLogToDisk;
    output.folder = logged.parent_path().string();
    output.fileNamePattern = logged.filename().string();
    output.prefix = "A,";
    output.delimiter = ",";
    output.terminator = 1;
    addItems(layout);
    int line = 1;
    for (auto& item : layout.items)
        for (auto& sub : item->subItems)
            sub->property.viewProperty = TextCell(line++, 1);
    ASSERT_TRUE(layout.Save(path));
}

/// The fields of the last line the display logged of the items `addItems`
/// makes, fed `feeds`, after three fixes with all the sensors' records read.
std::vector<std::string> LastLoggedFields(AddItems addItems,
                                          const DriverTest::ScenarioExtras& feeds)
{
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("kve_display_units_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "attitude.xml").string();
    const fs::path logged = dir / "attitude.txt";
    WriteLogLayout(layoutPath, logged, addItems);
    WriteStore(layoutPath);
    const std::string scenarioPath = (dir / "scenario.json").string();
    const std::string log = (dir / "controller.log").string();
    const ShownMap map(dir / "map.txt");
    std::ofstream(scenarioPath) << FeedsScenario(
        feeds, (dir / "display.png").string(),
        "    {\"code\": 0},\n    {\"code\": 4},\n    " + map.Ready() +
            ",\n    {\"code\": 11, \"delay_ms\": 300, " +
            DriverTest::Until(logged.string(), "\n", 3, 500) +
            "},\n    {\"code\": 7, \"delay_ms\": 50}");
    const int status = DriverTest::RunController(KVE_TEST_CONTROLLER, scenarioPath, log);
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_DATA_HOME");
    if (status != 0)
    {
        ADD_FAILURE() << "controller status " << status << "\n" << DriverTest::ReadFile(log);
        return {};
    }
    std::string last;
    std::istringstream text(DriverTest::ReadFile(logged.string()));
    for (std::string line; std::getline(text, line);)
        if (!line.empty() && line != "\r")
            last = line;
    if (last.rfind("A,", 0) != 0)
    {
        ADD_FAILURE() << "no line logged: " << last << "\n" << DriverTest::ReadFile(log);
        return {};
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
    return DriverTest::Fields(last, "A,", ',');
}

TEST(DisplayRun, AnglesHeaveAndRangesAreLoggedInTheirUnitsInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        EXPECT_EQ(DriverTest::RangeDifferences(LastLoggedFields(
                      DriverTest::AddRangeItems, DriverTest::RangeSurveyFeeds("", unit))),
                  "");
        const std::vector<std::string> fields =
            LastLoggedFields(AddAttitudeItems, DriverTest::AttitudeSurveyFeeds("", unit));
        if (fields.size() < kAngleFields)
        {
            ADD_FAILURE() << fields.size() << " fields";
            continue;
        }
        const auto heaveAt = fields.begin() + static_cast<std::ptrdiff_t>(kAngleFields);
        EXPECT_EQ(DriverTest::CorrectedAngleDifferences({fields.begin(), heaveAt}), "");
        EXPECT_EQ(DriverTest::HeaveDifferences({heaveAt, fields.end()}, unit.metres), "");
    }
}

} // namespace
} // namespace Kve
