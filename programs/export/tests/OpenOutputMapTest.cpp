// The open outputs found by path while files are opened, closed and opened
// again: the output found last is never handed out once it is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/export/engine/OpenOutputs.h"

namespace {

TEST(OpenOutputMap, FindsEachOutputByItsPathAcrossClosing) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "open-output-map";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string a = (folder / "a.txt").string(), b = (folder / "b.txt").string();
  OpenOutputMap outputs;
  std::string error;
  OpenOutput* first = outputs.Open(a, false, error);
  OpenOutput* second = outputs.Open(b, true, error);
  ASSERT_TRUE(first && second) << error;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(outputs.Find(a), first);
    EXPECT_EQ(outputs.Find(a), first);
    EXPECT_EQ(outputs.Find(b), second);
    EXPECT_TRUE(outputs.Contains(b));
  }
  EXPECT_EQ(outputs.Find(a + "x"), nullptr);
  EXPECT_EQ(outputs.Find(b), second);
  // Closing the output found last: neither it nor the other is mistaken.
  ASSERT_TRUE(outputs.Close(b, error)) << error;
  EXPECT_EQ(outputs.Find(b), nullptr);
  EXPECT_FALSE(outputs.Contains(b));
  EXPECT_EQ(outputs.Find(a), first);
  ASSERT_TRUE(outputs.CloseAll(&error)) << error;
  EXPECT_EQ(outputs.Find(a), nullptr);
  OpenOutput* again = outputs.Open(a, false, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(outputs.Find(a), again);
  outputs.Abandon();
  EXPECT_FALSE(outputs.Contains(a));
  std::filesystem::remove_all(folder);
}

// The path of an output is built as the disk names it (UTF-8): both ways
// of writing (aside and appended) put the file under that name, letters
// outside Windows-1252 included, and no other.
TEST(OpenOutputMap, AnOutputIsWrittenUnderTheNameItIsGiven) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "open-output-names";
  std::filesystem::remove_all(folder);
  const std::string utf8Folder = (folder / "\xC5\x81" "eba Pr\xC3\xBC" "fung").string();
  std::filesystem::create_directories(utf8Folder);
  for (const bool overwrite : {true, false}) {
    const std::string disk = utf8Folder + (overwrite ? "/Tiefe\xC2\xB0.txt" : "/\xC5\x81" "eba_M\xC3\xBC" "ll.txt");
    OpenOutputMap outputs;
    std::string error;
    OpenOutput* output = outputs.Open(disk, overwrite, error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->path, disk);
    EXPECT_EQ(output->diskPath, disk);
    ASSERT_TRUE(outputs.Write(*output, "line\r\n", error)) << error;
    ASSERT_TRUE(outputs.CloseAll(&error)) << error;
    EXPECT_EQ(std::filesystem::file_size(disk), 6u) << disk;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(utf8Folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, overwrite ? 1u : 2u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
