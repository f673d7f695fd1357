/*
 * Checks the chosen layouts against the batches before an export and collects what will be missing
 * from it. AnalyseLayouts loads the enabled layouts, ScanItems boils the items of one down to a
 * set of flags, and AnalyseLayout turns these flags and the state of the batches' files into
 * findings. AddFinding files a text under its type and raises one shared code, from which
 * SummarySentence picks the closing advice. FillOverview reads the lists and the code and returns
 * the rows to show, so it belongs after the analysis. Type numbers index the tables here and
 * appear as bare numbers in the calls.
 */
#include "programs/export/wizard/model/CFinishFindings.h"

#include "core/StoredPathOnDisk.h"
#include "surveydb/LineInfo.h"

#include <cctype>
#include <filesystem>

#include "online/ItemSystems.h"
#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/LayoutSourceIds.h"
#include "programs/export/wizard/model/CBatchTable.h"
#include "layout/CGridMap.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/OlderVersionRead.h"
#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

using Kve::Export::CBatch;

namespace {

// The rank orders the types by weight: the highest rank found, less one, selects the summary
// sentence, and rank 0 leaves it alone. icon is the place in the list from MakeFindingIcons.
struct TypeInfo {
  const char* title;
  int rank;
  int icon;
  Colour colour;
};

// Indexed by type, so the position of a row is its meaning. Type 12 has no title here because
// FillOverview puts the summary sentence in its place; type 15 has rank 0 and so does not change
// that sentence.
const TypeInfo kTypeInfo[CFinishFindings::kTypes] = {
    {"Summary", 1, 1, kNavy},
    {"Layout contains Line Offset Results to be exported", 5, 3, kDarkRed},
    {"Layout contains Node Results to be exported", 4, 3, kDarkRed},
    {"Layout contains Node Results to be exported", 3, 2, kDarkRed},
    {"Trigger Mode is set to trigger on Node updates", 12, 3, kRed},
    {"No fixes found", 13, 2, kRed},
    {"Nodes not selected", 6, 3, kRed},
    {"Layout contains Height Aiding Results to be exported", 7, 3, kDarkRed},
    {"Layout contains Tide Results to be exported", 8, 3, kDarkRed},
    {"Layout contains Survey Statistics to be exported", 9, 3, kDarkRed},
    {"Systems not selected", 10, 3, kRed},
    {"Old (unsupported) data records", 11, 3, kRed},
    {"", 0, 0, kActiveCaption},
    {"Sounding Grid File not found", 14, 3, kRed},
    {"Sounding Grid Layer not found", 15, 3, kRed},
    {"Layout contains KP or MP Line Offset Results to be exported", 0, 2, kNavy},
    {"Trigger Mode Not On Fix", 16, 2, kDarkRed},
    {"Trigger Mode Not On Fix", 17, 2, kDarkRed},
    {"Different Filename Specifier Detected", 18, 2, kDarkRed},
    {"Additional OGP Header Records File Not Found", 19, 3, kRed},
    {"Default YWD file not found, or does not contain DTM data", 20, 2, kOlive},
    {"YWD file not found, or does not contain DTM data", 21, 2, kOlive},
};

// Display order, separate from type and rank. A type missing here would be collected but not
// shown, and one listed twice would show its rows twice.
const int kOverviewOrder[CFinishFindings::kTypes] = {0, 15, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                    16, 17, 18, 19, 20, 21};

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool UsablePointData(const CBatch& b) {
  const auto& p = b.pointDataFile;
  return !p.path.empty() && p.exists && p.start.IsValid() && p.end.IsValid();
}

// Looks at the file's presence alone; a results file without valid times is not missing here, and
// its coverage of 0 gives no finding in AnalyseLayout either.
bool ResultsMissing(const CBatch& b) {
  return b.resultsFile.path.empty() || !b.resultsFile.exists;
}

// What the item scan of one layout found.
struct LayoutFlags {
  // results tells that the layout needs the on-line results file; lineOffsets comes with it and
  // adds the check of the line database.
  bool results = false, lineOffsets = false, height = false, tide = false, statistics = false, kpmp = false;
  bool rawData = false, node = false, computation = false, multibeam = false;
  bool grid = false, noGridFile = false, noGridLayer = false;
  bool matchingPointData = false, fixedPointData = false, fixedPointDataMissing = false;
  // Additional main lines (index + 1) that line-offset items select but
  // the program does not hold.
  std::vector<std::int32_t> missingMainlines;
};

bool HoldsMainline(const std::array<sLineInfo, 10>* mainlines, std::int32_t index) {
  if (index < 0 || index > 9) return false;
  // Without the list of lines nothing can be called missing, so an index from 0 to 9 passes. With
  // it, a slot counts as held when it has a path or a name.
  if (!mainlines) return true;
  const sLineInfo& line = (*mainlines)[static_cast<std::size_t>(index)];
  return line.szPath[0] != '\0' || line.szName[0] != '\0';
}

// A grid-result item's sounding grid: mode 1 and 5 name no file.
void CheckGridItem(const CRynexItem& item, LayoutFlags& f) {
  f.grid = true;
  const std::int32_t mode = item.property.source;
  if (mode == 1 || mode == 5) {
    f.noGridFile = true;
    return;
  }
  CGridMap grids;
  // The info comes from the local grid map, so the layer test has to precede RemoveAllGrids.
  // Layers count from 0: with 3 of them, 2 passes and 3 does not.
  const CGridMap::GridInfo* info = grids.GetGridInfo(item.property.fileName);
  if (!info)
    f.noGridFile = true;
  else if (item.property.layer < 0 || item.property.layer >= info->GetLayerCount())
    f.noGridLayer = true;
  grids.RemoveAllGrids();
}

// A point-data item: mode 3 takes the batch's own file, mode 4 a fixed one.
void CheckPointDataItem(const CRynexItem& item, LayoutFlags& f) {
  if (item.property.source == 3) f.matchingPointData = true;
  if (item.property.source == 4) {
    // A fixed file counts only when it gives a recording of a second or more.
    f.fixedPointData = true;
    CKVETime start, end;
    // The times are compared when the read succeeded; the test on the left shields the difference
    // from unset times.
    f.fixedPointDataMissing = !Kve::Export::ReadPointDataTimes(item.property.fileName, start, end) ||
                              CKVETime::Difference(end, start) < 1.0;
  }
}

// Multibeam records of an old recorder version: a header record 220 (or
// else 221) whose first value is 0 and that links to data.
bool HasOldMultibeamRecords(const AllDatabaseLists* db) {
  if (!db) return false;
  const sHdrEntry* entry = db->header.FindEntry(220, 1);
  // Record 221 is looked up when 220 is absent. A 220 that exists but does not match ends the
  // search.
  if (!entry) entry = db->header.FindEntry(221, 1);
  return entry && FieldOrZero<std::int32_t>(*entry, 0) == 0 && entry->nLink != -1;
}

bool IsRawDataItem(int id) {
  for (int raw : {166, 179, 203, 241, 266, 282, 297, 307})
    if (id == raw) return true;
  return false;
}

// The node and computation checks of a node-result item: the run's own
// lookup of the ids.
void CheckNodeItem(const CRynexItem& item, const AllDatabaseLists* db, LayoutFlags& f) {
  if (!db) return;
  // The lookup takes ids, so the computations' ids are copied out; the lists point to this local
  // vector and serve for this call.
  std::vector<std::int32_t> computations;
  for (std::size_t i = 0; i < db->computations.GetCount(); ++i)
    if (const CAdjustDef* setup = db->computations.GetAt(int(i))) computations.push_back(setup->GetId());
  SourceIdLists lists;
  lists.nodes = &db->nodes;
  lists.computations = &computations;
  const std::int32_t node = item.sourceIds[CRynexItem::SlotNode1];
  const std::int32_t computation = item.sourceIds[CRynexItem::SlotAdjustment1];
  // A wrong node hides the computation check of the same item. A computation of -1 is accepted
  // without a lookup; another id must exist.
  if (!HasSourceId(lists, CRynexItem::SlotNode1, node))
    f.node = true;
  else if (computation != -1 && !HasSourceId(lists, CRynexItem::SlotAdjustment1, computation))
    f.computation = true;
}

// Makes one pass over the items. The tests are separate ifs because an id can meet several: 203 is
// both a raw data item and the multibeam item. Without a database the tests on its definitions are
// left out and set no flag.
LayoutFlags ScanItems(const CRynexXml& layout, const AllDatabaseLists* db,
                      const std::array<sLineInfo, 10>* mainlines) {
  LayoutFlags f;
  for (const auto& item : layout.items) {
    const int id = item->itemId;
    if (db && IsRawDataItem(id)) {
      const sSysDef* system = db->systems.FindSystem(item->sourceIds[CRynexItem::SlotSystem1]);
      // A system that is not found fails at once and its type is not read. Item 166 needs an
      // observation as well as a fitting system.
      bool fits = system && ItemSystemFits(id, system->nSystemType, false);
      if (id == 166) fits = fits && db->observations.FindObservation(item->sourceIds[CRynexItem::SlotObservation1]);
      if (!fits) f.rawData = true;
    }
    if (id == 203) {
      f.multibeam = true;
      // The multibeam item itself needs node results just when it holds a sub-item from 218 to
      // 223.
      for (const auto& sub : item->subItems)
        if (sub->itemId >= 218 && sub->itemId <= 223) f.results = true;
    }
    if (id == 343) {
      f.results = true;
      CheckNodeItem(*item, db, f);
    }
    if (id == 406) {
      f.lineOffsets = f.results = true;
      // Kept as index + 1 for the message: index 0 is reported as Additional Mainline 1.
      if (!HoldsMainline(mainlines, item->index)) f.missingMainlines.push_back(item->index + 1);
      CheckNodeItem(*item, db, f);
    }
    if (id == 708) {
      CheckGridItem(*item, f);
      CheckNodeItem(*item, db, f);
      f.results = true;
    }
    if (id == 720) CheckPointDataItem(*item, f);
    if (id == 441) f.height = true;
    if (id == 467) f.tide = true;
    if (id >= 115 && id <= 124) f.statistics = true;
    // The sub-items of every item are searched, whatever its own id.
    for (const auto& sub : item->subItems)
      for (int kp : {421, 422, 566, 628, 631, 650, 736, 755, 770})
        if (sub->itemId == kp) f.kpmp = true;
  }
  return f;
}

}  // namespace

std::string CFinishFindings::Title(int type) { return type >= 0 && type < kTypes ? kTypeInfo[type].title : ""; }
int CFinishFindings::Rank(int type) { return type >= 0 && type < kTypes ? kTypeInfo[type].rank : 0; }
Colour CFinishFindings::TextColour(int type) { return type >= 0 && type < kTypes ? kTypeInfo[type].colour : kBlack; }

// Empties the lists and the code together. AnalyseLayouts does not do this itself, so without a
// call to Reset before it a second analysis adds to the first.
void CFinishFindings::Reset() {
  for (auto& list : m_lists) list.clear();
  m_code = 0;
}

void CFinishFindings::AddFinding(int type, const std::string& text) {
  if (type < 0 || type >= kTypes) return;
  m_lists[std::size_t(type)].push_back(text);
  // The code keeps the highest rank seen, less one, whatever the order of the calls: type 6 (rank
  // 6) sets 5, and a later type 1 (rank 5) leaves it. Type 0 has rank 1 and yields 0, the plain
  // advice to start.
  const int rank = kTypeInfo[type].rank;
  if (rank > 0 && rank - 1 > m_code) m_code = rank - 1;
}

// The cases are ranks less one, not types: code 11 comes from type 4 with rank 12. Code 1 has no
// case because no type has rank 2. A changed rank in kTypeInfo needs its case moved here.
std::string CFinishFindings::SummarySentence() const {
  switch (m_code) {
    case 0: return "Select Finish to start exporting";
    case 2: return "You may select Finish to start exporting, but not all node results can be exported";
    case 3: return "You may select Finish to start exporting, but some fields (node results) will remain empty";
    case 4: return "You may select Finish to start exporting, but some fields (e.g. line offsets) will remain empty";
    case 5: case 9: return "Finish will start exporting, but it is recommended to edit the layout first ";
    case 6: return "You may select Finish to start exporting, but some fields (height aiding results) will remain empty";
    case 7: return "You may select Finish to start exporting, but some fields (tide results) will remain empty";
    case 8: return "You may select Finish to start exporting, but some fields (survey statistics) will remain empty";
    case 10: return "You may select Finish to start exporting, but some fields (MBE Data) will remain empty";
    case 11:
      return "Finish will start exporting, but it is strongly recommended to replay the database first, or change the "
             "Trigger Mode";
    case 12: return "Finish will start exporting, but it is strongly recommended to change the Trigger Mode";
    case 13: case 14:
      return "You may select Finish to start exporting, but some fields (DTM Sounding Grid) will remain empty";
    case 15: return "Finish will start exporting to P1, or go Back and change the Trigger Mode";
    case 16:
      return "Finish will start exporting to P2, or go Back and change the Trigger Mode for the General Event Data "
             "Layout";
    case 17:
      return "Finish will start exporting to P2 but without OGP Header, or go Back and change the filename specifier";
    case 18: return "Finish will start exporting to P1, or go Back and select a file";
    // The point-data findings have no file name at this point.
    case 19: case 20: return "You may select Finish to start exporting, but a YWD file was not found";
    default: return "";
  }
}

void CFinishFindings::AnalyseLayouts(const std::vector<std::shared_ptr<CRynexXml>>& headers,
                                     const std::vector<CBatch>& batches, std::int32_t ogpMode,
                                     std::array<bool, 3> ogpLayouts) {
  std::vector<const CRynexXml*> enabled;
  for (const auto& h : headers)
    if (h->header.output.IsEnabled()) enabled.push_back(h.get());
  // Returning here also leaves out the notes on older databases at the end.
  if (enabled.empty()) {
    AddFinding(0, "No layouts have been selected. Nothing will be exported.");
    return;
  }
  for (std::size_t k = 0; k < enabled.size(); ++k) {
    CRynexXml loaded;
    if (!loaded.Load(enabled[k]->header.filePath, -1)) continue;
    // The OGP roles go by the place in the whole list, not among the enabled layouts: when the
    // second layout alone is enabled, k is 0 but index is 1.
    std::size_t index = 0;  // the layout's place in the whole list
    while (index < headers.size() && headers[index].get() != enabled[k]) ++index;
    const std::string name = loaded.header.name;
    const std::string file = FilePart(loaded.header.filePath);
    if (enabled.size() == 1) {
      AddFinding(0, Format("You have selected layout %s (%s) in order to export", name.c_str(), file.c_str()));
    } else {
      if (k == 0) AddFinding(0, Format("You have selected %d layouts in order to export:", int(enabled.size())));
      AddFinding(0, Format("     Layout %s (%s)", name.c_str(), file.c_str()));
    }
    const CQOutput& out = loaded.header.output;
    // Type 0 lines show in the order they were added, so this call has to follow the layout's own
    // line above to land beneath it.
    if (ogpMode == 1 && ogpLayouts[0]) HeaderRecordFiles(out, true);
    if (ogpMode == 2 && index == 1 && ogpLayouts[2]) HeaderRecordFiles(out, true);
    AnalyseLayout(loaded, batches);
    if (ogpMode == 1 && ogpLayouts[0]) {
      if (out.triggerKind != 1) AddFinding(16, "The OGP P1/11 Format recommends to set the trigger mode to Fix based");
      HeaderRecordFiles(out, false);
    }
    if (ogpMode == 2 && index == 0 && ogpLayouts[1] && out.triggerKind != 1)
      AddFinding(17, "The OGP P2/11 Format recommends to set the trigger mode to Fix based for General Event Data "
                     "Layout");
    if (ogpMode == 2 && index == 1 && ogpLayouts[2]) {
      // headers[0] exists because index is 1 here, and it is compared even when the first layout
      // is not enabled. Case does not matter in the comparison.
      if (Upper(out.fileNamePattern) != Upper(headers[0]->header.output.fileNamePattern))
        AddFinding(18, "The OGP P2/11 Format recommends to set the same export filename for both layouts");
      HeaderRecordFiles(out, false);
    }
  }
  // A survey of an older version exports as its current form, read through
  // the upgrade in memory; the surveyor learns why an upgrade may be wanted.
  for (const CBatch& b : batches)
    if (!b.excludedFromExport)
      if (const std::string note = OlderVersionNote(FilePart(b.databaseFile.path), std::uint32_t(b.databaseVersion));
          !note.empty())
        AddFinding(0, note);
}

// `announce`: the summary lines of files that will be used; otherwise the
// findings of files that are used but missing.
void CFinishFindings::HeaderRecordFiles(const CQOutput& out, bool announce) {
  // The error code keeps exists from throwing; a path that cannot be examined counts as not there.
  // An empty name is not looked up.
  std::error_code error;
  const bool useCrs = (out.outputFlags & CQOutput::FlagUseCrsFile) != 0;
  const bool useComments = (out.outputFlags & CQOutput::FlagUseCommentsFile) != 0;
  const bool crsThere = !out.crsFileName.empty() && std::filesystem::exists(Kve::StoredPathOnDisk(out.crsFileName), error);
  const bool commentsThere = !out.commentsFileName.empty() && std::filesystem::exists(Kve::StoredPathOnDisk(out.commentsFileName), error);
  if (announce) {
    if (useCrs && crsThere)
      AddFinding(0, Format("       All co-ordinate reference system records (geodetic info) as found in file %s will "
                           "replace the automatic generated co-ordinate reference system records",
                           FilePart(out.crsFileName).c_str()));
    if (useComments && commentsThere)
      AddFinding(0, Format("       All general comment records as found in file %s will be inserted in the header",
                           FilePart(out.commentsFileName).c_str()));
    return;
  }
  if (useCrs && !crsThere) AddFinding(19, Format("File %s not found", out.crsFileName.c_str()));
  if (useComments && !commentsThere) AddFinding(19, Format("File %s not found", out.commentsFileName.c_str()));
}

void CFinishFindings::AnalyseLayout(const CRynexXml& layout, const std::vector<CBatch>& batches) {
  // The scan is done once per layout and does not depend on the batches; findings that name a
  // database follow in the loop, where excluded batches are skipped.
  const LayoutFlags flags = ScanItems(layout, m_database, m_mainlines);
  const std::string name = layout.header.name;
  const int trigger = layout.header.output.triggerKind;
  for (std::int32_t mainline : flags.missingMainlines)
    AddFinding(1, Format("Additional Mainline %d is selected but not found", mainline));
  // One text per layout: a missing node is reported before a missing computation, even when
  // different items cause them.
  if (flags.node)
    AddFinding(6, Format("One or more Node Result items have no valid node selected . Please select back and edit "
                         "layout %s first",
                         name.c_str()));
  else if (flags.computation)
    AddFinding(6, Format("One or more Node Result items have no valid computation selected. Please select back and "
                         "edit layout %s first",
                         name.c_str()));
  if (flags.rawData)
    AddFinding(10, Format("One or more Raw Data items have no valid system or observation selected. Please select "
                          "back and edit layout %s first",
                          name.c_str()));
  if (flags.kpmp)
    AddFinding(15, "KP / MP items will be exported as \"Grid\" values! Reference can be changed using the Console "
                   "Global Setting Format Distance Reference");
  for (const CBatch& b : batches) {
    if (b.excludedFromExport) continue;
    const std::string db = FilePart(b.databaseFile.path);
    // Equal first and last fix numbers are taken as a recording without fixes, which matters for
    // trigger kind 1.
    if (trigger == 1 && b.databaseFile.value1 == b.databaseFile.value2)
      AddFinding(5, Format("Database \"%s\" has no fix numbers, which is required for the selected trigger on fix "
                           "updates.  Please go back and change the Trigger Mode",
                           db.c_str()));
    if (flags.lineOffsets && !b.lineInfo.exists && b.lineInfo.kind == 2)
      AddFinding(1, Format("Line database \"%s\" is not found. Route \"%s\" of \"%s\" can not be used for layout %s",
                           FilePart(b.lineInfo.path).c_str(), b.lineInfo.name.c_str(), db.c_str(), name.c_str()));
    // Remembers that the missing results file was reported for this batch, so that the node result
    // check below does not report it again.
    bool triggerFinding = false;
    if ((trigger == 3 || trigger == 5) && ResultsMissing(b)) {
      AddFinding(4, Format("On-line result file for \"%s\" not found, which is required for the selected trigger on "
                           "distance or node updates.  Please replay the database, or go back and change the Trigger "
                           "Mode in layout %s",
                           db.c_str(), name.c_str()));
      triggerFinding = true;
    }
    if (!triggerFinding && flags.results) {
      if (ResultsMissing(b)) {
        AddFinding(2, Format("On-line result file for \"%s\" not found. Replay the database in order to export Node "
                             "results for layout %s",
                             db.c_str(), name.c_str()));
      } else {
        // Coverage 0 means that a time is missing or a duration is not positive, so it says
        // nothing about a partial replay. From 90% on the replay counts as complete, as in
        // FileStateText: 50 minutes of 60 give 83.3% and a finding.
        const double p = GetCoveragePercent(b.resultsFile, b.databaseFile);
        if (p > 0.0 && p < 90.0)
          AddFinding(3, Format("Database \"%s\" has been replayed partially (%.1lf%%), so not all node results are "
                               "available for the entire recording",
                               db.c_str(), p));
      }
    }
    if (flags.height)
      AddFinding(7, Format("This version does not support Height Aiding Results, which are defined in layout %s",
                           name.c_str()));
    if (flags.tide)
      AddFinding(8, Format("This version does not support Tide Results, which are defined in layout %s",
                           name.c_str()));
    if (flags.multibeam && HasOldMultibeamRecords(m_database))
      AddFinding(11, Format("Old MBE data records are detected (Database \"%s\" recorded with old Tovra version). This "
                            "MBE data can not be exported",
                            FilePart(batches.front().databaseFile.path).c_str()));
    // A batch's own file is judged per batch; the fixed file does not depend on the batch and is
    // reported once after the loop.
    if (flags.matchingPointData && !UsablePointData(b))
      AddFinding(20, Format("No matching YWD file found for database %s. Please quit and replay the database first in "
                            "order to create a YWD file, or select back and edit layout %s first",
                            db.c_str(), name.c_str()));
    if (flags.statistics)
      AddFinding(9, Format("Export of survey statistic items, which are defined in layout %s, are not supported",
                           name.c_str()));
  }
  // A missing file takes precedence over a missing layer, so a layout with both gets the first
  // text.
  if (flags.grid && flags.noGridFile)
    AddFinding(13, Format("One or more DTM Sounding Grid items have no valid sounding grid file selected. Please select "
                          "back and edit layout %s first",
                          name.c_str()));
  else if (flags.grid && flags.noGridLayer)
    AddFinding(14, Format("One or more DTM Sounding Grid items have no valid layer selected. Please select back and "
                          "edit layout %s first",
                          name.c_str()));
  if (flags.fixedPointData && flags.fixedPointDataMissing)
    AddFinding(21, Format("Layout %s has a fixed YWD selected which is not found. Please select back and edit the "
                          "layout first",
                          name.c_str()));
}

std::vector<CFinishFindings::OverviewRow> CFinishFindings::FillOverview() const {
  std::vector<OverviewRow> rows;
  for (int type : kOverviewOrder) {
    const auto& list = m_lists[std::size_t(type)];
    if (list.empty()) continue;
    // Type 12 shows whatever sentence the code stands for at this moment. A type with an empty
    // title gets its rows without a heading.
    const std::string title = type == 12 ? SummarySentence() : Title(type);
    if (!title.empty()) {
      OverviewRow row;
      row.cell.text = title;
      row.cell.fg = kHighlightText;
      row.cell.bg = kHighlight;
      row.title = true;
      rows.push_back(row);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      OverviewRow row;
      row.cell.text = list[i];
      row.cell.fg = kTypeInfo[type].colour;
      row.cell.bg = kWhite;
      // Position within the type's own list, not the row number of the overview.
      row.cell.itemData = std::int64_t(i);
      // The summary shows its icon on the first line and gives the others -1; other types repeat
      // their icon on each line.
      row.icon = type == 0 ? (i == 0 ? 1 : -1) : kTypeInfo[type].icon;
      rows.push_back(row);
    }
    // A blank row closes each group, the last one included.
    OverviewRow empty;
    empty.cell.bg = kWhite;
    rows.push_back(empty);
  }
  return rows;
}

}  // namespace Kve::Wizard
