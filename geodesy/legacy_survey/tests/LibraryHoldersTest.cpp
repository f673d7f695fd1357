// Front ends, datum transformations and the survey database conversions
// share the geodesy library's counted start: made and ended in any order,
// the registries stay loaded until the last holder lets go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/CGeoTransformBase.h"
#include "geodesy/legacy_survey/Geo2StartCount.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/geo2_startup.h"

using namespace Kve::geo2;

namespace
{
// Puts three kinds of holder of the geodesy start count through the 36 pairings of making order
// and ending order. The fixture gives the library empty home folders of its own and counts the
// geoid model loads and clears through registry hooks. The test first gets a WKT text from a
// short-lived front end, since one of the holders starts from text. In each round the holders are
// made, a conversion runs beside them, and the count and the clears are checked after each ending.
class TestFrontEnd : public CGeoTransformBase
{
public:
    void on_initialised() override {}
};

class LibraryHolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("kve-holders-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        for (const char* name : {"KVE_COMMON_HOME", "KVE_DATA_HOME", "KVE_CONFIG_HOME"})
        {
            const char* old = std::getenv(name);
            // The old value is copied before setenv, which may invalidate the pointer from getenv.
            // An unset variable is kept as nullopt, distinct from one set to an empty string, so
            // that TearDown can unset it again.
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, (root / name).c_str(), 1);
        }
        geo2_registry_hooks hooks;
        hooks.load_geoid_models = [this] { ++loads; };
        hooks.clear_geoid_models = [this] { ++clears; };
        set_geo2_registry_hooks(hooks);
        // The counting hooks are already in place here, so the first start a test makes is counted
        // too.
        InstallGeo2StartCount();
    }
    void TearDown() override
    {
        SetGeo2Library(nullptr);
        while (geo2_startup_count() > 0)
            geo2_shutdown();
        // The counting hooks capture this fixture; left in place, a later start in the same
        // process would write to destroyed counters.
        set_geo2_registry_hooks(default_geo2_registry_hooks());
        settings::clear();
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    int loads = 0;
    int clears = 0;
};

TEST_F(LibraryHolders, RegistriesStayUntilTheLastHolderLetsGo)
{
    CHdrList list = legacy_survey_test::Ed50Utm31().list;
    std::string wkt;
    {
        TestFrontEnd once;
        once.init(list, false);
        wkt = once.get_wkt();
    }
    // Holder 0: a front end from the header list; 1: a datum
    // transformation; 2: a front end from WKT whose copy (holding no start)
    // goes with it. Each order of making and each order of ending.
    std::vector<int> making = {0, 1, 2};
    // next_permutation visits all 6 orders only when it begins from the sorted one, hence {0, 1,
    // 2} for both lists: 6 x 6 = 36 rounds.
    int orders = 0;
    do
    {
        std::vector<int> ending = {0, 1, 2};
        do
        {
            // The front end that supplied the WKT and the rounds before have already moved the
            // counters, so each round counts from 0.
            loads = clears = 0;
            std::unique_ptr<TestFrontEnd> front, fromText, copied;
            std::unique_ptr<CDatumTrafo> trafo;
            const auto make = [&](int holder)
            {
                if (holder == 0)
                {
                    front = std::make_unique<TestFrontEnd>();
                    front->init(list, false);
                }
                else if (holder == 1)
                {
                    trafo = std::make_unique<CDatumTrafo>();
                    LoadFromHeaderList(*trafo, list, nullptr, 0, -2, 0);
                }
                else
                {
                    fromText = std::make_unique<TestFrontEnd>();
                    fromText->init(wkt, true);
                    copied = std::make_unique<TestFrontEnd>(*fromText);
                }
            };
            const auto end = [&](int holder)
            {
                if (holder == 0)
                    front.reset();
                else if (holder == 1)
                    trafo.reset();
                else
                {
                    // The copy outlives its source for a moment. When holder 2 ends last, the copy
                    // goes after the count has reached 0 and must not lower it further.
                    fromText.reset();
                    copied.reset();
                }
            };
            for (int holder : making)
                make(holder);
            std::string text;
            GeodesyAsWkt(list, text); // a conversion in between
            EXPECT_FALSE(text.empty());
            for (std::size_t i = 0; i < ending.size(); ++i)
            {
                end(ending[i]);
                // With the ending order 2, 0, 1 the count must stay above 0 after the first two
                // endings and be 0 after the third.
                if (!front && !trafo && !fromText)
                    EXPECT_EQ(geo2_startup_count(), 0);
                else
                {
                    EXPECT_GT(geo2_startup_count(), 0);
                    EXPECT_EQ(clears, 0) << "cleared while a holder is left";
                }
            }
            EXPECT_EQ(geo2_startup_count(), 0);
            EXPECT_GE(loads, 1);
            EXPECT_EQ(clears, 1);
            ++orders;
        } while (std::next_permutation(ending.begin(), ending.end()));
    } while (std::next_permutation(making.begin(), making.end()));
    EXPECT_EQ(orders, 36);
}
} // namespace
