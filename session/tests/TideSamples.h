/*
 * Builds tide records in memory for tests to write, read back and compare. Each call returns fresh
 * objects that the caller owns, so a test may change them without touching another test. Tests
 * reach the records by position as well as by id, so the order of the Add calls and the ids given
 * here are part of what they expect.
 */
#pragma once
// Sample tide records shared by the record tests and the damaged-record
// tests: every strategy and source kind, with settings away from their
// defaults so that a field read into the wrong place shows.

#include "session/CTideSettingsContainer.h"

#include "core/CKVETime.h"
#include "core/TimeRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TideSamples
{

inline CKVETime Time(std::int32_t day, double seconds)
{
    CKVETime time;
    time.SetFromTimeRecord(TimeRecord{day, 0, seconds});
    return time;
}

inline std::unique_ptr<Kve::Tides::CTideStrategyGauge> Gauge(std::uint32_t id,
                                                             std::vector<std::uint32_t> sources)
{
    auto gauge = std::make_unique<Kve::Tides::CTideStrategyGauge>();
    gauge->SetId(id);
    gauge->SetName("Gauge");
    for (auto s : sources)
        gauge->AddSourceId(s);
    return gauge;
}

inline Kve::Tides::CTideSettingsContainer SampleSettings()
{
    using namespace Kve::Tides;
    CTideSettingsContainer settings;
    // Descending source ids show whether their order survives, since sorting would turn them into
    // 1, 2.
    auto gauge = Gauge(1, {2, 1});
    gauge->SetIntegerSetting(4);
    gauge->SetRealSetting(0.5f);
    gauge->SetTimeOutEnabled(true);
    gauge->SetTimeOut(90.0f);
    settings.GetStrategies().Add(std::move(gauge));
    // Settings left alone here keep their defaults, which the decoded text in the settings test
    // spells out, such as 60.0 for the time-out.
    auto closest = std::make_unique<CTideStrategyClosest>();
    closest->SetId(2);
    closest->SetSecondIntegerSetting(77);
    settings.GetStrategies().Add(std::move(closest));
    auto computed = std::make_unique<CTideStrategyComputed>();
    computed->SetId(3);
    computed->SetThirdIntegerSetting(9);
    settings.GetStrategies().Add(std::move(computed));
    auto disabled = std::make_unique<CTideStrategyDisabled>();
    disabled->SetId(4);
    settings.GetStrategies().Add(std::move(disabled));

    auto observation = std::make_unique<CTideSourceObservation>();
    observation->SetId(1);
    observation->SetObservationId(59);
    observation->Clipping().enabled = true;
    observation->Filtering().real = 0.75;
    settings.GetSources().Add(std::move(observation));
    auto file = std::make_unique<CTideSourceFile>();
    file->SetId(2);
    // No observation source has the id 7, so a search for observation 7 must not stop at this node
    // id.
    file->SetNodeId(7);
    file->SetFilePath("tide.zdr");
    settings.GetSources().Add(std::move(file));
    return settings;
}

} // namespace TideSamples
