// Ordune under the test controller logging to disk, in a survey kept in
// each length unit, the corrected angles and the heave of motion sensors
// and gyros, and two ranges: the degrees recorded stay degrees whatever
// the survey unit, the heave shows in the survey unit, and a range in the
// unit its kind names, corrected or as recorded; and the sample position
// layout's log of each survey unit agrees field by field with the one of
// the survey kept in metres.
#include "DisplayRunScenario.h"

#include "layout/CRynexXml.h"
#include "programs/display/engine/COrduneDoc.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/ItemGroupTable.h"
#include "programs/drivers/tests/RangeSurvey.h"
#include "programs/drivers/tests/SampleLayoutLive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

using namespace Kve;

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

/// Each item of `layout` shown on a line of the display of its own (a
/// layout shows only placed items): the sub-items of a group, an item
/// without sub-items itself.
void PlaceOnLines(CRynex& layout)
{
    int line = 1;
    for (auto& item : layout.items)
    {
        if (item->subItems.empty())
            item->property.viewProperty = TextCell(line++, 1);
        for (auto& sub : item->subItems)
            sub->property.viewProperty = TextCell(line++, 1);
    }
}

/// A fix-triggered layout logging the items `addItems` makes to `logged`,
/// each on a line of the display.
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
    PlaceOnLines(layout);
    ASSERT_TRUE(layout.Save(path));
}

/// Writes a layout to the path given that logs to the file given.
using LayoutWriter = std::function<void(const std::string& path, const fs::path& logged)>;

/// The last line led by `prefix` the display logged of the layout
/// `writeLayout` writes, fed `feeds`, after three fixes with all the
/// sensors' records read; the layout kept at `keptLayout` when one is
/// named. Empty, with a failure said, where the run or its log went wrong.
std::string LastLoggedLine(const LayoutWriter& writeLayout, const DriverTest::ScenarioExtras& feeds,
                           const std::string& prefix, const std::string& keptLayout = {})
{
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("kve_display_units_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string layoutPath = (dir / "attitude.xml").string();
    const fs::path logged = dir / "attitude.txt";
    writeLayout(layoutPath, logged);
    if (!keptLayout.empty())
        fs::copy_file(layoutPath, keptLayout, fs::copy_options::overwrite_existing);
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
    if (!last.empty() && last.back() == '\r')
        last.pop_back();
    if (last.rfind(prefix, 0) != 0)
    {
        ADD_FAILURE() << "no line logged: " << last << "\n" << DriverTest::ReadFile(log);
        return {};
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
    return last;
}

/// The fields of the last line the display logged of the items `addItems`
/// makes, fed `feeds`, after three fixes with all the sensors' records read.
std::vector<std::string> LastLoggedFields(AddItems addItems, const DriverTest::ScenarioExtras& feeds)
{
    const std::string last = LastLoggedLine(
        [addItems](const std::string& path, const fs::path& logged) { WriteLogLayout(path, logged, addItems); }, feeds,
        "A,");
    if (last.empty())
        return {};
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

// The sample position layout logged at a fix in each survey unit, with the
// same records fed: every field agrees with the survey kept in metres by
// the sample checker's rules (lengths in the survey unit; angles, latitudes
// and longitudes, lengths asked in metres, the fix time and the
// texts the same).
TEST(DisplayRun, TheSampleLayoutAgreesWithTheSurveyKeptInMetresInEverySurveyUnit)
{
    const LayoutWriter writeSample = [](const std::string& path, const fs::path& logged) {
        CRynexXml layout;
        ASSERT_TRUE(DriverTest::LoadLiveSampleLayout(layout, LayoutKindDisplay));
        CQOutput& output = layout.header.output;
        const std::string prefix = output.prefix, delimiter = output.delimiter;
        SetFixDisplayHeader(layout, "Sample Position Export", 10);
        output.outputFlags |= COrduneDoc::FlagLogToDisk;
        output.folder = logged.parent_path().string();
        output.fileNamePattern = logged.filename().string();
        output.prefix = prefix;
        output.delimiter = delimiter;
        output.terminator = 1;
        PlaceOnLines(layout);
        ASSERT_TRUE(layout.Save(path));
    };
    DriverTest::ExpectSampleLayoutAgreesWithMetres(
        "display", [&](const DriverTest::SurveyUnit& unit, const std::string& layoutPath) {
            return LastLoggedLine(writeSample, DriverTest::SampleLayoutFeeds("", unit), "$KVPOS,", layoutPath);
        });
}

} // namespace
