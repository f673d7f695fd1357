#include "geometry/WorkArray.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <utility>

namespace Kve::cg
{
namespace
{
constexpr std::size_t Page = std::size_t{4} << 10;
constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below this a block is left to the heap, which serves small blocks well.
constexpr std::size_t MappedFrom = std::size_t{64} << 10;
// From here a block is mapped in whole huge pages: a huge page for less
// would mostly stand empty.
constexpr std::size_t HugeFrom = std::size_t{1} << 20;

std::size_t MappedLength(std::size_t bytes)
{
    const std::size_t unit = bytes >= HugeFrom ? HugePage : Page;
    return (bytes + unit - 1) / unit * unit;
}

void* Map(std::size_t length)
{
    if (length % HugePage != 0) {
        void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return block;
    }
    // Mapped one huge page longer, then trimmed to a start on a huge-page
    // boundary, where the kernel can back it with huge pages.
    void* raw = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~(std::uintptr_t{HugePage} - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::size_t tail = start + HugePage - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only a hint: without huge pages the block works as well, if slower.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

// The blocks a thread released last, kept for its next operation: an
// operation on the same sizes again (a drawing redrawn, a batch of similar
// areas) then touches no fresh page. A few blocks, and no more than
// KeptAtMost bytes, are kept; the rest go back to the system at once.
class KeptBlocks
{
public:
    ~KeptBlocks()
    {
        for (const Block& b : m_blocks)
            if (b.start)
                munmap(b.start, b.length);
    }

    // A kept block of exactly `length` bytes, or none.
    void* Take(std::size_t length)
    {
        for (Block& b : m_blocks)
            if (b.start && b.length == length) {
                m_bytes -= length;
                return std::exchange(b.start, nullptr);
            }
        return nullptr;
    }

    // Keeps a block if there is room for it; false when there is none.
    bool Keep(void* start, std::size_t length)
    {
        if (m_bytes + length > KeptAtMost)
            return false;
        for (Block& b : m_blocks)
            if (!b.start) {
                b = Block{start, length};
                m_bytes += length;
                return true;
            }
        return false;
    }

private:
    static constexpr std::size_t KeptAtMost = std::size_t{32} << 20;
    struct Block {
        void* start = nullptr;
        std::size_t length = 0;
    };
    std::array<Block, 8> m_blocks{};
    std::size_t m_bytes = 0;
};

thread_local KeptBlocks t_kept;
} // namespace

void* AcquireWorkStorage(std::size_t bytes)
{
    if (bytes < MappedFrom)
        return ::operator new(bytes);
    const std::size_t length = MappedLength(bytes);
    if (void* block = t_kept.Take(length))
        return block;
    return Map(length);
}

void ReleaseWorkStorage(void* storage, std::size_t bytes) noexcept
{
    if (bytes < MappedFrom) {
        ::operator delete(storage);
        return;
    }
    const std::size_t length = MappedLength(bytes);
    if (!t_kept.Keep(storage, length))
        munmap(storage, length);
}
} // namespace Kve::cg
