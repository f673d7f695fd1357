#include "geometry/WorkArray.h"

#include <sys/mman.h>

#include <cstdint>

namespace Kve::cg
{
namespace
{
constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below this a block is left to the heap: a huge page for less would
// mostly stand empty.
constexpr std::size_t MappedFrom = std::size_t{1} << 20;

std::size_t MappedLength(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
} // namespace

void* AcquireWorkStorage(std::size_t bytes)
{
    if (bytes < MappedFrom)
        return ::operator new(bytes);
    const std::size_t length = MappedLength(bytes);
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

void ReleaseWorkStorage(void* storage, std::size_t bytes) noexcept
{
    if (bytes < MappedFrom)
        ::operator delete(storage);
    else
        munmap(storage, MappedLength(bytes));
}
} // namespace Kve::cg
