/*
 * Serves reads from one buffered stretch of the file. Read copies from the buffer when Held finds
 * the bytes, refills it through Fill on a miss, and reads the file directly when the request is
 * too long for a window started at its page.
 */
#include "surveydb/ReadAheadWindow.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "surveydb/CKVEFile.h"

std::uint64_t ReadAheadWindow::NextOpening() {
  static std::atomic<std::uint64_t> openings{0};
  return ++openings;
}

std::size_t ReadAheadWindow::Read(CKVEFile& file, std::uint64_t opening, std::uint64_t position, void* out,
                                  std::size_t count) {
  if (!Held(opening, position, count)) {
    if (!Fits(position, count)) {
      file.Seek(position);
      return file.Read(out, count);
    }
    Fill(file, opening, position, count);
    // A window cut short by the end of the file shortens the request: with 100 bytes left, a read
    // of 300 gives 100.
    if (position - m_start >= m_length) return 0;
    count = std::min<std::size_t>(count, m_length - (position - m_start));
  }
  std::memcpy(out, m_buffer.get() + (position - m_start), count);
  return count;
}

// The window starts on a page of the file: the copy out of the page cache
// then runs on whole pages.
const std::uint8_t* ReadAheadWindow::Fill(CKVEFile& file, std::uint64_t opening, std::uint64_t position,
                                          std::size_t count) {
  if (!m_buffer) m_buffer.reset(new (std::align_val_t{kPage}) std::uint8_t[kSize]);
  const std::uint64_t start = position - position % kPage;
  // Nothing counts as held while the buffer is overwritten, so a throw from the read cannot leave
  // mixed bytes to be served.
  m_opening = 0;
  file.Seek(start);
  m_length = file.Read(m_buffer.get(), kSize);
  m_start = start;
  m_opening = opening;
  return Held(opening, position, count);
}
