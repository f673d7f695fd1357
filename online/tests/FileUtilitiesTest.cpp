/*
 * Runs the byte-array writer, the string sort and the driver layout migration against real files
 * in the test temp directory. The migration depends on process-wide state, so its test points
 * KVE_COMMON_HOME and the working directory into a scratch tree, replaces the message handler, and
 * undoes all three before it checks the results.
 */
#include "online/FileUtilities.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/MessageNotifier.h"

namespace fs = std::filesystem;

namespace {

TEST(FileUtilities, WriteByteArrayToFile) {
  const fs::path file = fs::path(::testing::TempDir()) / "bytes.bin";
  // The temporary stream closes at the end of this statement, so the three bytes are on disk
  // before the writer runs.
  std::ofstream(file) << "old";
  EXPECT_FALSE(WriteByteArrayToFile(file.string(), {}));
  EXPECT_EQ(fs::file_size(file), 3u);  // an empty array leaves the file alone
  EXPECT_TRUE(WriteByteArrayToFile(file.string(), {1, 2, 3, 4, 5}));
  EXPECT_EQ(fs::file_size(file), 5u);
  // Here bytes.bin, a regular file, is used as a directory, so the target cannot be opened.
  EXPECT_FALSE(WriteByteArrayToFile((file / "no" / "such").string(), {1}));
}

TEST(FileUtilities, SortStringArrayIgnoresCase) {
  CSortStringArray names;
  names.assign({"b.xml", "A.xml", "c.XML"});
  names.Sort();
  EXPECT_EQ(names, (std::vector<std::string>{"A.xml", "b.xml", "c.XML"}));
  CSortStringArray::s_ascending = false;
  names.Sort();
  // The sort direction is static and shared by all arrays, so it goes back to ascending before the
  // check and before other tests sort.
  CSortStringArray::s_ascending = true;
  EXPECT_EQ(names.front(), "c.XML");
}

TEST(FileUtilities, MigrateDriverLayoutsMovesReadableLayoutsOnly) {
  const fs::path root = fs::path(::testing::TempDir()) / "migrate";
  // Files left by an earlier run would falsify both the zero count and the moved count.
  fs::remove_all(root);
  const fs::path old = root / "cwd" / "XML" / "Driver";
  fs::create_directories(old);
  const fs::path previous = fs::current_path();
  ::setenv("KVE_COMMON_HOME", (root / "common").c_str(), 1);
  fs::current_path(root / "cwd");
  // Setting a handler returns the previous one, which is put back after the migration.
  auto handler = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
  EXPECT_EQ(MigrateDriverLayouts(), 0);  // no layouts yet

  std::ifstream sample(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml", std::ios::binary);
  const std::string layout((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(layout.empty());
  std::ofstream(old / "Good.xml", std::ios::binary) << layout;
  // It has the same content as Good.xml, so the name alone decides that it stays behind.
  std::ofstream(old / "DRVOUTDENSITY.XML", std::ios::binary) << layout;
  std::ofstream(old / "broken.xml", std::ios::binary) << "<not a layout";
  const int moved = MigrateDriverLayouts();
  Kve::SetMessageHandler(handler);
  fs::current_path(previous);
  ::unsetenv("KVE_COMMON_HOME");
  EXPECT_EQ(moved, 1);
  EXPECT_FALSE(fs::exists(old / "Good.xml"));
  EXPECT_TRUE(fs::exists(old / "DRVOUTDENSITY.XML"));
  EXPECT_TRUE(fs::exists(old / "broken.xml"));
  EXPECT_TRUE(fs::exists(root / "common" / "Documents" / "KVE" / "TOVRa" / "Drivers" / "Definitions" / "Output" /
                         "Good.xml"));
}

}  // namespace
