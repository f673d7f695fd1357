#include "programs/display/engine/CDspWorkerThread.h"
#include "programs/display/engine/COrduneDoc.h"

#include "programs/display/engine/BlockRecords.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <chrono>
#include <cstring>

namespace Kve
{

namespace
{

constexpr int kCommandWaitMs = 5;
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
    RecordingStateBlock = 18,
};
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
    explicit BufferLock(CIpcBlockBuffer* buffer) : buffer_(buffer && buffer->Lock() ? buffer : nullptr) {}
    ~BufferLock()
    {
        if (buffer_)
            buffer_->Unlock();
    }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
    explicit operator bool() const { return buffer_ != nullptr; }

private:
    CIpcBlockBuffer* buffer_;
};

std::string ReadName(CIpcBlockBuffer& buffer, int item)
{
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

bool CDspWorkerThread::RunOnce()
{
    if (link_.ExitRequested())
        return false;
    const int command = link_.GetCommand(kCommandWaitMs);
    if (command == static_cast<int>(WorkerCommand::Exit))
        return false;
    HandleCommand(command);
    if (!initialised_ || !link_.ReadDataSet())
        return true;
    if (refreshMode_ == 0 && OnRawUpdate())
        link_.Post(5);
    link_.ResetReadData();
    return true;
}

bool CDspWorkerThread::HandleCommand(int code)
{
    const bool live = initialised_;
    auto postIf = [this](bool condition, int message) {
        if (condition)
            link_.Post(message);
    };
    switch (static_cast<WorkerCommand>(code))
    {
    case WorkerCommand::Init:
        initialised_ = OnInit();
        if (initialised_)
        {
            OnSettings();
            OnDataUpdate();
            link_.Post(1);
        }
        break;
    case WorkerCommand::Play: OnPlay(); postIf(live, 11); break;
    case WorkerCommand::Reset: postIf(live, 4); break;
    case WorkerCommand::Settings:
        if (live)
        {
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
            for (int item = 1; item <= static_cast<int>(document_.bufferNames.size()); ++item)
                document_.bufferNames[static_cast<std::size_t>(item - 1)] = ReadName(*settings, item);
            fixBuffer_ = link_.OpenBuffer(document_.bufferNames[FixGenerationName - 1]);
            lineOffsetBuffer_ = link_.OpenBuffer(document_.bufferNames[LineOffsetName - 1]);
            multibeamBuffer_ = link_.OpenBuffer(document_.bufferNames[MultibeamName - 1]);
            heightAidingBuffer_ = link_.OpenBuffer(document_.bufferNames[HeightAidingName - 1]);
            if (!posFilterBuffer_)
            {
                adjustmentBuffer_ = link_.OpenBuffer(document_.bufferNames[AdjustmentName - 1]);
                posFilterBuffer_ = link_.OpenBuffer(document_.bufferNames[PosFilterName - 1]);
            }
            if (outputDocument_)
                outputDocument_->OpenFiredEvents(kFiredEventsBuffer);
            if (outputDocument_)
                outputDocument_->SetIpcBuffers({adjustmentBuffer_.get(), posFilterBuffer_.get(), fixBuffer_.get(),
                                                lineOffsetBuffer_.get(), multibeamBuffer_.get(),
                                                heightAidingBuffer_.get()});
        }
        ReadBlockRecord(*settings, DriverBlock, 1, document_.driverRecord.data(), document_.driverRecord.size());
        if (outputDocument_)
            outputDocument_->LoadInitDefinitions(*settings);
        result = true;
    }
    triggerBuffer_ = link_.OpenBuffer(kTriggerBuffer);
    return result;
}

bool CDspWorkerThread::OnSettings()
{
    std::unique_lock lock(document_.mutex, kDocumentWait);
    CIpcBlockBuffer* settings = link_.SettingsBuffer();
    if (!lock)
        return false;
    BufferLock settingsLock{settings};
    if (!settingsLock)
        return false;
    std::int32_t state = 0;
    if (ReadBlockRecord(*settings, RecordingStateBlock, 1, &state, sizeof state))
    {
        document_.recordingState = state;
        if (state >= 0 && state <= 5)
            document_.realTime = IsRealTimeState(state);
    }
    ReadBlockRecord(*settings, Block14, 1, document_.block14.data(), document_.block14.size());
    if (outputDocument_)
        outputDocument_->LoadSettingsDefinitions(*settings);
    return true;
}

bool CDspWorkerThread::OnDataUpdate()
{
    if (!document_.viewReady)
        return false;
    CIpcBlockBuffer* buffer = lineOffsetBuffer_.get();
    BufferLock bufferLock{buffer};
    if (!bufferLock || !buffer->HasBlocks())
        return false;
    std::lock_guard lock(document_.mutex);
    bool changed = false;
    ReadBlockRecord(*buffer, 1, 1, document_.lineOffset.data(), document_.lineOffset.size());
    auto mergeLine = [&](int block, int item, LineRecord& slot) {
        LineRecord line{};
        if (!ReadBlockRecord(*buffer, block, item, line.data(), line.size()))
            return;
        if (line != slot)
        {
            slot = line;
            changed = true;
        }
    };
    mergeLine(2, 1, document_.lines[0]);
    std::int32_t sequence = 0;
    ReadBlockRecord(*buffer, 6, 1, &sequence, sizeof sequence);
    if (sequence != document_.sequenceValue)
    {
        document_.sequence552 = {};
        document_.sequence464 = {};
        document_.sequence64 = {};
        document_.sequenceValue = sequence;
    }
    if (sequence != 0)
    {
        ReadBlockRecord(*buffer, 3, 1, document_.sequence552.data(), document_.sequence552.size());
        ReadBlockRecord(*buffer, 4, 1, document_.sequence464.data(), document_.sequence464.size());
        ReadBlockRecord(*buffer, 5, 1, document_.sequence64.data(), document_.sequence64.size());
    }
    if (BlockRecordCount(*buffer, 8) == kLineSlots)
        for (int slot = 1; slot < kLineSlots; ++slot)
            mergeLine(8, slot + 1, document_.lines[static_cast<std::size_t>(slot)]);
    if (outputDocument_)
        outputDocument_->ReadFiredEvents();
    if (triggerBuffer_)
        if (BufferLock triggerLock{triggerBuffer_.get()}; triggerLock && BlockRecordCount(*triggerBuffer_, 2) == 1)
            ReadBlockRecord(*triggerBuffer_, 2, 1, &document_.triggerTime, sizeof document_.triggerTime);
    (void)changed;
    return true;
}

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
    return ReadBlockRecord(*buffer, 1, 1, fix.data(), fix.size());
}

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
bool CDspWorkerThread::OnSplit() { return true; }

bool CDspWorkerThread::OnRawUpdate()
{
    refreshMode_ = document_.triggerKind == kEventTrigger ? 2 : 0;
    return true;
}

} // namespace Kve
