/*
 * Keeps a growing list of lines and moves them in blocks to a temporary file when the text in
 * memory reaches a limit. push_back gathers text and line ends, Spill writes both out as one block
 * and empties them, and operator[] serves recent rows from memory and older ones through
 * LoadBlock, which caches a single block. Row numbers stay the same across a spill, since
 * m_spilledRows marks where the rows in memory begin.
 */
#include "programs/export/engine/TextLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view kUnreadable = "(this line of the list cannot be read back from its temporary file)";

// A single pwrite may take fewer bytes than asked, so the loop goes on from where it stopped.
bool WriteAll(int fd, const void* data, std::size_t n, std::uint64_t offset) {
  const auto* at = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t written = ::pwrite(fd, at, n, static_cast<off_t>(offset));
    if (written <= 0) return false;
    at += written;
    offset += static_cast<std::uint64_t>(written);
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t n, std::uint64_t offset) {
  auto* at = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t read = ::pread(fd, at, n, static_cast<off_t>(offset));
    if (read <= 0) return false;
    at += read;
    offset += static_cast<std::uint64_t>(read);
    n -= static_cast<std::size_t>(read);
  }
  return true;
}

// A file in the temporary folder without a name: it goes when it is closed.
int OpenNamelessFile() {
  std::error_code ec;
  const std::string folder = std::filesystem::temp_directory_path(ec).string();
  if (ec) return -1;
  // Not every file system supports O_TMPFILE; the fallback makes a named file and unlinks it at
  // once, which leaves only the descriptor.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = folder + "/kve-list-XXXXXX";
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(pattern.c_str());
  return named;
}

}  // namespace

struct TextLines::SpillFile {
  int fd = -1;
  std::uint64_t size = 0;
  ~SpillFile() {
    if (fd >= 0) ::close(fd);
  }
};

void TextLines::push_back(std::string_view line) {
  // On a failed spill the lines stay in memory; the next try waits until
  // they take twice as much.
  if (m_text.size() >= m_spillAt && !Spill()) m_spillAt = 2 * m_text.size();
  m_text.append(line);
  // Ends are offsets into the joined text: "ab", "" and "cde" give 2, 2 and 5, so an empty line
  // keeps its row.
  m_ends.push_back(m_text.size());
}

void TextLines::clear() {
  m_text.clear();
  m_ends.clear();
  m_spillAt = kKeptBytes;
  m_file.reset();
  m_blocks.clear();
  m_spilledRows = m_spilledBytes = 0;
  m_cached = SIZE_MAX;
  m_cacheText.clear();
  m_cacheEnds.clear();
}

bool TextLines::Spill() {
  // The ends go to the file as 32-bit numbers, so a larger text could not be described and stays
  // in memory.
  if (m_ends.empty() || m_text.size() > UINT32_MAX) return false;
  if (!m_file) {
    auto file = std::make_shared<SpillFile>();
    file->fd = OpenNamelessFile();
    if (file->fd < 0) return false;
    m_file = std::move(file);
  }
  std::vector<std::uint32_t> ends(m_ends.begin(), m_ends.end());
  const std::uint64_t offset = m_file->size;
  if (!WriteAll(m_file->fd, m_text.data(), m_text.size(), offset) ||
      !WriteAll(m_file->fd, ends.data(), ends.size() * sizeof ends[0], offset + m_text.size()))
    return false;
  // The size moves on only after both writes succeeded; a failed spill leaves the lines in memory,
  // and the next try writes over the same place.
  m_file->size = offset + m_text.size() + ends.size() * sizeof ends[0];
  m_blocks.push_back({offset, m_spilledRows, m_ends.size(), m_text.size()});
  m_spilledRows += m_ends.size();
  m_spilledBytes += m_text.size();
  m_text.clear();
  m_ends.clear();
  m_spillAt = kKeptBytes;
  return true;
}

bool TextLines::LoadBlock(std::size_t index) const {
  if (m_cached == index) return true;
  const Block& b = m_blocks[index];
  // Dropped before the buffers are overwritten, so a failed read cannot leave half-filled buffers
  // passing for the block cached before.
  m_cached = SIZE_MAX;
  m_cacheText.resize(b.textBytes);
  m_cacheEnds.resize(b.rows);
  if (!ReadAll(m_file->fd, m_cacheText.data(), b.textBytes, b.offset) ||
      !ReadAll(m_file->fd, m_cacheEnds.data(), b.rows * sizeof m_cacheEnds[0], b.offset + b.textBytes))
    return false;
  m_cached = index;
  return true;
}

// The row must exist; it is not checked. The view points into the memory text or the block cache,
// so use it before the next push_back, clear or read of another row.
std::string_view TextLines::operator[](std::size_t row) const {
  if (row >= m_spilledRows) {
    row -= m_spilledRows;
    const std::size_t begin = row == 0 ? 0 : m_ends[row - 1];
    return std::string_view(m_text).substr(begin, m_ends[row] - begin);
  }
  // With blocks starting at rows 0, 100 and 250, row 120 finds the block at 250; the one before it
  // holds the row, as its local row 20.
  const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), row,
                                      [](std::size_t r, const Block& b) { return r < b.firstRow; });
  const std::size_t index = static_cast<std::size_t>(after - m_blocks.begin()) - 1;
  if (!LoadBlock(index)) return kUnreadable;
  const std::size_t local = row - m_blocks[index].firstRow;
  const std::size_t begin = local == 0 ? 0 : m_cacheEnds[local - 1];
  return std::string_view(m_cacheText).substr(begin, m_cacheEnds[local] - begin);
}
