/*
 * Turns the export batches into the rows of a table: titles, one row per batch and, when asked
 * for, a summary. FillBatchTable stores the options first, because the row and tip builders read
 * them from there, then adds the rows in batch order and at last decides which columns are hidden.
 * The column numbers are shared by the title and alignment arrays, the row builders and the hidden
 * lists, so a column that moves has to move in each of them. The free functions judge how much of
 * a recording a file covers.
 */
#include "programs/export/wizard/model/CBatchTable.h"

#include "core/AnsiText.h"

#include <algorithm>
#include <cctype>

#include "core/TimeTexts.h"
#include "geometry/LineTypeNames.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveysession/SessionRecords.h"
#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

using Kve::Export::CBatch;

namespace {

const char* const kTitles[CBatchTable::kColumns] = {
    "Seq",        "Raw Database", "Vn",       "Size",      "Linename",  "Start (UTC)", "Run-in",
    "Start Date", "Start Time",   "End Date", "End Time",  "Duration",  "Line change", "Fix Range",
    "First Fix",  "Last Fix",     "Results",  "YWD",       "Used Template"};

const Align kAlign[CBatchTable::kColumns] = {
    Align::Centre, Align::Left,   Align::Centre, Align::Right,  Align::Left,   Align::Right, Align::Centre,
    Align::Centre, Align::Centre, Align::Centre, Align::Centre, Align::Centre, Align::Centre, Align::Left,
    Align::Centre, Align::Centre, Align::Centre, Align::Centre, Align::Centre};

// Checks that both times are there, not their order: an end before the start passes and gives a
// negative duration.
bool HasValidSpan(const FileInfo& f) { return f.start.IsValid() && f.end.IsValid(); }

double Duration(const FileInfo& f) { return f.end.TotalSeconds() - f.start.TotalSeconds(); }

// A missing time on either side counts as not after, so such a cell is not coloured red by this
// test.
bool IsAfter(const CKVETime& time, const CKVETime& now) {
  return time.IsValid() && now.IsValid() && time.TotalSeconds() > now.TotalSeconds();
}

// The coverage line of the tips; 0 when a time is missing.
std::string PartialLine(const FileInfo& file, const FileInfo& database, bool always) {
  // With always set, missing times leave the coverage at 0 and the line says 0%; without it they
  // give no line. A file of 45 minutes for a database of 60 gives 75%, and from 90% on there is no
  // line.
  double coverage = 0.0;
  if (HasValidSpan(file) && HasValidSpan(database) && Duration(file) > 0.0) {
    coverage = GetCoveragePercent(file, database);
    if (coverage >= 90.0) return std::string();
  } else if (!always) {
    return std::string();
  }
  return Format("PARTIAL REPLAYED (%.lf%%)\n", coverage);
}

std::string Upper(std::string text) {
  // toupper needs a value in the range of unsigned char; a plain char above 127 may be negative.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string GetDurationText(const FileInfo& info) {
  return HasValidSpan(info) ? SpanText(info.start, info.end, 0) : std::string();
}

double GetCoveragePercent(const FileInfo& info, const FileInfo& other) {
  // Zero or negative durations on either side give 0 too, which also avoids a division by zero.
  // The result can pass 100: 66 minutes against 60 give 110.
  if (!HasValidSpan(info) || !HasValidSpan(other) || Duration(info) <= 0.0 || Duration(other) <= 0.0) return 0.0;
  return Duration(info) * 100.0 / Duration(other);
}

std::string FileStateText(const FileInfo& info, const FileInfo& database) {
  // The tests go from absent to complete, and the first that applies decides. When the database
  // has no valid times, a file with times of its own has coverage 0 and reads Partial.
  if (info.path.empty() || !info.exists) return "No";
  if (GetDurationText(info).empty()) return "Empty";
  return GetCoveragePercent(info, database) < 90.0 ? "Partial" : "Yes";
}

std::string CBatchTable::ColumnTitle(int col) { return col >= 0 && col < kColumns ? kTitles[col] : ""; }

void CBatchTable::FillBatchTable(const std::vector<CBatch>& batches, const BatchTableOptions& options) {
  m_options = options;
  m_rows.clear();
  Row titles(kColumns);
  for (int c = 0; c < kColumns; ++c) {
    titles[std::size_t(c)].text = kTitles[c];
    titles[std::size_t(c)].align = Align::Centre;
  }
  titles[8].tip = "Start Time is exclusive the run-in period";
  m_rows.push_back(std::move(titles));
  Colour background = kWhite;
  std::string previousDate;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    // The background changes where a batch does not continue the one before, so a chain shares one
    // colour: a first batch, its continuation and a new one get white, white and kAlternateRow.
    if (i > 0 && !batches[i].continuesPrevious) background = background == kWhite ? kAlternateRow : kWhite;
    m_rows.push_back(BatchRow(batches, i, background, previousDate));
  }
  m_summary = options.showBatchSummary && batches.size() >= 2;
  if (m_summary) m_rows.push_back(SummaryRow(batches));
  ComputeHiddenColumns(batches.size());
}

Row CBatchTable::BatchRow(const std::vector<CBatch>& batches, std::size_t index, Colour background,
                          std::string& previousDate) const {
  const CBatch& b = batches[index];
  const FileInfo& db = b.databaseFile;
  Row row(kColumns);
  const std::string startDate = ShortDate(db.start);
  const double duration = Duration(db);
  const bool badRoute = b.lineInfo.kind == 2 && !b.lineInfo.exists;
  const bool renamed = b.lineInfo.name != b.lineInfo.lineNameText;
  const bool startLate = IsAfter(db.start, m_options.now);
  const bool endLate = IsAfter(db.end, m_options.now);

  row[0].text = Format("%3d", b.sequenceNumber);
  row[1].text = FilePart(db.path);
  row[1].diskName = true;
  row[2].text = b.recordingName.empty() ? Format("%d", b.databaseVersion) : b.recordingName;
  row[3].text = CompactSize(db.size);
  row[4].text = b.lineInfo.name;
  row[4].fg = badRoute ? kRed : renamed ? kDarkRed : kBlack;
  // The date appears where it differs from the row above, so a run of batches of one day shows it
  // once. previousDate starts empty and carries the last row's date.
  row[5].text = (startDate != previousDate ? startDate : std::string()) + " " + TimeNoSeconds(db.start);
  row[6].text = Format("%.1lf", b.runInSeconds);
  row[6].fg = b.runInSeconds <= 0.0 || b.runInSeconds > 30.5 ? kRed : kDefaultColour;
  row[7].text = startDate;
  row[8].text = FormatTimeOfDay(db.start, m_options.formatTime, ':');
  row[9].text = ShortDate(db.end);
  row[10].text = FormatTimeOfDay(db.end, m_options.formatTime, ':');
  for (int c : {5, 7, 8}) row[std::size_t(c)].fg = startLate ? kRed : kDefaultColour;
  for (int c : {9, 10}) row[std::size_t(c)].fg = endLate ? kRed : kDefaultColour;
  row[11].text = GetDurationText(db);
  // 43200 seconds are 12 hours; exactly 12 hours stays in the default colour. The validity test
  // comes first because the duration of missing times means nothing.
  row[11].fg = !HasValidSpan(db) || duration <= 0.0 || duration > 43200.0 ? kRed : kDefaultColour;
  // The gap runs from this end to the next start. It turns red when its text begins with a minus
  // sign, as for a next batch that starts before this one ends. The last batch has no next one and
  // shows n/a.
  if (index + 1 < batches.size())
    row[12].text = SpanText(db.end, batches[index + 1].databaseFile.start, 0);
  else
    row[12].text = "n/a";
  if (!row[12].text.empty() && row[12].text[0] == '-') row[12].fg = kRed;
  row[13].text = Format("%d - %d", db.value1, db.value2);
  row[14].text = Format("%d", db.value1);
  row[15].text = Format("%d", db.value2);
  row[16].text = FileStateText(b.resultsFile, db);
  // The colour tells whether the file is there, not how full it is: a Partial or Empty file is
  // green too.
  row[16].fg = b.resultsFile.path.empty() || !b.resultsFile.exists ? kRed : kGreen;
  row[17].text = FileStateText(b.pointDataFile, db);
  const FileInfo& ywd = b.pointDataFile;
  if (ywd.path.empty() || GetDurationText(ywd).empty() || !ywd.exists)
    row[17].fg = kBlack;
  else
    row[17].fg = b.pointDataFile.inSubFolder ? kBlue : kDarkRed;
  row[18].text = FilePart(b.templateDatabase.path) + (b.templateDatabase.exists ? "" : "*");
  row[18].diskName = true;
  row[18].fg = b.templateDatabase.exists ? kWindowText : kGreyText;

  // This pass comes after the colours above because an excluded batch overrides them with
  // kButtonShadow. The item data is the batch's index, one less than its table row.
  for (int c = 0; c < kColumns; ++c) {
    Cell& cell = row[std::size_t(c)];
    cell.align = kAlign[c];
    cell.itemData = std::int64_t(index);
    if (b.excludedFromExport) cell.fg = kButtonShadow;
    cell.bg = c == 0 ? kInfoBackground : background;
  }

  // Tips.
  if (b.excludedFromExport)
    row[1].tip = Format(
        "Database \"%s\" has been excluded from the export\nbecause the header definitions most likely differ from "
        "the first selected one",
        Kve::Utf8ToAnsi(FilePart(db.path)).c_str());  // (tips are 8-bit text)
  if (badRoute || renamed) {
    std::string tip;
    if (badRoute) tip = Format("Linedatabase \"%s\" not found", Kve::Utf8ToAnsi(FilePart(b.lineInfo.path)).c_str());
    if (!b.lineInfo.lineNameText.empty() && renamed) {
      if (!tip.empty()) tip += '\xA6';
      tip += Format("Linename at recording time was '%s'", b.lineInfo.lineNameText.c_str());
    }
    row[4].tip = tip;
  }
  if (b.pointDataFile.exists) row[17].tip = PointDataTip(b);
  if (b.resultsFile.exists) row[16].tip = ResultsTip(b);
  row[5].tip = b.runInSeconds == 0.0 ? std::string("No Run-in prior start")
                                     : Format("Run-in: %.1lf [sec] ", b.runInSeconds);
  if (!b.templateDatabase.exists) row[18].tip = "The online used template is not found in current project";
  for (Cell& cell : row)
    if (!cell.tip.empty()) cell.tipPlace = Cell::TipPlace::LeftAbove;
  row[5].tipPlace = Cell::TipPlace::Above;
  previousDate = startDate;
  return row;
}

std::string CBatchTable::ResultsTip(const CBatch& b) const {
  const FileInfo& r = b.resultsFile;
  const std::string duration = GetDurationText(r);
  std::string tip = Format("Duration: %s\rFix range: %d - %d", duration.c_str(), r.value1, r.value2);
  if (duration.empty())
    tip += "\nNo fixnumbers in results file";
  else
    tip += "\n" + FormatTimeOfDay(r.start, 0, ':') + " " + FormatTimeOfDay(r.end, 0, ':');
  const std::string partial = PartialLine(r, b.databaseFile, true);
  if (!partial.empty()) tip += "\n" + partial;
  return tip;
}

std::string CBatchTable::PointDataTip(const CBatch& b) const {
  const auto& ywd = b.pointDataFile;
  std::string name = ywd.path;
  const std::string& folder = m_options.projectPointDataFolder;
  // The length test keeps the cut inside the text, as the separator after the folder goes too:
  // folder /p/ywd and path /p/ywd/a.dat leave a.dat, shown as A.DAT.
  if (!folder.empty() && name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0)
    name = name.substr(folder.size() + 1);
  std::string tip = Format("File name: %s\n", Upper(name).c_str());
  if (!ywd.inSubFolder) tip += "NOT ACCEPTED YET\n";
  tip += PartialLine(ywd, b.databaseFile, true);
  tip += Format("File size: %s\n", CompactSize(ywd.size).c_str());
  if (ywd.hasSurveyLine)
    tip += Format("Survey line: %s (%s, Sections: %d)\n", ywd.surveyLineName.c_str(),
                  GetLineTypeName(ywd.surveyLineType).c_str(), ywd.sectionCount);
  const std::string duration = GetDurationText(ywd);
  if (!duration.empty()) {
    tip += Format("Start - End Time: %s - %s\n", FormatTimeOfDay(ywd.start, 0, ':').c_str(),
                  FormatTimeOfDay(ywd.end, 0, ':').c_str());
    tip += Format("Duration: %s\rFix range: %d - %d", duration.c_str(), ywd.value1, ywd.value2);
  }
  for (const auto& system : ywd.systems) tip += PointDataSystemLine(system);
  for (const auto& nodes : ywd.nodeLists)
    tip += Format("\nYWD NodeId: %d, Position Count: %d", nodes.nodeId, nodes.count);
  return tip;
}

// A system of the point-data file, named by the database when it defines
// the system, the object and both nodes.
std::string CBatchTable::PointDataSystemLine(const CBatch::PointDataSystem& s) const {
  const AllDatabaseLists* db = m_options.database;
  const sSysDef* system = db ? db->systems.FindSystem(s.systemId) : nullptr;
  const sObjDef* object = db ? db->objects.FindObject(s.objectId) : nullptr;
  const sNodeDef* reference = db ? db->nodes.FindNode(s.referenceNode) : nullptr;
  const sNodeDef* transducer = db ? db->nodes.FindNode(s.transducerNode) : nullptr;
  // One unknown id is enough to fall back to the lines below, because the full line needs a
  // definition for all four. Without a database the four pointers are null and lead there too.
  if (system && object && reference && transducer)
    return Format("\nSystem(%d): %s, Object(%d): %s, Ref Node: %s, Transducer(%d): %s (Pings: %d)", s.systemId,
                  Kve::FieldText(system->szName).c_str(), s.objectId, Kve::FieldText(object->szName).c_str(),
                  Kve::FieldText(reference->szName).c_str(), s.transducerNode, Kve::FieldText(transducer->szName).c_str(),
                  s.pings);
  if (s.kind == 6) return Format("\nSystem: %s (Pings: %d)", s.name.c_str(), s.pings);
  return Format("\nSystem Id: %d, Object Id: %d, YWD NodeId: %d, Td NodeId: %d (Pings: %d)", s.systemId, s.objectId,
                s.referenceNode, s.transducerNode, s.pings);
}

Row CBatchTable::SummaryRow(const std::vector<CBatch>& batches) const {
  std::uint64_t databaseBytes = 0, pointDataBytes = 0;
  double seconds = 0.0;
  int included = 0;
  for (const CBatch& b : batches) {
    // Excluded batches add nothing to sizes and durations, but remain in the total: one excluded
    // of three reads 2 of 3 Selected.
    if (b.excludedFromExport) continue;
    ++included;
    databaseBytes += b.databaseFile.size;
    pointDataBytes += b.pointDataFile.size;
    if (HasValidSpan(b.databaseFile)) seconds += Duration(b.databaseFile);
  }
  Row row(kColumns);
  for (Cell& cell : row) cell.bg = kSilver;
  const int total = int(batches.size());
  row[1].text = included == total ? Format("Summary:   %d Selected", total)
                                  : Format("Summary:   %d of %d Selected", included, total);
  row[1].align = Align::Left;
  // This span includes the pauses between batches, while column 11 adds up the recordings: 10:00
  // to 11:00 and 11:30 to 12:00 give two hours here and one and a half there. front and back need
  // a batch, which the caller's minimum of two ensures.
  row[5].text = SpanText(batches.front().databaseFile.start, batches.back().databaseFile.end, 4);
  row[5].align = Align::Right;
  row[3].text = CompactSize(databaseBytes);
  row[3].align = Align::Right;
  row[11].text = SpanText(seconds, 4);
  row[11].align = Align::Centre;
  row[17].text = CompactSize(pointDataBytes);
  row[17].align = Align::Right;
  return row;
}

void CBatchTable::ComputeHiddenColumns(std::size_t batchCount) {
  std::fill(m_hidden.begin(), m_hidden.end(), false);
  static const int standardHidden[] = {2, 6, 7, 8, 9, 10, 14, 15, 18};
  static const int fullHidden[] = {5, 13};
  // Columns 5 and 13 combine what 7, 8, 14 and 15 show singly, so the two views hide opposite
  // sets.
  if (m_options.showAllColumns)
    for (int c : fullHidden) m_hidden[std::size_t(c)] = true;
  else
    for (int c : standardHidden) m_hidden[std::size_t(c)] = true;
  if (batchCount < 2) m_hidden[12] = true;
  // Assigned last and without a condition, so the support option and mode 0 decide for both views.
  m_hidden[17] = !(m_options.supportYwd && m_options.ogpMode == 0);
}

}  // namespace Kve::Wizard
