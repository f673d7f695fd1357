#pragma once
// One stream's read-ahead window over a survey file. A stream's records
// follow each other forward through the file, among the records of other
// streams: one read of a window serves the stream's next records from
// memory, where a read per record cost a system call each. Each stream
// keeps its own window, so that streams read side by side do not throw
// each other's windows away.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class CKVEFile;

class ReadAheadWindow {
 public:
  // Large enough for the longest ping record of a stream many times over,
  // small enough to keep one per stream.
  static constexpr std::size_t kSize = std::size_t{256} << 10;
  static constexpr std::size_t kPage = 4096;

  // A number for each opening of a file: a window filled from an earlier
  // opening of the same file object is never served again.
  static std::uint64_t NextOpening();

  // Reads `count` bytes at `position` of `file` (opened as `opening`) into
  // `out`; gives the bytes read, fewer only at the end of the file. Throws
  // what CKVEFile::Read throws.
  std::size_t Read(CKVEFile& file, std::uint64_t opening, std::uint64_t position, void* out, std::size_t count);

  // The `count` bytes at `position` where the window holds them all from
  // the opening `opening`; null otherwise.
  const std::uint8_t* Held(std::uint64_t opening, std::uint64_t position, std::size_t count) const {
    // No sum that could wrap: a position read from a damaged file may lie
    // anywhere below 2^64.
    return m_opening == opening && opening != 0 && position >= m_start && position - m_start <= m_length &&
                   count <= m_length - (position - m_start)
               ? m_buffer.get() + (position - m_start)
               : nullptr;
  }
  // Whether a window filled for `position` can hold `count` bytes there.
  static bool Fits(std::uint64_t position, std::size_t count) { return count <= kSize - position % kPage; }
  // Fills the window from the page of `file` holding `position`; gives
  // what Held gives then. Throws what CKVEFile::Read throws.
  const std::uint8_t* Fill(CKVEFile& file, std::uint64_t opening, std::uint64_t position, std::size_t count);
  // Whether `p` points into the window's memory, which a Fill overwrites.
  bool Contains(const std::uint8_t* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_buffer.get());
    return m_buffer && at >= begin && at < begin + kSize;
  }
  // Nothing held is served again.
  void Forget() {
    m_opening = 0;
    m_length = 0;
  }

 private:
  struct Release {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{kPage}); }
  };

  std::unique_ptr<std::uint8_t[], Release> m_buffer;
  std::uint64_t m_opening = 0;  // 0: nothing held
  std::uint64_t m_start = 0;
  std::size_t m_length = 0;
};
