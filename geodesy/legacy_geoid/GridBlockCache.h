#pragma once
// The blocks of a grid file read last, kept for the reads that follow. A
// grid read node by node asks for the few nodes around each position, and
// positions in a row of queries lie close together: a read of a block per
// value cost a system call each, where a handful of blocks held in memory
// answer nearly all of them. Memory stays bounded: the block used longest
// ago makes room for a new one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class GridBlockCache
{
public:
    static constexpr std::size_t kBlockSize = 8192;
    static constexpr std::size_t kBlocks = 16;

    /// Copies `count` bytes at `position` of the file open as `fd` into
    /// `out`; false when the file does not hold them all (or cannot be read).
    bool Read(int fd, std::uint64_t position, unsigned char* out, std::size_t count);
    /// Forgets every block, as when the file is closed or another opened.
    void Clear();

private:
    struct Block
    {
        std::uint64_t number = 0;
        std::size_t length = 0;
        std::uint64_t used = 0; // 0: empty
    };

    /// The slot holding block `number` of the file, read when not held;
    /// -1 when it cannot be read.
    int Fetch(int fd, std::uint64_t number);

    std::vector<unsigned char> m_data; // kBlocks blocks, made on first read
    std::array<Block, kBlocks> m_blocks{};
    std::uint64_t m_clock = 0;
};
