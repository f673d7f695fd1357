// The sample survey saved again and again through the library's save, as
// the layout editor and the database tools save it: each save grew its
// block count by the padding of the one before, until the readers refused
// the survey. The count now stays that of the first save and the export
// after the saves is the export before them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "programs/export/tests/TestSupport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

bool LoadAndSave(const std::string& database, std::string& message) {
  AllDatabaseLists l;
  CKVEDatabase reader;
  if (!reader.Load(database, false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes,
                   l.Definitions(), 0)) {
    message = reader.GetLastMessage();
    return false;
  }
  CKVEDatabase writer;
  const bool saved = writer.Save(database, true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                                 &l.nodes, l.Definitions());
  message = writer.GetLastMessage();
  return saved;
}

std::int32_t BlockCount(const std::string& database) {
  CKVEFile f;
  return f.Open(database, CKVEFile::modeRead) ? f.ReadBlockCount() : -1;
}

}  // namespace

TEST(RepeatedSaveExport, TheSampleSavedAHundredTimesKeepsItsBlockCountAndExportsAsBefore) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_TRUE(MakeSampleProject(home.path(), project));
  const std::string layout = (project / "Layouts" / "SampleExport.xml").string();
  const std::string database = (project / "Database" / "Sample.db").string();
  const fs::path output = project / "Export" / "Sample_20261217.txt";
  std::string err;
  ASSERT_EQ(RunTarnik({layout, database}, home.path(), &err), 0) << err;
  const std::string before = ReadFile(output);
  ASSERT_FALSE(before.empty());

  std::string message;
  ASSERT_TRUE(LoadAndSave(database, message)) << message;
  const std::int32_t first = BlockCount(database);
  EXPECT_EQ(first, 14);
  for (int save = 2; save <= 100; ++save) {
    ASSERT_TRUE(LoadAndSave(database, message)) << "save " << save << ": " << message;
    const std::int32_t count = BlockCount(database);
    ASSERT_TRUE(count == first || count == first + 1) << "save " << save << " left " << count << " blocks";
  }
  fs::remove(output);  // an export appends to a file it finds
  EXPECT_EQ(RunTarnik({layout, database}, home.path(), &err), 0) << err;
  EXPECT_TRUE(ReadFile(output) == before) << "the export after the saves differs from the one before";
}
