// A batch's lines from the project's replay session: the additional main
// lines become line records 1 to 9, and each record's survey line is the
// session's line of that file and id.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CKVERegistry.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CProjectSettings.h"
#include "surveysession/tests/SessionTestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

TEST(BatchSession, MainLinesOfTheReplaySessionResolveToSurveyLines) {
  TempDir dir;
  ::setenv("KVE_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (dir / "data").c_str(), 1);
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + (dir / "project").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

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
  // Records without a line leave their survey lines empty.
  for (std::size_t k : {0, 2, 3, 9}) EXPECT_EQ(app.SurveyLines()[k].GetSectionCount(), 0u);
}
