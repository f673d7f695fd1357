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

/// The vessel's results of strategies 2 (0.85, first) and 5 (1.40, its
/// closest gauge the gauge observation through its source), none of 7.
inline std::vector<std::uint8_t> TideStrategyResults(const CKVETime& time)
{
    Kve::Tides::CTideStrategyResultsContainer results;
    for (const auto& [id, tide] : {std::pair{2u, 0.85}, std::pair{5u, 1.40}})
    {
        auto result = std::make_unique<Kve::Tides::CTideStrategyResult>();
        result->SetNodeId(1);
        result->SetStrategyId(id);
        result->SetTime(time);
        result->SetTide(tide);
        result->SetStatus(1);
        result->SetClosestGauge(kGaugeObservation);
        result->SetClosestGaugeSource(kGaugeSource);
        result->SetSecondGauge(-1);
        results.Add(std::move(result));
    }
    return PublishedResults(results);
}

/// The gauge source's result: 1.10 read, 1.15 corrected, sd 0.05, quality
/// 0.9, status 3.
inline std::vector<std::uint8_t> TideSourceResults(const CKVETime& time)
{
    Kve::Tides::CTideSourceResultsContainer results;
    auto result = std::make_unique<Kve::Tides::CTideSourceResult>();
    result->SetSourceId(static_cast<std::int32_t>(kGaugeSource));
    result->SetTime(time);
    result->SetFirstValue(1.10);
    result->SetSecondValue(1.15);
    result->SetSd(0.05f);
    result->SetQuality(0.9f);
    result->SetStatus(3);
    results.Add(std::move(result));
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
