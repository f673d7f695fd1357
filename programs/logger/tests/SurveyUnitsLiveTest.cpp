// DrvVastel under the test controller logs observations in every survey
// unit as their kinds say: corrected pitch, roll and heading as the degrees
// recorded (unit kind 0 or 3), a range in its own unit corrected or as
// recorded, and the motion sensors' heaves and a layback's corrected slant
// range, lengths recorded in metres or feet, in the survey unit (the slant
// range in the unit its own item names, whatever its group names).
#include <gtest/gtest.h>

#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/RangeSurvey.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Feeds = std::function<DriverTest::ScenarioExtras(const std::string& names)>;

// The fields of the last line one run logs for the layout `addItems` makes
// (a fix-triggered log whose lines start "A,"), fed `feeds`; none, with a
// failure said, where the run or its log went wrong.
std::vector<std::string> LastLoggedFields(const std::string& name, void (*addItems)(CRynex&), const Feeds& feeds)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out})
        fs::create_directories(p);
    CRynexXml layout;
    VastelTest::SetFixTriggeredLog(layout, name + ".txt", out, "A,");
    addItems(layout);
    if (!layout.Save((layouts / (name + ".xml")).string()))
    {
        ADD_FAILURE() << "the layout " << name << " cannot be saved";
        return {};
    }
    const VastelTest::Run run("l" + name.substr(0, 2));
    if (run.Start(dir, layouts, feeds(run.Names())) != 0)
    {
        ADD_FAILURE() << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return {};
    }
    std::istringstream lines(VastelTest::LoggedLine(out / (name + ".txt")));
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    if (!last.empty() && last.back() == '\r')
        last.pop_back();
    if (last.rfind("A,", 0) != 0)
    {
        ADD_FAILURE() << last << "\n" << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return {};
    }
    std::vector<std::string> fields;
    std::istringstream split(last.substr(2));
    for (std::string f; std::getline(split, f, ',');)
        fields.push_back(f);
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
    return fields;
}

} // namespace

TEST(CorrectedAnglesLive, TheDegreesRecordedAreLoggedInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        const std::vector<std::string> fields = LastLoggedFields(
            "angles", DriverTest::AddCorrectedAngleItems,
            [&](const std::string& names) { return DriverTest::AttitudeSurveyFeeds(names, unit); });
        EXPECT_EQ(DriverTest::CorrectedAngleDifferences(fields), "");
    }
}

TEST(CorrectedRangeLive, ARangeIsLoggedInItsOwnUnitInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        const std::vector<std::string> fields = LastLoggedFields(
            "range", DriverTest::AddRangeItems,
            [&](const std::string& names) { return DriverTest::RangeSurveyFeeds(names, unit); });
        EXPECT_EQ(DriverTest::RangeDifferences(fields), "");
    }
}

TEST(HeaveLive, TheHeaveIsLoggedInTheSurveyUnitCorrectedOrAsRecorded)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        const std::vector<std::string> fields = LastLoggedFields(
            "heave", DriverTest::AddHeaveItems,
            [&](const std::string& names) { return DriverTest::AttitudeSurveyFeeds(names, unit); });
        EXPECT_EQ(DriverTest::HeaveDifferences(fields, unit.metres), "");
    }
}

TEST(CorrectedLaybackLive, TheCorrectedSlantRangeIsLoggedInTheSurveyUnitInEverySurveyUnit)
{
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        const std::vector<std::string> fields = LastLoggedFields(
            "layback", DriverTest::AddLaybackItems,
            [&](const std::string& names) { return DriverTest::RangeSurveyFeeds(names, unit, DriverTest::kLayback); });
        EXPECT_EQ(DriverTest::LaybackDifferences(fields, unit.metres), "");
    }
}
