#pragma once
// Builds little-endian byte images field by field for golden-byte tests,
// independently of the writers under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteBuilder
{
public:
    template <class T>
    ByteBuilder& Put(T value)
    {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteBuilder& U8(std::uint8_t v) { return Put(v); }
    ByteBuilder& U16(std::uint16_t v) { return Put(v); }
    ByteBuilder& I32(std::int32_t v) { return Put(v); }
    ByteBuilder& U32(std::uint32_t v) { return Put(v); }
    ByteBuilder& F32(float v) { return Put(v); }
    ByteBuilder& F64(double v) { return Put(v); }
    ByteBuilder& Zeros(std::size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    ByteBuilder& Raw(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    /// Text padded with zeros to `size` bytes.
    ByteBuilder& Fixed(const std::string& text, std::size_t size)
    {
        Raw(text);
        return Zeros(size - text.size());
    }
    /// The class-library counted string for short texts.
    ByteBuilder& Counted(const std::string& text)
    {
        U8(static_cast<std::uint8_t>(text.size()));
        return Raw(text);
    }
    /// uint32 length and the bytes.
    ByteBuilder& Text32(const std::string& text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        return Raw(text);
    }

    std::vector<unsigned char> bytes;
};
