/*
 * Follows the controller's shared buffers for a driver and reports changes through modeCallback.
 * CreateIPCSettingsBuffers has to come first, since Trigger does nothing without the line offset
 * buffer. Most command handlers update their own state and then call StartStateCycle, which sets
 * stateCode and runs Trigger; that refreshes fired events and line data, calls back and clears the
 * code. OnCycle polls until the first usable line appears, after which line data is refreshed by
 * Trigger alone. Buffer locks are held in short scopes that end before a callback runs.
 */
#include "online/GenericHelper.h"

#include "online/DriverTrace.h"

#include "core/CArchive.h"
#include "core/TimeTexts.h"
#include "online/EventTemplate.h"
#include "online/CChildProcess.h"
#include "online/ControllerItems.h"
#include "online/SessionBuffers.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <strings.h>

namespace
{

constexpr std::size_t kSequenceRecordSizes[3] = {552, 464, 64}; // blocks 3, 4, 5

// The name text of item 1 of a settings block; empty when there is none.
std::string ReadNameItem(CIpcBlockBuffer& settings, int block)
{
    if (block > ControllerBlockCount(settings) || settings.GetItemCount(block) < 1)
        return {};
    // One byte more than is read, so the last zero always ends the text.
    std::vector<char> text(260, '\0');
    ReadControllerItem(settings, block, 1, text.data(), text.size() - 1);
    return std::string(text.data());
}

// An empty name gives null, which the other methods take to mean that the buffer is not available.
std::unique_ptr<CIpcBlockBuffer> OpenByName(const std::string& prefix, const std::string& name)
{
    if (name.empty())
        return nullptr;
    return std::make_unique<CIpcBlockBuffer>(prefix + name, 0);
}

std::int32_t Int32At(const std::uint8_t* record, std::size_t offset)
{
    // Copied bytewise because a field in a raw record need not be aligned. The caller must keep
    // offset + 4 within the record.
    std::int32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Holds a buffer's lock for one scope.
class BufferLock
{
public:
    // Taking the lock can fail, so users must test Locked() before reading; the destructor unlocks
    // only what was obtained.
    explicit BufferLock(CIpcBlockBuffer& buffer) : buffer_(buffer), locked_(buffer.Lock()) {}
    ~BufferLock()
    {
        if (locked_)
            buffer_.Unlock();
    }
    bool Locked() const { return locked_; }

private:
    CIpcBlockBuffer& buffer_;
    bool locked_;
};

} // namespace

GenericHelper::GenericHelper(IDriverBase* driverBase, CChildProcess* controllerLink, bool asciiLogging)
    : driver(driverBase), link(controllerLink), asciiLoggingEnabled(asciiLogging),
      lineOffsetRecord(kLineOffsetRecordSize, 0)
{
    // The records get their full size here because later reads and comparisons use them as
    // fixed-size targets.
    for (auto& line : lines)
        line.assign(kLineRecordSize, 0);
    for (int k = 0; k < 3; ++k)
        sequenceRecords[static_cast<std::size_t>(k)].assign(kSequenceRecordSizes[k], 0);
    // A line kind of 2 until the first read: no first-line event from zeros.
    const std::int32_t kind = 2;
    std::memcpy(lineOffsetRecord.data() + 36, &kind, sizeof kind);
    velocityProfile = std::make_unique<Kve::Svp::CVelocityProfile>();
}

GenericHelper::~GenericHelper() = default;

void GenericHelper::CreateIPCSettingsBuffers(CIpcBlockBuffer& settings)
{
    // An open fix buffer marks the setup as done. While it is null, a further call goes through
    // all the steps again.
    if (fixGenBuffer)
        return;
    {
        // One lock covers all the names, so they come from the same state of the settings. It is
        // released before the event settings are locked.
        BufferLock lock(settings);
        if (!lock.Locked())
            return;
        fixGenBuffer = OpenByName(namePrefix, ReadNameItem(settings, 11));
        adjustmentBuffer = OpenByName(namePrefix, ReadNameItem(settings, 7));
        posFilterBuffer = OpenByName(namePrefix, ReadNameItem(settings, 6));
        lineOffsetBuffer = OpenByName(namePrefix, ReadNameItem(settings, 14));
        multibeamerBuffer = OpenByName(namePrefix, ReadNameItem(settings, 17));
        heightAidingBuffer = OpenByName(namePrefix, ReadNameItem(settings, 29));
    }
    const auto opened = [](const std::unique_ptr<CIpcBlockBuffer>& buffer) { return buffer ? "" : "NOT for "; };
    DriverTrace("OnCmdSettings() - CreateIPCSettingsBuffers()\n");
    DriverTrace("\tIPCBuffer Created for\n");
    DriverTrace("\t%sFIXGEN, %sADJUSTMENT, %sPOSFILTER, %sLINE_OFFSET, %sHEIGHTAIDING, %sMULTIBEAMER\n",
                opened(fixGenBuffer), opened(adjustmentBuffer), opened(posFilterBuffer), opened(lineOffsetBuffer),
                opened(heightAidingBuffer), opened(multibeamerBuffer));
    {
        CIpcBlockBuffer eventSettings(namePrefix + "QEvtSettings", 0);
        ReadEventDefinitions(eventSettings);
    }
    firedEventsReaderOpen = firedEventsReader.Open(namePrefix + "QEvt_Fired_Events");
    // The list exists only when the reader opened; ReadEventing checks for both.
    if (firedEventsReaderOpen)
        firedEvents = std::make_unique<std::vector<Kve::Event::CFiredEvent>>();
    // Depends on ReadEventDefinitions having run above, since that fills startEventIds. Without a
    // start event there is no logging event to watch.
    if (asciiLoggingEnabled && !startEventIds.empty() && !loggingEvent)
        loggingEvent = std::make_unique<CIpcEvent>(namePrefix + "ASCII_LOGGING_ACTIVE");
}

// Collects the ids of start and stop templates from the definitions. Ids are only added here,
// never removed.
void GenericHelper::ReadEventDefinitions(CIpcBlockBuffer& eventSettings)
{
    BufferLock lock(eventSettings);
    if (!lock.Locked())
        return;
    const int blocks = ControllerBlockCount(eventSettings);
    std::vector<std::uint8_t> header(544, 0);
    if (blocks < 1 || !ReadControllerItem(eventSettings, 1, 1, header.data(), header.size()))
        return;
    std::uint16_t present = 0;
    std::int32_t count = 0;
    std::memcpy(&present, header.data() + 268, sizeof present);
    std::memcpy(&count, header.data() + 260, sizeof count);
    if (present == 0 || count <= 0)
        return;
    // Definition k ends in block 5 + 4k: never look past the last block.
    const std::int32_t held = blocks >= 5 ? (blocks - 5) / 4 + 1 : 0;
    // With 13 blocks, (13 - 5) / 4 + 1 = 3 definitions are held, ending in blocks 5, 9 and 13.
    // With 12 blocks it is 2, as the third is incomplete.
    if (count > held)
    {
        std::cerr << "QEvtSettings: " << count << " event definitions claimed, " << held << " held\n";
        count = held;
    }
    for (std::int32_t k = 0; k < count; ++k)
    {
        Kve::Event::TemplateCollection templates;
        if (!Kve::Event::ReadTemplateBlock(eventSettings, 5 + 4 * k, templates))
        {
            std::cerr << "QEvtSettings: event definition " << k << " unreadable\n";
            // One unreadable definition does not stop the others from being used.
            continue;
        }
        for (const auto& entry : templates.Templates)
        {
            DriverTrace("--- Event ID %d Action %d\n", static_cast<int>(entry.Id.TemplateId), static_cast<int>(entry.Action));
            if (entry.Action == 1)
                startEventIds.insert(entry.Id.TemplateId);
            else if (entry.Action == 2)
                stopEventIds.insert(entry.Id.TemplateId);
        }
    }
}

void GenericHelper::CopyFixSettings(CIpcBlockBuffer& settings)
{
    // Fills only the part of the record from kFixSettingsOffset on. OnFixUpdate writes only the
    // part before it, so neither overwrites the other.
    ReadControllerItem(settings, 32, 1, fixRecord.data() + kFixSettingsOffset, fixRecord.size() - kFixSettingsOffset);
}

// Runs one callback cycle for the given mode, provided that every bit of it is set in modeMask.
void GenericHelper::Trigger(std::int32_t mode)
{
    if (!driver || !driver->IsActive() || !lineOffsetBuffer)
        return;
    const auto wanted = static_cast<std::uint32_t>(mode);
    // With system state enabled, events are read on every trigger, even one whose own mode is not
    // wanted. New events run a nested Trigger from inside ReadEventing, which ends once no new
    // events are left.
    if (modeMask & ModeSystemState)
        ReadEventing();
    // Returning here leaves stateCode as it is, because only a completed cycle clears it.
    if (wanted == 0 || (modeMask & wanted) != wanted)
        return;
    ReadLineInfo();
    // Without the system state bit, the nested Trigger stops at the mask test above and leaves
    // stateCode at StateEvents. The callback below then sees the events together with its own
    // mode.
    if (!(modeMask & ModeSystemState))
        ReadEventing();
    // Only cycles with a state code get a time, taken from the driver's PPS clock.
    if (stateCode != 0)
        stateTime = CKVETime::FromTimeRecord(TimeRecordFromSystemTime(*driver->GetPpsTime()));
    if (modeCallback)
        modeCallback(static_cast<Mode>(mode));
    // Code and time are valid only during the callback, so a handler has to read them there.
    stateCode = 0;
    stateTime = CKVETime();
}

void GenericHelper::ReadEventing()
{
    if (!firedEvents || !firedEventsReaderOpen)
        return;
    // Done before the check for new events, so the driver's logging state is kept current even
    // when nothing was fired.
    if (asciiLoggingEnabled && loggingEvent && loggingEvent->m_hEvent)
        driver->SetAsciiLoggingActive(loggingEvent->m_hEvent->IsSet());
    std::vector<Kve::Event::CFiredEvent> fresh = firedEventsReader.ReadNew();
    if (fresh.empty())
        return;
    *firedEvents = std::move(fresh);
    // The new batch must be in place before the cycle starts, since the callback may look at it.
    // When nothing new arrives, the previous batch stays.
    StartStateCycle(StateEvents);
    DriverTrace("--- CDrvGenericBase::ReadEventing(%d)\n", static_cast<int>(firedEvents->size()));
}

std::int32_t GenericHelper::LineOffsetValue(std::size_t offset) const
{
    return Int32At(lineOffsetRecord.data(), offset);
}

// Brings a stored line up to date and notes whether its identity changed. nameChanged is only ever
// set here, never cleared, so one flag can gather the result of several lines.
void GenericHelper::CompareLine(const std::uint8_t* fresh, std::uint8_t* stored, bool& nameChanged)
{
    if (std::memcmp(fresh, stored, kLineRecordSize) == 0)
        return;
    // The names fill up to 260 bytes and may lack a terminator; the extra zero byte supplies it.
    char freshName[261] = {};
    char storedName[261] = {};
    std::memcpy(freshName, fresh, 260);
    std::memcpy(storedName, stored, 260);
    // A change in either number counts like a new name, while a name that differs only in letter
    // case does not. Other differences are copied without setting the flag.
    if (Int32At(fresh, 456) != Int32At(stored, 456) || Int32At(fresh, 352) != Int32At(stored, 352) ||
        ::strcasecmp(freshName, storedName) != 0)
        nameChanged = true;
    std::memcpy(stored, fresh, kLineRecordSize);
}

// Returns true only if the line record in block 2 could be read; failures of the other blocks do
// not affect the result.
bool GenericHelper::ReadLineInfo()
{
    if (!lineOffsetBuffer)
        return false;
    bool present = false;
    {
        BufferLock lock(*lineOffsetBuffer);
        if (!lock.Locked())
            return false;
        CIpcBlockBuffer& buffer = *lineOffsetBuffer;
        const int blocks = ControllerBlockCount(buffer);
        if (blocks > 0)
        {
            ReadControllerItem(buffer, 1, 1, lineOffsetRecord.data(), lineOffsetRecord.size());
            std::vector<std::uint8_t> fresh(kLineRecordSize);
            if (ReadControllerItem(buffer, 2, 1, fresh.data(), fresh.size()))
            {
                CompareLine(fresh.data(), lines[0].data(), lineNameChanged);
                present = true;
            }
            std::int32_t value = 0;
            // An unreadable sequence value counts as 0, which means no sequence records are read
            // below.
            if (!ReadControllerItem(buffer, 6, 1, &value, sizeof value))
                value = 0;
            // The old records are zeroed on a change, so a block that then fails to read does not
            // leave data of the previous sequence behind.
            if (value != sequence)
            {
                for (auto& record : sequenceRecords)
                    std::fill(record.begin(), record.end(), 0);
                sequence = value;
            }
            if (sequence != 0)
                for (int k = 0; k < 3; ++k)
                    ReadControllerItem(buffer, 3 + k, 1, sequenceRecords[static_cast<std::size_t>(k)].data(),
                                sequenceRecords[static_cast<std::size_t>(k)].size());
            // Starts at 1 because lines[0] comes from block 2. Items count from 1, so lines[1] is
            // item 2 of block 8.
            if (blocks >= 8 && buffer.GetItemCount(8) == kLineRecordCount)
                for (int e = 1; e < kLineRecordCount; ++e)
                    if (ReadControllerItem(buffer, 8, e + 1, fresh.data(), fresh.size()))
                        CompareLine(fresh.data(), lines[static_cast<std::size_t>(e)].data(), lineNameChanged);
        }
    }
    // Session data is left alone until the first line event has gone out. A name change seen
    // before that stays noted in lineNameChanged and is handled on the first pass after it.
    if (!lineEventSent || !present)
        return present;
    bool sessionChanged = false;
    ReadSessionBufferIfChanged(session, &sessionChanged);
    if (sessionChanged || lineNameChanged)
    {
        lineNameChanged = false;
        UpdateLines();
        // The run line is copied, so runLine does not depend on the session's own object, and it
        // is cleared when there is none.
        if (CSurveyLine* run = session.GetRunLine())
            runLine = *run;
        else
            runLine.Clear();
        metaData.sequenceNumber = session.SequenceNr;
        metaData.uniqueCounter = session.UniqueCounter;
        DriverTrace("--- GetSequenceNr=%d, GetUniqueCounter=%d\n", static_cast<int>(metaData.sequenceNumber),
                    static_cast<int>(metaData.uniqueCounter));
    }
    return present;
}

void GenericHelper::OnCycle()
{
    if (lineEventSent || !lineOffsetBuffer || modeMask == 0 || !ReadLineInfo())
        return;
    const std::int32_t count = LineOffsetValue(32);
    const std::int32_t kind = LineOffsetValue(36);
    // The starting kind of 2 fails this test, as does a line count of 0, so the event waits for a
    // real line record.
    if (count > 0 && (kind == 0 || kind == 1 || (kind & 0x10000000) != 0))
    {
        StartStateCycle(StateFirstLine);
        // Set after the cycle, so the ReadLineInfo inside that cycle still skips the session part.
        lineEventSent = true;
    }
}

// The code has to be set before Trigger, which uses it to decide on the time stamp.
void GenericHelper::StartStateCycle(std::int32_t code)
{
    stateCode = code;
    Trigger(ModeSystemState);
}

bool GenericHelper::OnExit()
{
    StartStateCycle(StateExit);
    return true;
}

bool GenericHelper::OnFixUpdate()
{
    if (!fixGenBuffer)
        return false;
    bool read = false;
    {
        BufferLock lock(*fixGenBuffer);
        if (!lock.Locked())
            return false;
        // The fix alone: the fixing settings behind it came with the
        // settings and stay until the next settings command.
        if (ControllerBlockCount(*fixGenBuffer) > 0)
            read = ReadControllerItem(*fixGenBuffer, 1, 1, fixRecord.data(), kFixSettingsOffset);
    }
    // Both cycles run even if the fix could not be read; only a missing buffer or a failed lock
    // prevents them. The lock is already released here.
    Trigger(ModeFix);
    StartStateCycle(StateFixUpdate);
    return read;
}

bool GenericHelper::OnPause()
{
    // A pause still counts as recording, with paused set as well. The three fields are set before
    // the cycle so that the callback sees the new state; OnRecord and OnStop do the same.
    recordingState = 2;
    recording = true;
    paused = true;
    StartStateCycle(StatePause);
    return true;
}

bool GenericHelper::OnRecord()
{
    recordingState = 1;
    recording = true;
    paused = false;
    StartStateCycle(StateRecord);
    return true;
}

bool GenericHelper::OnStop()
{
    recordingState = 0;
    recording = false;
    paused = false;
    StartStateCycle(StateStop);
    return true;
}

// Unlike the other commands it starts no cycle. It rereads the settings texts under the lock and
// leaves the split code for a later trigger to report.
bool GenericHelper::OnSplit()
{
    CIpcBlockBuffer* settings = link ? link->GetSettingsBuffer() : nullptr;
    if (!settings)
        return false;
    {
        BufferLock lock(*settings);
        if (!lock.Locked())
            return false;
        driver->ReadSettingsTexts(*settings);
    }
    // Stays set until the next trigger clears it.
    stateCode = StateSplit;
    return true;
}
