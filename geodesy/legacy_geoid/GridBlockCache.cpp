/*
 * Serves small reads from fixed-size blocks held in memory. Read splits a request at block borders
 * and asks Fetch for the slot of each piece, and Fetch loads a block that is not held over the one
 * used longest ago. Blocks are known by number alone, not by descriptor, so Clear must run before
 * the same cache reads another file.
 */
#include "geodesy/legacy_geoid/GridBlockCache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

bool GridBlockCache::Read(int fd, std::uint64_t position, unsigned char* out, std::size_t count)
{
    // A value may straddle two blocks (an 8-byte value after a 44-byte header).
    while (count > 0)
    {
        // For 8 bytes at 8188, the first pass takes 4 from block 0 and the second takes 4 from the
        // start of block 1.
        const std::uint64_t number = position / kBlockSize;
        const std::size_t within = std::size_t(position % kBlockSize);
        const int slot = Fetch(fd, number);
        if (slot < 0 || m_blocks[std::size_t(slot)].length <= within)
            return false;
        const std::size_t take = std::min(count, m_blocks[std::size_t(slot)].length - within);
        std::memcpy(out, m_data.data() + std::size_t(slot) * kBlockSize + within, take);
        out += take;
        position += take;
        count -= take;
        if (count > 0 && m_blocks[std::size_t(slot)].length < kBlockSize)
            return false; // the file ends inside the value
    }
    return true;
}

void GridBlockCache::Clear()
{
    m_blocks.fill(Block{});
    m_clock = 0;
}

int GridBlockCache::Fetch(int fd, std::uint64_t number)
{
    std::size_t victim = 0;
    for (std::size_t i = 0; i < kBlocks; ++i)
    {
        Block& b = m_blocks[i];
        if (b.used != 0 && b.number == number)
        {
            b.used = ++m_clock;
            return int(i);
        }
        // Empty slots have used 0, below any held block, so they are filled first.
        if (b.used < m_blocks[victim].used)
            victim = i;
    }
    if (m_data.empty())
        m_data.resize(kBlocks * kBlockSize);
    unsigned char* to = m_data.data() + victim * kBlockSize;
    std::size_t got = 0;
    // Short reads are continued until the block is full or the file ends. Read relies on this when
    // it takes a short block for the end of the file.
    while (got < kBlockSize)
    {
        const ssize_t n = ::pread(fd, to + got, kBlockSize - got, off_t(number * kBlockSize + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // The failed read may have overwritten part of the slot, so its old block must not be
            // found again.
            m_blocks[victim] = Block{};
            return -1;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    m_blocks[victim] = Block{number, got, ++m_clock};
    return int(victim);
}
