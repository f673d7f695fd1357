#pragma once
// The records the worker copies from the controller's buffers into the
// display document, with the mutex both sides hold while they use them:
// the worker around its reads, the view around evaluating and painting.

#include "programs/display/engine/RecordingState.h"
#include "surveydb/CSnippetSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IRynexDatum;

namespace Kve
{

constexpr std::size_t kDriverRecordSize = 3080;
constexpr std::size_t kLineOffsetRecordSize = 5520;
constexpr std::size_t kLineRecordSize = 464;
constexpr std::size_t kBlock14RecordSize = 56;
constexpr std::size_t kSequenceRecordSizes[3] = {552, 464, 64};
constexpr int kLineSlots = 10;
/// A display layout whose first output has this trigger kind shows data
/// when the controller announces it, not at the refresh rate.
constexpr std::int32_t kEventTrigger = 2;

using LineRecord = std::array<std::uint8_t, kLineRecordSize>;

/// A SYSTEMTIME: eight 16-bit fields.
struct DisplayTriggerTime
{
    std::uint16_t fields[8] = {};
};

struct DisplayLiveData
{
    std::timed_mutex mutex;

    std::int32_t recordingState = RecordingIdle;
    bool realTime = true;
    /// Set by the view when the worker's initialisation reached it.
    bool viewReady = false;
    std::int32_t triggerKind = 0;

    std::array<std::uint8_t, kDriverRecordSize> driverRecord{};
    std::array<std::uint8_t, kLineOffsetRecordSize> lineOffset{};
    std::array<LineRecord, kLineSlots> lines{};
    std::int32_t sequenceValue = 0;
    std::array<std::uint8_t, 552> sequence552{};
    std::array<std::uint8_t, 464> sequence464{};
    std::array<std::uint8_t, 64> sequence64{};
    /// The sequence's block 9 record, as long as the controller makes it.
    std::vector<std::uint8_t> sequenceBlock9;
    std::array<std::uint8_t, kBlock14RecordSize> block14{};
    DisplayTriggerTime triggerTime;
    /// Buffer names of settings block 2 as the controller gave them.
    std::array<std::string, 7> bufferNames;
    /// Snippet settings (settings block 16).
    CSnippetSettingsArray snippets;

    // What the evaluation reads beside the driver helper's areas: the
    // session texts as its path list and the chart datum as its datum.
    std::vector<std::string> pathList;
    std::shared_ptr<IRynexDatum> chartDatumView;
};

} // namespace Kve
