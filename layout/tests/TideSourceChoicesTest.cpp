#include "layout/SourceNames.h"
#include "layout/TideSourceChoices.h"
#include "session/CTideSettingsContainer.h"
#include "session/TideResultsContainers.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"
#include "surveydb/CNodeDefList.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TideSourceChoices, StrategiesWithTheirSourcesAndResults)
{
    Kve::Tides::CTideSettingsContainer settings;
    auto file = std::make_unique<Kve::Tides::CTideSourceFile>();
    file->SetId(1);
    file->SetNodeId(7);
    settings.GetSources().Add(std::move(file));
    auto observation = std::make_unique<Kve::Tides::CTideSourceObservation>();
    observation->SetId(2);
    observation->SetObservationId(30);
    settings.GetSources().Add(std::move(observation));
    auto gauge = std::make_unique<Kve::Tides::CTideStrategyGauge>();
    gauge->SetId(5);
    gauge->AddSourceId(1);
    gauge->AddSourceId(2);
    settings.GetStrategies().Add(std::move(gauge));
    auto mwlm = std::make_unique<Kve::Tides::CTideStrategyMWLM>();
    mwlm->SetId(6);
    settings.GetStrategies().Add(std::move(mwlm));

    Kve::Tides::CTideSourceResultsContainer results;
    auto result = std::make_unique<Kve::Tides::CTideSourceResult>();
    result->SetSourceId(2);
    result->SetFirstValue(1.25);
    results.Add(std::move(result));

    TideStrategyView view;
    ASSERT_TRUE(FindTideStrategy(5, settings, results, view));
    EXPECT_EQ(view.kind, 1);
    EXPECT_EQ(view.fileSources.size(), 1u);
    EXPECT_EQ(view.observationSources.size(), 1u);
    ASSERT_EQ(view.sourceResults.size(), 1u);
    EXPECT_EQ(view.sourceResults[0]->GetFirstValue(), 1.25);
    ASSERT_TRUE(FindTideStrategy(6, settings, results, view));
    EXPECT_EQ(view.kind, -9);
    EXPECT_TRUE(view.fileSources.empty());
    EXPECT_FALSE(FindTideStrategy(9, settings, results, view));

    std::map<std::uint32_t, TideSourceLatest> latest;
    CollectTideSourceResults(settings, results, latest);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[1].kind, 2);
    EXPECT_EQ(latest[2].result.GetFirstValue(), 1.25);

    CNodeDefList nodes;
    sNodeDef node{};
    node.nNodeId = 7;
    std::strcpy(node.szName, "Gauge");
    nodes.Append(node);
    EXPECT_EQ(GetTideSourceText(1, settings, &nodes, nullptr, nullptr), "File - Gauge");
    EXPECT_EQ(GetTideSourceText(2, settings, &nodes, nullptr, nullptr), " - ");
    EXPECT_EQ(GetTideSourceText(3, settings, &nodes, nullptr, nullptr), "");
}
