#pragma once
// Read-ahead over a file descriptor for files read front to back: one
// page-aligned buffer filled from page-aligned offsets, so the kernel copies
// at full speed (into a misaligned buffer, or from a misaligned offset, it
// copies at a fraction of it), and a skip inside the buffer costs nothing.

#include <cstddef>
#include <cstdint>
#include <memory>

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
    const char* At(std::uint64_t pos, std::size_t n);

private:
    bool Fill(std::uint64_t pos);

    struct Free
    {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], Free> buffer_;
    int fd_ = -1;
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

} // namespace Kve::GenBin2
