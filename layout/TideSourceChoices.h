#pragma once
// What the layout editor shows of the tide settings: a strategy with its
// sources and their latest results, and the latest result of every source.

#include <cstdint>
#include <map>
#include <vector>

#include "session/CTideSourceResult.h"

namespace Kve::Tides
{
class CTideSettingsContainer;
class CTideSourceResultsContainer;
class CTideStrategyBase;
class CTideSourceFile;
class CTideSourceObservation;
} // namespace Kve::Tides

struct TideStrategyView
{
    const Kve::Tides::CTideStrategyBase* strategy = nullptr;
    /// 1 gauge, 2 closest, -9 MWLM, -3 computed, -2 file.
    std::int32_t kind = 0;
    std::vector<const Kve::Tides::CTideSourceFile*> fileSources;
    std::vector<const Kve::Tides::CTideSourceObservation*> observationSources;
    std::vector<const Kve::Tides::CTideSourceResult*> sourceResults;
};

/// Finds a strategy by id; for gauge, closest and file strategies also
/// their sources (file and observation sources apart) and the sources'
/// results. False when no strategy has the id.
bool FindTideStrategy(std::uint32_t strategyId, const Kve::Tides::CTideSettingsContainer& settings,
                      const Kve::Tides::CTideSourceResultsContainer& results, TideStrategyView& view);

struct TideSourceLatest
{
    std::int32_t kind = 0;
    Kve::Tides::CTideSourceResult result; ///< empty when the source has none
};

/// For every source: its kind and a copy of its latest result.
void CollectTideSourceResults(const Kve::Tides::CTideSettingsContainer& settings,
                              const Kve::Tides::CTideSourceResultsContainer& results,
                              std::map<std::uint32_t, TideSourceLatest>& latest);
