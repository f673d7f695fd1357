#pragma once
// A 64-bit FNV-1a digest of what a reader delivered: tests that pin a
// reader's output fold every record into one and compare it with the value
// an earlier version of the reader gave.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace KveTest
{

class Fnv1aDigest
{
public:
    void Add(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i)
            value_ = (value_ ^ p[i]) * 0x100000001b3ull;
    }
    void Add(const std::string& text)
    {
        Add(text.size());
        Add(text.data(), text.size());
    }
    template <typename T>
    void Add(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(&v, sizeof v);
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

} // namespace KveTest
