#pragma once
// Storage for a large working array whose records are each written before
// they are read: nothing is filled in advance, and from 64 KiB on it is a
// mapping of its own (from a megabyte on, asking for huge pages), of which
// a thread keeps the last few it released for its next operation. A first
// touch of 4 KiB pages costs a fault each, and on large rings the faults of
// a table of edges took as long as the sweep over it; the heap gives such
// blocks back to the system when they are freed, so every operation paid
// them again.
#include <cstddef>
#include <new>
#include <type_traits>

namespace Kve::cg
{
/// Raw storage of at least `bytes` bytes, aligned for any record; throws
/// std::bad_alloc when there is none. Released by ReleaseWorkStorage with
/// the same size.
void* AcquireWorkStorage(std::size_t bytes);
void ReleaseWorkStorage(void* storage, std::size_t bytes) noexcept;

/// A fixed number of records of a trivially destructible type, none of
/// them constructed: the owner constructs each record it uses (placement
/// new) before reading it, and records it never uses are never touched.
template <class T>
class WorkArray
{
    static_assert(std::is_trivially_destructible_v<T>);

public:
    WorkArray() = default;
    explicit WorkArray(std::size_t n)
        : m_data(n ? static_cast<T*>(AcquireWorkStorage(n * sizeof(T))) : nullptr), m_size(n)
    {
    }
    ~WorkArray() { Release(); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    WorkArray(WorkArray&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
    {
        other.m_data = nullptr;
        other.m_size = 0;
    }
    WorkArray& operator=(WorkArray&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_data = other.m_data;
            m_size = other.m_size;
            other.m_data = nullptr;
            other.m_size = 0;
        }
        return *this;
    }

    T* data() { return m_data; }
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }

private:
    void Release() noexcept
    {
        if (m_data)
            ReleaseWorkStorage(m_data, m_size * sizeof(T));
        m_data = nullptr;
        m_size = 0;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
};
} // namespace Kve::cg
