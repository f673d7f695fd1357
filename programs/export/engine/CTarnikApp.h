#pragma once
// Tarnik, the export program: the one application object that owns the
// program's data (settings, layouts, batches, export list, open outputs,
// the database lists of the batch being worked on) and runs an export from
// its command line.
//
// Exit statuses: 0 finished, 1 finished with a reported error, 2 the
// command line was refused, 3 cancelled.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"
#include "programs/export/engine/CDiaProgress.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/CSpeech.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/HelpPopup.h"
#include "programs/export/engine/OpenOutputs.h"
#include "programs/export/engine/RunDesktop.h"
#include "programs/export/engine/TriggerGeneration.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ResultContainers.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CHeightDefList.h"
#include "surveydb/LineInfo.h"
#include "session/CSurveyLineTransformation.h"
#include "session/CVelocityProfile.h"
#include "surveysession/CSession.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "programs/export/engine/RecordingFingerprint.h"
#include <array>
#include <atomic>

class CProjectSettings;

struct TarnikSettings {
  std::int32_t explore = 0, viewResult = 0, showBatchSummary = 1, showAllColumns = 0, askRepeatExport = 1;
  std::int32_t supportYwd = 1, skipRunInRawData = 1, formatTime = 0, exportNodeId = -1, speech = 0;
  std::string speechOnFinish = "Ready";
  std::string speechOnCancel = "The Export has been Cancelled";
  bool layoutAscending = true, nodesAscending = true;
  std::int32_t layoutColumn = 1, nodesColumn = 1;
  std::int32_t itemAlignment = 0, propAlignment = 0;
};

// In the OGP modes the numbered parts of a split recording share one output
// name: "LineA-00001.db" names its files as "Line.db" would.
std::string OgpNamePath(const std::string& databasePath);

class CTarnikApp {
 public:
  enum Status { StatusFinished = 0, StatusError = 1, StatusRefused = 2, StatusCancelled = 3 };

  CTarnikApp();
  ~CTarnikApp();

  // Why the layout's export folder cannot take the run's files; empty when it can.
  static std::string ExportFolderProblem(const CRynexXml& layout);
  // The layout a run exports for `header`: the one read for the list when
  // no run exported it yet, its file is as it was read and its header has
  // no edits unsaved; else the file read again (which takes what was saved
  // since).
  std::shared_ptr<CRynexXml> LayoutForRun(const std::shared_ptr<CRynexXml>& header);
  // Command-line arguments after the program name; false when they do not
  // name a layout and a database that both load (the reasons are reported).
  bool ReadCommandLine(const std::vector<std::string>& args);
  // Loads every database of the user's database list (`listPath`, or the
  // per-user list when empty) as a batch, sorted by start time and with the
  // continued and excluded marks set; `progress` (when given) gets the
  // position and the range. False when no batch could be loaded.
  using BatchListProgress = std::function<void(int position, int range)>;
  bool AddBatchesFromList(const BatchListProgress& progress, const std::string& listPath = std::string());
  void ReadSettings();
  void WriteSettings();
  // The export run; returns the exit status. A run of the wizard
  // (`showWizard`) ends with its summary: the notice spoken, the list on
  // the clipboard, the window waiting to be closed, the repeat question and
  // the output folder or files opened as the user chose.
  int Run(bool showWizard = false);
  // The user asked to repeat the export (wizard runs only).
  bool RepeatRequested() const { return m_repeat; }
  // The program is asked to end (SIGTERM, not the user): a run in progress
  // stops at its next poll without a question and ends without its summary
  // (no waiting for the window, no repeat question, nothing opened).
  // Lock-free: callable from a signal's handler.
  void RequestEnd() {
    m_endRequested.store(true);
    m_progress.OnEnd();
  }
  bool EndRequested() const { return m_endRequested.load(); }
  // The desktop of an interactive run (borrowed; null: none).
  void SetDesktop(IRunDesktop* desktop) { m_desktop = desktop; }
  void ResetData();
  void ClearDatabaseLists();
  bool CloseOpenOutputs();

  // The desktop of the program's help (borrowed; null: the help shows nothing).
  void SetHelpDesktop(IHelpDesktop* desktop) { m_helpDesktop = desktop; }
  // A text pop-up with its top centre at screen point (x, y): `text`, or
  // the program text `textId` (above 0) with `text` as its argument. False
  // when there is nothing to show or no desktop to show it.
  bool ShowHelpPopup(int x, int y, int textId, const std::string& text);
  // The known issues, over the main window (nothing without one).
  bool ShowKnownIssues();
  // Context help: the help file at topic `data`, else at its default
  // topic; without a help file the program's title over the main window.
  // `command` is the caller's help command; every one shows the topic.
  void WinHelp(std::uint32_t data, std::uint32_t command);
  // The help file: the program folder's "Help" folder, named after the
  // program with the user's language.
  std::string helpFile;

  CDiaProgress& Progress() { return m_progress; }
  // Every message for the user (also printed by the views): the last
  // run's and those since; a run leaves out the run's before.
  void Report(const std::string& text);
  const std::vector<std::string>& Reports() const { return m_reports; }
  // What the run works around (a layout's unknown name or word, a missing
  // CRS file): listed once each, also printed by the views; alone it does
  // not fail the run.
  void Warn(const std::string& text);
  const std::vector<std::string>& Warnings() const { return m_warnings; }
  // The files the last run wrote.
  const std::vector<std::string>& WrittenFiles() const { return m_written; }
  const std::string& LastOutputPath() const { return m_lastOutputPath; }
  // The line records and survey lines of the batch loaded last.
  const std::array<sLineInfo, 10>& LineRecords() const { return m_lineRecords; }
  const std::vector<CSurveyLine>& SurveyLines() const { return m_surveyLines; }
  // The stop question; on the command line a stop request is answered OK.
  void SetStopQuestion(StopQuestion question, void* context) {
    m_stop = question;
    m_stopContext = context;
  }

  std::int32_t ogpMode = 0;
  TarnikSettings settings;
  // Notices at the end of a wizard run (a command-line run speaks none).
  CSpeech speech;
  std::vector<Kve::Export::CBatch> batches;
  // The layouts read for the run (shared with the exports of a run).
  std::vector<std::shared_ptr<CRynexXml>> headers;

 private:
  // `deferRange`: a quick load leaves the recorded range to the export
  // (ReadRecordedRange), which reads the database once for it and its
  // trigger counts.
  bool LoadBatch(Kve::Export::CBatch& batch, bool quick, std::string& error, bool deferRange = false);
  // False when the user stopped the run during the walk.
  bool ReadRecordedRange(Kve::Export::CBatch& batch, const TriggerSettings& settings,
                         std::map<std::int32_t, CountedLayout>& counted, std::vector<std::string>& cuts);
  // The cuts of the database's record chains go to the run's reports.
  void ReportChainCuts();
  bool FindResultsFile(Kve::Export::CBatch& batch);
  // Once the recorded range is known: a results file of another recording
  // is refused (said, and its values left empty).
  void RefuseResultsOfAnotherRecording(const Kve::Export::CBatch& batch);
  void CheckLayoutSourceIds(const Kve::Export::CBatch& batch);
  bool FindPointDataFile(Kve::Export::CBatch& batch, bool quick);
  void ResolveMainLine(Kve::Export::CBatch& batch);
  // The session's lines: the online and the replay session of the
  // project, the additional main lines and the survey lines of the ten
  // line records.
  void ResolveLines(Kve::Export::CBatch& batch);
  bool ReadSession(CSession& session, const std::string& section);
  void ResolveSurveyLine(Kve::Export::CBatch& batch, std::size_t k);
  // Chart datum, velocity profile and survey-line transformation of the
  // loaded database.
  void SetUpGeodesy();
  // BindSession of the export list with the batch's session context.
  void BindBatchSession(const Kve::Export::CBatch& batch);
  CProjectSettings* ProjectSettings();
  // A folder of the layouts' project (kinds of the project settings).
  std::string ProjectFolder(std::uint32_t kind);
  // The job number of the layouts' project, copied again only when it may
  // have changed (a reload during the export changes it).
  const std::string& JobNumber();
  // True when the user asked to repeat the export.
  bool ExportAll(bool showWizard);
  // The end of an interactive run; true when the user asked to repeat.
  bool RunSummary(const CKVETime& start, bool cancelled);
  bool ExportBatch(Kve::Export::CBatch& batch, int overallPosition, CQTrigger& carried);
  // A pop-up over the main window; false without one.
  bool ShowOverMainWindow(int textId, const std::string& text);
  // The record's output path, valid until the next call.
  const std::string& BuildOutputFileName(CRynexExport& object, const CQTrigger& trigger,
                                         const std::string& databasePath, const std::string& source,
                                         std::int32_t sequence, std::int32_t counter);
  bool OpenOutput(CQOutput& output);
  bool WriteOutput(::OpenOutput& output, const std::string& text);
  // The common header of all export objects; `kmlNameAt` gets the offset
  // of a KML document's name field in it (-1: none).
  std::string BuildFileHeader(std::int64_t& kmlNameAt);
  // The header of one layout's own file (none for header mode 0); sets
  // `kmlNameAt` to its KML name field when it has one.
  std::string LayoutHeaderFor(CRynexExport& object, const std::string& fileName, std::int64_t& kmlNameAt);
  void CloseKmlDocuments();
  void DiscardOutputsOfChangedFiles();
  std::string ChangedFileMessage(const std::string& path) const;
  bool SavedInPlace(const std::string& path) const;
  bool StopRequested();
  // Lists a closed output among the run's files (once, when it exists).
  void NoteWritten(const std::string& path);

  std::unique_ptr<LayoutProject> m_project;  // when no layout names one
  std::string m_mainLineName;
  CDiaProgress m_progress;
  CRynexExportList m_exportList;
  OpenOutputMap m_outputs;
  CHdrList m_header;
  CHisList m_history;
  CSysDefList m_systems;
  CObjDefList m_objects;
  CObsDefList m_observations;
  CNodeDefList m_nodes;
  CAdjDefList m_computations;
  CEsDtmDefList m_echosounders;
  CHeightDefList m_heights;
  CAnchorDefList m_anchors;
  CFixDef m_fixDefinition;
  std::unique_ptr<CChartDatum> m_chartDatum;
  std::array<sLineInfo, 10> m_lineRecords{};
  std::vector<CSurveyLine> m_surveyLines = std::vector<CSurveyLine>(10);
  CSession m_session;
  std::unique_ptr<CSurveyLineTransformation> m_lineTransformation;
  Kve::Svp::CVelocityProfile m_velocityProfile;
  // The template database, survey database and point-data file of the
  // batch, then three further texts of the run.
  std::array<std::string, 6> m_metaStrings;
  CResFix m_resultsFix;
  CResAdjList m_resultAdjustments;
  CResObsList m_resultObservations;
  CResNodeList m_resultNodes;
  std::string m_projectName;
  std::string m_lastOutputPath;
  std::string m_previousOutputPath;  // scratch of BuildOutputFileName
  std::string m_jobNumber;  // JobNumber()'s copy, of m_jobNumberOf at its count
  const CProjectSettings* m_jobNumberOf = nullptr;
  std::uint64_t m_jobNumberCount = 0;
  // Changed whenever a text the output names are built from can change
  // (a batch's line, database and sources; the job number): the names'
  // caches compare those texts only after a change.
  std::uint64_t m_nameTextsStamp = 1;
  std::vector<std::string> m_reports;
  std::size_t m_reportsOfLastRun = 0;  // the first reports, the last run's
  std::vector<std::string> m_warnings;
  bool m_warningsListed = false;  // the run's list is open: a warning goes there at once
  std::vector<std::string> m_written;
  // The outputs of the last run, closed (complete and named on disk) when
  // it ended; "View the results" opens them.
  std::vector<std::string> m_runOutputs;
  // Each survey database's recording as the run first read it: a change
  // on disk that leaves it (a save of the definitions) does not end the run.
  std::map<std::string, RecordingFingerprint> m_recordingsRead;
  std::vector<std::string> m_refusedOutputs;  // reported once each
  // The layouts of `headers` a run exported: a later run reads their files again.
  std::vector<std::weak_ptr<CRynexXml>> m_exportedLayouts;
  std::vector<std::string> m_unnamedLayouts;  // whose pattern gave no name, reported once each
  std::vector<bool> m_triggeredExports;       // by export index: the run gave it a trigger
  std::vector<std::string> m_lostExports;     // reported once each
  void WarnUntriggeredExports();
  bool m_errorReported = false;
  bool m_running = false;
  bool m_repeat = false;
  bool m_cancelled = false;
  std::atomic<bool> m_endRequested{false};
  bool m_writeFailed = false;  // the run stopped at a write error
  IRunDesktop* m_desktop = nullptr;
  IHelpDesktop* m_helpDesktop = nullptr;
  StopQuestion m_stop = nullptr;
  void* m_stopContext = nullptr;
  std::int32_t m_metaSequence = -1;
  std::int32_t m_metaCounter = 0;
};
