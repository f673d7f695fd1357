#pragma once
// The fixed-size records a survey session copies and stores as raw bytes.
//
// PRIORITY (264 bytes): int32 LineIndex | char FileName[256] (NUL-ended) |
//   int32 RecordNumber
// sAddMainLine (312 bytes): int32 Kind | char FileName[256] |
//   int32 RecordNumber (0: no line) | char Label[15] | 1 pad |
//   int32 WingEnabled | float WingOffset | int32 Reserved[3] |
//   4 reserved bytes | double Reserved

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct PRIORITY
{
    std::int32_t LineIndex;
    char FileName[256];
    std::int32_t RecordNumber;
};

struct sAddMainLine
{
    std::int32_t Kind;
    char FileName[256];
    std::int32_t RecordNumber;
    char Label[15];
    std::uint8_t Padding;
    std::int32_t WingEnabled;
    float WingOffset;
    std::int32_t Reserved[3];
    std::uint8_t Reserved2[4];
    double Reserved3;
};
#pragma pack(pop)
static_assert(sizeof(PRIORITY) == 264);
static_assert(sizeof(sAddMainLine) == 312);
static_assert(offsetof(sAddMainLine, WingEnabled) == 280);
static_assert(offsetof(sAddMainLine, Reserved3) == 304);

namespace Kve
{

/// The text of a fixed character field: up to its first NUL, never past
/// its last byte (stored records may lack the terminator).
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

/// Copies `text` into the field with a terminator; false (field left
/// empty) when the text does not fit.
template <std::size_t N>
bool SetFieldText(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    if (text.size() >= N)
        return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

} // namespace Kve
