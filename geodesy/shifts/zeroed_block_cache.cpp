#include "geodesy/shifts/zeroed_block_cache.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace Kve::geo2::zeroed_block_cache
{
namespace
{

/// Beyond so many resident pages zeroing costs more than fresh pages.
constexpr std::size_t most_pages_zeroed = 64;

std::mutex g_mutex;
void* g_block = nullptr;
std::size_t g_bytes = 0;

std::size_t page_size()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

/// Whether a page of the process may lie in swap now: with no swap at all,
/// a page not resident is one never written (a page swapped out before a
/// swap was turned off was read back in).
bool swap_in_use()
{
    struct sysinfo info {};
    return ::sysinfo(&info) != 0 || info.totalswap != 0;
}

bool all_zero(const unsigned char* page, std::size_t size)
{
    return page[0] == 0 && std::memcmp(page, page + 1, size - 1) == 0;
}

/// Zeroes the resident pages that hold data and drops the others where a
/// swap is in use (a page swapped out is not resident, and dropped reads
/// zero again); false with nothing changed where too many are resident.
bool zero_in_place(unsigned char* block, std::size_t bytes)
{
    const bool drop_others = swap_in_use();
    const std::size_t size = page_size();
    const std::size_t pages = (bytes + size - 1) / size;
    std::vector<unsigned char> resident(pages);
    if (::mincore(block, bytes, resident.data()) != 0)
        return false;
    if (static_cast<std::size_t>(std::count_if(resident.begin(), resident.end(),
                                               [](unsigned char r) { return (r & 1) != 0; })) > most_pages_zeroed)
        return false;
    std::size_t gap = 0; // the first page of the run not resident
    for (std::size_t k = 0; k <= pages; ++k) {
        if (k < pages && !(resident[k] & 1))
            continue;
        if (drop_others && k > gap && ::madvise(block + gap * size, (k - gap) * size, MADV_DONTNEED) != 0)
            return false;
        gap = k + 1;
        if (k == pages)
            break;
        unsigned char* page = block + k * size;
        // A page read but never written is the kernel's zero page: writing
        // it would make it a page of its own.
        const std::size_t length = std::min(size, bytes - k * size);
        if (!all_zero(page, length))
            std::memset(page, 0, length);
    }
    return true;
}

} // namespace

void* take(std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_block == nullptr || g_bytes != bytes)
        return nullptr;
    void* p = g_block;
    g_block = nullptr;
    g_bytes = 0;
    return p;
}

bool keep(void* p, std::size_t bytes)
{
    if (p == nullptr || bytes == 0 || !zero_in_place(static_cast<unsigned char*>(p), bytes))
        return false;
    void* before = nullptr;
    std::size_t before_bytes = 0;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        before = g_block;
        before_bytes = g_bytes;
        g_block = p;
        g_bytes = bytes;
    }
    if (before != nullptr)
        ::munmap(before, before_bytes);
    return true;
}

} // namespace Kve::geo2::zeroed_block_cache
