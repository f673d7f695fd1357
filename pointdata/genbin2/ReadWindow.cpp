#include "pointdata/genbin2/ReadWindow.h"

#include <algorithm>
#include <atomic>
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
// Lent buffers the window keeps track of for reuse; a borrower holding more
// keeps the older ones to itself.
constexpr std::size_t kLentKept = 8;

std::shared_ptr<char> NewBuffer()
{
    char* p = static_cast<char*>(std::aligned_alloc(kPage, kSize));
    if (!p)
        throw std::bad_alloc();
    return std::shared_ptr<char>(p, [](char* b) { std::free(b); });
}
} // namespace

ReadWindow::ReadWindow() : buffer_(NewBuffer()) {}

void ReadWindow::Attach(int fd)
{
    fd_ = fd;
    start_ = 0;
    length_ = 0;
    servedFrom_ = 0;
}

// The current buffer is shared with borrowers: it goes to the lent ones,
// and one no borrower holds any more (or a new one) takes its place.
void ReadWindow::TakeFreeBuffer()
{
    auto free = std::find_if(lent_.begin(), lent_.end(),
                             [](const std::shared_ptr<char>& b) { return b.use_count() == 1; });
    if (free != lent_.end())
    {
        std::swap(*free, buffer_);
        return;
    }
    if (lent_.size() == kLentKept)
        lent_.erase(lent_.begin());
    lent_.push_back(std::move(buffer_));
    buffer_ = NewBuffer();
}

// A record that runs past the end of the buffer: its bytes there move to the
// new buffer, and only the rest is read, from the page-aligned offset the
// buffer ended at (reading it all again from the record's page on would
// read a good part of every buffer twice).
bool ReadWindow::Fill(std::uint64_t pos)
{
    const char* from = buffer_.get();
    const std::uint64_t oldStart = start_;
    const std::uint64_t end = start_ + length_;
    const bool carry = Holds(pos, 0) && pos < end && end % kPage == 0;
    if (buffer_.use_count() > 1)
        TakeFreeBuffer();
    // The last borrower of the buffer may have let go of it on another
    // thread: its reads of the buffer come before the refill.
    std::atomic_thread_fence(std::memory_order_acquire);
    start_ = pos & ~std::uint64_t{kPage - 1};
    length_ = 0;
    servedFrom_ = start_;
    if (carry)
    {
        std::memmove(buffer_.get() + (pos - start_), from + (pos - oldStart), end - pos);
        length_ = end - start_;
        servedFrom_ = pos;
    }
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
        if (!Holds(at, 1) && !Fill(at))
            break;
        const std::size_t k = std::min<std::uint64_t>(n - done, start_ + length_ - at);
        std::memcpy(to + done, buffer_.get() + (at - start_), k);
        done += k;
    }
    return done;
}

// At where the buffer does not hold the bytes: filled from their page on,
// when they fit in a buffer.
const char* ReadWindow::FilledAt(std::uint64_t pos, std::size_t n)
{
    if (pos % kPage + n > kSize || !Fill(pos) || pos + n > start_ + length_)
        return nullptr;
    return buffer_.get() + (pos - start_);
}

char* ReadWindow::Lend(std::uint64_t pos, std::size_t n, std::shared_ptr<char>& owner)
{
    if (!At(pos, n))
        return nullptr;
    servedFrom_ = pos + n;
    owner = buffer_;
    return buffer_.get() + (pos - start_);
}

} // namespace Kve::GenBin2
