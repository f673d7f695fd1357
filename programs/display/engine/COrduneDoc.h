#pragma once
// The display document: the output list whose first output carries the
// display layout, the definitions the evaluation reads (held by the driver
// helper, bound to the list the way the generic-layout drivers bind theirs),
// the layout file's load and save, the window title, the evaluation per
// refresh tick and the log files the layout writes to.

#include "core/CKVETime.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "platform/FolderWatch.h"
#include "platform/SystemTime.h"
#include "geometry/CSurveyLine.h"
#include "programs/display/engine/CRynexUndo.h"
#include "programs/display/engine/DisplayLiveData.h"
#include "programs/drivers/DamagedBufferGuard.h"
#include "programs/drivers/OutputBinding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CIpcBlockBuffer;
class CRynexItem;
class CRynexEncode;

namespace Kve
{

class ISettingsProvider;

class COrduneDoc
{
public:
    enum class LoadResult
    {
        Loaded,
        Unreadable, ///< no path or a file that does not parse: no message
        NotDisplay  ///< "Selected layout is not a display layout"
    };
    /// Evaluation kinds: new data at the refresh tick, or a new fix.
    enum EvaluateKind
    {
        EvaluateData = 0,
        EvaluateFix = 1
    };
    /// The views' update hints (the worker's codes and the document's
    /// redraw requests).
    enum Hint
    {
        HintInitialised = 1,
        HintReset = 4,
        HintNewData = 5,
        HintRedraw = 6,
        HintFix = 7,
        HintSettingsLoaded = 20,
        HintFontChanged = 22,
    };
    /// Output flag bit: the evaluated text is appended to a log file.
    static constexpr std::int32_t FlagLogToDisk = 0x100;

    explicit COrduneDoc(DisplayLiveData& live);
    ~COrduneDoc();
    COrduneDoc(const COrduneDoc&) = delete;
    COrduneDoc& operator=(const COrduneDoc&) = delete;

    /// Hands the list the definitions, buffers and data areas of the helper;
    /// called after the worker has read the controller's settings.
    void BindOutputs();
    /// Hands the list every data area, the display's own ones in place of
    /// the helper's.
    void ShareDataSources(const Drivers::OutputBinding::OwnAreas& own) { binding_.ShareDataSources(helper_, outputs_, own); }
    /// The data areas take what the helper holds now (after a fix or a
    /// session read).
    void RefreshDataSources() { binding_.RefreshFix(helper_); }
    /// The controller buffers the worker opened for the evaluation
    /// (adjustment, position filter, fix generation, line offset, multibeam,
    /// height aiding; any may be null); the list gets them when it is bound.
    void SetIpcBuffers(const std::array<CIpcBlockBuffer*, 6>& buffers);
    /// Opens the reader of the controller's fired events (`name`); the list
    /// reads the fired events only when it opened. False when it did not.
    bool OpenFiredEvents(const std::string& name);
    /// The events fired since the last read replace the list's; false when
    /// none came.
    bool ReadFiredEvents();
    /// At the worker's initialisation: systems, nodes, observations and
    /// headers from the settings buffer (the caller holds its lock).
    void LoadInitDefinitions(CIpcBlockBuffer& settings);
    /// At each settings command: echosounders, objects, anchors, adjustment
    /// set-ups, session texts and the dredging set-up; the first one also
    /// binds the output list to them. The items are resolved again when an
    /// output shows dredging texts, or reads raw observations and the
    /// observation definitions changed.
    void LoadSettingsDefinitions(CIpcBlockBuffer& settings);
    /// The controller's session (sequence number, unique counter and run
    /// line) and session history, each read when its buffer changed; the
    /// flags (either may be null) tell which did.
    void ReadSessionState(bool* sessionChanged = nullptr, bool* historyChanged = nullptr);
    /// Session texts and line names from settings blocks 8 to 11.
    void ReadSessionTexts(CIpcBlockBuffer& settings);

    LoadResult LoadLayout(const std::string& path);
    /// Puts a layout already in memory into the display output (as a load
    /// does, without the file and the recent-file list).
    void SetLayout(const CRynexXml& layout);
    void RefreshLayout();
    /// Empties the document: both undo stacks, outputs, live records copied
    /// into it, the current line, and closes every open log file.
    void DeleteContents();
    /// "New": saves a modified layout, then empties the document.
    bool OnNewDocument();
    /// "Open": empties the document and loads the layout at `path`.
    LoadResult OnOpenDocument(const std::string& path);

    /// The screen's installed font names (sorted here); a layout whose font
    /// is not among them is shown in the fixed-pitch font: the first
    /// installed of "Consolas", "Monaco", "Lucida Console", else `fallback`.
    void SetInstalledFonts(std::vector<std::string> names, const std::string& fallback = "Courier New");
    const std::vector<std::string>& FontNames() const { return fontNames_; }
    const std::string& FixedPitchFontName() const { return fixedPitchFont_; }

    /// The display output's layout; null when no layout is loaded.
    CRynexXml* Layout() const;
    /// The value texts the last evaluation gave the display output's drawn
    /// fields (not the hidden templates of expanded groups), one line each
    /// in field order; empty without an output.
    std::string FieldValueTexts();
    /// The records the worker copies in, with their mutex.
    DisplayLiveData& Live() { return live_; }
    CRynexUndo& UndoStore() { return undo_; }
    /// The last four opened layouts, newest first.
    const std::deque<std::string>& RecentFiles() const { return recentFiles_; }
    void AddRecentFile(const std::string& path);
    /// The recent files kept between runs: "File1" (newest) to "File4" of
    /// the program's "Recent File List"; empty values are no entries.
    void LoadRecentFiles(ISettingsProvider& store);
    void SaveRecentFiles(ISettingsProvider& store) const;
    static constexpr const char* kRecentFileSection = "Recent File List";

    /// Sends a redraw request (hint) to the views: 4 before a layout is
    /// replaced, 22 after (font changed), 6 redraw.
    std::function<void(int hint)> updateAllViews;
    void UpdateAllViews(int hint) const;
    /// The loaded layout's background S-52 colour: the frame's colour key
    /// follows it.
    std::function<void(std::int32_t s52)> layoutBackgroundChanged;
    /// Called whenever the window title may have changed.
    std::function<void()> updateTitle;
    /// Before closing: a display on hold is stored running; then saves.
    bool Close();
    /// Saves the display layout when it is modified; false when the save
    /// failed (it stays modified and is tried again at the next save point).
    bool SaveModifiedLayout();

    /// Starts watching `layoutFolder` (nothing when a watch runs or no folder
    /// is set); each change calls `layoutFolderChanged` on the watch thread.
    void CreateFileChangeThread();
    void KillFileChangeThread();
    bool IsWatching() const { return watch_.IsRunning(); }
    /// Loads each output's layout file again when its modification time
    /// differs from the one it was loaded with; the state before goes onto
    /// the undo stack.
    bool ReloadChangedLayouts();
    /// The display layouts' folder, watched for changes by other programs.
    std::string layoutFolder;
    std::function<void()> layoutFolderChanged;

    /// What editing `item` opens: the image property dialog for an image
    /// item of an unlocked layout when `imageFlag` is set, else the editor.
    enum class EditTarget
    {
        ImageDialog,
        LayoutEditor
    };
    /// Saves a modified layout first (the editor reads the file).
    EditTarget BeginEditLayout(const CRynexItem* item, bool imageFlag);
    /// The editor's template database: the database path in real time, the
    /// second path text in replay.
    std::string EditorTemplateDatabase() const;
    /// After the editor: a different layout file (compared without case)
    /// is loaded; true when it was.
    bool EndEditLayout(const std::string& resultPath);

    /// Evaluates each due output; returns how many were evaluated.
    int Evaluate(int kind, const SYSTEMTIME& ppsTime);
    /// Appends output `index`'s text to its log file when it asks for it.
    /// False on a write error (the file stays open and `reportLogError`
    /// hears of it once until a write to that file succeeds again); an
    /// unopenable file writes nothing this cycle.
    bool LogToDisk(int index, const CKVETime& time);
    /// Told of a log file that cannot be written (the file and the reason).
    /// Called while the evaluation holds the document's mutex: a dialog
    /// must wait until the evaluation is over.
    std::function<void(const std::string& text)> reportLogError;
    std::size_t OpenLogFileCount() const { return logFiles_.size(); }

    CRynexEncode* DisplayOutput() const;
    CRynexOutputList& Outputs() { return outputs_; }
    /// The definition lists, session texts, line and fix records.
    GenericHelper& Definitions() { return helper_; }

    bool eventTriggered = false;
    /// The product's "Advanced User Support" and "Compute Attitude Support"
    /// values, read when the worker has initialised; 0 until then.
    std::int32_t advancedUserSupport = 0;
    std::int32_t computeAttitudeSupport = 0;
    bool loading = false;
    std::int32_t textSizeDelta = 0;
    /// The node of node results that take their node from the display.
    std::int32_t displayNodeId = 40001;

    /// Printing the display: the frame asks for it (Requested), the view's
    /// next paint draws everything anew (Due) and the paint after that prints.
    enum class PrintRequest
    {
        None = 0,
        Requested = 1,
        Due = 2
    };
    PrintRequest printRequest = PrintRequest::None;
    /// What a paint of a view does about a print request.
    enum class PrintStep
    {
        None,
        Redraw, ///< draw the whole view; the print follows on a later paint
        Print   ///< print now (the request is served)
    };
    /// The step of a paint; only the active view moves the request on.
    PrintStep TakePrintStep(bool activeView);
    /// Set while the display is being printed: views are not updated meanwhile.
    bool printing = false;
    /// A colour palette for displays of few colours; none by default. The
    /// frame realises it when it gains the focus or the colours change.
    std::unique_ptr<std::vector<std::uint32_t>> palette;

    /// Shows a warning of a load ("Selected layout is not a display layout").
    std::function<void(const std::string& text)> showWarning;
    static constexpr const char* kNotDisplayLayout = "Selected layout is not a display layout";
    /// Database path, second path, third text, project name, next line
    /// name, first line name.
    std::array<std::string, 6> sessionTexts;
    std::string jobNumber;
    /// The session's line names by their 0-based index (settings block 11).
    std::map<int, std::string> lineNames;
    std::int32_t sequenceNumber = 0;
    std::int32_t uniqueCounter = 0;
    /// The session's run line.
    CSurveyLine currentLine;

private:
    static constexpr std::size_t kRecentFiles = 4;
    void UpdateTitle() const;

    struct FileCloser
    {
        void operator()(std::FILE* file) const;
    };
    bool ObservationsChanged(CIpcBlockBuffer& settings);
    /// Items of a system that is not defined, or of a type the item cannot
    /// read, lose it, and layback items take their system's observations
    /// (not while no system is known at all, so that nothing is lost before
    /// the settings came).
    void ValidateItemSystems();
    bool IsInstalledFont(const std::string& name) const;
    std::string TriggerText(const CRynexEncode& output) const;
    std::string LogFileName(CRynexEncode& output, const CKVETime& time) const;
    std::FILE* OpenLogFile(const std::string& name, bool overwrite);
    /// Output `index` now writes to `name`: a file no output names any more
    /// is closed, so that changing names do not pile up open descriptors.
    void NoteLogFileName(int index, const std::string& name);

    DisplayLiveData& live_;
    GenericHelper helper_;
    CRynexOutputList outputs_;
    CRynexUndo undo_;
    std::deque<std::string> recentFiles_;
    Drivers::OutputBinding binding_;
    // A damaged buffer gives up the output's evaluation, not the program.
    Drivers::DamagedBufferGuard damageGuard_;
    std::map<std::string, std::unique_ptr<std::FILE, FileCloser>> logFiles_;
    std::map<int, std::string> logFileOf_;
    /// Log files whose last write failed and was reported.
    std::set<std::string> failingLogFiles_;
    bool bound_ = false;
    std::array<CIpcBlockBuffer*, 6> buffers_{};
    std::vector<std::string> fontNames_;
    Platform::FolderWatch watch_;
    std::string fixedPitchFont_ = "Courier New";
};

} // namespace Kve
