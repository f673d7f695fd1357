// DrvVastel under the test controller logs the motion sensor's heave, a
// length recorded in metres, in the survey unit whether corrected or as
// recorded, in every survey unit.
#include <gtest/gtest.h>

#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Runs the logger once per survey unit, each time with a newly saved layout and that unit's feeds.
// The last non-empty logged line is split into fields, which HeaveDifferences checks against the
// unit's metres; an empty answer means they agree.
TEST(HeaveLive, TheHeaveIsLoggedInTheSurveyUnitCorrectedOrAsRecorded)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_heave_" + std::to_string(::getpid()));
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        // The process id keeps the folder the same for every unit, so an earlier unit's log must
        // go before the next run.
        fs::remove_all(dir);
        const fs::path layouts = dir / "layouts", out = dir / "out";
        for (const fs::path& p : {layouts, out})
            fs::create_directories(p);
        CRynexXml layout;
        VastelTest::SetFixTriggeredLog(layout, "heave.txt", out, "H,");
        DriverTest::AddHeaveItems(layout);
        ASSERT_TRUE(layout.Save((layouts / "heave.xml").string()));
        const VastelTest::Run run("lhv");
        ASSERT_EQ(run.Start(dir, layouts, DriverTest::AttitudeSurveyFeeds(run.Names(), unit)), 0)
            << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        std::istringstream lines(VastelTest::LoggedLine(out / "heave.txt"));
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                last = line;
        // getline cuts only at the line feed; a carriage return would stay in the last field.
        if (!last.empty() && last.back() == '\r')
            last.pop_back();
        // Also stops an empty line here, so substr(2) below stays in range.
        ASSERT_EQ(last.rfind("H,", 0), 0u) << last << "\n" << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        std::vector<std::string> fields;
        // "H,1.25,1.30" gives "1.25" and "1.30".
        std::istringstream split(last.substr(2));
        for (std::string f; std::getline(split, f, ',');)
            fields.push_back(f);
        EXPECT_EQ(DriverTest::HeaveDifferences(fields, unit.metres), "") << last;
    }
    // A failed ASSERT returns earlier and leaves the folder behind.
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
