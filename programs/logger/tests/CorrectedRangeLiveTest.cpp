// DrvVastel under the test controller logs a range, corrected and as
// recorded, in the unit its definition's unit kind names (metres or feet)
// in every survey unit: the definition's scale takes the corrected range
// to the survey unit once.
#include <gtest/gtest.h>

#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/RangeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(CorrectedRangeLive, ARangeIsLoggedInItsOwnUnitInEverySurveyUnit)
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_range_" + std::to_string(::getpid()));
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        fs::remove_all(dir);
        const fs::path layouts = dir / "layouts", out = dir / "out";
        for (const fs::path& p : {layouts, out})
            fs::create_directories(p);
        CRynexXml layout;
        VastelTest::SetFixTriggeredLog(layout, "range.txt", out, "A,");
        DriverTest::AddRangeItems(layout);
        ASSERT_TRUE(layout.Save((layouts / "range.xml").string()));
        const VastelTest::Run run("lrn");
        ASSERT_EQ(run.Start(dir, layouts, DriverTest::RangeSurveyFeeds(run.Names(), unit)), 0)
            << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        // The last line the fixes wrote.
        std::istringstream lines(VastelTest::LoggedLine(out / "range.txt"));
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                last = line;
        if (!last.empty() && last.back() == '\r')
            last.pop_back();
        ASSERT_EQ(last.rfind("A,", 0), 0u) << last << "\n" << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        std::vector<std::string> fields;
        std::istringstream split(last.substr(2));
        for (std::string f; std::getline(split, f, ',');)
            fields.push_back(f);
        EXPECT_EQ(DriverTest::RangeDifferences(fields), "") << last;
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
