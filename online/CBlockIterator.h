#pragma once
// Finding the slots a ring block's writer filled since a reader's previous
// look, from two snapshots of the block's state. The writer stores each
// record in the slot after the previous one, wraps to 0 at the capacity and
// raises the valid count up to the capacity.
#include <cstdint>

namespace Kve::IpcRing {

struct CBlockState {
  std::uint32_t modCount = 0;
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  std::int32_t newest = 0;  // -1 when the block is empty

  // Zeroes the state; false when `block` (from 1) is missing or not a ring.
  // The buffer is any block buffer with Buffer() (the caller holds its lock).
  template <class BlockBuffer>
  bool Read(BlockBuffer& buffer, int block);
  // A state a reader can walk: newest slot and count inside the capacity.
  bool IsConsistent() const;
  bool operator==(const CBlockState&) const = default;
};

class CBlockIterator {
 public:
  CBlockIterator() = default;
  // An inconsistent current state (from a damaged block) yields nothing.
  CBlockIterator(const CBlockState& previous, const CBlockState& current);
  virtual ~CBlockIterator() = default;

  std::int32_t First();
  std::int32_t Next();
  std::int32_t Last();
  std::int32_t CountNew() const;
  bool Split(CBlockIterator& first, CBlockIterator& second) const;
  bool IsNew() const { return m_new; }
  bool Wraps() const { return m_wraps; }

 private:
  bool m_wraps = false;
  std::int32_t m_start = -1;
  std::int32_t m_end = -1;
  std::int32_t m_count = 0;
  std::int32_t m_cursor = -1;
  bool m_new = false;
};

template <class BlockBuffer>
bool CBlockState::Read(BlockBuffer& buffer, int block) {
  *this = CBlockState{};
  auto& raw = buffer.Buffer();
  if (block < 1 || block > raw.GetBlockCount()) return false;
  const auto index = static_cast<std::uint32_t>(block - 1);
  if (!raw.IsRingBlock(index)) return false;
  modCount = static_cast<std::uint32_t>(raw.GetBlockModCount(index));
  count = raw.GetRecordCount(index);
  capacity = raw.GetRecordCapacity(index);
  const std::uint32_t newestIndex = raw.GetNewestRecordIndex(index);
  newest = count == 0 ? -1 : static_cast<std::int32_t>(newestIndex);
  return true;
}

}  // namespace Kve::IpcRing
