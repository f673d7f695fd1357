// The progress list's lines: a long list keeps only its latest lines in
// memory and the rest in its temporary file, and reads every line back as
// it was added, in order, through copies and after a clear; where no
// temporary file can be made, every line stays in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "programs/export/engine/TextLines.h"

namespace {

// Lines of 0 to 90 bytes, some with a line break, a tab or a NUL inside.
std::string LineText(std::size_t i) {
  std::string text = "Invalid position found: " + std::to_string(i * 7919 % 100003) + "," + std::to_string(i);
  text.resize(i % 91, static_cast<char>('a' + i % 26));
  if (i % 13 == 0 && !text.empty()) text[text.size() / 2] = "\n\t\0"[i % 3];
  return text;
}

void ExpectLines(const TextLines& lines, std::size_t count, const char* what) {
  ASSERT_EQ(lines.size(), count) << what;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(lines[i], LineText(i)) << what << ", line " << i;
    bytes += LineText(i).size();
  }
  EXPECT_EQ(lines.TextSize(), bytes) << what;
  std::size_t i = 0;
  for (const std::string_view line : lines) ASSERT_EQ(line, LineText(i++)) << what;
  // Backwards, a block read back for every line at a block's edge.
  for (std::size_t k = count; k-- > 0;) ASSERT_EQ(lines[k], LineText(k)) << what << ", line " << k;
  if (count > 0) {
    EXPECT_EQ(lines.back(), LineText(count - 1)) << what;
  }
}

class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* folder) {
    if (const char* before = std::getenv("TMPDIR")) m_before = before;
    ::setenv("TMPDIR", folder, 1);
  }
  ~TemporaryFolder() {
    if (m_before)
      ::setenv("TMPDIR", m_before->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> m_before;
};

}  // namespace

TEST(TextLines, ALongListKeepsItsLatestLinesInMemoryAndReadsEveryLineBack) {
  constexpr std::size_t kCount = 60000;  // some 2.6 MB of text
  TextLines lines;
  for (std::size_t i = 0; i < kCount / 2; ++i) lines.push_back(LineText(i));
  TextLines copy = lines;
  for (std::size_t i = kCount / 2; i < kCount; ++i) {
    lines.push_back(LineText(i));
    // The latest line is there at once (the terminal prints it so).
    ASSERT_EQ(lines.back(), LineText(i));
  }
  EXPECT_GT(lines.SpilledLines(), kCount / 2);
  ExpectLines(lines, kCount, "the list");
  // The copy goes on apart, sharing the file.
  ExpectLines(copy, kCount / 2, "the copy");
  for (std::size_t i = kCount / 2; i < kCount; ++i) copy.push_back(LineText(i));
  ExpectLines(copy, kCount, "the copy, added to");
  ExpectLines(lines, kCount, "the list, after the copy's lines");
  lines.clear();
  ExpectLines(lines, 0, "the list, cleared");
  for (std::size_t i = 0; i < 20000; ++i) lines.push_back(LineText(i));
  ExpectLines(lines, 20000, "the list, cleared and filled again");
}

TEST(TextLines, WithoutATemporaryFileEveryLineStaysInMemory) {
  const TemporaryFolder folder("/nonexistent/kve-no-such-folder");
  TextLines lines;
  for (std::size_t i = 0; i < 30000; ++i) lines.push_back(LineText(i));
  EXPECT_EQ(lines.SpilledLines(), 0u);
  ExpectLines(lines, 30000, "the list in memory");
}
