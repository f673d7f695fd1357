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

 private:
  struct Release {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{kPage}); }
  };

  std::unique_ptr<std::uint8_t[], Release> m_buffer;
  std::uint64_t m_opening = 0;  // 0: nothing held
  std::uint64_t m_start = 0;
  std::size_t m_length = 0;
};
