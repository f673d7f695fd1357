// A batch's lines from the project's replay session: the additional main
// lines become line records 1 to 9, and each record's survey line is the
// session's line of that file and id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/CKVERegistry.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/LineRecordLine.h"
#include "surveydb/LineInfo.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CProjectSettings.h"
#include "surveysession/tests/SessionTestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

TEST(BatchSession, MainLinesOfTheReplaySessionResolveToSurveyLines) {
  TempDir dir;
  ASSERT_TRUE(MakeSampleProject(dir.path(), dir / "project"));

  TempFolder lineFolder;
  SessionTest::FakeLineFiles files(lineFolder);
  const std::string lineFile =
      files.Set("route.pro", {SessionTest::MakeLine("", "Route A", 4, {{0, 0}, {0, 250}})});
  CSession replay;
  replay.AddLineFile(lineFile, 0, 0);
  sAddMainLine found{};
  found.Kind = 2;
  Kve::SetFieldText(found.FileName, lineFile);
  found.RecordNumber = 4;
  Kve::SetFieldText(found.Label, "Route A");
  replay.SetMainLine(1, found);
  sAddMainLine missing = found;
  Kve::SetFieldText(missing.FileName, (lineFolder / "gone.pro").string());
  missing.RecordNumber = 9;
  replay.SetMainLine(2, missing);
  {
    Kve::CKVERegistry key("Projects\\SessionProject", "Session\\Replay", 2, 1);
    replay.SaveSettings(key);
  }

  CTarnikApp app;
  const fs::path project = dir.path() / "project";
  ASSERT_TRUE(app.ReadCommandLine({(project / "Layouts" / "SampleExport.xml").string(),
                                   (project / "Database" / "Sample.db").string()}));
  CProjectSettings* settings = app.headers.front()->Project().Settings();
  ASSERT_NE(settings, nullptr);
  // Sessions are kept under the project folder's name (flag word bit 3).
  settings->SetProjectFolder((dir.path() / "SessionProject").string());
  settings->SetLocalFolderMask(settings->GetLocalFolderMask() | 0x8);
  EXPECT_EQ(app.Run(), CTarnikApp::StatusFinished);

  EXPECT_EQ(Kve::FieldText(app.LineRecords()[1].szPath), lineFile);
  EXPECT_EQ(app.LineRecords()[1].nInteger1, 4);
  // The session itself drops a main line whose file it cannot load.
  EXPECT_EQ(app.LineRecords()[2].nInteger1, 0);
  const CSurveyLine& line = app.SurveyLines()[1];
  EXPECT_EQ(line.LineName(), "Route A");
  EXPECT_EQ(line.LineNumber(), 4);
  EXPECT_EQ(line.GetSectionCount(), 1u);
  EXPECT_TRUE(line.Flags() & 8);
  // The recording's own main line (record 0) is the sample's straight line;
  // records without a line leave their survey lines empty.
  EXPECT_EQ(app.SurveyLines()[0].LineName(), "Main Line");
  EXPECT_EQ(app.SurveyLines()[0].GetSectionCount(), 1u);
  for (std::size_t k : {2, 3, 9}) EXPECT_EQ(app.SurveyLines()[k].GetSectionCount(), 0u);
}

// A line record that names no line database keeps the line's parameters:
// they rebuild a single line or a point; a record without a position
// builds nothing.
TEST(BatchSession, LineRecordRebuiltFromItsParameters) {
  sLineInfo record{};
  std::strcpy(record.szName, "Run 12");
  record.nInteger1 = 12;
  record.nInteger2 = 1;
  CSurveyLine line;
  EXPECT_FALSE(BuildLineFromRecord(record, line));
  EXPECT_EQ(line.GetSectionCount(), 0u);

  const double start[4] = {1000.0, 2000.0, -5.0, 1300.0};
  const double end[4] = {2400.0, -5.0, 0.0, 500.0};
  std::copy(std::begin(start), std::end(start), record.dValues1to4);
  std::copy(std::begin(end), std::end(end), record.dValues5to8);
  record.nIntegers3to5[0] = CSurveyLine::KindSingle;
  record.nFlag = 1;
  ASSERT_TRUE(BuildLineFromRecord(record, line));
  EXPECT_EQ(line.LineName(), "Run 12");
  EXPECT_EQ(line.LineNumber(), 12);
  ASSERT_EQ(line.GetSectionCount(), 1u);
  EXPECT_NEAR(line.GetLength(), 500.0, 1e-9);  // (300, 400) from start to end
  EXPECT_TRUE(line.Flags() & CSurveyLine::FlagReversed);

  record.nIntegers3to5[0] = CSurveyLine::KindPoint;
  record.nFlag = 0;
  ASSERT_TRUE(BuildLineFromRecord(record, line));
  EXPECT_EQ(line.GetKind(), CSurveyLine::KindPoint);
  EXPECT_FALSE(line.Flags() & CSurveyLine::FlagReversed);
}
