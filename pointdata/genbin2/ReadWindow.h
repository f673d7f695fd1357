#pragma once
// Read-ahead over a file descriptor for files read front to back: one
// page-aligned buffer filled from page-aligned offsets, so the kernel copies
// at full speed (into a misaligned buffer, or from a misaligned offset, it
// copies at a fraction of it), and a skip inside the buffer costs nothing.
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

namespace Kve::GenBin2
{

class ReadWindow
{
public:
    ReadWindow();
    // Forgets the buffered bytes; the descriptor is not owned.
    void Attach(int fd);
    // Copies up to n bytes at pos; fewer at the end of the file or on a
    // read error.
    std::size_t Read(std::uint64_t pos, void* out, std::size_t n);
    // The n bytes at pos inside the buffer (filled if need be), or null when
    // they do not fit in it or the file ends before them.
    // Inline where the buffer holds them: it is asked for every record.
    const char* At(std::uint64_t pos, std::size_t n)
    {
        return Holds(pos, n) ? buffer_.get() + (pos - start_) : FilledAt(pos, n);
    }
    // As At, the bytes then lent: `owner` shares the buffer that holds them
    // and keeps it alive and unchanged by the window for as long as it is
    // held; the borrower may write into the n bytes.
    char* Lend(std::uint64_t pos, std::size_t n, std::shared_ptr<char>& owner);

private:
    bool Fill(std::uint64_t pos);
    const char* FilledAt(std::uint64_t pos, std::size_t n);
    bool Holds(std::uint64_t pos, std::size_t n) const
    {
        return pos >= start_ && pos >= servedFrom_ && pos + n <= start_ + length_;
    }
    void TakeFreeBuffer();

    std::shared_ptr<char> buffer_;
    // Buffers lent out earlier: reused once no borrower holds them.
    std::vector<std::shared_ptr<char>> lent_;
    int fd_ = -1;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
    // The first position the buffer serves: the bytes before it were lent
    // (a borrower may have changed them) or not read.
    std::uint64_t servedFrom_ = 0;
};

} // namespace Kve::GenBin2
