// DrvVastel under the test controller logs the motion sensor's heave, a
// length recorded in metres, in the survey unit whether corrected or as
// recorded, in every survey unit.
#include <gtest/gtest.h>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/AttitudeSurvey.h"
#include "programs/drivers/tests/DriverScenario.h"
#include "programs/logger/tests/VastelRun.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The heave of the motion sensor whose definitions name metres, as
// recorded and corrected, with six decimals.
void AddHeaveItems(CRynex& layout)
{
    auto motion = std::make_unique<CRynexItem>(266);
    motion->sourceIds[CRynexItem::SlotSystem1] = 8;
    CRynexItem& group = *motion;
    layout.AddItem(std::move(motion));
    for (const bool corrected : {false, true})
    {
        auto sub = std::make_unique<CRynexItem>(273);
        sub->property.SetFormatTypeByShortName("UD");
        if (sub->property.nrFormat)
            sub->property.nrFormat->SetMask("%.6lf");
        if (corrected)
            sub->property.flags |= CRynexProperty::FlagApplyCmO;
        else
            sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
        sub->noDataText = "ND";
        layout.AddSubItem(group, std::move(sub));
    }
}

} // namespace

TEST(HeaveLive, TheHeaveIsLoggedInTheSurveyUnitCorrectedOrAsRecorded)
{
    // The controller's attitude record holds 0.4 m of heave; its
    // definition adds no offset.
    constexpr double kHeaveMetres = 0.4;
    const fs::path dir = fs::path(::testing::TempDir()) / ("kve_logger_heave_" + std::to_string(::getpid()));
    for (const DriverTest::SurveyUnit& unit : DriverTest::AttitudeSurveyUnits())
    {
        SCOPED_TRACE(unit.name);
        fs::remove_all(dir);
        const fs::path layouts = dir / "layouts", out = dir / "out";
        for (const fs::path& p : {layouts, out})
            fs::create_directories(p);
        CRynexXml layout;
        VastelTest::SetFixTriggeredLog(layout, "heave.txt", out, "H,");
        AddHeaveItems(layout);
        ASSERT_TRUE(layout.Save((layouts / "heave.xml").string()));
        const VastelTest::Run run("lhv");
        ASSERT_EQ(run.Start(dir, layouts, DriverTest::AttitudeSurveyFeeds(run.Names(), unit)), 0)
            << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        std::istringstream lines(VastelTest::LoggedLine(out / "heave.txt"));
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                last = line;
        if (!last.empty() && last.back() == '\r')
            last.pop_back();
        ASSERT_EQ(last.rfind("H,", 0), 0u) << last << "\n" << DriverTest::ReadFile(VastelTest::Run::Log(dir));
        std::vector<double> fields;
        std::istringstream split(last.substr(2));
        for (std::string f; std::getline(split, f, ',');)
            fields.push_back(std::strtod(f.c_str(), nullptr));
        ASSERT_EQ(fields.size(), 2u) << last;
        const double want = kHeaveMetres / unit.metres;
        EXPECT_NEAR(fields[0], want, 1e-6) << "as recorded: " << last;
        EXPECT_NEAR(fields[1], want, 1e-6) << "corrected: " << last;
    }
    if (!std::getenv("KVE_KEEP"))
        fs::remove_all(dir);
}
