#pragma once
// Little-endian block writing into a growing byte container (a
// std::string or a byte vector): the container grows by exactly the bytes
// written; its own capacity policy amortises the growth.
//
// A tag is followed by a 16-bit flags word and a 32-bit size exactly when
// its bit 29 (0x20000000) is set, that is, when its first character is a
// lower-case letter; the other tags are fixed-size blocks.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kve
{
template <typename Container> class binary_write
{
public:
    explicit binary_write(Container& target) : target_(target) {}

    static bool has_size_field(std::uint32_t tag) { return (tag & 0x20000000u) != 0; }

    void put_raw(const void* bytes, std::size_t n)
    {
        if (n == 0)
            return;
        const std::size_t at = target_.size();
        target_.resize(at + n);
        std::memcpy(target_.data() + at, bytes, n);
    }
    template <typename T> void put(T value) { put_raw(&value, sizeof value); }

    void put_tag(std::uint32_t tag, std::uint16_t flags)
    {
        put(tag);
        if (has_size_field(tag))
            put(flags);
    }
    void put_size(std::uint32_t tag, std::uint64_t size)
    {
        if (has_size_field(tag))
            put(static_cast<std::uint32_t>(size));
    }
    void put_int_block(std::uint32_t tag, std::int32_t value, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put_size(tag, 4);
        put(value);
    }
    void put_double_block(std::uint32_t tag, double value, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put_size(tag, 8);
        put(value);
    }
    void put_pair_block(std::uint32_t tag, double a, double b, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put_size(tag, 16);
        put(a);
        put(b);
    }
    void put_vertex_block(std::uint32_t tag, double x, double y, double z, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put_size(tag, 24);
        put(x);
        put(y);
        put(z);
    }
    /// A list of fixed-size elements copied in one move.
    template <typename T>
    void put_array_block(std::uint32_t tag, const std::vector<T>& values, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put_size(tag, sizeof(T) * values.size());
        put_raw(values.data(), sizeof(T) * values.size());
    }
    /// A fixed-size word without size field ("Colr").
    void put_word_block(std::uint32_t tag, std::uint32_t word, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put(word);
    }
    /// Tag, flags, always a 32-bit size, the bytes.
    template <typename Bytes> void put_bytes_block(std::uint32_t tag, const Bytes& bytes, std::uint16_t flags = 0)
    {
        put_tag(tag, flags);
        put(static_cast<std::uint32_t>(bytes.size()));
        put_raw(bytes.data(), bytes.size());
    }
    void put_string(const std::string& text)
    {
        put(static_cast<std::uint32_t>(text.size()));
        put_raw(text.data(), text.size());
    }
    void put_string_map(const std::map<std::string, std::string>& entries)
    {
        put(static_cast<std::uint32_t>(entries.size()));
        for (const auto& [key, value] : entries)
        {
            put_string(key);
            put_string(value);
        }
    }
    template <typename Point> void put_points(const std::vector<Point>& points)
    {
        static_assert(sizeof(Point) == 24);
        put(static_cast<std::uint32_t>(points.size()));
        put_raw(points.data(), 24 * points.size());
    }
    void put_counted_doubles(const std::vector<double>& values)
    {
        put(static_cast<std::uint32_t>(values.size()));
        put_raw(values.data(), 8 * values.size());
    }

private:
    Container& target_;
};
} // namespace Kve
