#pragma once
// A read-ahead window over a file read forward: one page-aligned buffer
// filled from page-aligned offsets (into a misaligned buffer, or from a
// misaligned offset, the kernel copies at a fraction of its speed), so that
// one read serves many records from memory where a read per record cost a
// system call each, and a skip inside the buffer costs nothing.
//
// A window serves one opening of a file at a time (NextOpening numbers
// them): bytes filled from an earlier opening are never served again. A
// stream of records that lie among the records of other streams keeps a
// window of its own, so that streams read side by side do not throw each
// other's windows away.
//
// Bytes can also be lent in place (Lend): the borrower shares the buffer,
// which from then on is never filled again while shared (the window moves
// on to another buffer), and the lent bytes are never served again (a
// borrower may write into them); a position at or before them is read
// afresh from the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Where a window's bytes come from.
class WindowSource {
 public:
  // Up to `count` bytes at `position` into `out`; fewer only at the end of
  // the file or, for a source that does not throw, on a read error.
  virtual std::size_t ReadAt(std::uint64_t position, void* out, std::size_t count) = 0;

 protected:
  ~WindowSource() = default;
};

// A file descriptor read with pread; a read error ends the bytes.
class DescriptorSource final : public WindowSource {
 public:
  explicit DescriptorSource(int fd = -1) : m_fd(fd) {}
  std::size_t ReadAt(std::uint64_t position, void* out, std::size_t count) override;

 private:
  int m_fd;
};

class ReadAheadWindow {
 public:
  // Large enough for the longest ping record of a stream many times over,
  // small enough to keep one per stream.
  static constexpr std::size_t kDefaultSize = std::size_t{256} << 10;
  static constexpr std::size_t kPage = 4096;

  // `size`: a whole number of pages. The buffer is taken at the first
  // fill.
  explicit ReadAheadWindow(std::size_t size = kDefaultSize);

  // A number for each opening of a file.
  static std::uint64_t NextOpening();

  // Reads `count` bytes at `position` of `file` (opened as `opening`) into
  // `out`; gives the bytes read, fewer only where the source gives fewer.
  // Throws what the source throws.
  std::size_t Read(WindowSource& file, std::uint64_t opening, std::uint64_t position, void* out,
                   std::size_t count);

  // The `count` bytes at `position` where the window holds them all from
  // the opening `opening`; null otherwise. Inline: it is asked for every
  // record.
  const std::uint8_t* Held(std::uint64_t opening, std::uint64_t position, std::size_t count) const {
    // No sum that could wrap: a position read from a damaged file may lie
    // anywhere below 2^64.
    return m_opening == opening && opening != 0 && position >= m_servedFrom && position - m_start <= m_length &&
                   count <= m_length - (position - m_start)
               ? Bytes() + (position - m_start)
               : nullptr;
  }
  // How many bytes from `position` on the window holds from the opening
  // `opening` (0: not that position).
  std::size_t HeldFrom(std::uint64_t opening, std::uint64_t position) const {
    return m_opening == opening && opening != 0 && position >= m_servedFrom && position - m_start < m_length
               ? m_length - (position - m_start)
               : 0;
  }
  // Whether a window filled for `position` can hold `count` bytes there.
  bool Fits(std::uint64_t position, std::size_t count) const { return count <= m_size - position % kPage; }
  // Held, filled from the page of `file` holding `position` first where
  // need be; null when the bytes do not fit or the file ends before them.
  // Throws what the source throws.
  const std::uint8_t* At(WindowSource& file, std::uint64_t opening, std::uint64_t position, std::size_t count) {
    const std::uint8_t* held = Held(opening, position, count);
    return held ? held : Fill(file, opening, position, count);
  }
  // Fills the window from the page of `file` holding `position`; gives
  // what Held gives then. Throws what the source throws.
  const std::uint8_t* Fill(WindowSource& file, std::uint64_t opening, std::uint64_t position, std::size_t count);
  // As At, the bytes then lent: `owner` shares the buffer that holds them
  // and keeps it alive and unchanged by the window for as long as it is
  // held; the borrower may write into the `count` bytes.
  char* Lend(WindowSource& file, std::uint64_t opening, std::uint64_t position, std::size_t count,
             std::shared_ptr<char>& owner);
  // Whether `p` points into the window's memory, which a Fill overwrites.
  bool Contains(const std::uint8_t* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto begin = reinterpret_cast<std::uintptr_t>(Bytes());
    return m_buffer && at >= begin && at < begin + m_size;
  }
  // Nothing held is served again.
  void Forget() {
    m_opening = 0;
    m_length = 0;
  }

 private:
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(m_buffer.get()); }
  std::shared_ptr<char> NewBuffer() const;
  void TakeFreeBuffer();

  std::size_t m_size;
  std::shared_ptr<char> m_buffer;
  // Buffers lent out earlier: reused once no borrower holds them.
  std::vector<std::shared_ptr<char>> m_lent;
  std::uint64_t m_opening = 0;  // 0: nothing held
  std::uint64_t m_start = 0;
  std::size_t m_length = 0;
  // The first position the buffer serves: the bytes before it were lent
  // (a borrower may have changed them) or not read.
  std::uint64_t m_servedFrom = 0;
};
