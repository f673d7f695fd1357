// Chunks read on the read-ahead thread hold the file's bytes, come back in
// the order asked, end short at the end of the file, and are all handed
// back when dropped.

#include "core/ReadAhead.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

class ReadAheadFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path_ = (std::filesystem::temp_directory_path() /
                 ("kve-read-ahead-" + std::to_string(::getpid()) + ".bin"))
                    .string();
        // The size is no multiple of the chunk size used below, so one chunk ends in the middle.
        bytes_.resize(1000003);
        // The i / 251 part keeps the pattern from repeating every 256 bytes. With i * 7 alone,
        // bytes 0 and 65536 would both be 0 and a chunk read from the wrong place could pass; here
        // they are 0 and 5.
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            bytes_[i] = static_cast<char>(i * 7 + i / 251);
        std::ofstream(path_, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        fd_ = ::open(path_.c_str(), O_RDONLY);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override
    {
        ::close(fd_);
        std::filesystem::remove(path_);
    }
    // The data starts 16 bytes into the buffer, so a read that wrote to the buffer's start instead
    // would be noticed. The length starts at 0 and is filled in by the read.
    Kve::ReadAhead::Chunk ChunkAt(std::uint64_t offset, std::size_t size)
    {
        std::shared_ptr<char> b(new char[size + 16], std::default_delete<char[]>());
        return {b, b.get() + 16, offset, size, 0};
    }

    std::string path_;
    std::vector<char> bytes_;
    int fd_ = -1;
};

TEST_F(ReadAheadFile, ChunksComeBackInOrderWithTheFilesBytesAndShortAtItsEnd)
{
    Kve::ReadAhead ahead;
    // The file gives 15 full chunks, then one of 16963 bytes at offset 983040. The two after that
    // start past the end and must come back with length 0.
    constexpr std::size_t kChunk = 65536;
    std::uint64_t asked = 0, taken = 0;
    // Asked a few ahead of what is taken, as a reader asks; the last ones
    // lie past the end of the file.
    while (taken < bytes_.size() + 2 * kChunk)
    {
        while (ahead.Asked() < 3)
        {
            ASSERT_TRUE(ahead.Ask(fd_, ChunkAt(asked, kChunk)));
            asked += kChunk;
        }
        ASSERT_EQ(ahead.FrontOffset(), taken);
        ASSERT_EQ(ahead.BackOffset(), asked - kChunk);
        const Kve::ReadAhead::Chunk c = ahead.Take();
        ASSERT_EQ(c.offset, taken);
        // The test for the end comes first because the subtraction is unsigned and would wrap to a
        // huge number.
        const std::size_t expected =
            taken >= bytes_.size() ? 0 : std::min<std::uint64_t>(kChunk, bytes_.size() - taken);
        ASSERT_EQ(c.length, expected) << taken;
        // Past the end the start is held at the end of bytes_, since moving an iterator further is
        // undefined even when nothing is compared.
        ASSERT_TRUE(std::equal(c.data, c.data + c.length, bytes_.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(taken, bytes_.size()))))
            << taken;
        taken += kChunk;
    }
}

TEST_F(ReadAheadFile, DroppedChunksGiveBackEveryBufferAndTheThreadReadsOnAfterwards)
{
    Kve::ReadAhead ahead;
    for (int round = 0; round < 20; ++round)
    {
        std::set<char*> given;
        for (std::uint64_t k = 0; k < 6; ++k)
        {
            Kve::ReadAhead::Chunk c = ChunkAt(k * 100000, 100000);
            // The address is noted before the chunk is moved into Ask.
            given.insert(c.buffer.get());
            ASSERT_TRUE(ahead.Ask(fd_, std::move(c)));
        }
        // Odd rounds take one chunk first, so five buffers are due back instead of six.
        if (round % 2 == 1)
        {
            const Kve::ReadAhead::Chunk first = ahead.Take();
            given.erase(first.buffer.get());
            EXPECT_TRUE(std::equal(first.data, first.data + first.length, bytes_.begin()));
        }
        std::set<char*> back;
        for (const auto& b : ahead.Drop())
            back.insert(b.get());
        // The buffers are compared by address, so one that is lost or swapped shows up, however
        // far the thread had got with reading.
        EXPECT_EQ(back, given);
        EXPECT_EQ(ahead.Asked(), 0u);
    }
    // After twenty drops a new request must give its own bytes, not those left from a dropped one.
    ASSERT_TRUE(ahead.Ask(fd_, ChunkAt(500000, 1000)));
    const Kve::ReadAhead::Chunk c = ahead.Take();
    ASSERT_EQ(c.length, 1000u);
    EXPECT_TRUE(std::equal(c.data, c.data + 1000, bytes_.begin() + 500000));
    ahead.Stop();
    // A stopped read-ahead starts again when asked.
    ASSERT_TRUE(ahead.Ask(fd_, ChunkAt(0, 10)));
    EXPECT_EQ(ahead.Take().length, 10u);
}

// Linux keeps one entry per thread in this folder.
std::size_t ThreadsOfThisProcess()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A reader that stops asking keeps no thread; asking again starts one.
TEST_F(ReadAheadFile, AnIdleThreadEndsAndAskingAgainStartsAnother)
{
    // Counted before the first Ask, so a thread started by it shows as one more.
    const std::size_t before = ThreadsOfThisProcess();
    Kve::ReadAhead ahead;
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(ahead.Ask(fd_, ChunkAt(4096, 5000)));
        const Kve::ReadAhead::Chunk c = ahead.Take();
        ASSERT_EQ(c.length, 5000u);
        EXPECT_TRUE(std::equal(c.data, c.data + 5000, bytes_.begin() + 4096));
        // The thread outlives its last chunk for a while, so it is still counted right after Take.
        EXPECT_EQ(ThreadsOfThisProcess(), before + 1);
        // Waits up to 5 seconds for the idle thread to end, and goes on as soon as it has.
        for (int wait = 0; wait < 100 && ThreadsOfThisProcess() > before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ThreadsOfThisProcess(), before) << "round " << round;
    }
}

} // namespace
