// Reads of the recorded-data block through its pool of windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/ReadAheadWindow.h"
#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CKVEFile.h"

using export_test::TempDir;

namespace {

// What this process has read through system calls so far (this read of
// its own counted, a few hundred bytes).
std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

}  // namespace

// A record that runs from the end of one pooled window into the start of
// another comes from the two, byte for byte, without reading the file again
// (filling a window afresh from its page read nearly a whole window twice).
TEST(RawDataBlock, ARecordAcrossTwoWindowsIsReadFromBoth) {
  TempDir dir;
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + (dir.path() / "project").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string database = (dir.path() / "project" / "Database" / "Sample.db").string();
  RawDataBlock block;
  ASSERT_TRUE(block.Open(database)) << block.GetLastError();
  ReadAheadWindow first, second, third;
  block.AddWindow(&first);
  block.AddWindow(&second);
  block.AddWindow(&third);
  const std::uint64_t start = block.GetDataStart();
  ASSERT_GT(block.GetBlockSize(), 3 * ReadAheadWindow::kDefaultSize);
  // The first window from the block's second page on, the next window from
  // where it ends.
  const std::uint64_t page = (start / ReadAheadWindow::kPage + 1) * ReadAheadWindow::kPage;
  const std::uint64_t seam = page + ReadAheadWindow::kDefaultSize;
  const auto offset = [start](std::uint64_t position) { return static_cast<std::int64_t>(position - start); };
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(block.ReadRecord(first, offset(page), 8, bytes));
  ASSERT_TRUE(block.ReadRecord(second, offset(seam), 8, bytes));
  CKVEFile file;
  ASSERT_TRUE(file.Open(database, CKVEFile::modeRead));
  for (const std::size_t before : {std::size_t{1}, std::size_t{20}, std::size_t{55}}) {
    SCOPED_TRACE(before);
    const std::uint64_t at = seam - before;
    const std::uint64_t read = BytesRead();
    ASSERT_TRUE(block.ReadRecord(third, offset(at), 56, bytes));
    EXPECT_LT(BytesRead() - read, ReadAheadWindow::kPage);  // reading /proc/self/io itself counts
    std::vector<std::uint8_t> expected(56);
    file.Seek(at);
    ASSERT_EQ(file.Read(expected.data(), expected.size()), expected.size());
    EXPECT_EQ(bytes, expected);
  }
}
