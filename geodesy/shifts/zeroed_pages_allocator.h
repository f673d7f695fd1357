#pragma once
// Storage for a grid's nodes that reads zero when it is allocated and costs
// nothing until written. A grid held whole is sized for its file at once
// and filled row by row as points need them; a cleared vector of the
// standard allocator writes every node first, and the first write of each
// page faults it in. Here large blocks are fresh anonymous pages (the
// kernel's zeros, never touched by the allocation) and small ones come from
// calloc; constructing an element without a value leaves the storage as it
// is. So growth into newly allocated storage reads zero, as the standard
// allocator's does; growth into capacity a vector kept when it shrank reads
// what was there (grid_interpolate::resize clears explicitly). A large
// block released with few pages written is kept zeroed for the next one
// of its size (zeroed_block_cache).

#include "geodesy/shifts/zeroed_block_cache.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace Kve::geo2
{

template <class T>
class zeroed_pages_allocator
{
public:
    using value_type = T;
    /// From this size up a block is mapped pages of its own.
    static constexpr std::size_t mapped_bytes = std::size_t{1} << 20;

    zeroed_pages_allocator() noexcept = default;
    template <class U>
    zeroed_pages_allocator(const zeroed_pages_allocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (bytes >= mapped_bytes) {
            if ((p = zeroed_block_cache::take(bytes)) != nullptr)
                return static_cast<T*>(p);
            p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
        } else if (p = std::calloc(n == 0 ? 1 : n, sizeof(T)); p == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= mapped_bytes) {
            if (!zeroed_block_cache::keep(p, n * sizeof(T)))
                ::munmap(p, n * sizeof(T));
        } else
            std::free(p);
    }

    /// Without a value the storage stays as it is (zero where fresh).
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const zeroed_pages_allocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Kve::geo2
