// The spine of one export run: all batches in order, each batch's triggers
// evaluated, composed and written to the output files named by the
// layouts' output patterns, and the KML documents closed at the end.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "core/FileNameOf.h"
#include "core/AnsiText.h"
#include "core/StringUtilities.h"
#include "core/TimeTexts.h"
#include "core/ValueTexts.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/ComposeRecord.h"
#include "programs/export/engine/EvaluateTrigger.h"
#include "programs/export/engine/KmlPositionCheck.h"
#include "layout/LayoutText.h"
#include "layout/OutputFileHeader.h"
#include "platform/FileChangeWatch.h"
#include "programs/export/engine/LayoutFileHeader.h"
#include "programs/export/engine/OgpHeader.h"
#include "programs/export/engine/TarnikStrings.h"
#include "programs/export/engine/TriggerPlan.h"
#include "surveydb/OlderVersionRead.h"

namespace {

// The name after the last separator, as a path's filename(): a run of several
// layouts lists a file name for most of its records, too often to build a
// path for each.
std::string_view FileNameOf(std::string_view path) { return Kve::FileNameOf(path, "/"); }

std::string FileName(const std::string& path) { return std::string(FileNameOf(path)); }

// The list's line for a file the run moves away from (or ends in).
void SizeLine(std::string& line, const ::OpenOutput* output) {
  line.assign("\tSize:\t");
  line += FormatByteSize64(output ? output->bytes : 0, true);
  line += ", ";
  line += std::to_string(output ? output->lines : 0);
  line += " lines";
}

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The file's folder with its trailing separator.
std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y)); });
}

std::string Format(const char* mask, const std::string& a) { return Kve::format_string(mask, a.c_str()); }

// In the OGP modes the numbered parts of a split recording ("LineA-00001.db")
// share one file name ("Line.db").
std::string OgpDatabasePath(const std::string& path) {
  const std::size_t u = path.rfind('-');
  if (u == std::string::npos || u <= 2 || path.size() - u - 1 != 8) return path;
  return path.substr(0, u - 1) + ".db";
}

void NoteTriggered(std::vector<bool>& triggered, std::int32_t exportIndex) {
  const std::size_t index = static_cast<std::size_t>(exportIndex);
  if (index >= triggered.size()) triggered.resize(index + 1, false);
  triggered[index] = true;
}

}  // namespace

std::string OgpNamePath(const std::string& path) { return OgpDatabasePath(path); }

bool CTarnikApp::ExportAll(bool showWizard) {
  // Every run starts with an empty window (a repeated run too).
  m_progress.Restart();
  m_progress.SetTitle("Tarnik Progress");
  m_progress.Open();
  const CKVETime start = LocalTimeNow();
  for (std::size_t i = 0; i < m_exportList.GetCount(); ++i)
    m_progress.AddLine(Format(i == 0 ? "Layout:\t%s" : "\t%s", FileName(m_exportList.GetAt(i)->layout.header.filePath)));
  for (const std::string& warning : m_warnings) m_progress.AddLine("WARNING:\t" + warning);
  m_warningsListed = true;
  m_progress.AddLine(std::string(80, '-'));
  m_progress.SetUpperText("Initializing...");
  m_progress.SetLowerText("");
  const double total = 10.0 * static_cast<double>(batches.size());
  m_progress.SetUpperProgress(total, 0, false);
  m_cancelled = false;
  m_writeFailed = false;
  CQTrigger carried;
  for (std::size_t k = 0; k < batches.size(); ++k) {
    Kve::Export::CBatch batch = batches[k];
    if (!batch.continuesPrevious) carried = CQTrigger();
    if (batch.excludedFromExport) {
      m_progress.AddLine(Format("File %s excluded from export", FileName(batch.databaseFile.path)));
      continue;
    }
    char line[4200];
    std::snprintf(line, sizeof line, "%d\tInput:\t%s", static_cast<int>(k + 1), FileName(batch.databaseFile.path).c_str());
    m_progress.AddLine(line);
    if (batch.resultsFile.exists) m_progress.AddLine(Format("\t\t%s", FileName(batch.resultsFile.path)));
    if (batch.pointDataFile.exists) m_progress.AddLine(Format("\t\t%s", FileName(batch.pointDataFile.path)));
    std::string error;
    const bool loaded = LoadBatch(batch, false, error);
    if (!loaded) Report(error);
    // Why a surveyor may want the survey upgraded (with its backup): said
    // once per database, which the export read as current in memory only.
    if (const std::string older = loaded ? OlderVersionNote(batch.databaseFile.path, batch.databaseVersion) : "";
        !older.empty())
      m_progress.AddLine("NOTE:\t" + older);
    for (const std::string& damage : batch.damage) Report(damage);
    const bool ok = ExportBatch(batch, static_cast<int>(10 * k), carried);
    if (std::string problem = m_exportList.TakeChartHeightProblem(); !problem.empty()) Report(problem);
    if (std::string problem = m_exportList.TakePositionDatumProblem(); !problem.empty()) Report(problem);
    if (std::string problem = m_exportList.TakePositionHeightProblem(); !problem.empty()) Report(problem);
    if (std::string problem = m_exportList.Wgs84ShiftProblem(); !problem.empty()) Report(problem);
    if (std::string problem = loaded ? m_exportList.GeodesyProblem() : std::string(); !problem.empty()) Report(problem);
    m_progress.AddLine(std::string(80, '-'));
    if (!ok) {
      m_cancelled = !m_writeFailed;
      break;
    }
    m_progress.SetUpperProgress(total, 10.0 * static_cast<double>(k + 1), false);
  }
  if (!m_cancelled && !m_writeFailed) WarnUntriggeredExports();
  CloseKmlDocuments();
  DiscardOutputsOfChangedFiles();
  // Before the run says it is over, its files are complete and named on
  // disk: a wizard waiting at its end (or killed there, or losing its X
  // session) must not hold them unwritten. The next run opens them again
  // by name, as it would after the window closed.
  m_runOutputs.clear();
  // A file that could not be opened, or whose records are not kept, is
  // not written: the run does not end as if it were.
  std::size_t notWritten = m_refusedOutputs.size();
  for (const auto& [path, output] : m_outputs.Entries()) {
    m_runOutputs.push_back(path);
    if (output->failed) ++notWritten;
  }
  CloseOpenOutputs();
  // A command-line run ends its list the same way (its output is the list).
  const SYSTEMTIME started = SystemTimeFromKveTime(start);
  const SYSTEMTIME ended = SystemTimeFromKveTime(LocalTimeNow());
  const std::string duration = FormatTimeSpan(started, ended, 4);
  const bool withErrors = !m_cancelled && !m_writeFailed && notWritten > 0;
  if (withErrors) {
    const std::string finished = FormatTarnikString(
        TarnikText::FinishedWithErrors, std::to_string(notWritten) + (notWritten == 1 ? " file" : " files"));
    m_progress.AddLine(finished + Format("\t(Duration %s)", duration));
    // (shown above the bars too: the list keeps its first error in view)
    m_progress.SetUpperText(finished);
  } else
    m_progress.AddLine(Format(m_cancelled     ? "Export cancelled after %s"
                              : m_writeFailed ? "Export stopped after %s"
                                              : "Finished\t(Duration %s)",
                              duration));
  // (the list is UTF-8, as the disk names the folder, and so is the path) A run that wrote no
  // file has no folder to show: its end is the list's last line.
  if (!m_lastOutputPath.empty() && !(withErrors && m_written.empty())) {
    m_progress.AddLine("");
    m_progress.AddLine(Format("Folder:\t%s\t \t ", FolderOf(m_lastOutputPath)));
  } else if (m_lastOutputPath.empty()) {
    m_progress.AddLine("");
  }
  m_warningsListed = false;  // the run's list is complete
  if (!m_cancelled) {
    m_progress.SetUpperProgress(1, 1, false);
    m_progress.SetLowerProgress(1, 1, false);
  }
  return showWizard && !EndRequested() && RunSummary(start, m_cancelled);
}

// A layout whose trigger never fires in the run's surveys writes nothing:
// said once, as a layout that is not used as written.
void CTarnikApp::WarnUntriggeredExports() {
  for (std::size_t i = 0; i < m_exportList.GetCount(); ++i) {
    if (i < m_triggeredExports.size() && m_triggeredExports[i]) continue;
    const CRynexXml& layout = m_exportList.GetAt(i)->layout;
    const CQOutput& out = layout.header.output;
    const int line = layout.GetOutputLine();
    Warn(layout.header.filePath + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
         ": the output gets no trigger in the survey (Trigger " + out.GetTriggerText() +
         (out.triggerKind == 0 || out.triggerKind == 5 ? ", UpdateRate " + FormatText("%g", out.updateRate) : std::string()) +
         "); nothing is written for it.");
  }
}

// A grid or a survey (its database or results file: a copy from the
// acquisition computer, a recorder writing it again) changed on disk during
// the run may have given some values from the old file and some from the
// new one, or from a half-written copy: the run's files are not kept (the
// old files stay as they were) and the file is named.
void CTarnikApp::DiscardOutputsOfChangedFiles() {
  std::vector<std::string> changed = Kve::Platform::ChangedReadFiles();
  std::erase_if(changed, [this](const std::string& path) { return SavedInPlace(path); });
  Kve::Platform::ForgetReadFiles();
  m_recordingsRead.clear();
  for (const std::string& path : changed) Report(ChangedFileMessage(path));
  if (changed.empty()) return;
  for (auto& [path, output] : m_outputs.Entries()) output->failed = true;
}

// A program of the project saving the survey's definitions beside the run
// (under the save lock its reads wait for) changes the file's size and
// times, not its recording; a copy of another recording changes that.
bool CTarnikApp::SavedInPlace(const std::string& path) const {
  const auto first = m_recordingsRead.find(path);
  return first != m_recordingsRead.end() && SameRecording(first->second, FingerprintRecording(path));
}

std::string CTarnikApp::ChangedFileMessage(const std::string& path) const {
  static const char* const kNotKept = "; the run's output files are not kept: export again";
  for (const Kve::Export::CBatch& batch : batches) {
    if (path == batch.databaseFile.path)
      return path + ": the survey database changed on disk during the export (its size, time or inode)" + kNotKept;
    if (batch.resultsFile.exists && path == batch.resultsFile.path)
      return batch.databaseFile.path + ": the survey database changed on disk during the export (its results file " +
             path + " changed)" + kNotKept;
  }
  return path + ": the file changed on disk during the export (its size, time or inode); the values read from it "
                "cannot be trusted and the run's output files are not kept: export again";
}

bool CTarnikApp::RunSummary(const CKVETime& start, bool cancelled) {
  m_progress.exploreChecked = settings.explore;
  m_progress.viewResultChecked = settings.viewResult;
  if (settings.speech)
    speech.Speak((cancelled ? settings.speechOnCancel : settings.speechOnFinish).c_str(), CSpeech::SpeakAsync);
  // The list goes to the clipboard of a desktop only; without one, a copy
  // of a long run's list would only raise the peak of memory.
  if (m_desktop) {
    const SYSTEMTIME started = SystemTimeFromKveTime(start);
    std::string list = "Tarnik - " + FormatSystemTime(&started, true) + " (lt)\r\n";
    m_progress.GetListText(list);
    m_desktop->SetClipboardText(list);
  }
  m_progress.WaitForClose();
  settings.explore = m_progress.exploreChecked;
  settings.viewResult = m_progress.viewResultChecked;
  // Ended while the window waited: nothing more is asked or opened.
  if (EndRequested()) return false;
  bool repeat = false;
  if (settings.askRepeatExport && m_desktop)
    repeat = m_desktop->AskYesNo(
        "Do you want to repeat the export?\r\rSelect Yes to continue with the Export Wizard\rSelect No to stop and "
        "return to the Database Manager");
  if (settings.explore && !m_lastOutputPath.empty() && m_desktop)
    m_desktop->ShellExecute("explore", FolderOf(m_lastOutputPath));
  if (settings.viewResult) {
    // The run's outputs were closed when it ended (an overwritten file has
    // taken its place).
    const std::vector<std::string>& paths = m_runOutputs;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      NoteWritten(paths[i]);
      std::error_code ec;
      if (!std::filesystem::exists(paths[i], ec)) continue;
      if (m_desktop) m_desktop->ShellExecute("open", paths[i]);
      if (i + 1 < paths.size()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return repeat;
}

void CTarnikApp::CloseKmlDocuments() {
  for (auto& [path, output] : m_outputs.Entries()) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (!EqualsNoCase(extension, ".kml") || output->failed) continue;
    std::string error;
    // The name goes where this file's header reserved room for it.
    if (output->kmlNameAt >= 0 && !m_outputs.Patch(*output, output->kmlNameAt, KmlNameField(FileTitle(path)), error))
      Report(error);
    if (!m_outputs.Write(*output, kKmlClosingText, error)) Report(error);
  }
}

const std::string& CTarnikApp::BuildOutputFileName(CRynexExport& object, const CQTrigger& trigger,
                                                   const std::string& databasePath, const std::string& source,
                                                   std::int32_t sequence, std::int32_t counter) {
  CQOutput& out = object.Output();
  const bool utc = (out.outputFlags & CQOutput::FlagUtcFileTime) != 0;
  CKVETime nameTime = utc ? CKVETime(trigger) : UtcToLocalTime(trigger);
  const bool isStatic = (out.outputFlags & CQOutput::FlagStaticFileName) != 0;
  if (isStatic) {
    if (out.staticFileTime.IsValid())
      nameTime = out.staticFileTime;
    else
      out.staticFileTime = nameTime;
  }
  // Kept in members: once per record, the copies would cost more than the
  // (mostly cached) name itself.
  m_previousOutputPath = out.outputPath;
  const std::string& previous = m_previousOutputPath;
  // The job number first: a new one changes the stamp.
  const std::string& job = JobNumber();
  const OutputNameInputs inputs{m_projectName, databasePath, m_mainLineName, object.layout.header.filePath,
                                source, job, sequence, counter, m_nameTextsStamp};
  const std::string* path = &object.outputName.Build(out, nameTime, inputs);
  // A static file deleted during the export starts anew, named by this
  // trigger; the file being written aside counts as present (and one being
  // written is not looked for on the disk at every record).
  std::error_code ec;
  if (isStatic && !path->empty() && !m_outputs.Contains(*path) &&
      !std::filesystem::exists(*path, ec)) {
    out.staticFileTime = utc ? CKVETime(trigger) : UtcToLocalTime(trigger);
    path = &object.outputName.Build(out, out.staticFileTime, inputs);
  }
  if (path->empty()) {
    // The records of this layout have nowhere to go: a lost export, not
    // a warning.
    const std::string& layoutPath = object.layout.header.filePath;
    if (std::find(m_unnamedLayouts.begin(), m_unnamedLayouts.end(), layoutPath) == m_unnamedLayouts.end()) {
      m_unnamedLayouts.push_back(layoutPath);
      const int line = object.layout.GetOutputLine();
      Report(layoutPath + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
             ": the file name pattern \"" + out.fileNamePattern +
             "\" gives no file name (a \"%\" code that is no time code, or the seconds code %S, which file names "
             "may not hold); its records are not written");
    }
    return previous;
  }
  if ((*path != previous && !EqualsNoCase(*path, previous)) || !m_outputs.Contains(*path)) OpenOutput(out);
  return *path;
}

// The first write error ends the run: every later record would fail the
// same way, and the file is cut back or dropped when it is closed.
bool CTarnikApp::WriteOutput(::OpenOutput& output, const std::string& text) {
  std::string error;
  if (m_outputs.Write(output, text, error)) return true;
  Report(error.empty() ? output.diskPath + ": cannot be written" : error);
  m_writeFailed = true;
  return false;
}

bool CTarnikApp::OpenOutput(CQOutput& output) {
  if (output.outputPath.empty() || m_outputs.Contains(output.outputPath)) return true;
  if (std::find(m_refusedOutputs.begin(), m_refusedOutputs.end(), output.outputPath) != m_refusedOutputs.end())
    return false;
  std::string error;
  if (!m_outputs.Open(output.outputPath, (output.outputFlags & CQOutput::FlagOverwrite) != 0, error)) {
    m_refusedOutputs.push_back(output.outputPath);
    Report(error);
    return false;
  }
  return true;
}

std::string CTarnikApp::BuildFileHeader(std::int64_t& kmlNameAt) {
  kmlNameAt = -1;
  const std::size_t n = m_exportList.GetCount();
  if (n == 0) return {};
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string first = upper(m_exportList.GetAt(0)->Output().fileNamePattern);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string pattern = upper(m_exportList.GetAt(i)->Output().fileNamePattern);
    if (pattern != first || pattern.find("#X") != std::string::npos) return {};
  }
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    CRynexExport& object = *m_exportList.GetAt(i);
    CQOutput& out = object.Output();
    out.headerPending = out.headerMode != 0 ? 1 : 0;
    if (out.headerMode == 4 || out.headerMode == 5) {
      text += BuildOgpHeaderFor(object, m_exportList, ogpMode, upper(Kve::Utf8ToAnsi(FileName(m_lastOutputPath))));
    } else if (out.headerMode != 0) {
      const LayoutFileHeader built = BuildLayoutFileHeader(object);
      if (built.kmlNameAt >= 0 && kmlNameAt < 0) kmlNameAt = static_cast<std::int64_t>(text.size()) + built.kmlNameAt;
      text += built.text;
    }
    // The header is written here: the first record must not repeat it.
    out.headerPending = 0;
  }
  return text;
}

std::string CTarnikApp::LayoutHeaderFor(CRynexExport& object, const std::string& fileName, std::int64_t& kmlNameAt) {
  CQOutput& out = object.Output();
  out.headerPending = 0;
  if (out.headerMode == 4 || out.headerMode == 5) return BuildOgpHeaderFor(object, m_exportList, ogpMode, fileName);
  if (out.headerMode == 0) return {};
  out.headerPending = 1;
  const LayoutFileHeader built = BuildLayoutFileHeader(object);
  out.headerPending = 0;
  if (built.kmlNameAt >= 0) kmlNameAt = built.kmlNameAt;
  return built.text;
}

bool CTarnikApp::ExportBatch(Kve::Export::CBatch& batch, int overallPosition, CQTrigger& carried) {
  TriggerSettings ts;
  ts.skipRunIn = settings.skipRunInRawData != 0;
  ts.errorListed = [this] { m_errorReported = true; };
  // The triggers are made as they are exported, each walk of a stream
  // beside the export's own reads of it; a batch whose times do not all
  // come in order is held as one sorted list.
  std::map<std::int32_t, CountedLayout> counted;
  std::vector<std::string> cuts;
  if (batch.rangeUnread) {
    if (!ReadRecordedRange(batch, ts, counted, cuts)) return false;
    ts.counted = &counted;
    ts.beforeCount = [this, &cuts] {
      for (const std::string& cut : cuts) Report(cut);
    };
  }
  RefuseResultsOfAnotherRecording(batch);
  TriggerPlan plan;
  std::size_t count = 0;
  bool ordered = true;
  if (!PlanTriggers(m_exportList, batch, ts, plan, &m_progress, m_stop, m_stopContext, &count, &ordered))
    return false;
  RawDataBlock& block = m_exportList.rawObsMap.Block();
  CQTriggerList held;
  std::optional<BatchTriggers> made;
  if (ordered) {
    made.emplace(plan, block);
  } else {
    // Sorting drops the repeats that a clock step brought together: the
    // count of the walk in recorded order no longer holds.
    if (!plan.Fill(block, held, [this] { return StopRequested(); })) return false;
    count = held.size();
  }
  const auto sourceName = [&plan](std::int32_t index) -> const std::string& {
    static const std::string kNone;
    const auto it = plan.sourceNames.find(index);
    return it == plan.sourceNames.end() ? kNone : it->second;
  };
  m_progress.AddLine("Start");
  m_metaSequence = batch.sequenceNumber;
  m_mainLineName = batch.lineInfo.name;
  ++m_nameTextsStamp;  // the line, the database and the sources are this batch's
  m_metaCounter = 0;
  std::string databasePath = batch.databaseFile.path;
  if (ogpMode == 1 || ogpMode == 2) databasePath = OgpDatabasePath(databasePath);
  const std::size_t step = std::max<std::size_t>(10, count / 10);
  int position = overallPosition;
  std::string previousPath;
  ::OpenOutput* previousOutput = nullptr;
  std::set<std::string> unopenedListed;
  std::string text;  // the record's text, its room kept from record to record
  std::string line;  // the list's, likewise
  const double totalUpper = 10.0 * static_cast<double>(batches.size());
  CQTrigger trigger;
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    // First in the loop: the triggers passed over below are asked too.
    if (i > 0 && m_progress.CheckCancel(false) && StopRequested()) return false;
    if (made) {
      if (!made->Next(trigger)) break;  // a read error closed the database since the count
    } else {
      trigger = held[i];
    }
    any = true;
    m_progress.SetLowerProgress(static_cast<double>(count), static_cast<double>(i), true);
    if (i > 0 && i % step == 0) m_progress.SetUpperProgress(totalUpper, ++position, true);
    CRynexExport* object = m_exportList.GetAt(static_cast<std::size_t>(std::max(trigger.exportIndex, 0)));
    if (!object || trigger.exportIndex < 0) continue;
    NoteTriggered(m_triggeredExports, trigger.exportIndex);
    if (carried.IsValid() && batch.continuesPrevious && trigger == static_cast<const CKVETime&>(carried)) continue;
    EvaluateTrigger(m_exportList, trigger, 0);
    // Valid until the next record's name is built.
    const std::string& path = BuildOutputFileName(*object, trigger, databasePath,
                                                  sourceName(trigger.exportIndex), m_metaSequence, m_metaCounter);
    m_lastOutputPath = path;
    ::OpenOutput* output = m_outputs.Find(path);
    // A file that could not be opened is listed once, under its error; the
    // list goes on as if its records were not there.
    if (path != previousPath && (output || unopenedListed.insert(path).second)) {
      if (previousOutput && previousOutput->bytes > 0) {
        SizeLine(line, previousOutput);
        m_progress.AddLine(line);
        line.assign("\t\t");
      } else {
        line.assign("\tOutput:\t");
      }
      line += FileNameOf(path);  // (the list is UTF-8, as the disk names the file)
      m_progress.AddLine(line);
      previousPath = path;
    }
    if (!output) continue;  // could not be opened: reported once, records not written
    previousOutput = output;
    if (output->bytes == 0 && output->lines == 0) {
      std::int64_t headerNameAt = -1;
      // (file contents are UTF-8, as the records are; the texts before a
      // KML name are ASCII, so that its offset holds)
      const std::string header = Kve::AnsiToUtf8(BuildFileHeader(headerNameAt));
      if (headerNameAt >= 0) output->kmlNameAt = headerNameAt;
      if (header.empty()) {
        // The layout's own header goes in front of the first record: the
        // composer would give a KML or OGP header in place of the record.
        const std::string own = Kve::AnsiToUtf8(LayoutHeaderFor(*object, Kve::Utf8ToAnsi(FileName(path)), output->kmlNameAt));
        if (!own.empty() && !WriteOutput(*output, own)) return false;
        output->bytes += own.size();
      } else {
        if (!WriteOutput(*output, header)) return false;
        output->bytes += header.size();
      }
    }
    std::int64_t kmlNameAt = -1;
    ComposeRecord(*object, text, &kmlNameAt);
    if (kmlNameAt >= 0) output->kmlNameAt = static_cast<std::int64_t>(output->bytes) + kmlNameAt;
    bool write = true;
    const std::int32_t mode = object->Output().headerMode;
    if (ogpMode == 2) {
      KeepDataLines(text);
      write = !text.empty();
    } else if (mode == 3 && text.find("<?xml") == std::string::npos) {
      const bool valid = KmlRecordHoldsPosition(text);
      text += ' ';
      if (!valid) {
        m_progress.AddLine("Invalid position found: " + text);
        write = false;
      }
    }
    // The list counts what reached the file, not what was composed.
    if (write) {
      if (!WriteOutput(*output, text)) return false;
      output->bytes += text.size();
      output->lines += 1;
    }
  }
  if (count > 0 && m_progress.CheckCancel(false) && StopRequested()) return false;
  if (any) carried = trigger;
  // A file never opened has no size to tell.
  if (previousOutput) {
    SizeLine(line, previousOutput);
    m_progress.AddLine(line);
  }
  return true;
}
