/*
 * Keeps one output list whose first entry carries the display layout and evaluates it against
 * definitions read from settings blocks. The constructor leaves the list unbound; the first
 * LoadSettingsDefinitions binds it to the helper's lists and to the stored buffers. A layout
 * travels from file through LoadLayout and SetLayout to RefreshLayout, which clears the loading
 * flag that makes Evaluate return at once. Evaluate then picks the due outputs by trigger, finds a
 * reference time for each and passes the result to LogToDisk. Replacing outputs or clearing live
 * records happens under the live data's mutex.
 */
#include "programs/display/engine/COrduneDoc.h"

#include "core/AnsiText.h"
#include "core/ISettingsProvider.h"
#include "layout/CRynexItem.h"
#include "layout/ItemCatalogue.h"
#include "online/CRynexEncode.h"
#include "online/SessionBuffers.h"
#include "online/ItemSystems.h"
#include "programs/display/engine/BlockRecords.h"
#include "session/CProjectSettings.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CHdrList.h"
#include "surveydb/VelocityProfileRecords.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/FixedText.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

#include <boost/algorithm/string/predicate.hpp>

namespace Kve
{
namespace
{

/// Catalogue flag of picture items (images and lines).
constexpr std::uint32_t kGraphicItem = 0x8000000;

/// The file's modification time as a loaded layout records it.
std::optional<std::int64_t> FileModificationTime(const std::string& path)
{
    struct stat status{};
    // An empty path and a failed stat both give no value, so callers can tell "no file" from any
    // real time, including 0.
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
    return static_cast<std::int64_t>(status.st_mtime);
}

/// The name without folder and extension (stored paths use either separator).
std::string FileTitle(const std::string& path)
{
    // The folder goes first, so a dot in a folder name cannot be taken for the extension.
    std::string name = FileNamePart(path);
    const auto dot = name.rfind('.');
    // Cuts at the last dot: "line.v2.xml" gives "line.v2", and a name without a dot comes back
    // whole.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

/// The worker reads the output list and writes the live records under the
/// document's mutex (a settings command resolves the items of every output):
/// the GUI thread replaces them under it too. A worker stuck for two seconds
/// does not stop the GUI; the change goes ahead as before.
class WorkerLock
{
public:
    // A std::timed_mutex is not recursive, so a thread that already holds the live mutex must not
    // create a second WorkerLock. RefreshLayout therefore takes none: SetLayout calls it with the
    // lock held.
    explicit WorkerLock(DisplayLiveData& live) : lock_(live.mutex, std::chrono::seconds(2)) {}

private:
    // After a timeout this object does not own the mutex, and its destructor then leaves the mutex
    // alone.
    std::unique_lock<std::timed_mutex> lock_;
};

// The record must hold at least sizeof(SYSTEMTIME) bytes at its start.
CKVETime TimeOfRecord(const std::uint8_t* record)
{
    SYSTEMTIME time{};
    // Copied rather than cast, because a byte buffer need not be aligned for a SYSTEMTIME.
    std::memcpy(&time, record, sizeof time);
    return Drivers::TimeOfSystemTime(time);
}

} // namespace

// Lets the log file map own its streams: erasing or clearing an entry flushes and closes the file.
// unique_ptr does not call a deleter for null, so no check is needed.
void COrduneDoc::FileCloser::operator()(std::FILE* file) const
{
    std::fclose(file);
}

COrduneDoc::COrduneDoc(DisplayLiveData& live) : live_(live), helper_(nullptr, nullptr, false)
{
    // Must exist before the first settings arrive: LoadSettingsDefinitions dereferences it and
    // BindOutputs hands its address to the list.
    helper_.velocityProfile = std::make_unique<Kve::Svp::CVelocityProfile>();
    DeleteContents();
    // DeleteContents leaves the flag set for a load that is to follow; none follows here.
    loading = false;
}

COrduneDoc::~COrduneDoc()
{
    // The watch callback captures this document, so the watch is stopped while the members it uses
    // still exist.
    KillFileChangeThread();
}

// May run more than once. The list receives raw pointers into the helper, so replacing one of
// those objects, as OpenFiredEvents does with the event vector, calls for binding again.
void COrduneDoc::BindOutputs()
{
    binding_.Bind(helper_, outputs_);
    outputs_.velocityProfile = helper_.velocityProfile.get();
    // The display reads the controller's buffers itself, not through the helper.
    outputs_.SetIpcBuffers(buffers_[0], buffers_[1], buffers_[2], buffers_[3], buffers_[4], buffers_[5],
                           helper_.firedEvents.get());
    // From here on SetIpcBuffers and OpenFiredEvents pass their changes straight to the list
    // instead of leaving them for the first binding.
    bound_ = true;
}

bool COrduneDoc::OpenFiredEvents(const std::string& name)
{
    // A repeated call keeps the reader and the event vector that the list may already point to.
    if (helper_.firedEventsReaderOpen) return true;
    helper_.firedEventsReaderOpen = helper_.firedEventsReader.Open(name);
    if (!helper_.firedEventsReaderOpen) return false;
    // Created after a successful open, so that until then the list is given a null event pointer.
    helper_.firedEvents = std::make_unique<std::vector<Kve::Event::CFiredEvent>>();
    if (bound_) BindOutputs();
    return true;
}

bool COrduneDoc::ReadFiredEvents()
{
    if (!helper_.firedEventsReaderOpen || !helper_.firedEvents) return false;
    std::vector<Kve::Event::CFiredEvent> fresh = helper_.firedEventsReader.ReadNew();
    // Without new events the previous ones stay in place. New ones are moved into the existing
    // vector, because the list holds its address.
    if (fresh.empty()) return false;
    *helper_.firedEvents = std::move(fresh);
    return true;
}

void COrduneDoc::SetIpcBuffers(const std::array<CIpcBlockBuffer*, 6>& buffers)
{
    // Stored even before binding; BindOutputs reads them from here.
    buffers_ = buffers;
    if (bound_)
        outputs_.SetIpcBuffers(buffers_[0], buffers_[1], buffers_[2], buffers_[3], buffers_[4], buffers_[5],
                               helper_.firedEvents.get());
}

namespace
{

// Settings blocks of the display's definitions.
constexpr int kHeadersBlock = 3;
constexpr int kSystemsBlock = 4;
constexpr int kObjectsBlock = 5;
constexpr int kNodesBlock = 6;
constexpr int kObservationsBlock = 7;
constexpr int kAnchorsBlock = 13;
constexpr int kEchosoundersBlock = 15;
constexpr int kDredgingBlock = 17;
constexpr int kProfilesBlock = 19;
constexpr int kProfilePointsBlock = 20;
constexpr int kFirstAdjustmentBlock = 21;
// ReadSessionTexts takes item 1 of blocks 8 to 10, but one line name per item from block 11.
constexpr int kDatabasePathBlock = 8;
constexpr int kSecondPathBlock = 9;
constexpr int kThirdTextBlock = 10;
constexpr int kLineNamesBlock = 11;

/// Replaces the list from the block; an absent block leaves it empty.
template <typename List>
void Reload(List& list, CIpcBlockBuffer& settings, int block)
{
    list.RemoveAll();
    if (BlockRecordCount(settings, block) > 0)
        LoadHeldRecords([&] { list.LoadFromIpc(settings, block); });
}

/// The computation set-ups against the helper's observations; an entry
/// whose observation is unknown stays, without one.
void ReloadAdjustments(GenericHelper& helper, CIpcBlockBuffer& settings)
{
    // The set-ups are handed the helper's observation and node lists, so those two must be loaded
    // before this runs.
    helper.adjustments.RemoveAll();
    LoadHeldRecords([&] {
        helper.adjustments.LoadFromIpc(settings, kFirstAdjustmentBlock, &helper.observations, &helper.nodes, true);
    });
}

} // namespace

// Replaces the observations that adjustment set-ups already loaded may point into, so
// LoadSettingsDefinitions has to follow before those set-ups are used again.
void COrduneDoc::LoadInitDefinitions(CIpcBlockBuffer& settings)
{
    Reload(helper_.systems, settings, kSystemsBlock);
    Reload(helper_.nodes, settings, kNodesBlock);
    Reload(helper_.observations, settings, kObservationsBlock);
    Reload(helper_.headers, settings, kHeadersBlock);
}

void COrduneDoc::LoadSettingsDefinitions(CIpcBlockBuffer& settings)
{
    Reload(helper_.echosounders, settings, kEchosoundersBlock);
    Reload(helper_.objects, settings, kObjectsBlock);
    Reload(helper_.anchors, settings, kAnchorsBlock);
    ReloadAdjustments(helper_, settings);
    ReadSessionTexts(settings);
    // Without profile records the previous velocity profile stays, unlike the lists above, which
    // Reload empties. Profiles without points are still built, from an empty point list.
    if (BlockRecordCount(settings, kProfilesBlock) > 0)
    {
        CHdrSubList profiles;
        CHdrSubList points;
        LoadHeldRecords([&] { profiles.LoadFromIpc(settings, kProfilesBlock); });
        if (BlockRecordCount(settings, kProfilePointsBlock) > 0)
            LoadHeldRecords([&] { points.LoadFromIpc(settings, kProfilePointsBlock); });
        BuildVelocityProfile(*helper_.velocityProfile, profiles, points, true);
    }
    // Comes after the loads above, so the list is first bound to filled definitions. Later calls
    // refill the same helper objects and need no new binding.
    if (!bound_) BindOutputs();
    // The settings made the survey's unit current: factors for it.
    outputs_.RefreshUnitFactors();
    // An empty item leaves the earlier dredging set-up as it was.
    const std::vector<std::uint8_t> dredging = ReadBlockItem(settings, kDredgingBlock, 1);
    if (!dredging.empty()) helper_.dredgingSetup.Decode(dredging.data(), dredging.size());
    bool dredgeTexts = false, rawObservations = false;
    for (int i = 0; i < outputs_.GetSize(); ++i)
    {
        dredgeTexts = dredgeTexts || (outputs_.GetAt(i)->EvalFlags & CRynexEncode::EvalDredgeTexts) != 0;
        rawObservations = rawObservations || (outputs_.GetAt(i)->EvalFlags & CRynexEncode::EvalUsblSlot) != 0;
    }
    if (dredgeTexts || (rawObservations && ObservationsChanged(settings))) outputs_.ResolveItems();
}

void COrduneDoc::ReadSessionState(bool* sessionChanged, bool* historyChanged)
{
    CSession& session = helper_.session;
    // The read is conditional, but the copying below runs on each call, so the document's fields
    // match the session whether or not it changed.
    ReadSessionBufferIfChanged(session, sessionChanged);
    // Points at a line the session provides, so it is copied below instead of being kept. A null
    // result and the exception both end in a cleared current line.
    const CSurveyLine* run = nullptr;
    try
    {
        run = session.GetRunLine();
    }
    catch (const std::invalid_argument&)
    {
        // A session without its main and wing lines has no run line.
    }
    if (run)
        currentLine = *run;
    else
        currentLine.Clear();
    helper_.runLine = currentLine;
    sequenceNumber = session.SequenceNr;
    uniqueCounter = session.UniqueCounter;
    helper_.metaData.sequenceNumber = sequenceNumber;
    helper_.metaData.uniqueCounter = uniqueCounter;
    ReadSessionHistoryBufferIfChanged(helper_.history, historyChanged);
}

// More than a test: on a difference it also replaces the helper's observations and reloads the
// set-ups, leaving the resolving of the items to the caller.
bool COrduneDoc::ObservationsChanged(CIpcBlockBuffer& settings)
{
    CObsDefList fresh;
    // An absent block is compared as an empty list.
    if (BlockRecordCount(settings, kObservationsBlock) > 0)
        LoadHeldRecords([&] { fresh.LoadFromIpc(settings, kObservationsBlock); });
    if (fresh.Compare(helper_.observations) == 0) return false;
    helper_.observations = fresh;
    // The set-ups pointed into the list just replaced.
    ReloadAdjustments(helper_, settings);
    return true;
}

void COrduneDoc::ReadSessionTexts(CIpcBlockBuffer& settings)
{
    for (std::string& text : sessionTexts) text.clear();
    lineNames.clear();
    sessionTexts[1] = ReadBlockText(settings, kSecondPathBlock, 1);
    sessionTexts[2] = ReadBlockText(settings, kThirdTextBlock, 1);
    sessionTexts[0] = ReadBlockText(settings, kDatabasePathBlock, 1);
    // The project name is the project folder's last component.
    const CProjectSettings project(1, 0);
    // Trailing separators are stripped, or the last component would be empty: "/jobs/P12/" becomes
    // "/jobs/P12" and yields "P12".
    std::string folder = project.GetProjectFolder();
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    sessionTexts[3] = FileNamePart(folder);
    jobNumber = project.GetJobNumberText();
    // The project folder and job number items show the project the log
    // files are named after.
    helper_.jobNumber = jobNumber;
    // Fetched anew because the local copy has lost its trailing separators.
    helper_.projectFolder = project.GetProjectFolder();
    // A replay reads the project's own database, not the controller's.
    if (!live_.realTime) sessionTexts[0] = project.GetDatabasePath();
    // Items count from 1 and the map's keys from 0, so item 1 is stored under key 0.
    const int lines = BlockRecordCount(settings, kLineNamesBlock);
    for (int item = 1; item <= lines; ++item)
        lineNames[item - 1] = ReadBlockText(settings, kLineNamesBlock, item);
    // The check matters: indexing an empty map would insert a blank line name under key 0.
    if (lines > 0) sessionTexts[5] = lineNames[0];
}

// The list keeps the output; do not hold this pointer across DeleteContents, which empties the
// list.
CRynexEncode* COrduneDoc::DisplayOutput() const
{
    return outputs_.GetSize() > 0 ? outputs_.GetAt(0) : nullptr;
}

COrduneDoc::LoadResult COrduneDoc::LoadLayout(const std::string& path)
{
    if (path.empty()) return LoadResult::Unreadable;
    // Parsed into a separate object, so an unreadable file or a wrong layout kind leaves the
    // document as it stood when the call began.
    auto layout = std::make_unique<CRynexXml>();
    if (!layout->Load(path, LayoutKindNone)) return LoadResult::Unreadable;
    if (layout->header.kind != LayoutKindDisplay)
    {
        if (showWarning) showWarning(kNotDisplayLayout);
        return LoadResult::NotDisplay;
    }
    // Set before SetLayout, which copies the path into the output; later saves and change checks
    // use that copy.
    layout->header.filePath = path;
    SetLayout(*layout);
    AddRecentFile(path);
    UpdateTitle();
    UpdateAllViews(HintFontChanged);
    // A layout is always shown running after it is opened.
    CRynexXml& loaded = *Layout();
    // SetLayout stored a copy, so the flag is changed there and not in the local layout. Marking
    // it modified makes the next save point write the running state to the file.
    CQOutput& settings = loaded.header.output;
    if (!settings.IsEnabled())
    {
        settings.outputFlags |= CQOutput::FlagEnabled;
        loaded.header.modified = 1;
    }
    UpdateTitle();
    return LoadResult::Loaded;
}

void COrduneDoc::SetLayout(const CRynexXml& layout)
{
    UpdateAllViews(HintReset);
    // Read under the lock but reported after it is released, so the callback does not run with the
    // mutex held.
    std::int32_t background = 0;
    {
        WorkerLock lock(live_);
        // Evaluate returns 0 while this is set; RefreshLayout clears it once the items are
        // resolved.
        loading = true;
        CRynexEncode* output = DisplayOutput();
        // The first output is reused when there is one, so loading over a layout does not add a
        // second output.
        if (!output) output = outputs_.AddEncode();
        output->Reset();
        output->Layout.CopyFrom(layout);
        output->Layout.SetDoc(layout.GetDoc());
        output->Layout.header.filePath = layout.header.filePath;
        RefreshLayout();
        background = output->Layout.header.display.backS52;
    }
    if (layoutBackgroundChanged) layoutBackgroundChanged(background);
}

CRynexXml* COrduneDoc::Layout() const
{
    CRynexEncode* output = DisplayOutput();
    return output ? &output->Layout : nullptr;
}

std::string COrduneDoc::FieldValueTexts()
{
    // Keeps the items from being replaced by another thread that takes this mutex while their
    // texts are collected.
    WorkerLock lock(live_);
    std::string texts;
    if (const CRynexEncode* output = DisplayOutput())
        for (const CRynexItem* field : output->Items)
            // A group's template that its copies stand for is not drawn.
            if (!(field->flags & CRynexItem::FlagHidden))
                texts += field->valueText + "\n";
    return texts;
}

bool COrduneDoc::OnNewDocument()
{
    // Has to come before DeleteContents, which removes the output that holds the layout.
    SaveModifiedLayout();
    DeleteContents();
    UpdateTitle();
    UpdateAllViews(HintReset);
    return true;
}

COrduneDoc::LoadResult COrduneDoc::OnOpenDocument(const std::string& path)
{
    // The old contents go before the new file is read. If the load fails, the document stays empty
    // with the loading flag set, so Evaluate does nothing until a layout is set.
    DeleteContents();
    const LoadResult result = LoadLayout(path);
    UpdateTitle();
    return result;
}

void COrduneDoc::AddRecentFile(const std::string& path)
{
    // Removing the path first moves a known file to the front instead of listing it twice: opening
    // C with A, B, C, D listed gives C, A, B, D. Opening E then drops D. The list grows by at most
    // one entry per call, so one pop is enough.
    std::erase(recentFiles_, path);
    recentFiles_.push_front(path);
    if (recentFiles_.size() > kRecentFiles) recentFiles_.pop_back();
}

namespace
{

std::string RecentFileValue(std::size_t index)
{
    // Index 0 becomes "File1", the newest entry.
    return "File" + std::to_string(index + 1);
}

} // namespace

void COrduneDoc::LoadRecentFiles(ISettingsProvider& store)
{
    recentFiles_.clear();
    for (std::size_t i = 0; i < kRecentFiles; ++i)
    {
        std::string path;
        // Gaps close up: with "File2" empty, the path from "File3" becomes the second entry.
        if (store.ReadString(RecentFileValue(i), path) && !path.empty())
            recentFiles_.push_back(path);
    }
}

void COrduneDoc::SaveRecentFiles(ISettingsProvider& store) const
{
    // Entries no longer in the list are emptied, so they do not come back.
    for (std::size_t i = 0; i < kRecentFiles; ++i)
        store.WriteString(RecentFileValue(i), i < recentFiles_.size() ? recentFiles_[i] : std::string());
}

void COrduneDoc::UpdateAllViews(int hint) const
{
    if (updateAllViews) updateAllViews(hint);
}

void COrduneDoc::UpdateTitle() const
{
    if (updateTitle) updateTitle();
}

void COrduneDoc::RefreshLayout()
{
    // Runs before the items are resolved, so that they are resolved with the system ids that
    // passed the check.
    ValidateItemSystems();
    outputs_.ResolveItems();
    if (CRynexEncode* output = DisplayOutput())
    {
        eventTriggered = output->Layout.header.output.triggerKind == kEventTrigger;
        // Shown in the fixed-pitch font; the layout is not marked modified.
        std::string& font = output->Layout.header.display.fontName;
        // While no font list has been set, the layout keeps its own font, as nothing can be said
        // about what is installed.
        if (!fontNames_.empty() && !font.empty() && !IsInstalledFont(font)) font = fixedPitchFont_;
    }
    loading = false;
}

// Shares its name with the free function it runs on the outputs' layouts; the leading :: in the
// call selects that function instead of this member.
void COrduneDoc::ValidateItemSystems()
{
    // Before the controller's definitions arrive every system would count
    // as unknown: the layout keeps its ids until then.
    if (helper_.systems.GetCount() == 0) return;
    // The drivers' check: unknown systems and systems of a type the item
    // cannot read are cleared, layback items take their observations.
    for (int i = 0; i < outputs_.GetSize(); ++i)
        ::ValidateItemSystems(outputs_.GetAt(i)->Layout, helper_.systems, &helper_.observations);
}

void COrduneDoc::SetInstalledFonts(std::vector<std::string> names, const std::string& fallback)
{
    std::sort(names.begin(), names.end());
    // Must be stored before the loop below, because IsInstalledFont searches this member. A layout
    // already loaded keeps its font until RefreshLayout runs again.
    fontNames_ = std::move(names);
    fixedPitchFont_ = fallback;
    for (const char* preferred : {"Consolas", "Monaco", "Lucida Console"})
        if (IsInstalledFont(preferred))
        {
            fixedPitchFont_ = preferred;
            break;
        }
}

bool COrduneDoc::IsInstalledFont(const std::string& name) const
{
    // A linear scan, because the names are sorted with regard to case while this comparison
    // ignores it: "consolas" matches "Consolas".
    return std::any_of(fontNames_.begin(), fontNames_.end(),
                       [&name](const std::string& font) { return boost::iequals(font, name); });
}

// Definitions in the helper, the binding and the recent files survive; what goes is tied to the
// loaded layout or to the records copied in by the worker.
void COrduneDoc::DeleteContents()
{
    WorkerLock lock(live_);
    undo_.Clear();
    currentLine.Clear();
    textSizeDelta = 0;
    eventTriggered = false;
    // Left set on return: the constructor resets it itself, otherwise RefreshLayout does after the
    // next layout is in place.
    loading = true;
    outputs_.RemoveAll();
    live_.block14.fill(0);
    live_.lineOffset.fill(0);
    for (auto& line : live_.lines)
        line.fill(0);
    live_.sequenceValue = 0;
    live_.sequence552.fill(0);
    live_.sequence464.fill(0);
    live_.sequence64.fill(0);
    std::fill(live_.sequenceBlock9.begin(), live_.sequenceBlock9.end(), 0);
    // Clearing this map closes the files. The names per output go with it, since NoteLogFileName
    // relies on both maps agreeing, and a later write failure is reported afresh.
    logFiles_.clear();
    logFileOf_.clear();
    failingLogFiles_.clear();
}

bool COrduneDoc::Close()
{
    if (CRynexEncode* output = DisplayOutput())
    {
        CQOutput& settings = output->Layout.header.output;
        if (!settings.IsEnabled())
        {
            settings.outputFlags |= CQOutput::FlagEnabled;
            // Without this mark SaveModifiedLayout would skip the file and the change would be
            // lost.
            output->Layout.header.modified = 1;
        }
    }
    UpdateTitle();
    return SaveModifiedLayout();
}

bool COrduneDoc::SaveModifiedLayout()
{
    CRynexEncode* output = DisplayOutput();
    // True here means that there was nothing to save, which callers treat like a successful save.
    if (!output || !output->Layout.header.modified) return true;
    // The program's own save must not come back as a change by another program.
    const bool watching = IsWatching();
    KillFileChangeThread();
    CRynexXml& layout = output->Layout;
    const bool saved = layout.Save(layout.header.filePath);
    if (saved)
    {
        layout.header.modified = 0;
        // Records the time of the file just written; otherwise ReloadChangedLayouts would take it
        // for a change and load it again. If the time cannot be read, the old one stays.
        layout.fileTime = FileModificationTime(layout.header.filePath).value_or(layout.fileTime);
    }
    // Restarted after a failed save as well, but not if no watch was running before.
    if (watching) CreateFileChangeThread();
    return saved;
}

// A request takes two paints of the active view: the first moves Requested to Due and returns
// Redraw, the second resets it to None and returns Print. Another view painting meanwhile gets
// Redraw, then None, and leaves the request unchanged.
COrduneDoc::PrintStep COrduneDoc::TakePrintStep(bool activeView)
{
    switch (printRequest)
    {
    case PrintRequest::Requested:
        if (activeView) printRequest = PrintRequest::Due;
        return PrintStep::Redraw;
    case PrintRequest::Due:
        if (!activeView) return PrintStep::None;
        printRequest = PrintRequest::None;
        return PrintStep::Print;
    default: return PrintStep::None;
    }
}

COrduneDoc::EditTarget COrduneDoc::BeginEditLayout(const CRynexItem* item, bool imageFlag)
{
    SaveModifiedLayout();
    const CRynexXml* layout = Layout();
    if (!item || !imageFlag || !layout || (layout->header.readonlyFlags & CRynexHeader::ReadonlyLayout) != 0)
        return EditTarget::LayoutEditor;
    // May be null for an item without view properties; such an item goes to the layout editor.
    const CRynexViewProperty* view = item->property.viewProperty.get();
    if ((GetItemTypeFlags(item->itemId) & kGraphicItem) != 0 && view && view->graphicType == 0)
        return EditTarget::ImageDialog;
    return EditTarget::LayoutEditor;
}

std::string COrduneDoc::EditorTemplateDatabase() const
{
    return live_.realTime ? sessionTexts[0] : sessionTexts[1];
}

bool COrduneDoc::EndEditLayout(const std::string& resultPath)
{
    const CRynexXml* layout = Layout();
    const std::string current = layout ? layout->header.filePath : std::string();
    // An unchanged path, even one differing just in case, loads nothing here. With no layout
    // loaded the current path is empty, so any non-empty result is tried.
    if (resultPath.empty() || boost::iequals(resultPath, current)) return false;
    return LoadLayout(resultPath) == LoadResult::Loaded;
}

void COrduneDoc::CreateFileChangeThread()
{
    // The folder must be set before the call. The callback reads layoutFolderChanged from the
    // watch thread, so that should be assigned beforehand too.
    if (watch_.IsRunning() || layoutFolder.empty()) return;
    watch_.Start(layoutFolder, [this] {
        if (layoutFolderChanged) layoutFolderChanged();
    });
}

void COrduneDoc::KillFileChangeThread()
{
    watch_.Stop();
}

bool COrduneDoc::ReloadChangedLayouts()
{
    for (int i = 0; i < outputs_.GetSize(); ++i)
    {
        const CRynexXml& layout = outputs_.GetAt(i)->Layout;
        // A copy, not a reference: LoadLayout resets the output this string belongs to and still
        // needs the path afterwards.
        const std::string path = layout.header.filePath;
        const std::optional<std::int64_t> time = FileModificationTime(path);
        // Any difference counts, not just a newer time: a file loaded with time 1000 and restored
        // with time 900 is loaded again. A missing file is skipped and its layout stays shown.
        if (!time || *time == layout.fileTime) continue;
        CRynexXml before;
        // Taken before the load, which overwrites the layout in place; it reaches the undo stack
        // if the load succeeds.
        CopyLayoutState(layout, before);
        if (LoadLayout(path) == LoadResult::Loaded) undo_.AddUndo(&before, {});
    }
    return true;
}

// Takes no lock itself: the caller must hold the document's mutex, since this reads the output
// list and the live records.
int COrduneDoc::Evaluate(int kind, const SYSTEMTIME& ppsTime)
{
    if (loading) return 0;
    binding_.RefreshFix(helper_);
    int evaluated = 0;
    for (int i = 0; i < outputs_.GetSize(); ++i)
    {
        CRynexEncode& output = *outputs_.GetAt(i);
        const CQOutput& settings = output.Layout.header.output;
        if (!settings.IsEnabled()) continue;
        // An update divider of 0 is the "Disabled" update rate.
        if (!settings.systemUpdates.empty() && settings.systemUpdates.front() == 0) continue;
        CKVETime reference;
        switch (settings.triggerKind)
        {
        // Serves data passes. Real time uses the time passed in; replay uses the trigger time from
        // the live records.
        case 0:
            if (kind != EvaluateData) continue;
            // Update outputs follow the refresh rate, never a divider.
            reference = live_.realTime ? Drivers::TimeOfSystemTime(ppsTime)
                                       : TimeOfRecord(reinterpret_cast<const std::uint8_t*>(live_.triggerTime.fields));
            break;
        case 1:
            // The kind is tested first, so SkipThisCycle is not consulted on a data pass.
            if (kind != EvaluateFix || output.SkipThisCycle(false)) continue;
            reference = TimeOfRecord(helper_.fixRecord.data());
            break;
        case 2:
            // The event's own time becomes the reference; without an event the output is passed
            // over before SkipThisCycle is asked.
            if (!outputs_.GetEventTime(i, reference) || output.SkipThisCycle(false)) continue;
            break;
        default:
            output.SkipThisCycle(false);
            continue; // no reference time
        }
        if (!reference.IsValid()) continue;
        // An evaluation given up by the guard is neither logged nor counted, and the loop goes on
        // with the next output.
        if (!damageGuard_.Run([&] { outputs_.EvaluateOutput(i, reference); })) continue;
        // The result is not used: a disk error leaves the output counted as evaluated.
        LogToDisk(i, reference);
        ++evaluated;
    }
    return evaluated;
}

std::string COrduneDoc::TriggerText(const CRynexEncode& output) const
{
    const CQOutput& settings = output.Layout.header.output;
    switch (settings.triggerKind)
    {
    case 0: return "Time";
    case 1: return "Fix";
    case 4: return "Event";
    default: break;
    }
    // Remaining trigger kinds are named after their first trigger system. A missing id, or one not
    // among the definitions, falls through to the text below.
    if (!settings.systemIds.empty())
        if (const sSysDef* system = helper_.systems.FindSystem(settings.systemIds.front()))
            return FixedText(system->szName);
    return "Trigger System Unknown";
}

std::string COrduneDoc::LogFileName(CRynexEncode& output, const CKVETime& time) const
{
    // The line text starts 260 bytes into the first line record; the length passed next is what
    // remains of the record, so the two offsets must change together.
    const std::uint8_t* line = live_.lines[0].data() + 260;
    const std::string mainLine = FixedText(reinterpret_cast<const char*>(line), kLineRecordSize - 260);
    // (the name is built as the disk names it: the project and the files
    // as the disk has them, the line, the system and the job number from
    // their 8-bit texts)
    return output.Layout.header.output.BuildFileName(time, sessionTexts[3], FileTitle(sessionTexts[1]),
                                                     AnsiToUtf8(mainLine), FileTitle(output.Layout.header.filePath),
                                                     AnsiToUtf8(TriggerText(output)), sequenceNumber, uniqueCounter,
                                                     AnsiToUtf8(jobNumber));
}

// The map keeps ownership, so callers must not close the result. Outputs with the same name share
// one stream.
std::FILE* COrduneDoc::OpenLogFile(const std::string& name, bool overwrite)
{
    auto found = logFiles_.find(name);
    // An open file is reused, so the overwrite flag matters at opening: "wb" empties the file
    // then, and later cycles write on after the earlier text.
    if (found != logFiles_.end()) return found->second.get();
    // Without the overwrite flag an existing log grows at its end.
    std::FILE* file = std::fopen(name.c_str(), overwrite ? "wb" : "ab");
    if (!file) return nullptr;
    logFiles_.emplace(name, std::unique_ptr<std::FILE, FileCloser>(file));
    return file;
}

void COrduneDoc::NoteLogFileName(int index, const std::string& name)
{
    std::string& current = logFileOf_[index];
    if (current == name) return;
    // The new name is stored before the scan, so this output's own entry no longer counts as a
    // user of the old file.
    const std::string previous = std::exchange(current, name);
    for (const auto& [other, file] : logFileOf_)
        if (file == previous) return;
    // Example: outputs 0 and 1 both write a.log. When 0 moves to b.log, 1 still names a.log and it
    // stays open; when 1 moves too, it is closed here. On an output's first call the previous name
    // is empty and nothing is erased.
    logFiles_.erase(previous);
}

bool COrduneDoc::LogToDisk(int index, const CKVETime& time)
{
    CRynexEncode& output = *outputs_.GetAt(index);
    const CQOutput& settings = output.Layout.header.output;
    // True stands for "no write error", so an output that does not log, or has no file name, also
    // returns it.
    if ((settings.outputFlags & FlagLogToDisk) == 0) return true;
    const std::string name = LogFileName(output, time);
    if (name.empty()) return true;
    // Runs before the open, so a file given up by a name change is closed before its successor is
    // opened.
    NoteLogFileName(index, name);
    std::FILE* file = OpenLogFile(name, (settings.outputFlags & CQOutput::FlagOverwrite) != 0);
    if (!file) return true; // tried again next cycle
    const std::string text = output.GetOutputText();
    // Cleared so that an old error is not reported as the reason; if the failed call sets none,
    // EIO stands in.
    errno = 0;
    // The flush brings buffered write errors out in this cycle, where they can be reported,
    // instead of at a later write or the close.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // A success re-arms the report: failures in cycles 1 to 5 are reported once, and after a good
    // write in cycle 6 a failure in cycle 7 is reported again.
    if (written)
        failingLogFiles_.erase(name);
    else if (failingLogFiles_.insert(name).second && reportLogError)
        reportLogError("Cannot write the log file " + name + ": " + std::strerror(errno ? errno : EIO));
    return written;
}

} // namespace Kve
