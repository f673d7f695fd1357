#include "online/CBlockIterator.h"

namespace Kve::IpcRing {

bool CBlockState::IsConsistent() const {
  // Slots fill from 0 until the ring is full, so the newest slot always
  // lies below the valid count.
  if (count > capacity) return false;
  if (count == 0) return newest == -1;
  return newest >= 0 && static_cast<std::uint32_t>(newest) < count;
}

CBlockIterator::CBlockIterator(const CBlockState& previous, const CBlockState& current) {
  if (!current.IsConsistent()) return;
  const auto count = static_cast<std::int32_t>(current.count);
  const bool restart = current.count < previous.count || current.capacity != previous.capacity ||
                       current.modCount < previous.modCount || !previous.IsConsistent();
  if (restart) {
    m_start = 0;
    m_end = count - 1;
    m_cursor = -1;
    m_new = true;
  } else if (current.count == previous.count && current.newest == previous.newest) {
    m_start = 0;
    m_end = m_cursor = count;
    m_new = false;
  } else {
    m_start = previous.newest + 1;
    if (m_start >= static_cast<std::int32_t>(current.capacity)) m_start = 0;
    // A start beyond the valid slots cannot be: the writer fills in order.
    if (m_start >= count) m_start = 0;
    m_cursor = m_start - 1;
    m_end = current.newest;
    m_new = true;
  }
  m_wraps = m_end < m_start;
  m_count = count;
}

std::int32_t CBlockIterator::First() {
  if (m_new) m_cursor = m_start - 1;
  return Next();
}

std::int32_t CBlockIterator::Next() {
  if (m_count == 0 || !m_new || m_cursor == m_end) return -1;
  if (m_wraps && m_cursor == m_count - 1)
    m_cursor = 0;
  else
    ++m_cursor;
  // Never walk outside the valid slots, whatever the snapshots said.
  if (m_cursor < 0 || m_cursor >= m_count) return m_cursor = m_end, -1;
  return m_cursor;
}

std::int32_t CBlockIterator::Last() {
  if (m_count == 0 || !m_new) return -1;
  return m_cursor = m_end;
}

std::int32_t CBlockIterator::CountNew() const {
  if (!m_new) return 0;
  return m_wraps ? m_end + m_count - m_start + 1 : m_end - m_start + 1;
}

bool CBlockIterator::Split(CBlockIterator& first, CBlockIterator& second) const {
  first = second = *this;
  if (!m_wraps) return false;
  first.m_end = m_count - 1;
  first.m_cursor = m_start - 1;
  first.m_wraps = false;
  second.m_start = 0;
  second.m_cursor = -1;
  second.m_wraps = false;
  first.m_new = second.m_new = true;
  return true;
}

}  // namespace Kve::IpcRing
