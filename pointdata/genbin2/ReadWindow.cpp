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
// Room in front of a buffer's bytes for the part of a record read with the
// buffer before (a longer part is read again from the file).
constexpr std::size_t kLead = 64 * 1024;
// Buffers the window keeps track of for reuse; a borrower holding more
// keeps the older ones to itself.
constexpr std::size_t kLentKept = 8;
// Buffers read ahead: enough that the reading thread always has the next
// one to read while the reader takes one.
constexpr std::size_t kAhead = 3;
// Fills in a row onward from the buffer before that show a file read front
// to back.
constexpr int kOnwardFills = 2;

std::shared_ptr<char> NewBuffer()
{
    char* p = static_cast<char*>(std::aligned_alloc(kPage, kLead + kSize));
    if (!p)
        throw std::bad_alloc();
    return std::shared_ptr<char>(p, [](char* b) { std::free(b); });
}
} // namespace

ReadWindow::ReadWindow() : buffer_(NewBuffer()), base_(buffer_.get() + kLead) {}

void ReadWindow::Attach(int fd)
{
    DropAhead();
    fd_ = fd;
    start_ = 0;
    length_ = 0;
    servedFrom_ = 0;
    full_ = false;
    onward_ = 0;
}

void ReadWindow::Detach()
{
    ahead_.Stop();
    Attach(-1);
}

// A buffer no borrower holds: one lent earlier and let go of, or a new one.
std::shared_ptr<char> ReadWindow::FreeBuffer()
{
    auto free = std::find_if(lent_.begin(), lent_.end(),
                             [](const std::shared_ptr<char>& b) { return b.use_count() == 1; });
    if (free == lent_.end())
        return NewBuffer();
    std::shared_ptr<char> b = std::move(*free);
    lent_.erase(free);
    // As in FillFromFile: a borrower's reads come before the refill.
    std::atomic_thread_fence(std::memory_order_acquire);
    return b;
}

void ReadWindow::Retire(std::shared_ptr<char> buffer)
{
    if (!buffer)
        return;
    if (lent_.size() == kLentKept)
        lent_.erase(lent_.begin());
    lent_.push_back(std::move(buffer));
}

void ReadWindow::DropAhead()
{
    if (ahead_.Asked() == 0)
        return;
    for (auto& b : ahead_.Drop())
        Retire(std::move(b));
}

bool ReadWindow::Fill(std::uint64_t pos)
{
    const std::uint64_t end = start_ + length_;
    onward_ = length_ > 0 && pos >= start_ && pos >= servedFrom_ && pos < end + kSize ? onward_ + 1 : 0;
    if (TakeAhead(pos))
    {
        AskAhead();
        return true;
    }
    DropAhead();
    const bool got = FillFromFile(pos);
    if (onward_ >= kOnwardFills)
        AskAhead();
    return got;
}

// The buffer read ahead that holds pos becomes the buffer; the part of a
// record before it moves in front of its bytes. False where none holds pos,
// or where the one that does was read short: the file ended there then, and
// is read afresh in case it has grown.
bool ReadWindow::TakeAhead(std::uint64_t pos)
{
    if (ahead_.Asked() == 0)
        return false;
    const std::uint64_t end = start_ + length_;
    std::size_t carry = 0;
    if (pos < ahead_.FrontOffset())
    {
        if (end != ahead_.FrontOffset() || !Holds(pos, 0) || end - pos > kLead)
            return false;
        carry = end - pos;
    }
    while (ahead_.Asked() > 0 && pos >= ahead_.FrontOffset() + kSize)
    {
        Kve::ReadAhead::Chunk passed = ahead_.Take();
        Retire(std::move(passed.buffer));
    }
    if (ahead_.Asked() == 0)
        return false;
    Kve::ReadAhead::Chunk c = ahead_.Take();
    if (c.length < c.size)
    {
        Retire(std::move(c.buffer));
        return false;
    }
    std::memcpy(c.data - carry, base_ + (pos - start_), carry);
    Retire(std::move(buffer_));
    buffer_ = std::move(c.buffer);
    start_ = c.offset - carry;
    base_ = c.data - carry;
    length_ = carry + c.length;
    servedFrom_ = start_;
    full_ = true;
    return true;
}

// The buffers after the present one (and those asked for already), to be
// read ahead.
void ReadWindow::AskAhead()
{
    if (!full_ || (start_ + length_) % kPage != 0)
        return;
    while (ahead_.Asked() < kAhead)
    {
        const std::uint64_t next = ahead_.Asked() > 0 ? ahead_.BackOffset() + kSize : start_ + length_;
        std::shared_ptr<char> b = FreeBuffer();
        char* data = b.get() + kLead;
        if (!ahead_.Ask(fd_, {std::move(b), data, next, kSize, 0}))
            return;
    }
}

// A record that runs past the end of the buffer: its bytes there move to the
// new buffer, and only the rest is read, from the page-aligned offset the
// buffer ended at (reading it all again from the record's page on would
// read a good part of every buffer twice).
bool ReadWindow::FillFromFile(std::uint64_t pos)
{
    const char* from = base_;
    const std::uint64_t oldStart = start_;
    const std::uint64_t end = start_ + length_;
    const bool carry = Holds(pos, 0) && pos < end && end % kPage == 0;
    std::shared_ptr<char> held;
    if (buffer_.use_count() > 1)
    {
        held = std::move(buffer_);
        buffer_ = FreeBuffer();
    }
    // The last borrower of the buffer may have let go of it on another
    // thread: its reads of the buffer come before the refill.
    std::atomic_thread_fence(std::memory_order_acquire);
    start_ = pos & ~std::uint64_t{kPage - 1};
    base_ = buffer_.get() + kLead;
    length_ = 0;
    servedFrom_ = start_;
    if (carry)
    {
        std::memmove(base_ + (pos - start_), from + (pos - oldStart), end - pos);
        length_ = end - start_;
        servedFrom_ = pos;
    }
    Retire(std::move(held));
    while (length_ < kSize)
    {
        const ssize_t n = ::pread(fd_, base_ + length_, kSize - length_,
                                  static_cast<off_t>(start_ + length_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length_ += static_cast<std::size_t>(n);
    }
    full_ = length_ == kSize;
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
        std::memcpy(to + done, base_ + (at - start_), k);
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
    return base_ + (pos - start_);
}

char* ReadWindow::Lend(std::uint64_t pos, std::size_t n, std::shared_ptr<char>& owner)
{
    if (!At(pos, n))
        return nullptr;
    servedFrom_ = pos + n;
    owner = buffer_;
    return base_ + (pos - start_);
}

} // namespace Kve::GenBin2
