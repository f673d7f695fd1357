#pragma once
// Reads chunks of a file on a thread of its own, in the order they were
// asked for, so that the kernel copies the next chunks of a file read front
// to back while its reader parses the present one. Only the thread that asks
// takes, drops or stops; the reading thread touches nothing but the chunks'
// bytes.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kve
{

class ReadAhead
{
public:
    struct Chunk
    {
        // Owns the bytes; the chunk's bytes go to `data` on.
        std::shared_ptr<char> buffer;
        char* data = nullptr;
        std::uint64_t offset = 0;
        std::size_t size = 0;
        // The bytes read: fewer than `size` at the end of the file or on a
        // read error.
        std::size_t length = 0;
    };

    ReadAhead() = default;
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Queues the chunk to be read from fd; false when no thread can be
    // started (the chunk is not queued then).
    bool Ask(int fd, Chunk chunk);
    std::size_t Asked() const { return slots_.size(); }
    // The offset of the oldest and of the newest chunk asked for; Asked() > 0.
    std::uint64_t FrontOffset() const { return slots_.front()->chunk.offset; }
    std::uint64_t BackOffset() const { return slots_.back()->chunk.offset; }
    // The oldest chunk asked for, once read; Asked() > 0.
    Chunk Take();
    // Every chunk asked for, once none is being read: their buffers back.
    std::vector<std::shared_ptr<char>> Drop();
    // Drops every chunk and ends the thread.
    void Stop();

private:
    struct Slot
    {
        Chunk chunk;
        int fd = -1;
        // Set under mutex_, once the bytes are in; read without it too.
        std::atomic<bool> done{false};
    };
    bool Start();
    void Run();
    void WaitFor(const Slot& slot);

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    // Under mutex_ where the thread runs: the first `started_` slots are
    // read or being read.
    std::deque<std::unique_ptr<Slot>> slots_;
    std::size_t started_ = 0;
    bool stop_ = false;
    bool running_ = false;
    std::thread thread_;
};

} // namespace Kve
