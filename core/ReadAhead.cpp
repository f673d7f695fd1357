#include "core/ReadAhead.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Kve
{

namespace
{
// A reader that catches up with the thread waits this long awake before it
// sleeps: a chunk takes some tens of microseconds to read, and waking a
// sleeping thread can take as long again.
constexpr auto kSpin = std::chrono::microseconds(200);
// A thread asked for nothing this long ends; the next chunk asked for starts
// another.
constexpr auto kIdle = std::chrono::milliseconds(250);

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

std::size_t ReadFully(int fd, char* to, std::size_t n, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
} // namespace

ReadAhead::~ReadAhead()
{
    Stop();
}

bool ReadAhead::Ask(int fd, Chunk chunk)
{
    auto slot = std::make_unique<Slot>();
    slot->chunk = std::move(chunk);
    slot->fd = fd;
    std::unique_lock<std::mutex> lock(mutex_);
    // Queued under the lock that tells the thread runs: a thread ending on
    // its own sees the chunk or has said it ended.
    while (!running_)
    {
        lock.unlock();
        if (!Start())
            return false; // the reader reads for itself
        lock.lock();
    }
    slots_.push_back(std::move(slot));
    lock.unlock();
    work_.notify_one();
    return true;
}

// A thread that ended on its own after idling is joined first.
bool ReadAhead::Start()
{
    if (thread_.joinable())
        thread_.join();
    try
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
        running_ = true;
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    catch (const std::system_error&)
    {
        running_ = false;
        return false;
    }
}

void ReadAhead::Run()
{
    for (;;)
    {
        Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const bool asked =
                work_.wait_for(lock, kIdle, [this] { return stop_ || started_ < slots_.size(); });
            if (stop_ || !asked)
            {
                // A reader that stopped reading onward keeps no thread.
                running_ = false;
                return;
            }
            slot = slots_[started_++].get();
        }
        Chunk& c = slot->chunk;
        c.length = ReadFully(slot->fd, c.data, c.size, c.offset);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot->done.store(true, std::memory_order_release);
        }
        done_.notify_all();
    }
}

void ReadAhead::WaitFor(const Slot& slot)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 0; !slot.done.load(std::memory_order_acquire); ++i)
    {
        Pause();
        if (i % 64 == 63 && std::chrono::steady_clock::now() > until)
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&slot] { return slot.done.load(std::memory_order_acquire); });
            return;
        }
    }
}

ReadAhead::Chunk ReadAhead::Take()
{
    WaitFor(*slots_.front());
    Chunk c = std::move(slots_.front()->chunk);
    std::lock_guard<std::mutex> lock(mutex_);
    slots_.pop_front();
    --started_;
    return c;
}

std::vector<std::shared_ptr<char>> ReadAhead::Drop()
{
    std::vector<std::shared_ptr<char>> buffers;
    std::unique_lock<std::mutex> lock(mutex_);
    // Slots not started the thread will never see; the one being read is
    // waited for, its bytes are still being written.
    for (std::size_t i = started_; i < slots_.size(); ++i)
        buffers.push_back(std::move(slots_[i]->chunk.buffer));
    slots_.resize(started_);
    done_.wait(lock,
               [this]
               {
                   for (const auto& s : slots_)
                       if (!s->done.load(std::memory_order_acquire))
                           return false;
                   return true;
               });
    for (auto& s : slots_)
        buffers.push_back(std::move(s->chunk.buffer));
    slots_.clear();
    started_ = 0;
    return buffers;
}

void ReadAhead::Stop()
{
    if (!thread_.joinable())
        return;
    Drop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    thread_.join();
}

} // namespace Kve
