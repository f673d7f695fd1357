#include "pointdata/genbin2/ReadWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace Kve::GenBin2
{

namespace
{
constexpr std::size_t kPage = 4096;
// As `cat` reads: large enough that the system calls cost little, small
// enough that the bytes are still in the core's cache when they are parsed.
constexpr std::size_t kSize = 128 * 1024;
} // namespace

void ReadWindow::Free::operator()(char* p) const
{
    std::free(p);
}

ReadWindow::ReadWindow() : buffer_(static_cast<char*>(std::aligned_alloc(kPage, kSize)))
{
    if (!buffer_)
        throw std::bad_alloc();
}

void ReadWindow::Attach(int fd)
{
    fd_ = fd;
    start_ = 0;
    length_ = 0;
}

bool ReadWindow::Fill(std::uint64_t pos)
{
    start_ = pos & ~std::uint64_t{kPage - 1};
    length_ = 0;
    while (length_ < kSize)
    {
        const ssize_t n = ::pread(fd_, buffer_.get() + length_, kSize - length_,
                                  static_cast<off_t>(start_ + length_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length_ += static_cast<std::size_t>(n);
    }
    return pos < start_ + length_;
}

std::size_t ReadWindow::Read(std::uint64_t pos, void* out, std::size_t n)
{
    auto* to = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < n)
    {
        const std::uint64_t at = pos + done;
        if ((at < start_ || at >= start_ + length_) && !Fill(at))
            break;
        const std::size_t k = std::min<std::uint64_t>(n - done, start_ + length_ - at);
        std::memcpy(to + done, buffer_.get() + (at - start_), k);
        done += k;
    }
    return done;
}

const char* ReadWindow::At(std::uint64_t pos, std::size_t n)
{
    const bool inside = pos >= start_ && pos + n <= start_ + length_;
    if (!inside && (pos % kPage + n > kSize || !Fill(pos) || pos + n > start_ + length_))
        return nullptr;
    return buffer_.get() + (pos - start_);
}

} // namespace Kve::GenBin2
