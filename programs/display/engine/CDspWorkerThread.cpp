/*
 * Runs the display's worker loop: a pass takes a controller command, copies what it concerns from
 * the shared buffers into the document, and posts a message number when there is something to
 * announce. Init opens the buffers; until it succeeds, settings, result and fix commands are
 * passed over. The document's mutex is taken with a time limit and before any buffer's lock.
 * Records pass from document_ into outputDocument_'s definitions, whose data sources are then
 * shared or refreshed. refreshMode_ decides whether raw data is announced as it arrives or on
 * command.
 */
#include "programs/display/engine/CDspWorkerThread.h"
#include "programs/display/engine/COrduneDoc.h"

#include "programs/display/engine/BlockRecords.h"
#include "programs/display/engine/SurveyLineSlots.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "layout/RynexDatumTrafo.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

namespace Kve
{

namespace
{

constexpr int kCommandWaitMs = 5;
// The longest a handler waits for the document. On a timeout most give up without reading;
// ChangeState and OnRawUpdate carry on in their own way.
constexpr auto kDocumentWait = std::chrono::milliseconds(2000);
constexpr std::size_t kBufferNameSize = 261;
const char* const kTriggerBuffer = "Trigger_Info";
const char* const kFiredEventsBuffer = "QEvt_Fired_Events";

// Settings blocks and the items of block 2 that name the controller's buffers.
enum SettingsBlock
{
    BufferNamesBlock = 2,
    DriverBlock = 12,
    Block14 = 14,
    SnippetsBlock = 16,
    RecordingStateBlock = 18,
};
// Blocks of the line-offset buffer.
enum LineOffsetBlock
{
    LineOffsetRecordBlock = 1,
    CurrentLineBlock = 2,
    Sequence552Block = 3,
    Sequence464Block = 4,
    Sequence64Block = 5,
    SequenceValueBlock = 6,
    LineSlotsBlock = 8,
    SequenceBlock9 = 9,
};
// The survey's datum transformation as the output binding sets it up from
// the header list: survey side 0, WGS 84 side, errors reported.
constexpr int kSurveySide = 0;
constexpr int kWgs84Side = -2;
constexpr int kReportErrors = 1;
// These count from 1 like the items of the block, while document_.bufferNames counts from 0, hence
// the "- 1" at each use.
enum BufferNameItem
{
    AdjustmentName = 1,
    PosFilterName = 2,
    LineOffsetName = 4,
    FixGenerationName = 5,
    MultibeamName = 6,
    HeightAidingName = 7,
};

// Locks a buffer for the length of a scope.
class BufferLock
{
public:
    // A null buffer and a refused lock both leave buffer_ null, so callers have one test for the
    // two and the destructor unlocks only what was locked.
    explicit BufferLock(CIpcBlockBuffer* buffer) : buffer_(buffer && buffer->Lock() ? buffer : nullptr) {}
    ~BufferLock()
    {
        if (buffer_)
            buffer_->Unlock();
    }
    // A copy would unlock the same buffer a second time.
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
    explicit operator bool() const { return buffer_ != nullptr; }

private:
    CIpcBlockBuffer* buffer_;
};

std::string ReadName(CIpcBlockBuffer& buffer, int item)
{
    // The array is zeroed and one byte longer than the read, so a name that fills all 261 bytes
    // still ends in a zero.
    char name[kBufferNameSize + 1] = {};
    if (!ReadBlockRecord(buffer, BufferNamesBlock, item, name, kBufferNameSize))
        return {};
    return std::string(name, strnlen(name, kBufferNameSize));
}

} // namespace

CDspWorkerThread::CDspWorkerThread(IDisplayWorkerLink& link, DisplayLiveData& document)
    : link_(link), document_(document)
{
}

CDspWorkerThread::~CDspWorkerThread() = default;

void CDspWorkerThread::Run()
{
    while (RunOnce())
    {
    }
}

void CDspWorkerThread::Exit()
{
    link_.Close();
}

template <typename Step>
void CDspWorkerThread::SkipOnDamage(Step&& step)
{
    // Nothing is posted for a step given up; an escaped exception would end
    // the thread and with it the program.
    damageGuard_.Run(std::forward<Step>(step));
}

bool CDspWorkerThread::RunOnce()
{
    // A controller that has gone sends no exit: the display ends as on one.
    if (link_.ExitRequested() || link_.ControllerGone())
        return false;
    // Stays -1 when GetCommand throws, so the pass never acts on a code left from an earlier one.
    int command = -1;
    SkipOnDamage([&] { command = link_.GetCommand(kCommandWaitMs); });
    if (command == static_cast<int>(WorkerCommand::Exit))
        return false;
    // The command comes before the raw data, so a pass that completes Init can already announce
    // data in its second half.
    SkipOnDamage([&] { HandleCommand(command); });
    if (!initialised_ || !link_.ReadDataSet())
        return true;
    // Only mode 0 announces data as it arrives. In mode 2 the arrival is passed over here, and
    // message 5 waits for a RawUpdate command.
    SkipOnDamage([&] {
        if (refreshMode_ == 0 && OnRawUpdate())
            link_.Post(5);
    });
    // Reset in both modes and also after a step given up, not just when message 5 was posted.
    link_.ResetReadData();
    return true;
}


bool CDspWorkerThread::HandleCommand(int code)
{
    const bool live = initialised_;
    // The condition is worked out before the call, so in "live && OnFixUpdate()" the handler does
    // not run at all until Init has succeeded.
    auto postIf = [this](bool condition, int message) {
        if (condition)
            link_.Post(message);
    };
    switch (static_cast<WorkerCommand>(code))
    {
    case WorkerCommand::Init:
        // Cleared first: if OnInit throws, the assignment below never happens and the display must
        // not count as initialised from an earlier Init.
        initialised_ = false;
        initialised_ = OnInit();
        if (initialised_)
        {
            // The display is initialised even when these reads fail.
            SkipOnDamage([this] { OnSettings(); });
            SkipOnDamage([this] { OnDataUpdate(); });
            link_.Post(1);
        }
        break;
    // The state changes even before Init has succeeded; only the message depends on live. Stop and
    // Pause work the same way.
    case WorkerCommand::Play: OnPlay(); postIf(live, 11); break;
    case WorkerCommand::Reset: postIf(live, 4); break;
    case WorkerCommand::Settings:
        if (live)
        {
            // The two reads are announced separately: when the settings fail, the results are
            // still read and may post message 8.
            postIf(OnSettings(), 2);
            postIf(OnDataUpdate(), 8);
        }
        break;
    case WorkerCommand::Stop: OnStop(); postIf(live, 13); break;
    case WorkerCommand::Pause: OnPause(); postIf(live, 12); break;
    case WorkerCommand::ResultsUpdate: postIf(live && OnDataUpdate(), 8); break;
    case WorkerCommand::RawUpdate: postIf(refreshMode_ == 2 && OnRawUpdate(), 5); break;
    case WorkerCommand::Record: OnRecord(); break;
    case WorkerCommand::FixUpdate: postIf(live && OnFixUpdate(), 7); break;
    case WorkerCommand::Split: OnSplit(); break;
    default: return false;
    }
    return true;
}

// Succeeds when the document and the settings buffer could both be locked. Empty buffer names or
// buffers that do not open do not make it fail, so later handlers test each buffer they use.
bool CDspWorkerThread::OnInit()
{
    std::unique_lock lock(document_.mutex, kDocumentWait);
    if (!lock)
        return false;
    bool result = false;
    CIpcBlockBuffer* settings = link_.SettingsBuffer();
    if (BufferLock settingsLock{settings})
    {
        if (BlockRecordCount(*settings, BufferNamesBlock) > 0)
        {
            // Item 5, for example, lands in bufferNames[4], which is where FixGenerationName - 1
            // looks for it.
            for (int item = 1; item <= static_cast<int>(document_.bufferNames.size()); ++item)
                document_.bufferNames[static_cast<std::size_t>(item - 1)] = ReadName(*settings, item);
            fixBuffer_ = link_.OpenBuffer(document_.bufferNames[FixGenerationName - 1]);
            lineOffsetBuffer_ = link_.OpenBuffer(document_.bufferNames[LineOffsetName - 1]);
            multibeamBuffer_ = link_.OpenBuffer(document_.bufferNames[MultibeamName - 1]);
            heightAidingBuffer_ = link_.OpenBuffer(document_.bufferNames[HeightAidingName - 1]);
            // A repeated Init opens the four buffers above again but keeps this pair once
            // posFilterBuffer_ is set.
            if (!posFilterBuffer_)
            {
                adjustmentBuffer_ = link_.OpenBuffer(document_.bufferNames[AdjustmentName - 1]);
                posFilterBuffer_ = link_.OpenBuffer(document_.bufferNames[PosFilterName - 1]);
            }
            // The output document gets plain pointers while the members here keep ownership.
            // Opening again replaces the objects behind the earlier pointers, so the new ones are
            // handed over before the document's lock is released.
            if (outputDocument_)
                outputDocument_->SetIpcBuffers({adjustmentBuffer_.get(), posFilterBuffer_.get(), fixBuffer_.get(),
                                                lineOffsetBuffer_.get(), multibeamBuffer_.get(),
                                                heightAidingBuffer_.get()});
        }
        // The fired events come from the controller's own buffer, whether
        // or not the settings name any buffers.
        if (outputDocument_)
            outputDocument_->OpenFiredEvents(kFiredEventsBuffer);
        ReadBlockRecord(*settings, DriverBlock, 1, document_.driverRecord.data(), document_.driverRecord.size());
        if (outputDocument_)
            outputDocument_->LoadInitDefinitions(*settings);
        result = true;
    }
    // This name is fixed rather than read from the settings, so the buffer is opened even when the
    // settings could not be locked.
    triggerBuffer_ = link_.OpenBuffer(kTriggerBuffer);
    return result;
}

bool CDspWorkerThread::OnSettings()
{
    std::unique_lock lock(document_.mutex, kDocumentWait);
    CIpcBlockBuffer* settings = link_.SettingsBuffer();
    if (!lock)
        return false;
    {
        // The inner scope releases the settings buffer before the datum, session and line work,
        // which needs only the document's lock.
        BufferLock settingsLock{settings};
        if (!settingsLock)
            return false;
        std::int32_t state = 0;
        if (ReadBlockRecord(*settings, RecordingStateBlock, 1, &state, sizeof state))
        {
            // A state outside 0 to 5 is stored too, but leaves realTime alone: after a 7,
            // recordingState is 7 and realTime keeps its last value.
            document_.recordingState = state;
            if (state >= 0 && state <= 5)
                document_.realTime = IsRealTimeState(state);
        }
        ReadBlockRecord(*settings, Block14, 1, document_.block14.data(), document_.block14.size());
        // Emptied before the count is checked, so a block without records clears the list. The
        // block 14 record above instead keeps its old bytes when its item is absent.
        document_.snippets.RemoveAll();
        if (BlockRecordCount(*settings, SnippetsBlock) > 0)
            LoadHeldRecords([&] { document_.snippets.LoadFromIpc(*settings, SnippetsBlock); });
        if (outputDocument_)
            outputDocument_->LoadSettingsDefinitions(*settings);
    }
    if (outputDocument_)
    {
        // Made once and kept: later settings reuse it for as long as the definitions hold one. It
        // comes before ShareDataSources, which hands out the view made with it.
        if (!outputDocument_->Definitions().chartDatum)
            CreateChartDatum();
        ReadSession();
        ShareDataSources();
    }
    return true;
}

void CDspWorkerThread::CreateChartDatum()
{
    GenericHelper& helper = outputDocument_->Definitions();
    // The set-up resolves some header records in place: it works on a copy.
    CHdrList headers = helper.headers;
    helper.chartDatum = std::make_unique<CChartDatum>(headers, nullptr, kSurveySide, kWgs84Side, kReportErrors);
    document_.chartDatumView = std::make_shared<RynexDatumTrafo>(*helper.chartDatum);
}

void CDspWorkerThread::ReadSession()
{
    outputDocument_->ReadSessionState();
    // Also when neither changed: the settings' session texts have just
    // emptied the next line's name, which the slots' update sets again.
    UpdateSurveyLines();
}

void CDspWorkerThread::UpdateSurveyLines()
{
    GenericHelper& helper = outputDocument_->Definitions();
    // The Kve:: prefix picks the free function; the bare name would find this method. The text is
    // stored before ShareDataSources runs, since that copies the session texts.
    outputDocument_->sessionTexts[4] =
        Kve::UpdateSurveyLines(helper.session, document_.lines[0].data(), document_.realTime, helper.lineSlots);
    // Slots copied from the session carry the session's flags: mark them again.
    MarkLinesWithHistory(helper.history, helper.lineSlots);
    ShareDataSources();
}

void CDspWorkerThread::ShareDataSources()
{
    // A copy of the session texts: a later change to one reaches pathList only through another
    // call of this method. The other areas are passed as pointers to the live members.
    document_.pathList.assign(outputDocument_->sessionTexts.begin(), outputDocument_->sessionTexts.end());
    Drivers::OutputBinding::OwnAreas own;
    own.pathList = &document_.pathList;
    own.recordingState = &document_.recordingState;
    own.datum = document_.chartDatumView.get();
    // The display's fixing settings are the block 14 record; its node -2 is
    // the node the user chose for the display.
    own.fixingSettings = document_.block14.data();
    own.sequenceNodeId = &outputDocument_->displayNodeId;
    outputDocument_->ShareDataSources(own);
}

// Copies the raw line and sequence records from the document into the definitions, slot for slot.
// OnDataUpdate calls it before RefreshDataSources, so the refresh finds the new bytes.
void CDspWorkerThread::ShareLineRecords()
{
    GenericHelper& helper = outputDocument_->Definitions();
    helper.lineOffsetRecord.assign(document_.lineOffset.begin(), document_.lineOffset.end());
    for (std::size_t slot = 0; slot < document_.lines.size(); ++slot)
        helper.lines[slot].assign(document_.lines[slot].begin(), document_.lines[slot].end());
    helper.sequence = document_.sequenceValue;
    helper.sequenceRecords[0].assign(document_.sequence552.begin(), document_.sequence552.end());
    helper.sequenceRecords[1].assign(document_.sequence464.begin(), document_.sequence464.end());
    helper.sequenceRecords[2].assign(document_.sequence64.begin(), document_.sequence64.end());
}

// The result speaks only for the current line's record. Even when it is false, the definitions,
// fired events and trigger time have been brought up to date, unless the document was busy or its
// view not ready.
bool CDspWorkerThread::OnDataUpdate()
{
    // The document's lock comes first: the view holds it while its
    // evaluation locks these buffers.
    std::unique_lock lock(document_.mutex, kDocumentWait);
    if (!lock || !document_.viewReady)
        return false;
    bool result = false;
    bool changed = false;
    // Without the line-offset buffer the fired events and the trigger time
    // are still read.
    if (CIpcBlockBuffer* buffer = lineOffsetBuffer_.get())
        if (BufferLock bufferLock{buffer}; bufferLock && buffer->HasBlocks())
            result = ReadLineOffsets(*buffer, changed);
    if (outputDocument_)
    {
        ShareLineRecords();
        // Rebuilding the line slots and sharing the sources again is left out when no line record
        // differs from the one held.
        if (changed)
            UpdateSurveyLines();
        outputDocument_->RefreshDataSources();
        outputDocument_->ReadFiredEvents();
    }
    // The trigger time is taken only when block 2 holds exactly one record; otherwise the last one
    // stays.
    if (triggerBuffer_)
        if (BufferLock triggerLock{triggerBuffer_.get()}; triggerLock && BlockRecordCount(*triggerBuffer_, 2) == 1)
            ReadBlockRecord(*triggerBuffer_, 2, 1, &document_.triggerTime, sizeof document_.triggerTime);
    return result;
}

bool CDspWorkerThread::ReadLineOffsets(CIpcBlockBuffer& buffer, bool& changed)
{
    ReadBlockRecord(buffer, LineOffsetRecordBlock, 1, document_.lineOffset.data(), document_.lineOffset.size());
    auto mergeLine = [&](int block, int item, LineRecord& slot) {
        // Read into a zeroed local first: an absent item leaves the slot untouched, and a shorter
        // one is compared and stored with zeros at its end. changed is only ever set here, so one
        // differing line among several is enough.
        LineRecord line{};
        if (!ReadBlockRecord(buffer, block, item, line.data(), line.size()))
            return false;
        if (line != slot)
        {
            slot = line;
            changed = true;
        }
        return true;
    };
    const bool result = mergeLine(CurrentLineBlock, 1, document_.lines[0]);
    // Stays 0 when the block is absent, which then counts as having no sequence and clears the
    // records below.
    std::int32_t sequence = 0;
    ReadBlockRecord(buffer, SequenceValueBlock, 1, &sequence, sizeof sequence);
    // Cleared before the new records are read: going from sequence 3 to 4, a block missing for 4
    // shows zeros instead of the data of 3. The fill zeroes block 9 but keeps its size.
    if (sequence != document_.sequenceValue)
    {
        document_.sequence552 = {};
        document_.sequence464 = {};
        document_.sequence64 = {};
        std::fill(document_.sequenceBlock9.begin(), document_.sequenceBlock9.end(), 0);
        document_.sequenceValue = sequence;
    }
    if (sequence != 0)
    {
        ReadBlockRecord(buffer, Sequence552Block, 1, document_.sequence552.data(), document_.sequence552.size());
        ReadBlockRecord(buffer, Sequence464Block, 1, document_.sequence464.data(), document_.sequence464.size());
        ReadBlockRecord(buffer, Sequence64Block, 1, document_.sequence64.data(), document_.sequence64.size());
        // Read whole at the peer's size, so the vector may change length. An absent item keeps the
        // present contents.
        if (std::vector<std::uint8_t> block9 = ReadBlockItem(buffer, SequenceBlock9, 1); !block9.empty())
            document_.sequenceBlock9 = std::move(block9);
    }
    // Slot 0 came from CurrentLineBlock, so item 1 is skipped here: slot 1 reads item 2, and so
    // on. With any other record count the slots keep their earlier lines.
    if (BlockRecordCount(buffer, LineSlotsBlock) == kLineSlots)
        for (int slot = 1; slot < kLineSlots; ++slot)
            mergeLine(LineSlotsBlock, slot + 1, document_.lines[static_cast<std::size_t>(slot)]);
    return result;
}

// Copies the newest fix straight into the definitions and refreshes the data sources, without
// reading the line or session data again. That keeps the work per fix small.
bool CDspWorkerThread::OnFixUpdate()
{
    std::unique_lock lock(document_.mutex, kDocumentWait);
    CIpcBlockBuffer* buffer = fixBuffer_.get();
    if (!lock || !buffer || !outputDocument_)
        return false;
    BufferLock bufferLock{buffer};
    if (!bufferLock || !buffer->HasBlocks() || BlockRecordCount(*buffer, 1) == 0)
        return false;
    auto& fix = outputDocument_->Definitions().fixRecord;
    const bool read = ReadBlockRecord(*buffer, 1, 1, fix.data(), fix.size());
    outputDocument_->RefreshDataSources();
    return read;
}

// Applies one of the transition functions to the recording state. The four commands below differ
// only in the function they pass.
bool CDspWorkerThread::ChangeState(std::int32_t (*transition)(std::int32_t))
{
    // The state changes even when the document's lock timed out.
    std::unique_lock lock(document_.mutex, kDocumentWait);
    document_.recordingState = transition(document_.recordingState);
    return true;
}

bool CDspWorkerThread::OnStop() { return ChangeState(StateAfterStop); }
bool CDspWorkerThread::OnRecord() { return ChangeState(StateAfterRecord); }
bool CDspWorkerThread::OnPause() { return ChangeState(StateAfterPause); }
bool CDspWorkerThread::OnPlay() { return ChangeState(StateAfterPlay); }
// A split leaves the recording state as it is and posts nothing.
bool CDspWorkerThread::OnSplit() { return true; }

// Chooses the refresh mode again on each announced update. If the output document turns event
// triggered while the mode is 0, the mode becomes 2 and this update is still posted, since the
// result is always true; later ones wait for a RawUpdate command, which can in turn bring the mode
// back to 0.
bool CDspWorkerThread::OnRawUpdate()
{
    bool eventTriggered = document_.triggerKind == kEventTrigger;
    if (outputDocument_)
    {
        // The layout may be replaced meanwhile: a busy document keeps the mode.
        std::unique_lock lock(document_.mutex, kDocumentWait);
        if (lock)
            eventTriggered = outputDocument_->eventTriggered;
        else
            eventTriggered = refreshMode_ == 2;
    }
    refreshMode_ = eventTriggered ? 2 : 0;
    return true;
}

} // namespace Kve
