#pragma once
// The serialised result and settings buffers of the item-group table: the
// tide settings, strategy results and source results, the ADCP results
// and the anchor-handling results, each as the one record its buffer
// publishes.
#include "core/ByteVectorArchive.h"
#include "core/CKVETime.h"
#include "core/TimeTexts.h"
#include "programs/drivers/tests/ItemGroupFeedsNodes.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/CTideSettingsContainer.h"
#include "session/SerializeToBytes.h"
#include "session/TideResultsContainers.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"
#include "surveydb/SerializedResultBuffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

/// The gauge observation's id and its node (the gauge stands at the
/// reference station, a fixed node), and the source that reads it.
constexpr std::int32_t kGaugeObservation = 131, kGaugeNode = kReferenceNode;
constexpr std::uint32_t kGaugeSource = 12, kGaugeFileSource = 9;

/// The second gauge, "Jetty Gauge" (observation 132), at the fixed node
/// 20002 beside the current line "Line A", and the source 13 that reads it.
constexpr std::int32_t kJettyObservation = 132, kJettyNode = 20002;
constexpr std::uint32_t kJettySource = 13;

/// The jetty, 20 m left of "Line A" and 420 m along it: UTM 32N E 980.00,
/// N 2420.00, 5 m above GRS 80, defined geocentric on the survey datum
/// (cs2cs EPSG:25832 EPSG:4258, then EPSG:4937 EPSG:4936).
inline sNodeDef JettyNode()
{
    sNodeDef jetty = NodeDefinition(kJettyNode, "Jetty", 2, -2);
    jetty.byAttr3 = 2; // geocentric
    jetty.dOffsetX = 6358304.477617;
    jetty.dOffsetY = 502646.672843;
    jetty.dOffsetZ = 2413.523544;
    return jetty;
}

inline std::vector<std::uint8_t> Published(const std::vector<char>& bytes) { return {bytes.begin(), bytes.end()}; }

/// Three strategies, so that only the vessel's height record tells which
/// one runs: 2 "Harbour" (one gauge), 5 "Offshore" (closest gauge, the
/// gauge's file and observation sources) and 7 "Predicted" (a tide file);
/// and 8 "Along Route", a closest gauge measured along the line being run.
inline std::vector<std::uint8_t> TideSettings()
{
    Kve::Tides::CTideSettingsContainer settings;
    auto add = [&](auto strategy, std::uint32_t id, const char* name) {
        strategy->SetId(id);
        strategy->SetName(name);
        strategy->AddSourceId(kGaugeFileSource);
        strategy->AddSourceId(kGaugeSource);
        strategy->AddSourceId(kJettySource);
        settings.GetStrategies().Add(std::move(strategy));
    };
    add(std::make_unique<Kve::Tides::CTideStrategyGauge>(), 2, "Harbour");
    add(std::make_unique<Kve::Tides::CTideStrategyClosest>(), 5, "Offshore");
    add(std::make_unique<Kve::Tides::CTideStrategyFile>(), 7, "Predicted");
    auto routed = std::make_unique<Kve::Tides::CTideStrategyClosest>();
    routed->SetSecondIntegerSetting(1);
    add(std::move(routed), 8, "Along Route");
    auto file = std::make_unique<Kve::Tides::CTideSourceFile>();
    file->SetId(kGaugeFileSource);
    file->SetNodeId(kGaugeNode);
    file->SetFilePath("/data/tides/pier.tid");
    settings.GetSources().Add(std::move(file));
    auto gauge = std::make_unique<Kve::Tides::CTideSourceObservation>();
    gauge->SetId(kGaugeSource);
    gauge->SetObservationId(kGaugeObservation);
    settings.GetSources().Add(std::move(gauge));
    auto jetty = std::make_unique<Kve::Tides::CTideSourceObservation>();
    jetty->SetId(kJettySource);
    jetty->SetObservationId(kJettyObservation);
    settings.GetSources().Add(std::move(jetty));
    std::vector<char> bytes;
    Kve::serialize_to_bytes(settings, bytes);
    return Published(bytes);
}

template <typename Container> std::vector<std::uint8_t> PublishedResults(const Container& container)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive archive(bytes);
    container.serialize_to(archive, 0);
    return Published(bytes);
}

/// The vessel's results of strategies 2 (0.85, first), 5 (1.40, its
/// closest gauge the pier gauge and its second the jetty gauge, each
/// through its source) and 8 (1.55, its closest gauge the jetty gauge),
/// none of 7.
inline std::vector<std::uint8_t> TideStrategyResults(const CKVETime& time)
{
    // A gauge observation and the source that reads it; observation -1
    // (source 0) names none.
    struct Gauge
    {
        std::int32_t observation;
        std::uint32_t source;
    };
    struct Gauges
    {
        std::uint32_t strategy;
        double tide;
        Gauge closest, second;
    };
    const Gauge pier{kGaugeObservation, kGaugeSource}, jetty{kJettyObservation, kJettySource}, none{-1, 0};
    Kve::Tides::CTideStrategyResultsContainer results;
    for (const Gauges& gauges : {Gauges{2, 0.85, pier, none}, Gauges{5, 1.40, pier, jetty}, Gauges{8, 1.55, jetty, none}})
    {
        auto result = std::make_unique<Kve::Tides::CTideStrategyResult>();
        result->SetNodeId(1);
        result->SetStrategyId(gauges.strategy);
        result->SetTime(time);
        result->SetTide(gauges.tide);
        result->SetStatus(1);
        result->SetClosestGauge(gauges.closest.observation);
        result->SetClosestGaugeSource(gauges.closest.source);
        result->SetSecondGauge(gauges.second.observation);
        result->SetSecondGaugeSource(gauges.second.source);
        results.Add(std::move(result));
    }
    return PublishedResults(results);
}

/// The gauge sources' results: the pier's 1.10 read, 1.15 corrected, sd
/// 0.05, quality 0.9, status 3; the jetty's 1.30 read, 1.35 corrected, sd
/// 0.04, quality 0.8, status 3.
inline std::vector<std::uint8_t> TideSourceResults(const CKVETime& time)
{
    Kve::Tides::CTideSourceResultsContainer results;
    auto add = [&](std::uint32_t source, double read, double corrected, float sd, float quality) {
        auto result = std::make_unique<Kve::Tides::CTideSourceResult>();
        result->SetSourceId(static_cast<std::int32_t>(source));
        result->SetTime(time);
        result->SetFirstValue(read);
        result->SetSecondValue(corrected);
        result->SetSd(sd);
        result->SetQuality(quality);
        result->SetStatus(3);
        results.Add(std::move(result));
    };
    add(kGaugeSource, 1.10, 1.15, 0.05f, 0.9f);
    add(kJettySource, 1.30, 1.35, 0.04f, 0.8f);
    return PublishedResults(results);
}

/// The ADCP system 11's result at `time` (the ping time's fields): ping 88,
/// three cells of 0.5 m, average speed 0.75 of 12 pings; cell n (from 1)
/// 2n m deep at 0.3n m/s, status n.
inline std::vector<std::uint8_t> AdcpResults(const CKVETime& time)
{
    Kve::Adcp::AdcpResultEntry entry;
    const SYSTEMTIME at = SystemTimeFromKveTime(time);
    const std::uint16_t fields[8] = {at.wYear, at.wMonth, at.wDayOfWeek, at.wDay,
                                     at.wHour, at.wMinute, at.wSecond, at.wMilliseconds};
    std::memcpy(entry.record.bytes.data() + 2, fields, sizeof fields);
    entry.record.Set<std::int32_t>(20, 1);
    entry.record.Set<std::int32_t>(24, 11);
    entry.record.Set<float>(32, 0.5f);
    entry.record.Set<std::int32_t>(40, 88);
    entry.record.Set<double>(120, 0.75);
    entry.record.Set<std::int32_t>(128, 12);
    for (int n = 1; n <= 3; ++n)
    {
        Kve::Adcp::AdcpCellRecord cell;
        cell.Set<std::int32_t>(4, n - 1);
        cell.Set<double>(8, 2.0 * n);
        cell.Set<double>(24, 0.3 * n);
        cell.bytes[40] = static_cast<std::uint8_t>(n);
        entry.cells.push_back(cell);
    }
    std::vector<char> bytes;
    Kve::ByteVectorArchive archive(bytes);
    Kve::Adcp::CAdcpResultsSerializer::serialize_to(archive, {{1, entry}});
    return Published(bytes);
}

/// The anchor-handling result of anchor 3 at `time`: its line "Line 1"
/// computed by the default method, the anchor at 500100.25, 6000200.75,
/// 350 m of winch line; not in work-wire mode. The buffer's block is never
/// smaller than the results buffer's own.
inline std::vector<std::uint8_t> AnchorResults(const CKVETime& time)
{
    Kve::Anchor::AnchorHandlingResults results;
    results.time = time;
    Kve::Anchor::AnchorResult anchor;
    anchor.id = 3;
    anchor.name = "Line 1";
    anchor.time = time;
    anchor.catenary.status.method = 1;
    anchor.position1.x = 500100.25;
    anchor.position1.y = 6000200.75;
    anchor.catenaryLength = 350.0;
    results.anchors.push_back(anchor);
    std::vector<std::uint8_t> bytes = PublishedResults(results);
    bytes.resize(std::max<std::size_t>(bytes.size(), CHandlingResultBuffer::kBlockSize), 0);
    return bytes;
}

/// A buffer that publishes one serialised record in its one block.
struct PublishedBuffer
{
    std::string name;
    std::int32_t block;
    std::vector<std::uint8_t> record;
};

/// The tide, ADCP and anchor-handling buffers, their results of `time`.
inline std::vector<PublishedBuffer> PublishedBuffers(const CKVETime& time)
{
    return {{"TIDE_SETTINGS_BUFFER", 130, TideSettings()},
            {"TIDE_STRATEGY_RESULTS_BUFFER", 129, TideStrategyResults(time)},
            {"TIDE_SOURCE_RESULTS_BUFFER", 131, TideSourceResults(time)},
            {"ADCP_RESULTS_BUFFER", 124, AdcpResults(time)},
            {"ANCHOR_RES_BUFFER", CHandlingResultBuffer::kBlockId, AnchorResults(time)}};
}

} // namespace DriverTest
