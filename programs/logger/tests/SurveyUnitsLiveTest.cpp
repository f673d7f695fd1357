// DrvVastel under the test controller logs observations in every survey
// unit as their kinds say: corrected pitch, roll and heading as the degrees
// recorded (unit kind 0 or 3), a range in its own unit corrected or as
// recorded, the motion sensors' heaves and a layback's corrected slant
// range, lengths recorded in metres or feet, in the survey unit (the slant
// range in the unit its own item names, whatever its group names); and the
// sample position layout's log of each survey unit agrees field by field
// with the one of the survey kept in metres.
#include <gtest/gtest.h>

#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/drivers/tests/RangeSurvey.h"
#include "programs/drivers/tests/SampleLayoutLive.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Feeds = std::function<DriverTest::ScenarioExtras(const std::string& names)>;

// The last line one run logs (led by `prefix`) for the layout `makeLayout`
// makes, fed `feeds`; empty, with a failure said, where the run or its log
// went wrong. `makeLayout` is given the log's file name and folder; the
// layout is kept at `keptLayout` when one is named.
std::string LastLoggedLine(const std::string& name, const std::string& prefix,
                           const std::function<bool(CRynexXml&, const std::string&, const fs::path&)>& makeLayout,
                           const Feeds& feeds, const fs::path& keptLayout = {})
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path layouts = dir / "layouts", out = dir / "out";
    for (const fs::path& p : {layouts, out})
        fs::create_directories(p);
    CRynexXml layout;
    if (!makeLayout(layout, name + ".txt", out) || !layout.Save((layouts / (name + ".xml")).string()))
    {
        ADD_FAILURE() << "the layout " << name << " cannot be made";
        return {};
    }
    if (!keptLayout.empty())
        fs::copy_file(layouts / (name + ".xml"), keptLayout, fs::copy_options::overwrite_existing);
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
    if (last.rfind(prefix, 0) != 0)
    {
        ADD_FAILURE() << last << "\n" << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        return {};
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
    return last;
}

// The fields of the last line one run logs for the layout `addItems` makes
// (a fix-triggered log whose lines start "A,"), fed `feeds`; none, with a
// failure said, where the run or its log went wrong.
std::vector<std::string> LastLoggedFields(const std::string& name, void (*addItems)(CRynex&), const Feeds& feeds)
{
    const std::string last = LastLoggedLine(
        name, "A,",
        [addItems](CRynexXml& layout, const std::string& file, const fs::path& out) {
            VastelTest::SetFixTriggeredLog(layout, file, out, "A,");
            addItems(layout);
            return true;
        },
        feeds);
    if (last.empty())
        return {};
    std::vector<std::string> fields;
    std::istringstream split(last.substr(2));
    for (std::string f; std::getline(split, f, ',');)
        fields.push_back(f);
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

// The sample position layout logged at a fix in each survey unit, with the
// same records fed: every field agrees with the survey kept in metres by
// the sample checker's rules (lengths in the survey unit; angles, latitudes
// and longitudes, lengths asked in metres, the fix time and the
// texts the same).
TEST(SampleLayoutLive, EveryFieldAgreesWithTheSurveyKeptInMetresInEverySurveyUnit)
{
    DriverTest::ExpectSampleLayoutAgreesWithMetres(
        "logger", [](const DriverTest::SurveyUnit& unit, const std::string& layoutPath) {
            return LastLoggedLine(
                "sample", "$KVPOS,",
                [](CRynexXml& layout, const std::string& file, const fs::path& out) {
                    if (!DriverTest::LoadLiveSampleLayout(layout, LayoutKindLogFile))
                        return false;
                    layout.header.output.fileNamePattern = file;
                    layout.header.output.folder = out.string();
                    return true;
                },
                [&](const std::string& names) { return DriverTest::SampleLayoutFeeds(names, unit); }, layoutPath);
        });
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
