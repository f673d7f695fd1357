/*
 * Gathers tide settings and their latest results into structures for display. FindTideStrategy
 * resolves one strategy and follows its source ids, while CollectTideSourceResults walks the
 * sources regardless of strategy. The first hands out pointers into the two containers, which must
 * outlive the view; the second copies results.
 */
#include "layout/TideSourceChoices.h"

#include "session/CTideSettingsContainer.h"
#include "session/TideResultsContainers.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"

bool FindTideStrategy(std::uint32_t strategyId, const Kve::Tides::CTideSettingsContainer& settings,
                      const Kve::Tides::CTideSourceResultsContainer& results, TideStrategyView& view)
{
    // Reset first, so a failed lookup leaves an empty view and not the previous strategy's lists.
    view = TideStrategyView();
    const Kve::Tides::CTideStrategyBase* strategy = settings.GetStrategies().FindById(strategyId);
    if (!strategy)
        return false;
    view.strategy = strategy;
    view.kind = strategy->GetKind();
    const auto* withSources = dynamic_cast<const Kve::Tides::CTideStrategyWithSources*>(strategy);
    // Strategies of other kinds still count as found; their source lists just stay empty.
    if (!withSources || (view.kind != 1 && view.kind != 2 && view.kind != -2))
        return true;
    for (std::uint32_t sourceId : withSources->GetSourceIds())
    {
        const Kve::Tides::CTideSourceBase* source = settings.GetSources().FindById(sourceId);
        if (const auto* file = dynamic_cast<const Kve::Tides::CTideSourceFile*>(source))
            view.fileSources.push_back(file);
        else if (const auto* observation = dynamic_cast<const Kve::Tides::CTideSourceObservation*>(source))
            view.observationSources.push_back(observation);
        else
            continue;
        // Sources without a result add nothing, so positions in sourceResults do not line up with
        // those in the source lists.
        if (const auto* result = results.FindResult(static_cast<std::int32_t>(sourceId)))
            view.sourceResults.push_back(result);
    }
    return true;
}

void CollectTideSourceResults(const Kve::Tides::CTideSettingsContainer& settings,
                              const Kve::Tides::CTideSourceResultsContainer& results,
                              std::map<std::uint32_t, TideSourceLatest>& latest)
{
    latest.clear();
    for (const auto& source : settings.GetSources())
    {
        TideSourceLatest entry;
        entry.kind = source->GetKind();
        if (const auto* result = results.FindResult(static_cast<std::int32_t>(source->GetId())))
            entry.result = *result;
        // The entry is stored even without a result, so a source can be listed with its kind
        // alone.
        latest[source->GetId()] = entry;
    }
}
