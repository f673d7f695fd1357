#include "core/ReadAheadWindow.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Lent buffers the window keeps track of for reuse; a borrower holding more
// keeps the older ones to itself.
constexpr std::size_t kLentKept = 8;
}  // namespace

std::size_t DescriptorSource::ReadAt(std::uint64_t position, void* out, std::size_t count) {
  auto* to = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(m_fd, to + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

ReadAheadWindow::ReadAheadWindow(std::size_t size) : m_size(size) {}

std::shared_ptr<char> ReadAheadWindow::NewBuffer() const {
  char* p = static_cast<char*>(std::aligned_alloc(kPage, m_size));
  if (!p) throw std::bad_alloc();
  return std::shared_ptr<char>(p, [](char* b) { std::free(b); });
}

std::uint64_t ReadAheadWindow::NextOpening() {
  static std::atomic<std::uint64_t> openings{0};
  return ++openings;
}

std::size_t ReadAheadWindow::Read(WindowSource& file, std::uint64_t opening, std::uint64_t position, void* out,
                                  std::size_t count) {
  const std::uint8_t* p = Held(opening, position, count);
  if (!p) {
    if (!Fits(position, count)) return file.ReadAt(position, out, count);
    Fill(file, opening, position, count);
    if (m_opening != opening || position >= m_start + m_length) return 0;
    p = Bytes() + (position - m_start);
    count = std::min<std::size_t>(count, m_start + m_length - position);
  }
  std::memcpy(out, p, count);
  return count;
}

// The current buffer is shared with borrowers: it goes to the lent ones,
// and one no borrower holds any more (or a new one) takes its place.
void ReadAheadWindow::TakeFreeBuffer() {
  auto free = std::find_if(m_lent.begin(), m_lent.end(),
                           [](const std::shared_ptr<char>& b) { return b.use_count() == 1; });
  if (free != m_lent.end()) {
    std::swap(*free, m_buffer);
    return;
  }
  if (m_lent.size() == kLentKept) m_lent.erase(m_lent.begin());
  m_lent.push_back(std::move(m_buffer));
  m_buffer = NewBuffer();
}

// The window starts on the page of `position`. A record that runs past the
// end of the buffer keeps its bytes there (moved to the buffer's front) and
// only the rest is read, from the page-aligned offset the buffer ended at:
// reading it all again from the record's page on would read a good part of
// every buffer twice.
const std::uint8_t* ReadAheadWindow::Fill(WindowSource& file, std::uint64_t opening, std::uint64_t position,
                                          std::size_t count) {
  const std::uint64_t oldStart = m_start, end = m_start + m_length;
  const bool carry = m_opening == opening && opening != 0 && position >= m_servedFrom && position >= m_start &&
                     position < end && end % kPage == 0;
  // The buffer comes with the first fill: many windows of a run are never
  // filled at all.
  if (!m_buffer) m_buffer = NewBuffer();
  std::shared_ptr<char> from = m_buffer;
  if (m_buffer.use_count() > 2) TakeFreeBuffer();  // held by a borrower besides `from`
  // The last borrower of the buffer may have let go of it on another
  // thread: its reads of the buffer come before the refill.
  std::atomic_thread_fence(std::memory_order_acquire);
  m_opening = 0;  // a read that throws leaves nothing held
  m_start = position - position % kPage;
  m_length = 0;
  m_servedFrom = m_start;
  char* to = m_buffer.get();
  if (carry) {
    std::memmove(to + (position - m_start), from.get() + (position - oldStart), end - position);
    m_length = end - m_start;
    m_servedFrom = position;
  }
  from.reset();
  m_length += file.ReadAt(m_start + m_length, to + m_length, m_size - m_length);
  m_opening = opening;
  return Held(opening, position, count);
}

char* ReadAheadWindow::Lend(WindowSource& file, std::uint64_t opening, std::uint64_t position, std::size_t count,
                            std::shared_ptr<char>& owner) {
  if (!At(file, opening, position, count)) return nullptr;
  m_servedFrom = position + count;
  owner = m_buffer;
  return m_buffer.get() + (position - m_start);
}
