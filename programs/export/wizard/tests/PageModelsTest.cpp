// The page models of the export wizard, case by case, without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <fstream>
#include <unistd.h>

#include "programs/export/wizard/model/CBatchTable.h"
#include "programs/export/wizard/model/CFinishFindings.h"
#include "core/StoredPathOnDisk.h"
#include "programs/export/wizard/model/CLayoutSelection.h"
#include "programs/export/wizard/model/CNodeSelection.h"
#include "programs/export/wizard/model/CSettingsValues.h"
#include "programs/export/wizard/model/WizardDatabase.h"
#include "programs/export/wizard/model/WizardLayouts.h"
#include "programs/export/wizard/model/WizardNavigation.h"
#include "surveydb/LineInfo.h"
#include "surveydb/AllDatabaseLists.h"
#include "programs/export/engine/BatchFiles.h"
#include "geometry/LineTypeNames.h"
#include "pointdata/tests/SyntheticYwd.h"

using namespace Kve::Wizard;
using Kve::Export::CBatch;

namespace {

// A time the given number of seconds after 2024-03-01 10:00:00, so a case can be written in plain
// offsets: At(100) is 10:01:40. The sum is made on TotalSeconds, so an offset may run over
// minutes, hours or days without any carrying here.
CKVETime At(double secondsAfterStart) {
  return CKVETime::FromTotalSeconds(CKVETime::FromDateTime(2024, 3, 1, 10, 0, 0.0).TotalSeconds() +
                                    secondsAfterStart);
}

// A batch whose database and template files count as present through their exists flags; neither
// path has to be on disk. Results file, point-data file, exclusion and continuation are left at
// their defaults, so a test sets just the part it is about.
CBatch MakeBatch(int seq, double start, double end) {
  CBatch b;
  b.sequenceNumber = seq;
  b.databaseFile.path = "/data/Line" + std::to_string(seq) + ".db";
  b.databaseFile.start = At(start);
  b.databaseFile.end = At(end);
  b.databaseFile.exists = true;
  b.databaseFile.value1 = 1;
  b.databaseFile.value2 = 10;
  b.databaseFile.size = 2048;
  // Ten seconds lies in the range that is not painted red, so a test looking at other cells gets
  // no run-in warning by accident.
  b.runInSeconds = 10.0;
  b.templateDatabase.path = "/project/template.db";
  b.templateDatabase.exists = true;
  return b;
}

// Table options at their defaults except for the current time, which is 1e7 seconds (about 115
// days) after the base time. Batches made from small offsets therefore lie in the past, and the
// result does not depend on the clock of the machine running the test.
BatchTableOptions Options() {
  BatchTableOptions o;
  o.now = At(1e7);
  return o;
}

}  // namespace

// Pins both limits as inclusive. A run-in of 30.5 seconds is still normal and 30.6 is red, as is
// 0.0; a duration of 43200 seconds, twelve hours, is normal and 43201 is red. The two colours are
// independent: a long batch does not redden its run-in cell.
TEST(BatchTable, RunInAndDurationColours) {
  struct Case {
    double runIn, duration;
    const char* runInText;
    bool runInRed, durationRed;
    const char* runInTip;
  } cases[] = {
      {0.0, 100.0, "0.0", true, false, "No Run-in prior start"},
      {30.5, 100.0, "30.5", false, false, "Run-in: 30.5 [sec] "},
      {30.6, 100.0, "30.6", true, false, "Run-in: 30.6 [sec] "},
      {10.0, 43200.0, "10.0", false, false, "Run-in: 10.0 [sec] "},
      {10.0, 43201.0, "10.0", false, true, "Run-in: 10.0 [sec] "},
  };
  for (const Case& c : cases) {
    CBatch b = MakeBatch(1, 0, c.duration);
    b.runInSeconds = c.runIn;
    CBatchTable table;
    table.FillBatchTable({b}, Options());
    // Row 0 comes before the batches, so batch n of the input stands in row n.
    const Row& row = table.Rows()[1];
    EXPECT_EQ(row[6].text, c.runInText);
    EXPECT_EQ(row[6].fg == kRed, c.runInRed) << c.runIn;
    EXPECT_EQ(row[11].fg == kRed, c.durationRed) << c.duration;
    // The number and its colour are in column 6, but the explaining tip hangs on column 5. Its
    // text ends in a blank after the unit, which the comparison includes.
    EXPECT_EQ(row[5].tip, c.runInTip);
    // Tips open above their cells, all but the run-in's also to the left.
    for (std::size_t col = 0; col < row.size(); ++col) {
      // A cell without a tip must keep the plain place Cell; only a cell that has a tip is given
      // one of the two places above it.
      const Cell::TipPlace place = row[col].tip.empty() ? Cell::TipPlace::Cell
                                   : col == 5          ? Cell::TipPlace::Above
                                                       : Cell::TipPlace::LeftAbove;
      EXPECT_EQ(row[col].tipPlace, place) << col;
    }
  }
}

// The point-data file's tip lists its survey line, each recording system
// (named by the database when it defines the system, its object and both
// nodes) and each node's position list.
TEST(BatchTable, PointDataTipSystemsAndNodes) {
  CBatch b = MakeBatch(1, 0, 100);
  auto& ywd = b.pointDataFile;
  ywd.path = "/project/DtmData/Line1.ywd";
  ywd.exists = true;
  ywd.inSubFolder = true;
  ywd.hasSurveyLine = true;
  ywd.surveyLineName = "Route A";
  ywd.surveyLineType = 2;
  ywd.sectionCount = 3;
  // In order: kind, system, object, reference node, transducer node, ping count and name. The
  // first entry thus becomes system 1 on object 4 with nodes 11 and 12 and 20 pings; the second
  // has kind 6 and zeros for object and nodes, so its name is what the tip can show.
  ywd.systems = {{2, 1, 4, 11, 12, 20, "MBES"}, {6, 9, 0, 0, 0, 5, "Pipe"}};
  ywd.nodeLists = {{11, 250}};
  // The options take only a pointer to these lists, so they are declared outside the loop and
  // outlive every table filled from them.
  AllDatabaseLists db;
  sSysDef system{};
  system.nSystemId = 1;
  std::strcpy(system.szName, "MBES");
  db.systems.Append(system);
  sObjDef vessel{};
  vessel.nObjectId = 4;
  std::strcpy(vessel.szName, "Vessel");
  db.objects.Append(vessel);
  for (auto [id, name] : {std::pair{11, "CRP"}, std::pair{12, "Head"}}) {
    // The braces zero the whole record, so fields not set here are 0 and the copied name is
    // followed by zeros.
    sNodeDef node{};
    node.nNodeId = id;
    std::strcpy(node.szName, name);
    db.nodes.Append(node);
  }
  // The same batch is shown with and without a database. With one, the ids 1, 4, 11 and 12 are
  // looked up and shown by name; with a null pointer the tip falls back to the bare ids, and must
  // not fail.
  struct Case {
    const AllDatabaseLists* database;
    const char* firstSystem;
  } cases[] = {
      {&db, "\nSystem(1): MBES, Object(4): Vessel, Ref Node: CRP, Transducer(12): Head (Pings: 20)"},
      {nullptr, "\nSystem Id: 1, Object Id: 4, YWD NodeId: 11, Td NodeId: 12 (Pings: 20)"},
  };
  for (const Case& c : cases) {
    BatchTableOptions options = Options();
    options.database = c.database;
    CBatchTable table;
    table.FillBatchTable({b}, options);
    const std::string& tip = table.Rows()[1][17].tip;
    // The type's name is taken from GetLineTypeName, so the test checks that the tip uses it
    // without fixing its wording here.
    EXPECT_NE(tip.find("Survey line: Route A (" + GetLineTypeName(2) + ", Sections: 3)\n"), std::string::npos) << tip;
    EXPECT_NE(tip.find(c.firstSystem), std::string::npos) << tip;
    EXPECT_NE(tip.find("\nSystem: Pipe (Pings: 5)"), std::string::npos) << tip;  // kind 6 by its own name
    // The position lists close the tip, with no line break after the last one; anything appended
    // later would break this check.
    EXPECT_TRUE(tip.ends_with("\nYWD NodeId: 11, Position Count: 250")) << tip;
  }
}

// Results count as complete from 90% of the batch's duration on. The batch lasts 100 seconds, so
// results over 89.9 seconds are "Partial" and over exactly 90.0 they are "Yes". Both are green;
// red is kept for a batch with no results file.
TEST(BatchTable, ResultsCoverageState) {
  struct Case {
    double resultsSeconds;
    const char* state;
  } cases[] = {{89.9, "Partial"}, {90.0, "Yes"}, {100.0, "Yes"}};
  for (const Case& c : cases) {
    CBatch b = MakeBatch(1, 0, 100);
    b.resultsFile.path = "/data/Line1.res";
    b.resultsFile.exists = true;
    b.resultsFile.start = At(0);
    b.resultsFile.end = At(c.resultsSeconds);
    CBatchTable table;
    table.FillBatchTable({b}, Options());
    EXPECT_EQ(table.Rows()[1][16].text, c.state);
    EXPECT_EQ(table.Rows()[1][16].fg, kGreen);
  }
  // MakeBatch gives no results file, so this batch shows the third state.
  CBatchTable none;
  none.FillBatchTable({MakeBatch(1, 0, 100)}, Options());
  EXPECT_EQ(none.Rows()[1][16].text, "No");
  EXPECT_EQ(none.Rows()[1][16].fg, kRed);
}

// Column 12 holds the time from a batch's end to the start of the next. A single batch has no next
// one, so the column is hidden, yet its cell still gets a text. The two rows are row 0 and the
// batch, without a summary.
TEST(BatchTable, OneBatchHidesLineChangeAndHasNoSummary) {
  CBatchTable table;
  table.FillBatchTable({MakeBatch(1, 0, 100)}, Options());
  EXPECT_TRUE(table.IsColumnHidden(12));
  EXPECT_EQ(table.Rows()[1][12].text, "n/a");
  EXPECT_FALSE(table.HasSummaryRow());
  EXPECT_EQ(table.Rows().size(), 2u);
}

// Three batches cover the row states together: 0 to 100 seconds, 90 to 200 which overlaps the
// first and continues it, and 300 to 400 which is excluded. The five rows are row 0, the three
// batches and the summary.
TEST(BatchTable, ExcludedContinuingAndOverlapping) {
  std::vector<CBatch> batches = {MakeBatch(1, 0, 100), MakeBatch(2, 90, 200), MakeBatch(3, 300, 400)};
  batches[1].continuesPrevious = true;
  batches[2].excludedFromExport = true;
  CBatchTable table;
  table.FillBatchTable(batches, Options());
  const auto& rows = table.Rows();
  ASSERT_EQ(rows.size(), 5u);
  // Overlap: the first batch ends after the second starts.
  EXPECT_EQ(rows[1][12].text.substr(0, 1), "-");
  // The gap stands in the earlier batch's row. Row 1 has 90 - 100 = -10 seconds and is red; row 2
  // has 300 - 200 = 100 seconds and is not, although the batch after it is excluded.
  EXPECT_EQ(rows[1][12].fg, kRed);
  EXPECT_NE(rows[2][12].fg, kRed);
  // The continuing row keeps the first row's white; the next toggles.
  EXPECT_EQ(rows[1][3].bg, kWhite);
  EXPECT_EQ(rows[2][3].bg, kWhite);
  // The row colour changes with each batch that does not continue the one before it, so a
  // continued run reads as one block. Exclusion does not stop the change: the excluded row still
  // gets the alternate colour and is marked by its grey text.
  EXPECT_EQ(rows[3][3].bg, CBatchTable::kAlternateRow);
  for (const Cell& cell : rows[3]) EXPECT_EQ(cell.fg, kButtonShadow);
  EXPECT_NE(rows[3][1].tip.find("has been excluded from the export"), std::string::npos);
  // Summary: counted in "%d of %d", not in the totals.
  EXPECT_EQ(rows[4][1].text, "Summary:   2 of 3 Selected");
  // Two included files of 2048 bytes make 4096, shown as 4.0 KB; the excluded third would have
  // made it 6.0 KB.
  EXPECT_EQ(rows[4][3].text, "4.0 KB");
  // The durations of the included batches are added up: 100 + 110 = 210 seconds. The ten seconds
  // in which they overlap count twice.
  EXPECT_EQ(rows[4][11].text, "3min 30sec");
  // Each cell carries the index of its batch in the input, counted from 0, so row 2 holds 1 in
  // every column. A caller can get from any cell to the batch without knowing how rows are laid
  // out.
  for (int c = 0; c < CBatchTable::kColumns; ++c) EXPECT_EQ(rows[2][std::size_t(c)].itemData, 1);
  // Same start date: only the time, after a blank.
  EXPECT_EQ(rows[2][5].text.substr(0, 1), " ");
  EXPECT_FALSE(table.IsColumnHidden(12));
}

// Databases named outside ASCII (ü, which the 8-bit text has, and Ł, which
// it lacks): the table shows their names as the disk holds them; the tips,
// which are 8-bit text, as near as that comes.
TEST(BatchTable, DatabaseNamesShowAsOnDisk) {
  std::vector<CBatch> batches = {MakeBatch(1, 0, 100), MakeBatch(2, 200, 300)};
  // The literal is split after the byte 81 because e, b and a are hexadecimal digits and would
  // otherwise be read as part of the escape.
  batches[1].databaseFile.path = "/data/K\xC3\xBCste \xC5\x81" "eba.db";
  batches[1].templateDatabase.path = "/project/Vorlage K\xC3\xBCste.db";
  // A template that does not exist gets a star after its name, which the check on column 18
  // expects.
  batches[1].templateDatabase.exists = false;
  // Exclusion is set to give the first cell a tip that quotes the file name, so the 8-bit form can
  // be compared with the cell's own text.
  batches[1].excludedFromExport = true;
  CBatchTable table;
  table.FillBatchTable(batches, Options());
  const auto& rows = table.Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2][1].text, "K\xC3\xBCste \xC5\x81" "eba.db");
  EXPECT_TRUE(rows[2][1].diskName);
  EXPECT_EQ(rows[2][18].text, "Vorlage K\xC3\xBCste.db*");
  EXPECT_TRUE(rows[2][18].diskName);
  // The tip holds ü as the single byte FC and a question mark for Ł, while the cell above keeps
  // the UTF-8 bytes of both. The diskName flag tells which of the two encodings a cell's text is
  // in, so the two must not be mixed.
  EXPECT_NE(rows[2][1].tip.find("\"K\xFCste ?eba.db\""), std::string::npos) << rows[2][1].tip;
  EXPECT_FALSE(rows.back()[1].diskName) << "the summary is the table's own text";
}

// Checks which columns are hidden for three option sets. Two batches are used because a single one
// hides column 12 for a reason of its own.
TEST(BatchTable, ColumnSets) {
  BatchTableOptions o = Options();
  CBatchTable table;
  table.FillBatchTable({MakeBatch(1, 0, 1), MakeBatch(2, 5, 6)}, o);
  for (int c : {2, 6, 7, 8, 9, 10, 14, 15, 17, 18}) EXPECT_TRUE(table.IsColumnHidden(c)) << c;
  for (int c : {1, 3, 4, 5, 11, 12, 13, 16}) EXPECT_FALSE(table.IsColumnHidden(c)) << c;
  o.showAllColumns = true;
  o.supportYwd = true;
  // The same table is filled again with other options, so the hidden columns have to be worked out
  // anew on each fill. Showing all columns also hides two: 5 and 13 are visible in the short set
  // but not here.
  table.FillBatchTable({MakeBatch(1, 0, 1), MakeBatch(2, 5, 6)}, o);
  EXPECT_TRUE(table.IsColumnHidden(5));
  EXPECT_TRUE(table.IsColumnHidden(13));
  EXPECT_FALSE(table.IsColumnHidden(17));
  // An OGP mode takes column 17 away again, even with point-data support and all columns switched
  // on.
  o.ogpMode = 1;
  table.FillBatchTable({MakeBatch(1, 0, 1), MakeBatch(2, 5, 6)}, o);
  EXPECT_TRUE(table.IsColumnHidden(17));
}

namespace {

// Three nodes and one computation, without a database: the selection asks the function given here
// for the facts of a node id. Id 999 is the one it reports as undefined.
CNodeSelection MakeNodes() {
  Choices computations;
  computations.Add("[not selected]", 0);
  computations.Add("Main", 7);
  CNodeSelection nodes(
      [](std::int32_t id) {
        NodeFacts f;
        f.defined = id != 999;
        f.nodeName = "Node" + std::to_string(id);
        f.objectName = "Vessel";
        f.objectId = 1;
        return f;
      },
      computations);
  // Each entry is the selected mark, node id, computation value and record type. The undefined
  // node stands last so that a test can remove it with pop_back; the middle one is unselected and
  // has neither computation nor record type.
  nodes.entries = {{true, 20001, 7, 20}, {false, 100001, 0, 0}, {true, 999, 7, 20}};
  return nodes;
}

}  // namespace

// Ids are compared as text, so "100001" comes before "20001" although it is the larger number. A
// second click on the same column turns the order round, and a click on another column starts
// ascending again.
TEST(NodeSelection, NodeIdSortsAsText) {
  CNodeSelection nodes = MakeNodes();
  nodes.OnHeaderClick(5);  // "Node Id"
  ASSERT_EQ(nodes.entries.size(), 2u);  // the undefined node is dropped
  EXPECT_EQ(nodes.entries[0].nodeId, 100001);
  EXPECT_EQ(nodes.entries[1].nodeId, 20001);
  nodes.OnHeaderClick(5);
  EXPECT_EQ(nodes.entries[0].nodeId, 20001);
  nodes.OnHeaderClick(0);
  EXPECT_TRUE(nodes.ascending);
  EXPECT_EQ(nodes.entries[0].nodeId, 100001);  // "0 ..." before "1 ..."
}

// Walks one node through the checks in their order: computation first, then record type, then
// whether any node is selected at all. Only selected nodes are checked, so the incomplete second
// node blocks nothing until it is ticked.
TEST(NodeSelection, NextCheckAndRedComputation) {
  CNodeSelection nodes = MakeNodes();
  // Takes out the undefined node 999, which would otherwise be a third, selected entry in these
  // checks.
  nodes.entries.pop_back();
  EXPECT_EQ(nodes.CheckNext(), CNodeSelection::NextOk);
  // The unselected node with "[not selected]" is not red and does not block.
  EXPECT_NE(nodes.EntryRow(1)[3].fg, kRed);
  // Cells are edited by their text, as a user picks it. Selecting the node makes its missing
  // computation an error, and the same cell turns red without its text changing.
  nodes.EditCell(1, 0, "yes");
  EXPECT_EQ(nodes.EntryRow(1)[3].fg, kRed);
  EXPECT_EQ(nodes.EntryRow(1)[3].text, "[not selected]");
  EXPECT_EQ(nodes.CheckNext(), CNodeSelection::NextNoComputation);
  // The text is matched to the choice "Main" regardless of case. The computation is now settled,
  // so the check moves on to the next thing missing, the record type, which is still 0.
  nodes.EditCell(1, 3, "MAIN");
  EXPECT_EQ(nodes.CheckNext(), CNodeSelection::NextNoRecordType);
  // The two alignments are separate: propAlign applies to column 3 here, itemAlign to columns 1
  // and 5. Code 2 means right and code 1 centre.
  nodes.propAlign = CNodeSelection::AlignmentOf(2);
  nodes.itemAlign = CNodeSelection::AlignmentOf(1);
  EXPECT_EQ(nodes.EntryRow(1)[3].align, Align::Right);
  EXPECT_EQ(nodes.EntryRow(1)[1].align, Align::Centre);
  EXPECT_EQ(nodes.EntryRow(1)[5].align, Align::Centre);
  // The whole choice text is turned back into its number, 22 for this one, so a changed wording in
  // the list of record types breaks this edit.
  nodes.EditCell(1, 4, "R1 - Receiver position record");
  EXPECT_EQ(nodes.entries[1].recordType, 22);
  EXPECT_EQ(nodes.CheckNext(), CNodeSelection::NextOk);
  nodes.EditCell(0, 0, "no");
  nodes.EditCell(1, 0, "no");
  EXPECT_EQ(nodes.CheckNext(), CNodeSelection::NextNoneSelected);
  EXPECT_STREQ(CNodeSelection::NextMessage(nodes.CheckNext()),
               "Please make one or more nodes selected in order to export");
}

namespace {

// An enabled export layout held in memory only: nothing is written and its filePath stays unset.
// Callers that need a file on disk go through SavedLayout.
std::unique_ptr<CRynexXml> MakeLayout(const std::string& name, int trigger, const std::string& folder) {
  auto x = std::make_unique<CRynexXml>();
  x->header.name = name;
  x->header.kind = LayoutKindExport;
  // The flag is added with an or, so any other flags a new layout starts with are kept.
  x->header.output.outputFlags |= CQOutput::FlagEnabled;
  x->header.output.triggerKind = trigger;
  x->header.output.folder = folder;
  return x;
}

}  // namespace

// One layout per case, with the message that keeps the user on the page, or 0 when it passes. The
// triggers use different fields: rate for 0 and 6, update counts for 1, systems for 2, node and
// computation for 3.
TEST(LayoutSelection, CheckLayoutsCases) {
  // A folder that exists, so that message 2006, given for a folder that does not, stays out of the
  // cases.
  const std::string folder = std::filesystem::temp_directory_path().string();
  // Boundaries worth keeping: with trigger 0 a rate of 0.005 is refused and 0.01 passes; trigger 2
  // refuses system 0 but takes -3, a negative id for a detected system; trigger 3 refuses node 5
  // until a computation is set. A rate that is not a number is refused too, which a plain "less
  // than" test would let through.
  struct Case {
    int trigger;
    double rate;
    std::vector<std::int32_t> updates, systems;
    std::int32_t node, computation;
    int message;
  } cases[] = {
      {0, 0.005, {1}, {0}, 0, 0, 2001},  {0, 0.01, {1}, {0}, 0, 0, 0},    {6, 0.0, {0}, {0}, 0, 0, 2001},
      {6, 0.5, {0}, {0}, 0, 0, 0},       {2, 1.0, {1}, {-3}, 0, 0, 0},    {2, 1.0, {1}, {0}, 0, 0, 2003},
      {3, 1.0, {1}, {0}, 5, 0, 2004},    {3, 1.0, {1}, {0}, 5, 7, 0},     {1, 1.0, {0}, {0}, 0, 0, 2001},
      {1, 1.0, {}, {}, 0, 0, 0},         {0, std::nan(""), {1}, {0}, 0, 0, 2001},
      {5, std::nan(""), {1}, {0}, 5, 7, 2001},
  };
  for (const Case& c : cases) {
    HeaderList headers;
    headers.push_back(MakeLayout("L", c.trigger, folder));
    CQOutput& o = headers[0]->header.output;
    o.updateRate = c.rate;
    o.systemUpdates = c.updates;
    o.systemIds = c.systems;
    o.nodeId = c.node;
    o.adjustmentId = c.computation;
    CLayoutSelection page(headers, 0);
    EXPECT_EQ(page.CheckLayouts().messageId, c.message) << c.trigger << " " << c.rate;
  }
  // With no layout at all there is nothing to check field by field, and the answer has a message
  // of its own.
  HeaderList none;
  EXPECT_EQ(CLayoutSelection(none, 0).CheckLayouts().messageId, 2000);
  HeaderList missingFolder;
  missingFolder.push_back(MakeLayout("L", 1, folder + "/no-such-folder"));
  EXPECT_EQ(CLayoutSelection(missingFolder, 0).CheckLayouts().messageId, 2006);
}

// The old extension is added only when the new name has none: "data" becomes "data.txt" but
// "data.csv" stays. If the old name had no extension, nothing is added.
TEST(LayoutSelection, ExportFileTakesOldExtension) {
  EXPECT_EQ(NewExportPattern("x.txt", "data"), "data.txt");
  EXPECT_EQ(NewExportPattern("x.txt", "data.csv"), "data.csv");
  EXPECT_EQ(NewExportPattern("x", "data"), "data");
  HeaderList headers;
  headers.push_back(MakeLayout("L", 0, "/tmp"));
  headers[0]->header.output.fileNamePattern = "x.txt";
  // The page works on the caller's list, not on a copy, which is why the checks below read the
  // edits straight from headers.
  CLayoutSelection page(headers, 0);
  // Edits go to the selected layout, and a new page has none selected, so this call has to come
  // before the first edit.
  page.SelectDefault();
  page.SetDatabaseName("/data/Line1.db");
  EXPECT_TRUE(page.EditExportFile("data"));
  EXPECT_EQ(headers[0]->header.output.fileNamePattern, "data.txt");
  EXPECT_EQ(headers[0]->header.modified, 1);
  // The header gets only the file part of the database path, without its folder.
  EXPECT_EQ(headers[0]->header.database, "Line1.db");
}

TEST(LayoutSelection, HeaderRecordFilesAreStoredInTheLayoutsCharacterSet) {
  // As the file dialog hands them over (UTF-8): "°" stored as its one byte
  // and found on disk again; a name the layout cannot hold is refused.
  HeaderList headers;
  headers.push_back(MakeLayout("L", 0, "/tmp"));
  CLayoutSelection page(headers, 0);
  page.SelectDefault();
  // The literal is split before "fung" because f is a hexadecimal digit and would be taken into
  // the escape.
  const std::string crs = "/data/Pr\xC3\xBC" "fung/CRS Tiefe\xC2\xB0.txt";
  // Rows 4 and 5 name the CRS file and the comments file. An empty answer means the name was
  // stored; any other text is the refusal to show to the user.
  EXPECT_EQ(page.EditHeaderRecordsFile(4, crs), "");
  EXPECT_EQ(headers[0]->header.output.crsFileName, "/data/Pr\xFC" "fung/CRS Tiefe\xB0.txt");
  // The stored 8-bit name has to lead back to the same UTF-8 path, or a file picked in the dialog
  // could not be opened later.
  EXPECT_EQ(Kve::StoredPathOnDisk(headers[0]->header.output.crsFileName), crs);
  EXPECT_EQ(headers[0]->header.modified, 1);
  // The euro sign has a place in this character set, the byte 80, though Latin-1 has none.
  EXPECT_EQ(page.EditHeaderRecordsFile(5, "/data/Notes \xE2\x82\xAC.txt"), "");
  EXPECT_EQ(headers[0]->header.output.commentsFileName, "/data/Notes \x80.txt");
  const std::string refusal = page.EditHeaderRecordsFile(5, "/data/\xC5\x81" "eba.txt");
  EXPECT_EQ(refusal.rfind("The file \"/data/?eba.txt\"", 0), 0u) << refusal;
  // A refused name leaves the earlier one in place; the field is neither cleared nor filled with
  // the name that has a question mark in it.
  EXPECT_EQ(headers[0]->header.output.commentsFileName, "/data/Notes \x80.txt");
}

// Covers the page before and after a selection, and how the start selection depends on the mode
// given as the second constructor argument.
TEST(LayoutSelection, PropertyRowsAndSelection) {
  HeaderList headers;
  headers.push_back(MakeLayout("A", 2, "/tmp"));
  headers.push_back(MakeLayout("B", 0, "/tmp"));
  CLayoutSelection page(headers, 0);
  // With nothing selected there are no property rows at all, so a caller must not index the result
  // before checking it.
  EXPECT_TRUE(page.PropertyRowsShown().empty());
  page.SelectDefault();
  EXPECT_EQ(page.selected, 0);
  // A system-based layout with no system: rows 0 to 11, row 9 shown, red.
  auto shown = page.PropertyRowsShown();
  EXPECT_TRUE(shown[9]);
  EXPECT_FALSE(shown[7]);
  EXPECT_EQ(page.PropertyValueColour(9, "[not selected]"), kRed);
  // The id -3 stands for a detected system and counts as chosen, so the value is no longer red. A
  // text beginning with "[unknown]" is red even though an id is set.
  headers[0]->header.output.systemIds = {-3};
  EXPECT_NE(page.PropertyValueColour(9, "Detected"), kRed);
  EXPECT_EQ(page.PropertyValueColour(9, "[unknown] (5)"), kRed);
  // In mode 1 the selection ends on the first layout although index 1 exists. In mode 2 the index
  // 5 is beyond the two layouts and ends on the last one, 1.
  CLayoutSelection p1(headers, 1);
  p1.selected = 1;
  p1.SelectDefault();
  EXPECT_EQ(p1.selected, 0);
  CLayoutSelection p2(headers, 2);
  p2.selected = 5;
  p2.SelectDefault();
  EXPECT_EQ(p2.selected, 1);
  // Switching a layout off counts as a change to it. Its row in the table is 2 because row 0 comes
  // before the layouts, and the text has a leading blank.
  page.SetEnabled(1, false);
  EXPECT_EQ(headers[1]->header.modified, 1);
  EXPECT_EQ(page.LayoutRows()[2][1].text, " no");
}

// A system-triggered layout offers one "Another System:"/"Update Rate:"
// pair per system choice beyond "[not selected]" and the first system; a
// pair shows while its system or the one before is set.
TEST(LayoutSelection, FurtherSystemPairsFollowTheChoices) {
  HeaderList headers;
  headers.push_back(MakeLayout("A", 2, "/tmp"));
  // A gap in the middle: the second system is unset while the third is set, so both reasons for
  // showing a pair occur.
  headers[0]->header.output.systemIds = {5, 0, 7};
  CLayoutSelection page(headers, 0);
  page.SelectDefault();
  struct Case {
    int choices;
    std::vector<bool> further;
  };
  // The number of choices includes "[not selected]" and the first system, so 4 choices give 2
  // pairs of two rows. The pair for the unset second system shows its system row, because 5 is set
  // before it, but not its rate. The third system, 7, shows both rows; with 5 choices a free row
  // follows after it.
  const Case cases[] = {
      {0, {}},
      {2, {}},
      {3, {true, false}},
      {4, {true, false, true, true}},
      {5, {true, false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    const auto shown = page.PropertyRowsShown(c.choices);
    // The further rows are appended after the fixed ones, so the fixed rows keep their numbers
    // whatever the number of systems.
    ASSERT_EQ(shown.size(), std::size_t(CLayoutSelection::kPropertyRows) + c.further.size()) << c.choices;
    EXPECT_EQ(std::vector<bool>(shown.begin() + CLayoutSelection::kPropertyRows, shown.end()), c.further)
        << c.choices;
  }
}

namespace {

// A folder of its own for a test, removed with all its contents when the object goes out of scope,
// also when an ASSERT leaves the test early. It is meant to be passed by reference: a copy would
// delete the folder while the original still uses it.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // The process id keeps test programs running at the same time apart, and the counter separates
    // folders within one process.
    path = std::filesystem::temp_directory_path() / ("wizard-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  static inline int counter = 0;
};

// Builds a layout with at most one item and saves it under its name in the given folder; an itemId
// of 0 gives a layout without items. The sources are pairs of slot and id, and slots not listed
// keep their defaults.
std::unique_ptr<CRynexXml> SavedLayout(const TempFolder& dir, const std::string& name, int itemId, int trigger,
                                       std::vector<std::pair<int, std::int32_t>> sources = {}) {
  auto x = MakeLayout(name, trigger, dir.path.string());
  if (itemId > 0) {
    auto item = std::make_unique<CRynexItem>();
    item->itemId = itemId;
    for (auto [slot, id] : sources) item->sourceIds[std::size_t(slot)] = id;
    x->items.push_back(std::move(item));
  }
  const std::string file = (dir.path / (name + ".xml")).string();
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_TRUE(x->Save(file));
  x->header.filePath = file;
  return x;
}

}  // namespace

// An empty selection is reported in list 0, the general lines, and does not change the closing
// sentence: the user can still press Finish.
TEST(FinishFindings, NoLayoutGives3519) {
  CFinishFindings f;
  f.AnalyseLayouts({}, {}, 0);
  ASSERT_EQ(f.List(0).size(), 1u);
  EXPECT_EQ(f.List(0)[0], "No layouts have been selected. Nothing will be exported.");
  EXPECT_EQ(f.SummarySentence(), "Select Finish to start exporting");
}

// Results cover 45 of the batch's 100 seconds, which is reported as 45.0% in list 3. The second
// half uses one layout with item 441 and two batches without results, and gets two findings in
// list 7.
TEST(FinishFindings, PartialResultsAndHeightTwice) {
  TempFolder dir;
  HeaderList headers;
  headers.push_back(SavedLayout(dir, "Nodes", 343, 0));
  CBatch b = MakeBatch(1, 0, 100);
  b.resultsFile.path = "/data/Line1.res";
  b.resultsFile.exists = true;
  b.resultsFile.start = At(0);
  b.resultsFile.end = At(45);
  CFinishFindings f;
  f.AnalyseLayouts(headers, {b}, 0);
  ASSERT_EQ(f.List(3).size(), 1u);
  EXPECT_NE(f.List(3)[0].find("(45.0%)"), std::string::npos) << f.List(3)[0];
  EXPECT_EQ(f.SummaryCode(), 2);
  EXPECT_EQ(f.SummarySentence(),
            "You may select Finish to start exporting, but not all node results can be exported");
  EXPECT_EQ(f.List(0)[0], "You have selected layout Nodes (Nodes.xml) in order to export");

  HeaderList height;
  height.push_back(SavedLayout(dir, "Height", 441, 0));
  CFinishFindings h;
  h.AnalyseLayouts(height, {MakeBatch(1, 0, 100), MakeBatch(2, 200, 300)}, 0);
  EXPECT_EQ(h.List(7).size(), 2u);
  EXPECT_EQ(h.SummaryCode(), 6);
}

// A survey of an older version is read through the upgrade: the summary
// says so once for its database, naming the version, and nothing for a
// current one; the summary's code stays as the layouts give it.
TEST(FinishFindings, AnOlderDatabaseVersionIsSaidOnce) {
  TempFolder dir;
  HeaderList headers;
  headers.push_back(SavedLayout(dir, "Nodes", 343, 0));
  headers.push_back(SavedLayout(dir, "Height", 441, 0));
  // Two layouts read the same older batch, so a note made for each layout would appear twice; the
  // test wants it once. Version 17 is older, 18 is current.
  CBatch older = MakeBatch(1, 0, 100), current = MakeBatch(2, 200, 300);
  older.databaseFile.path = "/data/Line1.db";
  older.databaseVersion = 17;
  current.databaseFile.path = "/data/Line2.db";
  current.databaseVersion = 18;
  CFinishFindings f, without;
  f.AnalyseLayouts(headers, {older, current}, 0);
  // The same layouts without the older batch, to compare with: no note, and the same summary code,
  // so the note alone does not raise the code.
  without.AnalyseLayouts(headers, {current}, 0);
  std::vector<std::string> said;
  for (const std::string& line : f.List(0))
    if (line.find("older version") != std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Line1.db: the survey was written by an older version (database version 17)", 0), 0u)
      << said[0];
  for (const std::string& line : without.List(0)) EXPECT_EQ(line.find("older version"), std::string::npos) << line;
  EXPECT_EQ(f.SummaryCode(), without.SummaryCode());
}

// Line-offset items naming a main line the program does not hold: an
// index beyond 9, or one whose line record is empty.
TEST(FinishFindings, MissingAdditionalMainlineGives3502) {
  TempFolder dir;
  auto x = MakeLayout("Lines", 0, dir.path.string());
  // Items count main lines from 0 and the messages from 1, so index 2 is reported as 3 and index
  // 12 as 13. Index 0 has a name and gives no finding.
  for (std::int32_t index : {0, 2, 12}) {
    auto item = std::make_unique<CRynexItem>();
    item->itemId = 406;
    item->index = index;
    x->items.push_back(std::move(item));
  }
  const std::string file = (dir.path / "Lines.xml").string();
  ASSERT_TRUE(x->Save(file));
  x->header.filePath = file;
  HeaderList headers;
  headers.push_back(std::move(x));
  // Ten records, all zeroed, so those not filled below count as empty. The findings are given the
  // array's address before the analysis, and it has to stay alive until that is done.
  std::array<sLineInfo, 10> lines{};
  std::strcpy(lines[0].szName, "Main");
  CFinishFindings f;
  f.SetMainlines(&lines);
  f.AnalyseLayouts(headers, {MakeBatch(1, 0, 100)}, 0);
  ASSERT_EQ(f.List(1).size(), 2u);
  EXPECT_EQ(f.List(1)[0], "Additional Mainline 3 is selected but not found");
  EXPECT_EQ(f.List(1)[1], "Additional Mainline 13 is selected but not found");
  EXPECT_GE(f.SummaryCode(), 4);
  // With the line held, only the index beyond 9 remains.
  std::strcpy(lines[2].szPath, "/data/route.ldb");
  // Only the path of the third line was filled and its name is still empty, while the first line
  // has a name and no path: either one is enough for a line to count as held.
  CFinishFindings g;
  g.SetMainlines(&lines);
  g.AnalyseLayouts(headers, {MakeBatch(1, 0, 100)}, 0);
  ASSERT_EQ(g.List(1).size(), 1u);
  EXPECT_EQ(g.List(1)[0], "Additional Mainline 13 is selected but not found");
}

// A layout triggered on node updates cannot work without node results. It gives one finding in
// list 4, and its node item is then not reported a second time in list 2.
TEST(FinishFindings, NodeTriggerWithoutResultsAndOverviewOrder) {
  TempFolder dir;
  HeaderList headers;
  headers.push_back(SavedLayout(dir, "A", 343, 3));
  headers.push_back(SavedLayout(dir, "B", 0, 0));
  CFinishFindings f;
  f.AnalyseLayouts(headers, {MakeBatch(1, 0, 100)}, 0);
  EXPECT_EQ(f.List(4).size(), 1u);
  EXPECT_TRUE(f.List(2).empty());  // the trigger finding came first
  EXPECT_EQ(f.SummaryCode(), 11);
  EXPECT_EQ(f.List(0)[0], "You have selected 2 layouts in order to export:");
  // The overview puts the lists one below the other, each under a title row. The finding of type 4
  // is searched for instead of indexed, since its row depends on how many lines come before it.
  const auto rows = f.FillOverview();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_TRUE(rows[0].title);
  EXPECT_EQ(rows[0].cell.text, "Summary");
  EXPECT_EQ(rows[1].icon, 1);
  EXPECT_EQ(rows[2].icon, -1);
  // Type 4 comes after type 0 (and its empty row).
  bool seen = false;
  for (const auto& r : rows) seen |= r.cell.text == "Trigger Mode is set to trigger on Node updates";
  EXPECT_TRUE(seen);
}

// The page's values are a copy of the settings: From reads them, ApplyTo writes them back and
// tells what the change calls for. The run-in value is reversed on the way, so skipRunInRawData 0
// is a ticked includeRunIn.
TEST(Settings, CopyInAndOut) {
  TarnikSettings s;
  s.skipRunInRawData = 0;
  s.supportYwd = 0;
  CSettingsValues v = CSettingsValues::From(s);
  EXPECT_TRUE(v.includeRunIn);
  v.textAfterSuccess = "Done";
  // Only the spoken text differs, which the batch table does not show, so no refill is asked for.
  auto outcome = v.ApplyTo(s);
  EXPECT_FALSE(outcome.refillBatchTable);
  EXPECT_FALSE(outcome.warnSupportYwd);
  EXPECT_EQ(s.speechOnFinish, "Done");
  v.pointDataSupport = true;
  v.timeResolution = 2;
  v.includeRunIn = false;
  // Point-data support goes from off to on here, and that step brings the warning. Applying it
  // switched off, further below, gives none.
  outcome = v.ApplyTo(s);
  EXPECT_TRUE(outcome.refillBatchTable);
  EXPECT_TRUE(outcome.warnSupportYwd);
  EXPECT_EQ(s.skipRunInRawData, 1);
  v.pointDataSupport = false;
  EXPECT_FALSE(v.ApplyTo(s).warnSupportYwd);
}

// Modes 0 and 2 go from the batch page straight to the layouts, so their back button leads from
// layouts to batches; mode 1 has the node page in between. In modes 0 and 2 the node page is on
// neither path and answers with itself in both directions.
TEST(Navigation, PagesAndTitlesByMode) {
  struct Case {
    int mode, nextFromBatch, nextFromNodes, backFromNodes, backFromLayout;
  } cases[] = {{0, 2, 1, 1, 0}, {1, 1, 2, 0, 1}, {2, 2, 1, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextPage(PageBatch, c.mode), c.nextFromBatch);
    EXPECT_EQ(NextPage(PageNodes, c.mode), c.nextFromNodes);
    EXPECT_EQ(BackPage(PageNodes, c.mode), c.backFromNodes);
    EXPECT_EQ(BackPage(PageLayout, c.mode), c.backFromLayout);
    EXPECT_EQ(BackPage(PageFinish, c.mode), PageLayout);
  }
  // The page count follows the path of the mode. The layout page is 3 of 4 in mode 1, while the
  // summary in mode 2 is 3 of 3 because the node page is left out.
  EXPECT_EQ(PageTitle(1, 2), "Tarnik - Nodes - Page 2 / 3");
  EXPECT_EQ(PageTitle(2, 1), "Export OGP P1 - Layout Properties - Page 3 / 4");
  EXPECT_EQ(PageTitle(3, 2), "Export OGP P2 - Summary - Page 3 / 3");
}

// An edit is stored by row, text and value. Rows with a fixed choice use the value, while the rate
// in row 11 is read from the text. The result tells whether anything changed, and only a real
// change marks the layout as modified.
TEST(LayoutSelection, StorePropertyEdits) {
  HeaderList headers;
  headers.push_back(MakeLayout("A", 2, "/tmp"));
  headers.push_back(MakeLayout("Off", 0, "/tmp"));
  // The second layout is switched off so that DropDisabledLayouts has one to remove at the end.
  headers[1]->header.output.outputFlags &= ~CQOutput::FlagEnabled;
  CLayoutSelection page(headers, 0);
  page.SelectDefault();
  CQOutput& o = headers[0]->header.output;
  // Row 6 is the trigger, which already is 2, so nothing is stored.
  EXPECT_FALSE(page.StorePropertyEdit(6, "", 2));  // unchanged
  EXPECT_EQ(headers[0]->header.modified, 0);
  EXPECT_TRUE(page.StorePropertyEdit(2, "Overwrite", 1));
  EXPECT_TRUE(o.outputFlags & CQOutput::FlagOverwrite);
  // The interval of the first system is kept in two places, its own update list and the common
  // rate, and this one edit has to set both.
  EXPECT_TRUE(page.StorePropertyEdit(10, "10 seconds", 10));
  EXPECT_EQ(o.systemUpdates.front(), 10);
  EXPECT_EQ(o.updateRate, 10.0);
  EXPECT_TRUE(page.StorePropertyEdit(11, "2.5 seconds", 0));
  EXPECT_EQ(o.updateRate, 2.5);
  // standardUpdateRate holds whole numbers, so 2.5 leaves it at 0 and 5 is stored there as well as
  // in updateRate.
  EXPECT_EQ(o.standardUpdateRate, 0);
  EXPECT_TRUE(page.StorePropertyEdit(11, "5", 0));
  EXPECT_EQ(o.standardUpdateRate, 5);
  // A decimal comma as typed under a comma locale; a thousands separator
  // or a text that is no number is refused with a word, the rate kept.
  EXPECT_TRUE(page.PropertyTextRefusal(11, "2,5").empty());
  EXPECT_TRUE(page.StorePropertyEdit(11, "2,5", 0));
  EXPECT_EQ(o.updateRate, 2.5);
  EXPECT_TRUE(page.StorePropertyEdit(11, "0,75 seconds", 0));
  EXPECT_EQ(o.updateRate, 0.75);
  // A mix of point and comma, two commas, a word, and two numbers with a blank between them.
  // StorePropertyEdit must refuse the same texts as PropertyTextRefusal, so nothing is stored if a
  // caller does not ask first.
  for (const char* text : {"1.500,5", "2,5,0", "fast", "2 5"}) {
    EXPECT_FALSE(page.PropertyTextRefusal(11, text).empty()) << text;
    EXPECT_FALSE(page.StorePropertyEdit(11, text, 0)) << text;
    EXPECT_EQ(o.updateRate, 0.75) << text;
  }
  // Only the rate is checked this way; the name row takes any text.
  EXPECT_TRUE(page.PropertyTextRefusal(1, "anything").empty());
  // The third system (row 12 + 2): both lists grow together.
  EXPECT_TRUE(page.StorePropertyEdit(14, "", 42));
  ASSERT_EQ(o.systemIds.size(), 3u);
  EXPECT_EQ(o.systemIds[2], 42);
  EXPECT_EQ(o.systemIds[1], 0);
  ASSERT_EQ(o.systemUpdates.size(), 3u);
  EXPECT_EQ(o.systemUpdates[2], 1);
  EXPECT_EQ(headers[0]->header.modified, 1);
  // Removes the layouts from the caller's list, which owns them, so pointers to a dropped layout
  // are no longer valid afterwards.
  DropDisabledLayouts(headers);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0]->header.name, "A");
}

// Mode 2 has two layouts that should write to the same file. The first half gives them names
// differing only in case, the second half names that really differ together with a CRS file that
// is not there.
TEST(FinishFindings, OgpRules) {
  TempFolder dir;
  HeaderList headers;
  headers.push_back(SavedLayout(dir, "General", 0, 0));
  headers.push_back(SavedLayout(dir, "Timed", 0, 0));
  headers[0]->header.output.fileNamePattern = "Line.p211";
  headers[1]->header.output.fileNamePattern = "LINE.P211";
  // The patterns were changed after SavedLayout wrote the files, so both are saved again to keep
  // file and header in step.
  for (auto& h : headers) ASSERT_TRUE(h->Save(h->header.filePath));
  CFinishFindings same;
  same.AnalyseLayouts(headers, {}, 2, {false, true, true});
  EXPECT_EQ(same.List(17).size(), 1u);  // the general-event layout is not fix based
  EXPECT_TRUE(same.List(18).empty());   // names differing only in case are the same
  EXPECT_EQ(same.SummaryCode(), 16);
  // The new pattern goes into the header in the list and, through a second copy loaded from disk,
  // into the file, so the two agree. The CRS file is set in the saved copy only, and its absence
  // is still reported.
  headers[1]->header.output.fileNamePattern = "Other.p211";
  CRynexXml timed;
  ASSERT_TRUE(timed.Load(headers[1]->header.filePath, -1));
  timed.header.output.fileNamePattern = "Other.p211";
  timed.header.output.outputFlags |= CQOutput::FlagUseCrsFile;
  timed.header.output.crsFileName = (dir.path / "missing.crs").string();
  ASSERT_TRUE(timed.Save(headers[1]->header.filePath));
  CFinishFindings differ;
  differ.AnalyseLayouts(headers, {}, 2, {false, true, true});
  EXPECT_EQ(differ.List(18).size(), 1u);
  ASSERT_EQ(differ.List(19).size(), 1u);
  EXPECT_EQ(differ.List(19)[0], "File " + (dir.path / "missing.crs").string() + " not found");
  EXPECT_EQ(differ.SummaryCode(), 18);
}

// Column 2 sorts by name and column 1 by whether the layout is enabled. The disabled "gamma"
// therefore comes first when that column is descending.
TEST(WizardLayouts, SortKeysAndOgpDefaults) {
  HeaderList headers;
  for (const char* name : {"beta", "Alpha", "gamma"}) {
    headers.push_back(MakeLayout(name, 0, "/tmp"));
    headers.back()->header.filePath = std::string("/layouts/") + name + ".xml";
  }
  headers[2]->header.output.outputFlags &= ~CQOutput::FlagEnabled;
  SortLayouts(headers, 2, true);
  EXPECT_EQ(headers[0]->header.name, "Alpha");
  EXPECT_EQ(headers[1]->header.name, "beta");
  SortLayouts(headers, 1, false);  // "B" (not enabled) first when descending
  EXPECT_EQ(headers[0]->header.name, "gamma");
  SortLayouts(headers, 7, true);  // no such column: the order stays
  EXPECT_EQ(headers[0]->header.name, "gamma");
  headers[0]->header.filePath = "/layouts/Line.p1.xml";
  headers[1]->header.filePath = "p2t.xml";  // at the very start: kept
  // The default layouts are recognised by their file path: Line.p1.xml goes while the layouts'
  // names play no part. The kept p2t.xml moves up to index 0.
  RemoveOgpDefaultLayouts(headers);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->header.filePath, "p2t.xml");
}

// A project moved into a folder named with ü lists every layout, named
// inside the layouts' character set or outside it; a layout file that does
// not load is told with its reason, other XML files are not.
TEST(WizardLayouts, NamesOutsideAsciiAreListedAndBrokenLayoutsTold) {
  TempFolder dir;
  const std::filesystem::path folder = dir.path / "K\xC3\xBCste Projekt" / "Settings" / "Export";
  std::filesystem::create_directories(folder);
  // (in the list's order, that of the bytes)
  const std::string names[] = {"Br\xC3\xBC" "cke.xml", "NeuK\xC3\xBCste.xml", "\xC5\x81" "eba.xml"};
  for (const std::string& name : names)
    ASSERT_TRUE(MakeLayout("x", 0, dir.path.string())->Save((folder / name).string()));
  // This file starts as a layout but breaks off inside its first element, so it must be reported.
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the folder is listed.
  std::ofstream(folder / "Cut.xml") << "<?xml version=\"1.0\"?>\r\n<tbl_Generic>\r\n<Layout Name=\"Cut\">";
  // Complete XML with another root element: it is neither listed nor reported.
  std::ofstream(folder / "Foreign.xml") << "<?xml version=\"1.0\"?><kml/>";
  std::vector<std::string> unreadable;
  HeaderList headers = ListLayoutsInFolder(folder.string(), &unreadable);
  ASSERT_EQ(headers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(headers[i]->header.filePath, (folder / names[i]).string());
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_NE(unreadable[0].find((folder / "Cut.xml").string()), std::string::npos) << unreadable[0];
  // The table shows the file names as the disk holds them, also the one
  // the layouts' 8-bit text has no letter for.
  CLayoutSelection selection(headers, 0);
  const auto rows = selection.LayoutRows();
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The cell puts a blank on both sides of the name; the bytes between them are those on disk.
    EXPECT_EQ(rows[i + 1][4].text, " " + names[i] + " ");
    EXPECT_TRUE(rows[i + 1][4].diskName) << names[i];
  }
}

// Covers the choices drawn from the lists, then the making and remaking of the OGP layouts on
// disk.
TEST(WizardDatabase, ChoicesAndOgpLayouts) {
  WizardDatabase db;
  sObjDef vessel{};
  vessel.nObjectId = 1;
  std::strcpy(vessel.szName, "Vessel");
  db.lists.objects.Append(vessel);
  // Two nodes of type 4 and one of type 1. Only type 4 can be a trigger, so CRP is missing from
  // those choices, and the rest are sorted by their shown text: "Vessel - Aft" comes before
  // "Vessel - GPS" although its id is higher.
  for (auto [id, type, name] : {std::tuple{5, 4, "GPS"}, std::tuple{6, 1, "CRP"}, std::tuple{7, 4, "Aft"}}) {
    sNodeDef node{};
    node.nNodeId = id;
    node.nNodeType = type;
    node.nObjectId = 1;
    std::strcpy(node.szName, name);
    db.lists.nodes.Append(node);
  }
  db.lists.computations.Append(std::make_unique<CAdjustDef>(9, "Main"));
  const Choices nodes = db.TriggerNodes();
  ASSERT_EQ(nodes.names.size(), 2u);
  EXPECT_EQ(nodes.names[0], "Vessel - Aft");
  EXPECT_EQ(nodes.values[0], 7);
  EXPECT_EQ(db.Computations().FindTextByValue(9), "Main");
  EXPECT_EQ(db.Node(6).nodeName, "CRP");
  EXPECT_TRUE(db.Node(6).defined);
  // An unknown id gives facts marked as undefined, not a failure, so callers have to look at that
  // mark.
  EXPECT_FALSE(db.Node(99).defined);
  TempFolder dir;
  const std::string exportFolder = (dir.path / "Export").string();
  // A project has its Export folder: a layout writes no Folder that does
  // not exist.
  std::filesystem::create_directories(exportFolder);
  HeaderList headers;
  headers.push_back(MakeLayout("Old", 0, "/tmp"));
  // The call replaces the list it is given: "Old" is gone and two layouts remain, both also
  // written as files. Mode 2 fills places 1 and 2 of Ogp and leaves place 0 null.
  db.CreateOgpLayouts(2, dir.path.string(), exportFolder, "Template", headers, false);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "Template.p2e.xml"));
  EXPECT_TRUE(std::filesystem::exists(dir.path / "Template.p2t.xml"));
  EXPECT_NE(db.Ogp(1), nullptr);
  EXPECT_NE(db.Ogp(2), nullptr);
  EXPECT_EQ(db.Ogp(0), nullptr);
  // They write where the command line's OGP layouts write: the project's
  // Export folder, not the folder the layout files are kept in.
  for (const auto& header : headers) EXPECT_EQ(header->header.output.folder, exportFolder);
  // A rebuild that keeps the records takes the stored layouts over (here
  // an information text the user changed); one afresh generates them anew.
  const std::filesystem::path stored = dir.path / "Template.p2e.xml";
  std::string text;
  {
    // Read in binary, so that the text written back below differs from the stored file in the
    // changed words only. The block closes the stream before the file is overwritten.
    std::ifstream in(stored, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string standard = "General Event Data Records (OGP P2/11 v1.1)";
  ASSERT_NE(text.find(standard), std::string::npos);
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // Each round starts from the text as first generated, so the second does not depend on what
    // the first left in the file.
    std::string changed = text;
    changed.replace(changed.find(standard), standard.size(), "Kept by the user");
    std::ofstream(stored, std::ios::binary) << changed;
    db.CreateOgpLayouts(2, dir.path.string(), exportFolder, "Template", headers, keep);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0]->header.information, keep ? "Kept by the user" : standard);
  }
  // Mode 1 has a single layout, which takes the place of the two from mode 2.
  db.CreateOgpLayouts(1, dir.path.string(), exportFolder, "Template", headers, false);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0]->header.output.folder, exportFolder);
}

// Items are checked against a database with one node, 5, one system, 3, and no computations. A
// node or computation that is not found goes to list 6, a system that does not suit the item to
// list 10.
TEST(FinishFindings, ItemChecksAgainstTheDatabase) {
  TempFolder dir;
  WizardDatabase db;
  sObjDef vessel{};
  vessel.nObjectId = 1;
  db.lists.objects.Append(vessel);
  sNodeDef node{};
  node.nNodeId = 5;
  node.nObjectId = 1;
  db.lists.nodes.Append(node);
  sSysDef echosounder{};
  echosounder.nSystemId = 3;
  echosounder.nSystemType = 1;
  db.lists.systems.Append(echosounder);
  // Computation 4 does not exist and is reported, while -1 is accepted without being looked up.
  // System 3 suits item 179 but not item 241, so finding the id is not enough: the kind of system
  // has to match too.
  struct Case {
    int item;
    std::vector<std::pair<int, std::int32_t>> sources;
    int list;  // -1: neither 6 nor 10
    const char* start;
  } cases[] = {
      {343, {{CRynexItem::SlotNode1, 6}}, 6, "One or more Node Result items have no valid node"},
      {343, {{CRynexItem::SlotNode1, 5}, {CRynexItem::SlotAdjustment1, 4}}, 6,
       "One or more Node Result items have no valid computation"},
      {343, {{CRynexItem::SlotNode1, 5}, {CRynexItem::SlotAdjustment1, -1}}, -1, ""},
      {179, {{CRynexItem::SlotSystem1, 3}}, -1, ""},
      {241, {{CRynexItem::SlotSystem1, 3}}, 10, "One or more Raw Data items have no valid system"},
  };
  for (const Case& c : cases) {
    HeaderList headers;
    headers.push_back(SavedLayout(dir, "Items", c.item, 0, c.sources));
    CFinishFindings f;
    f.SetDatabase(&db.lists);
    f.AnalyseLayouts(headers, {}, 0);
    // Both lists are checked in each case, so a finding that lands in the wrong one fails as well.
    for (int list : {6, 10}) {
      if (list == c.list) {
        ASSERT_EQ(f.List(list).size(), 1u) << c.item;
        EXPECT_EQ(f.List(list)[0].rfind(c.start, 0), 0u) << f.List(list)[0];
      } else {
        EXPECT_TRUE(f.List(list).empty()) << c.item << " " << list;
      }
    }
  }
}

// The same layout and batch are analysed before and after a record of type 221 is added to the
// database's header. Only the second run may report, and it names the database file in quotes.
TEST(FinishFindings, OldMultibeamRecords) {
  TempFolder dir;
  WizardDatabase db;
  HeaderList headers;
  headers.push_back(SavedLayout(dir, "Mbe", 203, 0));
  CBatch batch = MakeBatch(1, 0, 100);
  CFinishFindings before;
  before.SetDatabase(&db.lists);
  before.AnalyseLayouts(headers, {batch}, 0);
  EXPECT_TRUE(before.List(11).empty());
  const std::int32_t zero = 0;
  // The record's content is just a zero: its presence makes the difference.
  db.lists.header.AddRecord(221, sizeof zero, &zero, 128);
  CFinishFindings after;
  after.SetDatabase(&db.lists);
  after.AnalyseLayouts(headers, {batch}, 0);
  ASSERT_EQ(after.List(11).size(), 1u);
  EXPECT_NE(after.List(11)[0].find("\"Line1.db\""), std::string::npos);
  EXPECT_EQ(after.SummaryCode(), 10);
}

TEST(FinishFindings, GridAndPointDataItems) {
  TempFolder dir;
  // A fixed point-data file counts when it gives its recording times: a
  // file of another kind under the name is as good as none.
  const std::string recorded = (dir.path / "recorded.ywd").string();
  // A file that really holds point data, the counterpart to the text file made next; both exist on
  // disk, so existence alone cannot tell them apart.
  ASSERT_GT(PointDataTest::WriteSyntheticYwd(recorded), 0);
  const std::string other = (dir.path / "other.ywd").string();
  std::ofstream(other) << "not a point-data file\n";
  // The mode is the item's source setting. Item 708 gives list 13 both for a missing batch file
  // and for a missing fixed file; item 720 keeps the two apart, with list 20 for mode 3 and 21 for
  // the fixed file of mode 4. One finding is the default, and only the readable file expects 0.
  struct Case {
    int item, mode;
    std::string file;
    int list;
    std::size_t count = 1;
  } cases[] = {
      {708, 1, "", 13},
      {708, 0, (dir.path / "missing.grd").string(), 13},
      {720, 3, "", 20},
      {720, 4, (dir.path / "missing.ywd").string(), 21},
      {720, 4, other, 21},
      {720, 4, recorded, 21, 0},
  };
  for (const Case& c : cases) {
    auto layout = MakeLayout("Items", 0, dir.path.string());
    auto item = std::make_unique<CRynexItem>();
    item->itemId = c.item;
    item->property.source = c.mode;
    item->property.fileName = c.file;
    layout->items.push_back(std::move(item));
    // Each case overwrites the same file, so it must be saved before the analysis is run.
    const std::string file = (dir.path / "Items.xml").string();
    ASSERT_TRUE(layout->Save(file));
    layout->header.filePath = file;
    HeaderList headers;
    headers.push_back(std::move(layout));
    CFinishFindings f;
    f.AnalyseLayouts(headers, {MakeBatch(1, 0, 100)}, 0);
    EXPECT_EQ(f.List(c.list).size(), c.count) << c.item << " mode " << c.mode << " " << c.file;
  }
}

// Which systems a layout offers depends on its trigger. The items name 4, 3, 4, 0, 9 and -4, which
// covers a repeat, an unset slot, an id the database lacks and a negative one.
TEST(WizardDatabase, LayoutSystemChoices) {
  WizardDatabase db;
  for (auto [id, type, name] : {std::tuple{3, 1, "SBES"}, std::tuple{4, 12, "GPS"}}) {
    sSysDef system{};
    system.nSystemId = id;
    system.nSystemType = type;
    std::strcpy(system.szName, name);
    db.lists.systems.Append(system);
  }
  CRynexXml layout;
  for (std::int32_t id : {4, 3, 4, 0, 9, -4}) {
    auto item = std::make_unique<CRynexItem>();
    item->itemId = 179;
    item->sourceIds[CRynexItem::SlotSystem1] = id;
    layout.items.push_back(std::move(item));
  }
  // System-based: ids appear once, in the order the items first use them. 0 is dropped, and ids
  // without a system stay visible as unknown so that the user sees the broken link.
  const Choices systemBased = WizardDatabase::LayoutSystemChoices(layout, 2, &db.lists);
  EXPECT_EQ(systemBased.names, (std::vector<std::string>{"[not selected]", "GPS", "SBES", "[unknown] (9)", "[unknown] (-4)"}));
  // Ping-based: the GPS of type 12 and the unknown 9 fall away. The -4 that was unknown above is a
  // detected pipe here, so the same id reads differently under the two triggers.
  const Choices pingBased = WizardDatabase::LayoutSystemChoices(layout, 6, &db.lists);
  EXPECT_EQ(pingBased.names, (std::vector<std::string>{"[not selected]", "SBES", "Detected Pipe"}));
  EXPECT_EQ(WizardDatabase::LayoutSystemChoices(layout, 0, &db.lists).names.size(), 1u);
}

// The summary read from a point-data file: times, fix range, systems with
// their ping counts and the node position lists.
TEST(BatchTable, PointDataSummaryReadFromTheFile) {
  TempFolder dir;
  const std::string file = (dir.path / "Line1.ywd").string();
  ASSERT_GT(PointDataTest::WriteSyntheticYwd(file), 0);
  CBatch::YwdInfo info;
  ASSERT_TRUE(Kve::Export::ReadPointDataSummary(file, info));
  EXPECT_TRUE(info.start.IsValid());
  EXPECT_NEAR(CKVETime::Difference(info.end, info.start), 3600.0, 1e-6);
  EXPECT_EQ(info.value1, 0);  // fixes 0 to 9
  EXPECT_EQ(info.value2, 9);
  // One entry per transducer, not per system, so system 1 fills the first two and system 2 is at
  // index 2.
  ASSERT_EQ(info.systems.size(), 3u);  // system 1 with two transducers, system 2 with one
  EXPECT_EQ(info.systems[0].systemId, 1);
  EXPECT_EQ(info.systems[0].name, "System 1");
  EXPECT_EQ(info.systems[0].transducerNode, 1);
  EXPECT_EQ(info.systems[0].pings, 20);
  EXPECT_EQ(info.systems[2].systemId, 2);
  ASSERT_EQ(info.nodeLists.size(), 1u);
  EXPECT_EQ(info.nodeLists[0].nodeId, 1);
  EXPECT_EQ(info.nodeLists[0].count, 10);
  // A missing file gives false; the caller has to test that before using the summary.
  EXPECT_FALSE(Kve::Export::ReadPointDataSummary((dir.path / "none.ywd").string(), info));
}

// A survey across a clock change lasts as long as its UTC times say, in
// every zone: Berlin springs forward on 2026-03-29 and falls back on
// 2026-10-25, both at 01:00 UTC.
TEST(BatchTable, SpansAcrossAClockChangeAreTheDifferenceOfTheUtcTimes) {
  struct Case {
    int month, day;
  };
  const char* old = std::getenv("TZ");
  // The text is copied because setenv may change or release the storage that getenv's pointer
  // refers to.
  const std::string kept = old ? old : "";
  for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"})
    for (const Case& c : {Case{3, 29}, Case{10, 25}}) {
      ::setenv("TZ", zone, 1);
      ::tzset();
      // Midnight UTC, one hour before the clocks change, so the first batch runs across the
      // change.
      const double start = CKVETime::FromDateTime(2026, c.month, c.day, 0, 0, 0.0).TotalSeconds();
      CBatch first = MakeBatch(1, 0, 0), second = MakeBatch(2, 0, 0);
      first.databaseFile.start = CKVETime::FromTotalSeconds(start);
      first.databaseFile.end = CKVETime::FromTotalSeconds(start + 3 * 3600.0);
      second.databaseFile.start = CKVETime::FromTotalSeconds(start + 3.5 * 3600.0);
      second.databaseFile.end = CKVETime::FromTotalSeconds(start + 4 * 3600.0);
      CBatchTable table;
      table.FillBatchTable({first, second}, Options());
      const std::vector<Row>& rows = table.Rows();
      EXPECT_EQ(rows[1][11].text, "03:00:00") << zone << " " << c.month;
      EXPECT_EQ(rows[1][12].text, "00:30:00") << zone << " " << c.month;
      ASSERT_TRUE(table.HasSummaryRow());
      // The summary's column 5 spans from the first start to the last end: 3 hours, the half-hour
      // gap and another half hour make 4. Adding up the durations would give 3.5.
      EXPECT_EQ(rows.back()[5].text, "4hr 0min 0sec") << zone << " " << c.month;
    }
  // By now old serves only to tell whether the variable was set; its text comes from the copy.
  // Putting the zone back matters because later tests in this process format local times too.
  old ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}
