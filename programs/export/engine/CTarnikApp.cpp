#include "programs/export/engine/CTarnikApp.h"

#include "core/ProgramInfo.h"
#include "core/AnsiText.h"
#include "core/StoredPathOnDisk.h"

#include "programs/export/engine/ForeignProjectFolder.h"
#include "layout/LayoutProject.h"
#include "layout/LayoutText.h"
#include "session/CProjectSettings.h"

#include <algorithm>
#include <filesystem>

#include "core/CKVERegistry.h"
#include "core/MessageNotifier.h"
#include "core/StringUtilities.h"
#include "core/TimeTexts.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "layout/LayoutProject.h"
#include "session/CProjectSettings.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/OlderVersionRead.h"
#include "surveydb/RecordedTimeRanges.h"
#include "core/ReadAheadWindow.h"
#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/engine/ResultsFileMatch.h"
#include "surveydb/CutBlock.h"
#include "surveydb/MissingDefinitionBlocks.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/LineInfo.h"
#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/LayoutSourceIds.h"
#include "programs/export/engine/LayoutUpdateCheck.h"
#include "surveydb/CBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

CKVETime TimeOf(const SYSTEMTIME& st) {
  if (st.wYear == 0) return CKVETime();
  return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(st));
}

std::string FixedText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// ", line N" after a layout's name, for a line the reader knows.
std::string AtLine(int line) { return line > 0 ? ", line " + std::to_string(line) : std::string(); }

// Project folder kinds of the batch's files.
constexpr std::uint32_t kDatabaseFolder = 1;
constexpr std::uint32_t kLineDataFolder = 8;
constexpr std::uint32_t kPointDataFolder = 0x100;
constexpr std::uint32_t kResultsFolder = 0x1000;

// A CRS or comments file the layout asks for but that is not there leaves
// the OGP header with its placeholders.
std::vector<std::string> OgpFileWarnings(const CRynexXml& layout) {
  const CQOutput& out = layout.header.output;
  std::vector<std::string> warnings;
  if (out.headerMode != 4 && out.headerMode != 5) return warnings;
  const auto check = [&](std::uint32_t flag, const char* use, const char* name, const std::string& file,
                         const char* fallback) {
    if (!(out.outputFlags & flag)) return;
    std::error_code ec;
    // (the file named as the disk names it; the layout's path is the disk's)
    const std::string disk = Kve::StoredPathOnDisk(file);
    if (!file.empty() && std::filesystem::is_regular_file(disk, ec)) return;
    warnings.push_back(layout.header.filePath + ": " + use + " is set but " +
                       (file.empty() ? std::string("the layout has no ") + name
                                     : std::string(name) + " \"" + disk + "\" does not exist (a relative name is "
                                       "taken from the directory tarnik is started in)") +
                       "; " + fallback);
  };
  check(CQOutput::FlagUseCrsFile, "UseCRSFile", "CRSFilename", out.crsFileName,
        "the header gets the placeholder CRS records");
  check(CQOutput::FlagUseCommentsFile, "UseCommentsFile", "CommentsFilename", out.commentsFileName,
        "the header gets no comment records");
  return warnings;
}

}  // namespace

CTarnikApp::CTarnikApp() : m_progress(CDiaProgress::ExportFeatures) {
  helpFile = Kve::GetHelpFilePath(Kve::GetModulePath(false));
  // A read error in the middle of a scan of the recorded data is the
  // user's to see, like every other failure of the run.
  m_exportList.rawObsMap.Block().SetReadErrorSink([this](const std::string& message) { Report(message); });
  // So is a record chain that damage cuts short: the export then lacks its
  // later records.
  ReportChainCuts();
  m_exportList.ResultsMap().Cuts().SetSink([this](const std::string& message) { Report(message); });
}

CTarnikApp::~CTarnikApp() { ResetData(); }

void CTarnikApp::Report(const std::string& text) {
  m_reports.push_back(text);
  m_errorReported = true;
  // Before the run the messages are the command line's own (on stderr).
  if (m_running && m_progress.AddLine("ERROR:\t" + text)) m_progress.KeepLastLineInView();
}

void CTarnikApp::Warn(const std::string& text) {
  if (std::find(m_warnings.begin(), m_warnings.end(), text) != m_warnings.end()) return;
  m_warnings.push_back(text);
  if (m_warningsListed) m_progress.AddLine("WARNING:\t" + text);
}

// The lists a database's header and definitions fill, emptied for the next one.
void CTarnikApp::ClearDatabaseLists() {
  m_header.RemoveAll();
  m_systems.RemoveAll();
  m_objects.RemoveAll();
  m_observations.RemoveAll();
  m_nodes.RemoveAll();
  m_computations.RemoveAll();
  m_echosounders.RemoveAll();
  m_heights.RemoveAll();
  m_anchors.RemoveAll();
  m_fixDefinition.Reset();
  m_lineRecords.fill(sLineInfo{});
}

void CTarnikApp::ResetData() {
  m_exportList.Clear();
  batches.clear();
  CloseOpenOutputs();
  ClearDatabaseLists();
  m_resultAdjustments.RemoveAll();
  m_resultObservations.RemoveAll();
  m_resultNodes.RemoveAll();
  m_session.SetTransformation(nullptr);
  m_lineTransformation.reset();
  m_chartDatum.reset();
}

bool CTarnikApp::CloseOpenOutputs() {
  std::vector<std::string> paths;
  for (auto& [path, output] : m_outputs.Entries())
    if (output->bytes > 0 || output->aside) paths.push_back(path);
  std::string error;
  const bool ok = m_outputs.CloseAll(&error);
  // An output that failed before was reported then.
  if (!ok && !error.empty()) Report(error);
  for (const std::string& p : paths) NoteWritten(p);
  return ok;
}

void CTarnikApp::NoteWritten(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && std::find(m_written.begin(), m_written.end(), path) == m_written.end())
    m_written.push_back(path);
}

void CTarnikApp::ReadSettings() {
  Kve::CKVERegistry key("Tarnik", 2, 8);
  std::uint32_t scratch = 0;
  key.ReadDword("Version", scratch);
  auto dword = [&](const char* name, std::int32_t& value, std::int32_t fallback) {
    std::uint32_t v = 0;
    key.ReadDwordOr(name, v, static_cast<std::uint32_t>(fallback));
    value = static_cast<std::int32_t>(v);
  };
  dword("Explore", settings.explore, 0);
  dword("ViewResult", settings.viewResult, 0);
  dword("ShowBatchSummary", settings.showBatchSummary, 1);
  dword("ShowAllColumns", settings.showAllColumns, 0);
  dword("AskRepeatExport", settings.askRepeatExport, 1);
  dword("SupportYWD", settings.supportYwd, 1);
  dword("SkipRuninRawData", settings.skipRunInRawData, 1);
  dword("FormatTime", settings.formatTime, 0);
  dword("ExportNodeId", settings.exportNodeId, -1);
  dword("Speech", settings.speech, 0);
  key.ReadStringOr("SpeechOnFinish", settings.speechOnFinish, "Ready");
  key.ReadStringOr("SpeechOnCancel", settings.speechOnCancel, "The Export has been Cancelled");
  std::uint8_t asc = 1;
  key.ReadByteOr("Layout.Asc", asc, 1);
  settings.layoutAscending = asc != 0;
  dword("Layout.Col", settings.layoutColumn, 1);
  key.ReadByteOr("Nodes.Asc", asc, 1);
  settings.nodesAscending = asc != 0;
  dword("Nodes.Col", settings.nodesColumn, 1);
  settings.formatTime = std::clamp(settings.formatTime, 0, 3);
  Kve::CKVERegistry editor("Mosvane", 2, 5);
  std::uint32_t v = 0;
  editor.ReadDwordOr("4_ItemAlignment", v, 0);
  settings.itemAlignment = static_cast<std::int32_t>(v);
  editor.ReadDwordOr("4_PropAlignment", v, 0);
  settings.propAlignment = static_cast<std::int32_t>(v);
}

void CTarnikApp::WriteSettings() {
  Kve::CKVERegistry key("Tarnik", 2, 8);
  key.WriteDword("Version", 0);
  const auto dword = [&](const char* name, std::int32_t value) { key.WriteDword(name, static_cast<std::uint32_t>(value)); };
  dword("Explore", settings.explore);
  dword("ViewResult", settings.viewResult);
  dword("ShowBatchSummary", settings.showBatchSummary);
  dword("ShowAllColumns", settings.showAllColumns);
  dword("AskRepeatExport", settings.askRepeatExport);
  dword("SupportYWD", settings.supportYwd);
  dword("SkipRuninRawData", settings.skipRunInRawData);
  dword("FormatTime", settings.formatTime);
  dword("ExportNodeId", settings.exportNodeId);
  dword("Speech", settings.speech);
  key.WriteString("SpeechOnFinish", settings.speechOnFinish);
  key.WriteString("SpeechOnCancel", settings.speechOnCancel);
  key.WriteByte("Layout.Asc", settings.layoutAscending ? 1 : 0);
  dword("Layout.Col", settings.layoutColumn);
  key.WriteByte("Nodes.Asc", settings.nodesAscending ? 1 : 0);
  dword("Nodes.Col", settings.nodesColumn);
}

// The export folder must exist, as the layout page demands before a run.
// The layout reader puts the project's export folder in place of a missing
// one; without a configured project that would be "/Export" at the root,
// which is no place for a run's files.
std::string CTarnikApp::ExportFolderProblem(const CRynexXml& layout) {
  const std::string& folder = layout.header.output.folder;
  const CProjectSettings* settings = layout.Project().Settings();
  const bool noProject = !settings || settings->GetProjectFolder().empty();
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(Kve::StoredPathOnDisk(folder), ec) &&
      !(noProject && folder == layout.Project().GetFolder(LayoutProject::kExportFolder)))
    return {};
  const std::string& written = layout.GetWrittenFolder();
  const std::string relative = " (a relative Folder is taken from the directory tarnik is started in)";
  // A file where the folder should be is not a missing folder.
  const std::filesystem::file_status there = std::filesystem::status(Kve::StoredPathOnDisk(folder), ec);
  const std::string missing = std::filesystem::is_regular_file(there) ? " is a file, not a folder"
                              : std::filesystem::exists(there) && !std::filesystem::is_directory(there)
                                  ? " is not a folder"
                                  : " does not exist";
  // (the layout's 8-bit texts, told in UTF-8 as the console shows them)
  if (written.empty())
    return Kve::AnsiToUtf8("layout " + layout.header.name + " has no Folder in its <Output>" +
                           (noProject ? " and no project is configured whose export folder it would use"
                                      : " and the project's export folder \"" + folder + "\"" + missing) +
                           "; add Folder=\"/path/to/folder\"" + relative);
  return Kve::AnsiToUtf8("the export folder \"" + written + "\" of layout " + layout.header.name + missing + relative +
                         (noProject ? "; no project is configured whose export folder could take its place" : ""));
}

bool CTarnikApp::ReadCommandLine(const std::vector<std::string>& args) {
  bool refused = false;
  // Problems the layout reader reports come back here with the file's name.
  std::string layoutProblem;
  const auto previous = Kve::SetMessageHandler([&](const std::string& text, const std::string&, int) {
    layoutProblem = text;
    return 1;
  });
  for (const std::string& arg : args) {
    const std::string upper = Upper(arg);
    if (upper == "P111") {
      ogpMode = 1;
    } else if (upper == "P211") {
      ogpMode = 2;
    } else if (upper.find(".XML") != std::string::npos && headers.empty()) {
      auto layout = std::make_unique<CRynexXml>();
      layoutProblem.clear();
      if (std::error_code ec; !std::filesystem::is_regular_file(arg, ec)) {
        Report(arg + ": the layout file does not exist");
        refused = true;
      } else if (!layout->Load(arg, -1)) {
        Report(layoutProblem.empty() ? arg + ": the layout cannot be read" : layoutProblem);
        refused = true;
      } else if (layout->header.kind != LayoutKindExport) {
        Report(arg + AtLine(layout->GetModeLine()) + ": not an export layout (its Mode is " +
               GetLayoutKindText(layout->header.kind) + ")");
        refused = true;
      } else if (std::string problem = ExportFolderProblem(*layout); !problem.empty()) {
        Report(arg + AtLine(layout->GetOutputLine()) + ": " + problem);
        refused = true;
      } else if (UpdateNotSet(layout->header.output)) {
        Report(arg + AtLine(layout->GetOutputLine()) + ": please set the trigger mode and update rate for layout " +
               layout->header.name + " (Trigger " + layout->header.output.GetTriggerText() + ", UpdateRate " +
               FormatText("%g", layout->header.output.updateRate) + ")");
        refused = true;
      } else {
        headers.push_back(std::move(layout));
      }
    } else if (upper.find(".DB") != std::string::npos && batches.empty()) {
      Kve::Export::CBatch batch;
      batch.databaseFile.path = arg;
      std::string error;
      if (LoadBatch(batch, true, error, true)) {
        batches.push_back(batch);
      } else {
        Report(error);
        refused = true;
      }
    } else {
      Report(arg + ": argument not understood (only P111, P211, one layout .xml and one database .db)");
      refused = true;
    }
  }
  Kve::SetMessageHandler(previous);
  if (headers.size() != batches.size() || headers.empty()) {
    if (!refused) Report("a layout file and a survey database are both needed");
    headers.clear();
    batches.clear();
    return false;
  }
  return !refused;
}

namespace {

// Whether a file cannot be opened for want of descriptors (the process's
// or the system's).
bool DescriptorsShort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EMFILE || errno == ENFILE;
}

std::string SecondsText(double seconds) { return std::to_string(std::llround(seconds)) + " s"; }

// The batch's recorded range from the fix and heartbeat chains' ends and
// the recording's meta data; a damaged heartbeat link is told in `damage`.
void SetRecordedRange(Kve::Export::CBatch& batch, const Kve::Export::RecordingMeta* meta, const SYSTEMTIME& first,
                      const SYSTEMTIME& last, std::int32_t firstFix, std::int32_t lastFix,
                      const HeartbeatChainBreak& cut, std::string& damage) {
  CKVETime firstData = TimeOf(first);
  CKVETime lastData = TimeOf(last);
  // A damaged day or year at an end would make the time triggers run over
  // the years between (or miss the recording): the other records' span
  // gives the range.
  const auto endDamage = [&](const HeartbeatEndDamage& d, const char* which, CKVETime& end) {
    if (!d.damaged) return;
    if (!damage.empty()) damage += "\n";
    damage += batch.databaseFile.path + ": the " + which + " heartbeat record (block 7, offset " +
              std::to_string(d.offset) + ") has the time " + FormatDateTimeText(d.time, 0, ':') + ", " +
              SecondsText(std::fabs(d.time.TotalSeconds() - d.neighbour.TotalSeconds())) + " from its neighbour's " +
              FormatDateTimeText(d.neighbour, 0, ':') + " where the rest of the recording spans " + SecondsText(cut.innerSpan) +
              ": its time is damaged; the export takes the recording's range from the other records";
    end = d.neighbour;
  };
  endDamage(cut.first, "first", firstData);
  endDamage(cut.last, "last", lastData);
  // A damaged heartbeat link would end the time range there: the fix
  // chain's end, when later, says how long the recording went on.
  if (cut.broken) {
    if (!damage.empty()) damage += "\n";
    damage += batch.databaseFile.path + ": the heartbeat chain is damaged (block 7, the record at offset " +
             std::to_string(cut.offset) + " has a bad link)";
    if (cut.lastFixTime.IsValid() && (!lastData.IsValid() || cut.lastFixTime > lastData)) lastData = cut.lastFixTime;
  }
  if (meta) Kve::Export::ApplyRecordingTimes(*meta, firstData, lastData, batch);
  // The time triggers are bounded by the data: a range longer than its
  // heartbeats can span (a damaged day inside the chain) is no range.
  if (cut.records > 0 && firstData.IsValid() && lastData.IsValid() &&
      !(std::fabs(lastData.TotalSeconds() - firstData.TotalSeconds()) <=
        static_cast<double>(cut.records) * kLongestHeartbeatGap)) {
    if (!damage.empty()) damage += "\n";
    damage += batch.databaseFile.path + ": the recording's range from " + FormatDateTimeText(firstData, 0, ':') +
              " to " + FormatDateTimeText(lastData, 0, ':') + " is longer than its " + std::to_string(cut.records) +
              " heartbeat records can span (an hour apart at most): a time is damaged; no time triggers are made";
    lastData = CKVETime();
  }
  batch.databaseFile.start = firstData.IsValid() ? CKVETime::FromTotalSeconds(firstData.TotalSeconds() + batch.runInSeconds)
                                                 : firstData;
  batch.databaseFile.end = lastData;
  batch.databaseFile.value1 = firstFix;
  batch.databaseFile.value2 = lastFix;
}

}  // namespace

bool CTarnikApp::LoadBatch(Kve::Export::CBatch& batch, bool quick, std::string& error, bool deferRange) {
  const std::string& path = batch.databaseFile.path;
  const auto forget = [this] {
    ClearDatabaseLists();
    m_history = CHisList();
    for (CSurveyLine& line : m_surveyLines) line.Clear();
  };
  forget();
  // A database the upgrade cannot bring to its current form is refused as
  // one that does not read: none of its records reaches an item.
  const auto refuseOlderVersion = [&](std::uint32_t version) {
    std::string why = UnreadableVersionText(path, version);
    if (why.empty()) return false;
    error = std::move(why);
    forget();
    return true;
  };
  if (std::error_code ec; !std::filesystem::is_regular_file(path, ec)) {
    error = path + ": the survey database does not exist";
    return false;
  }
  // Before the run's first read of it, for the end of the run to compare.
  if (!m_recordingsRead.count(path)) m_recordingsRead.emplace(path, FingerprintRecording(path));
  CKVEDatabase database;
  if (quick) {
    SYSTEMTIME first{}, last{};
    std::int32_t firstFix = -1, lastFix = -1, blocks = 0;
    std::uint32_t version = 0;
    int kind = 0;
    sLineInfo mainLine{};
    const bool ok = database.Open(path, true, false, 0) &&
                    (deferRange ? database.ReadHeader(0, &m_header, &m_history, &m_systems, &mainLine, nullptr, nullptr,
                                                      nullptr, nullptr, &blocks, &version, &kind, kReadAsCurrent)
                                : database.ReadHeader(0, &m_header, &m_history, &m_systems, &mainLine, &first, &last,
                                                      &firstFix, &lastFix, &blocks, &version, &kind,
                                                      CKVEDatabase::kReadHeartbeatRange | kReadAsCurrent));
    // A block cut short loses what it held (definitions, records) without
    // a word from the readers, which stop at the end of the file.
    database.Abort();
    batch.damage.clear();
    if (ok)
      if (const std::optional<CutBlock> cut = FindCutBlock(path))
        batch.damage.push_back(path + ": the survey database is cut short: " + cut->Describe());
    if (ok)
      for (const std::string& missing : MissingDefinitionBlocks(path, m_header))
        batch.damage.push_back(path + ": the survey database is incomplete: " + missing +
                               " (a save of the survey's definitions did not finish)");
    if (ok && m_header.IsEmpty()) {
      error = path + ": not a survey database (no header records)";
      return false;
    }
    if (!ok) {
      const std::string why = database.GetLastMessage();
      error = path + ": the survey database cannot be read" + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
    if (refuseOlderVersion(version)) return false;
    Kve::Export::RecordingMeta meta;
    const bool hasMeta = Kve::Export::ReadRecordingMeta(m_header, meta);
    if (hasMeta) {
      CKVETime unused;
      Kve::Export::ApplyRecordingMeta(meta, CKVETime(), unused, batch);
    }
    batch.rangeUnread = deferRange;
    if (!deferRange) {
      std::string damage;
      SetRecordedRange(batch, hasMeta ? &meta : nullptr, first, last, firstFix, lastFix, database.GetHeartbeatBreak(),
                       damage);
      if (!damage.empty()) batch.damage.push_back(damage);
    }
    batch.databaseFile.exists = true;
    std::error_code ec;
    batch.databaseFile.size = std::filesystem::file_size(path, ec);
    batch.databaseVersion = static_cast<std::int32_t>(version);
    batch.sequenceNumber = GetLineNumberWord(m_header);
    const sHisEntry& created = m_history.GetEntry(2);
    batch.templateDatabase.end = created.nEntryVersion != 0 ? TimeOf(created.stStart) : CKVETime();
    const std::string databaseFolder = ProjectFolder(kDatabaseFolder);
    const std::string templateFile = std::filesystem::path(meta.templateName).filename().string();
    batch.templateDatabase.exists = !databaseFolder.empty() && !templateFile.empty() &&
                                    std::filesystem::is_regular_file(std::filesystem::path(databaseFolder) / templateFile, ec);
    batch.lineInfo.path = FixedText(mainLine.szPath, sizeof mainLine.szPath);
    batch.lineInfo.name = FixedText(mainLine.szName, sizeof mainLine.szName);
    batch.lineInfo.id = mainLine.nInteger1;
    batch.lineInfo.kind = mainLine.nInteger2;
    batch.lineInfo.lineNameText = GetLineName(m_header);
    m_lineRecords[0] = mainLine;
    FindResultsFile(batch);
    FindPointDataFile(batch, true);
    ResolveLines(batch);
    return true;
  }
  DatabaseDefinitionLists lists;
  lists.computations = &m_computations;
  lists.echosounders = &m_echosounders;
  lists.heights = &m_heights;
  lists.anchors = &m_anchors;
  lists.fixDefinition = &m_fixDefinition;
  lists.lineInfo = &m_lineRecords[0];
  lists.monitorSettings = &m_exportList.monitorSettings;
  if (!database.Load(path, false, 0, &m_header, &m_history, &m_systems, &m_objects, &m_observations, &m_nodes,
                     lists, kReadAsCurrent)) {
    const std::string why = database.GetLastMessage();
    error = path + ": the survey database cannot be read" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  batch.databaseVersion = static_cast<std::int32_t>(database.GetVersion());
  if (refuseOlderVersion(database.GetVersion())) return false;
  SetUpGeodesy();
  ResolveLines(batch);
  for (std::size_t i = 0; i < m_exportList.GetCount(); ++i) m_exportList.GetAt(i)->Reset(true);
  m_exportList.BindBatch(&batch);
  m_exportList.BindDatabase(
      {&m_header, &m_systems, &m_observations, &m_nodes, &m_objects, &m_computations, &m_anchors, &m_echosounders},
      path);
  // The fixed-node evaluation reads node definitions in geocentric form.
  if (m_exportList.Positions().HasProjection())
    ConvertNodeDefinitions(m_exportList.Positions().Trafo(), m_nodes, kGeocentricKind);
  if (!m_exportList.RawObsMap().Block().IsOpen()) error = m_exportList.RawObsMap().Block().GetLastError();
  // The results file's lists say where each result stream starts.
  m_resultAdjustments.RemoveAll();
  m_resultObservations.RemoveAll();
  m_resultNodes.RemoveAll();
  bool descriptorsShort = false;
  if (batch.resultsFile.exists) {
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CResNodeList second;
    CKVEResultsFile results;
    if (!results.OpenAndReadAll(batch.resultsFile.path, false, false, &header, &history, &systems, &objects,
                                &observations, &nodes, &m_resultsFix, &m_resultAdjustments, &m_resultObservations,
                                &m_resultNodes, &second, 0)) {
      descriptorsShort = DescriptorsShort(batch.resultsFile.path);
      error = batch.resultsFile.path + ": the results file cannot be read" +
              (descriptorsShort ? " (too many open files: the process's limit of descriptors is reached)" : "");
    }
  }
  m_exportList.BindResults(batch.resultsFile.exists ? batch.resultsFile.path : std::string());
  m_exportList.ResultsMap().SetLists(&m_resultAdjustments, &m_resultNodes);
  if (batch.resultsFile.exists && !m_exportList.ResultsMap().IsOpen() && error.empty())
    error = m_exportList.ResultsMap().GetLastError();
  if (batch.resultsFile.exists && error.empty()) error = m_exportList.ResultsMap().GetWarning();
  BindBatchSession(batch);
  // Inside a run only: the wizard's look at a batch tells nothing yet.
  // A results file the process had no descriptor for says nothing of the
  // layout's ids.
  if (m_warningsListed && !descriptorsShort) CheckLayoutSourceIds(batch);
  m_exportList.ValidateItemSystems();
  m_exportList.PrepareItems();
  return error.empty();
}

// Before the items' systems are checked (which forgets an unknown one): an
// id the survey lacks is told with its layout's line, and an export that
// loses every position to it fails the run.
void CTarnikApp::CheckLayoutSourceIds(const Kve::Export::CBatch& batch) {
  std::vector<std::int32_t> computations;
  for (const auto& entry : m_resultAdjustments.Entries()) computations.push_back(entry->nAdjId);
  SourceIdLists lists;
  lists.systems = &m_systems;
  lists.nodes = &m_nodes;
  lists.observations = &m_observations;
  lists.computations = batch.resultsFile.exists ? &computations : nullptr;
  lists.resultsPath = batch.resultsFile.path;
  lists.resultsMissing = !batch.resultsFile.exists;
  for (std::size_t i = 0; i < m_exportList.GetCount(); ++i) {
    const SourceIdFindings findings = CheckSourceIds(m_exportList.GetAt(i)->layout, lists);
    for (const std::string& warning : findings.warnings) Warn(warning);
    // Said once for a run of several batches that all lose it.
    if (!findings.lostExport.empty() &&
        std::find(m_lostExports.begin(), m_lostExports.end(), findings.lostExport) == m_lostExports.end()) {
      m_lostExports.push_back(findings.lostExport);
      Report(findings.lostExport);
    }
  }
}

std::string CTarnikApp::ProjectFolder(std::uint32_t kind) {
  if (!headers.empty()) return headers.front()->Project().GetFolder(kind);
  if (!m_project) m_project = std::make_unique<LayoutProject>();
  return m_project->GetFolder(kind);
}

const std::string& CTarnikApp::JobNumber() {
  const LayoutProject* project = headers.empty() ? m_project.get() : &headers.front()->Project();
  if (!project) {
    m_project = std::make_unique<LayoutProject>();
    project = m_project.get();
  }
  const CProjectSettings* settings = project->Settings();
  // Read before the copy: a change while copying makes the next call copy again.
  const std::uint64_t count = CProjectSettings::JobNumberChanges();
  if (settings != m_jobNumberOf || count != m_jobNumberCount) {
    m_jobNumber = settings ? settings->GetJobNumberText() : std::string();
    m_jobNumberOf = settings;
    m_jobNumberCount = count;
    ++m_nameTextsStamp;
  }
  return m_jobNumber;
}

// The fix and heartbeat chains are walked beside the count of the fix and
// system triggers, through the block's shared windows: the database is
// read once for both. The chains' cuts the count finds are told where the
// trigger generation tells them (`cuts`).
bool CTarnikApp::ReadRecordedRange(Kve::Export::CBatch& batch, const TriggerSettings& settings,
                                   std::map<std::int32_t, CountedLayout>& counted, std::vector<std::string>& cuts) {
  batch.rangeUnread = false;
  RawDataBlock& block = m_exportList.rawObsMap.Block();
  const CHdrList& header = m_header;
  ReadAheadWindow window;
  std::vector<std::uint8_t> record;
  const bool open = block.IsOpen();
  if (open) block.AddWindow(&window);
  RecordedRangeWalk walk(header, open ? block.GetBlockSize() : 0,
                         [&](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
                           if (!block.ReadRecord(window, static_cast<std::int64_t>(offset), size, record)) return false;
                           std::memcpy(out, record.data(), size);
                           return true;
                         });
  Kve::Export::RecordingMeta meta;
  const bool hasMeta = Kve::Export::ReadRecordingMeta(header, meta);
  const auto set = [&](std::string* damage) {
    SYSTEMTIME first{}, last{};
    std::int32_t firstFix = 0, lastFix = 0;
    HeartbeatChainBreak cut;
    walk.Report(&firstFix, &lastFix, &first, &last, &cut);
    std::string told;
    SetRecordedRange(batch, hasMeta ? &meta : nullptr, first, last, firstFix, lastFix, damage ? cut : HeartbeatChainBreak{},
                     told);
    if (damage) *damage = told;
  };
  // The start (and with it the run-in) comes from the chains' first records.
  while (!walk.Started()) walk.Step();
  set(nullptr);
  block.Cuts().SetSink([&cuts](const std::string& message) { cuts.push_back(message); });
  for (std::size_t e = 0; e < m_exportList.GetCount(); ++e) {
    LayoutPlan plan;
    if (!ChainLayoutPlan(m_exportList, e, batch, settings, plan)) continue;
    const CountedLayout c = CountLayout(
        plan, block, [&walk](const CKVETime& t) { while (!walk.Done() && !(walk.LastTime() > t)) walk.Step(); },
        [this] { return StopRequested(); });
    if (c.stopped) {
      ReportChainCuts();
      if (open) block.RemoveWindow(&window);
      return false;
    }
    counted[plan.exportIndex] = c;
  }
  ReportChainCuts();
  while (!walk.Done()) walk.Step();
  if (open) block.RemoveWindow(&window);
  const CKVETime countedFrom = batch.databaseFile.start;
  std::string damage;
  set(&damage);
  if (!damage.empty()) {
    Report(damage);
    batch.damage.push_back(damage);
  }
  // A damaged first time moves the start: the run-in the counts thinned by
  // is no longer the run's.
  if (!(batch.databaseFile.start == countedFrom)) counted.clear();
  return true;
}

void CTarnikApp::ReportChainCuts() {
  ChainCutLog& cuts = m_exportList.rawObsMap.Block().Cuts();
  cuts.SetSink([this](const std::string& message) { Report(message); });
  cuts.SetWarningSink([this](const std::string& message) { Warn(message); });
}

// The results file lies in the project's results folder; a database kept
// outside a project has it beside itself.
bool CTarnikApp::FindResultsFile(Kve::Export::CBatch& batch) {
  const std::filesystem::path database(batch.databaseFile.path);
  const std::string folder = ProjectFolder(kResultsFolder);
  std::error_code ec;
  std::filesystem::path results;
  if (!folder.empty()) results = std::filesystem::path(folder) / (database.stem().string() + ".res");
  if (results.empty() || !std::filesystem::is_regular_file(results, ec))
    results = std::filesystem::path(database).replace_extension(".res");
  batch.resultsFile.path = results.string();
  batch.resultsFile.exists = std::filesystem::is_regular_file(results, ec);
  if (!batch.resultsFile.exists) return false;
  batch.resultsFile.size = std::filesystem::file_size(results, ec);
  // The span and fix numbers the batch table shows; a file that cannot be
  // read keeps its place, so the export names it.
  SYSTEMTIME first{}, last{};
  std::int32_t firstFix = 0, lastFix = 0;
  CKVEResultsFile file;
  if (file.OpenAndReadInfo(batch.resultsFile.path, false, false, &first, &last, &firstFix, &lastFix, nullptr, nullptr,
                           nullptr, 0)) {
    batch.resultsFile.start = TimeOf(first);
    batch.resultsFile.end = TimeOf(last);
    batch.resultsFile.value1 = firstFix;
    batch.resultsFile.value2 = lastFix;
  }
  return true;
}

void CTarnikApp::RefuseResultsOfAnotherRecording(const Kve::Export::CBatch& batch) {
  if (!batch.resultsFile.exists || !m_exportList.ResultsMap().IsOpen()) return;
  RecordingSpan recording;
  // The results may be those of the run-in as well.
  if (batch.databaseFile.start.IsValid())
    recording.first = CKVETime::FromTotalSeconds(batch.databaseFile.start.TotalSeconds() - batch.runInSeconds);
  recording.last = batch.databaseFile.end;
  recording.firstFix = batch.databaseFile.value1;
  recording.lastFix = batch.databaseFile.value2;
  recording.endDamaged = !batch.damage.empty();
  const std::string mismatch = ResultsMismatch(recording, ReadResultsSpan(batch.resultsFile.path));
  if (mismatch.empty()) return;
  const std::string message = batch.databaseFile.path + ": the results file " + batch.resultsFile.path +
                              " is not this survey's: " + mismatch + "; the values from the results file are left empty";
  // A run whose layouts read nothing from it loses nothing by it.
  bool read = false;
  for (std::size_t i = 0; i < m_exportList.GetCount() && !read; ++i)
    read = ReadsResultsFile(m_exportList.GetAt(i)->layout);
  if (read)
    Report(message);
  else
    Warn(message);
  m_exportList.BindResults(std::string());
  m_resultAdjustments.RemoveAll();
  m_resultObservations.RemoveAll();
  m_resultNodes.RemoveAll();
}

bool CTarnikApp::FindPointDataFile(Kve::Export::CBatch& batch, bool quick) {
  if (settings.supportYwd == 0) return false;
  bool inSubFolder = false;
  const std::string found =
      Kve::Export::FindPointDataFile(ProjectFolder(kPointDataFolder), batch.databaseFile.path, inSubFolder);
  if (found.empty()) return false;
  if (quick) {
    batch.pointDataFile.path = found;
    batch.pointDataFile.exists = true;
    std::error_code ec;
    batch.pointDataFile.size = std::filesystem::file_size(found, ec);
    batch.pointDataFile.inSubFolder = inSubFolder;
    // The OGP modes show no point-data summary.
    if (ogpMode == 0) Kve::Export::ReadPointDataSummary(found, batch.pointDataFile);
  }
  return true;
}

// A line database moved into the project's line-data folder is found there.
void CTarnikApp::ResolveMainLine(Kve::Export::CBatch& batch) {
  std::error_code ec;
  Kve::Export::CBatch::ProInfo& line = batch.lineInfo;
  line.exists = !line.path.empty() && std::filesystem::is_regular_file(line.path, ec);
  if (line.exists || line.path.empty()) return;
  // Recorded paths may carry the recording machine's backslashes.
  std::string name = line.path;
  std::replace(name.begin(), name.end(), '\\', '/');
  name = std::filesystem::path(name).filename().string();
  const std::string folder = ProjectFolder(kLineDataFolder);
  if (folder.empty() || name.empty()) return;
  const std::filesystem::path moved = std::filesystem::path(folder) / name;
  if (std::filesystem::is_regular_file(moved, ec)) {
    line.path = moved.string();
    line.exists = true;
    std::memset(m_lineRecords[0].szPath, 0, sizeof m_lineRecords[0].szPath);
    std::memcpy(m_lineRecords[0].szPath, line.path.data(), std::min(line.path.size(), sizeof m_lineRecords[0].szPath - 1));
  }
}

bool CTarnikApp::AddBatchesFromList(const BatchListProgress& progress, const std::string& listPath) {
  batches.clear();
  try {
    Kve::db::CBatch list;
    // A named list that is missing must not fall back to the user's own.
    if (std::error_code ec; !listPath.empty() && !std::filesystem::is_regular_file(listPath, ec)) {
      Report(listPath + ": the database list does not exist");
      return false;
    }
    if (listPath.empty())
      list.Load();
    else
      list.LoadFrom(listPath);
    const int count = static_cast<int>(list.Databases().size());
    if (progress) progress(0, count + 1);
    for (int i = 0; i < count; ++i) {
      Kve::Export::CBatch batch;
      batch.databaseFile.path = list[static_cast<std::size_t>(i)];
      std::string error;
      if (LoadBatch(batch, true, error))
        batches.push_back(batch);
      else
        Report(error);
      if (progress) progress(i + 1, count + 1);
    }
    if (batches.size() > 1) Kve::Export::SortBatchesByStart(batches);
    if (!batches.empty()) {
      std::string error;
      Kve::Export::CBatch first = batches.front();
      LoadBatch(first, false, error);
    }
    Kve::Export::MarkContinuedAndExcluded(batches, ogpMode);
    if (progress) progress(count + 1, count + 1);
  } catch (const std::exception& e) {
    Report(std::string("the database list cannot be read: ") + e.what());
    return false;
  }
  return !batches.empty();
}

bool CTarnikApp::StopRequested() {
  return m_progress.CheckCancel(true) && (EndRequested() || !m_stop || m_stop(m_stopContext));
}

std::shared_ptr<CRynexXml> CTarnikApp::LayoutForRun(const std::shared_ptr<CRynexXml>& header) {
  std::erase_if(m_exportedLayouts, [](const auto& exported) { return exported.expired(); });
  const bool exported = std::any_of(m_exportedLayouts.begin(), m_exportedLayouts.end(), [&](const auto& e) {
    return !e.owner_before(header) && !header.owner_before(e);
  });
  if (!exported && !header->header.modified && header->FileUnchangedSinceLoad()) {
    m_exportedLayouts.push_back(header);
    return header;
  }
  auto read = std::make_shared<CRynexXml>();
  read->Load(header->header.filePath, -1);
  return read;
}

int CTarnikApp::Run(bool showWizard) {
  m_running = true;
  m_repeat = false;
  // The status and reports of a run are its own: what the run before
  // reported is gone; what was reported since (a batch the wizard could not
  // load) is this run's.
  m_reports.erase(m_reports.begin(), m_reports.begin() + static_cast<std::ptrdiff_t>(m_reportsOfLastRun));
  m_reportsOfLastRun = 0;
  m_errorReported = !m_reports.empty();
  m_warnings.clear();
  m_warningsListed = false;
  // A repeated run tries the outputs the run before could not open again.
  m_refusedOutputs.clear();
  m_unnamedLayouts.clear();
  m_triggeredExports.clear();
  m_lostExports.clear();
  CloseOpenOutputs();
  // (what the outputs left open by the run before wrote was that run's)
  m_written.clear();
  m_exportList.Clear();
  for (const auto& header : headers) {
    const CQOutput& out = header->header.output;
    if (!out.IsEnabled()) {
      Report(header->header.filePath + ": the layout's output is not enabled");
      continue;
    }
    if ((out.headerMode == 4 && ogpMode != 1) || (out.headerMode == 5 && ogpMode != 2)) {
      Report(header->header.filePath + ": an OGP layout needs the matching mode argument (P111 or P211)");
      continue;
    }
    if (m_projectName.empty()) m_projectName = header->Project().GetProjectName();
    auto object = std::make_unique<CRynexExport>(LayoutForRun(header));
    for (const std::string& warning : object->layout.GetLoadWarnings()) Warn(warning);
    for (const std::string& warning : OgpFileWarnings(object->layout)) Warn(warning);
    if (std::string warning = ForeignProjectFolderWarning(object->layout); !warning.empty()) Warn(warning);
    m_exportList.Add(std::move(object));
  }
  try {
    m_repeat = ExportAll(showWizard);
  } catch (const std::exception& e) {
    // What the broken run wrote stays out: the old files are kept.
    m_outputs.Abandon();
    Report(std::string("the export stopped: ") + e.what());
    m_reportsOfLastRun = m_reports.size();
    return StatusError;
  }
  CloseOpenOutputs();
  m_reportsOfLastRun = m_reports.size();
  if (m_cancelled) return StatusCancelled;
  return m_errorReported ? StatusError : StatusFinished;
}
