/*
 * Runs the logger as a loop in which each pass polls for a command, takes the time and triggers
 * the helper. The helper calls back into EncodeData, which picks the due outputs, has
 * ComposeFileName open the right file and appends the text. Nothing is written before the first
 * successful settings command, which binds the helper to the outputs and loads the layouts. The
 * folder watch only sets an event; the reload happens inside Cycle, so the output list is not
 * changed from the watch's callback.
 */
#include "programs/logger/CDrvVastel.h"

#include "core/AnsiText.h"
#include "core/Klog.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutText.h"
#include "online/CRynexEncode.h"
#include "online/LayoutWarnings.h"
#include "programs/drivers/DriverClock.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace Kve::Logger
{

using namespace Kve::Drivers;

namespace
{
// (names on disk are UTF-8; the file name is built in the layout's 8-bit
// text and reaches the disk converted once)
std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 can be in a plain char.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

CKVETime ClockNow(bool utc)
{
    const SYSTEMTIME t = utc ? Kve::SystemTimeNowUtc() : Kve::SystemTimeNowLocal();
    return TimeOfSystemTime(t);
}
} // namespace

CDrvVastel::CDrvVastel(const std::string& prefix, const std::string& folder)
    : CDrvLinkBase(prefix), helper(this, link.get(), true), layoutFolder(folder)
{
    cycleUiEvent = std::make_unique<CIpcEvent>(CycleUiEventName());
    helper.SetModeCallback([this](GenericHelper::Mode mode) { EncodeData(mode); });
    // Keeps EncodeData from writing until OnCmdSettings has finished its first setup.
    helper.initialised = false;
}

CDrvVastel::~CDrvVastel()
{
    // The watch stops first because its callback uses a bare pointer to the event that
    // cycleUiEvent owns.
    KillFileChangeThread();
    files.CloseAll();
    outputs.RemoveAll();
}

// The pointers lead into the current outputs and are void once LoadOutputs clears the list, so
// callers ask anew each time instead of keeping the result.
std::vector<const CQOutput*> CDrvVastel::OutputSettings() const
{
    std::vector<const CQOutput*> settings;
    for (int i = 0; i < outputs.GetSize(); ++i) settings.push_back(&outputs.GetAt(i)->Layout.header.output);
    return settings;
}

bool CDrvVastel::RunPass()
{
    if (PollCommand(kCommandWaitMs)) return true;
    GetPpsTime();
    now = Kve::SystemTimeNowUtc();
    Cycle(false);
    return false;
}

void CDrvVastel::Run(const std::atomic<bool>* stop)
{
    // Without a stop flag only the exit command ends the loop. In that case RunPass returns true
    // and OnCmdExit is not called again here.
    while (!(stop && stop->load()))
        if (RunPass()) return;
    // A signal ends the run as the exit command does.
    OnCmdExit();
}

// With uiOnly set, only a pending folder change is handled, as after init and reset; no output is
// triggered.
void CDrvVastel::Cycle(bool uiOnly)
{
    if (cycleUiEvent->m_hEvent && cycleUiEvent->m_hEvent->IsSet())
    {
        OnCmdUI();
        cycleUiEvent->m_hEvent->Reset();
    }
    if (uiOnly) return;
    const bool due = IsUpdateDue(now, lastDue, Interval(), helper.wholeSecondInterval);
    damageGuard.Run([&] {
        // The helper is triggered on each full pass, and the mode alone tells whether the interval
        // has elapsed. Event outputs therefore need not wait for the interval.
        helper.Trigger(due ? GenericHelper::ModeUpdate : GenericHelper::ModeEvent);
        helper.OnCycle();
    });
    // Text held back by a reader's lock goes as soon as the lock does,
    // not only with the file's next text.
    files.FlushHeldBack();
}

bool CDrvVastel::OnCmdInit()
{
    const bool ok = CDrvLinkBase::OnCmdInit();
    Cycle(true);
    return ok;
}

bool CDrvVastel::OnCmdReset()
{
    now = Kve::SystemTimeNowUtc();
    // The interval is counted afresh from the reset.
    lastDue = now;
    Cycle(true);
    return true;
}

void CDrvVastel::OnCmdExit()
{
    KillFileChangeThread();
    // The exit goes on past a damaged buffer.
    damageGuard.Run([&] { helper.OnExit(); });
    CDrvLinkBase::OnCmdExit();
    // The files close last, after the helper and the base class have finished their own exit
    // steps.
    files.CloseAll(kExitLockWait);
}

bool CDrvVastel::OnCmdStop()
{
    // When the helper refuses the stop, the files stay open.
    if (!helper.OnStop()) return false;
    CloseUnneededFiles();
    return true;
}

void CDrvVastel::CloseUnneededFiles()
{
    files.CloseUnneededFiles(OutputSettings(), helper.recordingState, helper.asciiLoggingState);
}

// The first successful call does the whole setup, later ones only refresh units and items. If the
// helper fails the first time, initialised stays false and the next settings command starts over,
// definitions included.
bool CDrvVastel::OnCmdSettings()
{
    const bool first = !helper.initialised;
    if (first) helper.LoadDefinitions();
    if (!helper.OnCmdSettings()) return false;
    if (first)
    {
        binding_.Bind(helper, outputs);
        // The interval lives in our copy of the driver record.
        const double interval = ClampLoggerInterval(Interval());
        const float stored = static_cast<float>(interval);
        // The clamped value is written back before LoadOutputs runs, because that quotes
        // Interval() in the time trigger note.
        std::memcpy(driverRecord.data() + 40, &stored, sizeof stored);
        helper.wholeSecondInterval = IsWholeSecond(interval);
        LoadOutputs();
        CreateFileChangeThread();
        helper.initialised = true;
        return true;
    }
    // The settings keep the survey's unit current: factors for it.
    outputs.RefreshUnitFactors();
    bool dredgeTexts = false;
    for (int i = 0; i < outputs.GetSize(); ++i)
        dredgeTexts = dredgeTexts || (outputs.GetAt(i)->EvalFlags & CRynexEncode::EvalDredgeTexts) != 0;
    // Items are resolved again only if the observation definitions changed or at least one output
    // uses dredge texts.
    if (helper.obsDefsChanged || dredgeTexts) outputs.ResolveItems();
    return true;
}

// Reads the layouts in two steps: each file is first loaded on its own to collect warnings and
// drop disabled or unfit ones, then ReloadLayouts fills the outputs, which so far hold just a
// path.
void CDrvVastel::LoadOutputs()
{
    std::vector<std::string> paths;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(layoutFolder, error))
        if (entry.is_regular_file(error) && Lower(entry.path().extension().string()) == ".xml")
            paths.push_back(entry.path().string());
    // Directory order is unspecified; sorting without regard to case gives the outputs a
    // repeatable order.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    outputs.RemoveAll();
    // The logger writes a time-triggered output at its own interval.
    outputs.TimeTriggerNote = FormatText("a record every %g s, the logger's interval", Interval());
    std::vector<std::string> warnings;
    for (const std::string& path : paths)
    {
        CRynexXml layout;
        layout.SetTimeTriggerNote(outputs.TimeTriggerNote);
        const bool loaded = layout.Load(path, LayoutKindLogFile);
        // A layout of another kind is no business of the logger's; one of
        // no kind may be meant for it.
        if (layout.header.kind == LayoutKindLogFile || layout.header.kind == LayoutKindNone)
            warnings.insert(warnings.end(), layout.GetLoadWarnings().begin(), layout.GetLoadWarnings().end());
        if (!loaded || !layout.header.output.IsEnabled()) continue;
        outputs.AddEncode()->Layout.header.filePath = path;
    }
    Kve::Online::TellLayoutWarnings(warnings);
    outputs.ReloadLayouts(LayoutKindLogFile);
    outputs.ValidateItemSystems();
    outputs.ResolveItems();
    bool rawUsed = false;
    for (int i = 0; i < outputs.GetSize(); ++i)
        rawUsed = rawUsed || (outputs.GetAt(i)->EvalFlags & CRynexEncode::EvalUsblSlot) != 0;
    // Assigned on each load, so the request also ends when the last output that needed it is gone.
    helper.obsReloadWanted = rawUsed;
    helper.modeMask = ModeMaskOf(outputs);
    Klog::Write(Klog::Info, "--- %d outputs loaded from %s", outputs.GetSize(), layoutFolder.c_str());
}

bool CDrvVastel::OnCmdUI()
{
    Klog::Write(Klog::Info, "--- File change notified in monitored folder!");
    KillFileChangeThread();
    // Let the editor finish writing the layout before it is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    LoadOutputs();
    // This follows the reload because the files are judged against the new outputs.
    CloseUnneededFiles();
    CreateFileChangeThread();
    return true;
}

void CDrvVastel::CreateFileChangeThread()
{
    if (watch_.IsRunning()) return;
    CIpcEvent* event = cycleUiEvent.get();
    if (!watch_.Start(layoutFolder, [event] {
            if (event->m_hEvent) event->m_hEvent->Set();
        }))
        Klog::Write(Klog::Warning, "--- Cannot monitor folder %s: layouts are not reloaded on changes",
                    layoutFolder.c_str());
}

void CDrvVastel::KillFileChangeThread() { watch_.Stop(); }

void CDrvVastel::SetAsciiLoggingActive(bool active)
{
    // Switching off sets state 2 at once. Switching on only records the flag; state 1 comes from a
    // start event in EncodeData.
    if (active == loggingActive) return;
    if (!active) helper.asciiLoggingState = 2;
    loggingActive = active;
}

std::string CDrvVastel::ComposeFileName(CRynexEncode& output)
{
    CQOutput& settings = output.Layout.header.output;
    std::string triggerText;
    switch (settings.triggerKind)
    {
    case 0: triggerText = "Time"; break;
    case 1: triggerText = "Fix"; break;
    case 4: triggerText = "Event"; break;
    default:
    {
        const std::int32_t id = settings.systemIds.empty() ? 0 : settings.systemIds[0];
        const sSysDef* system = helper.systems.FindSystem(id);
        // The name may fill its array without a terminating zero, so the length is bounded by the
        // array.
        triggerText = system ? std::string(system->szName, strnlen(system->szName, sizeof system->szName))
                             : "Trigger System Unknown";
    }
    }
    // Kept from before the name is built, to tell below whether the output has moved to another
    // file.
    const std::string previous = settings.outputPath;
    const bool utc = (settings.outputFlags & CQOutput::FlagUtcFileTime) != 0;
    const bool keepTime = (settings.outputFlags & CQOutput::FlagStaticFileName) != 0;
    CKVETime time = ClockNow(utc);
    if (keepTime)
    {
        if (settings.staticFileTime.IsValid()) time = settings.staticFileTime;
        else settings.staticFileTime = time;
    }
    std::string mainLine;
    // The line's text starts at byte 260 of its record and is read no further than the record's
    // end: a record of 300 bytes gives at most 40. A shorter record leaves the text empty.
    if (!helper.lines[0].empty() && helper.lines[0].size() > 260)
        mainLine = std::string(reinterpret_cast<const char*>(helper.lines[0].data() + 260),
                               strnlen(reinterpret_cast<const char*>(helper.lines[0].data() + 260),
                                       helper.lines[0].size() - 260));
    auto build = [&](const CKVETime& at) {
        // (built as the disk names it: the line, the system and the job
        // number are 8-bit texts)
        return settings.BuildFileName(at, sessionTexts[3], Stem(sessionTexts[1]), Kve::AnsiToUtf8(mainLine),
                                      Stem(output.Layout.header.filePath), Kve::AnsiToUtf8(triggerText),
                                      helper.metaData.sequenceNumber, helper.metaData.uniqueCounter,
                                      Kve::AnsiToUtf8(helper.jobNumber));
    };
    std::string name = build(time);
    std::error_code error;
    // A kept time holds only while its file exists. If the file named for 10:00 has been moved
    // away by 11:30, the next record starts a file named for 11:30, and that time is kept from
    // then on.
    if (keepTime && !name.empty() && !fs::exists(name, error))
    {
        time = ClockNow(utc);
        settings.staticFileTime = time;
        name = build(time);
    }
    // A header is due only when a file was opened under a new path; a change of case alone does
    // not count, and headerMode 0 means no header.
    if (files.OpenLogFile(settings, OutputSettings(), helper.recordingState, helper.asciiLoggingState) &&
        Lower(settings.outputPath) != Lower(previous))
        settings.headerPending = settings.headerMode != 0;
    return settings.outputPath;
}

bool CDrvVastel::EncodeData(std::int32_t mode)
{
    if (!helper.initialised) return false;
    bool closeFiles = false;
    if (helper.stateCode == GenericHelper::StateEvents && helper.firedEvents && !helper.firedEvents->empty())
    {
        const std::int32_t before = helper.asciiLoggingState;
        // Only the last of the fired events decides the logging state, and an id in both sets
        // counts as a start.
        const std::int32_t id = helper.firedEvents->back().GetEventId();
        if (helper.startEventIds.count(id)) helper.asciiLoggingState = 1;
        else if (helper.stopEventIds.count(id)) helper.asciiLoggingState = 2;
        // If the event leaves the state alone, the files close when loggingActive has dropped
        // since the last event handled here. Example: logging was on at that event,
        // SetAsciiLoggingActive(false) then set state 2, and a neutral event now finds 2 before
        // and after, so closeFiles becomes true. If the event changes the state, only the step
        // from 1 to 2 closes them.
        if (helper.asciiLoggingState == before)
            closeFiles = loggingActive != lastLoggingActive && !loggingActive;
        else
            closeFiles = before == 1 && helper.asciiLoggingState == 2;
        lastLoggingActive = loggingActive;
        Klog::Write(Klog::Debug, "--- CDrvVastel::EncodeData() Event Id %d, ASCIILogging %d", id,
                    helper.asciiLoggingState);
    }
    binding_.RefreshFix(helper);
    bool written = false;
    CKVETime referenceTime;
    for (int i = 0; i < outputs.GetSize(); ++i)
    {
        CRynexEncode& output = *outputs.GetAt(i);
        const std::int32_t flags = output.Layout.header.output.outputFlags;
        if ((flags & CQOutput::FlagActiveRecording) && (!helper.recording || helper.paused)) continue;
        // closeFiles lets these outputs through once more, so the stopping event itself can still
        // be recorded.
        if ((flags & CQOutput::FlagActiveEventing) && !closeFiles && helper.asciiLoggingState != 1) continue;
        if (!IsOutputDue(helper, outputs, i, mode, ppsTime, referenceTime)) continue;
        outputs.EvaluateOutput(i, referenceTime);
        // The name is composed before the text is fetched, because opening a new file may set
        // headerPending.
        const std::string name = ComposeFileName(output);
        CLogFile* file = files.Find(name);
        // Without an open file the record is skipped and headerPending stays as it is, so the
        // header is left for the first text that gets written.
        if (!file) continue;
        const std::string text = output.GetOutputText();
        // The header goes once at the start of each file.
        output.Layout.header.output.headerPending = 0;
        file->Write(text);
        Klog::Write(Klog::Debug, "%s", text.substr(0, 256).c_str());
        written = true;
    }
    // Closing waits until the loop is done, so the last records still find their files open.
    if (closeFiles) CloseUnneededFiles();
    return written;
}

} // namespace Kve::Logger
