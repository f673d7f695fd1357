#pragma once
// The two request records the programs hand to the editor library. Their
// layout is a binary interface between deliverables: packed, little-endian,
// texts NUL-terminated single-byte strings in fixed arrays.

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)

struct EditorRequest
{
    char LayoutPath[261];
    char ResultPath[261];
    char TemplateDatabase[261];
    char ShortName[34];
    char SoundingFile[261];
    char PointDataFile[261];
    char Padding;
    std::int32_t Kind;
    std::int32_t ItemIndex;
    std::int32_t SubItemIndex;
    std::uint32_t Flags;
};

struct FormatSpecifierRequest
{
    std::int32_t Kind;
    std::int32_t LayoutKind;
    char Text[261];
    char LayoutPath[261];
    std::uint8_t UtcTime;
    std::uint8_t StaticTime;
};

#pragma pack(pop)

static_assert(sizeof(EditorRequest) == 1356);
static_assert(offsetof(EditorRequest, ShortName) == 783);
static_assert(offsetof(EditorRequest, SoundingFile) == 817);
static_assert(offsetof(EditorRequest, PointDataFile) == 1078);
static_assert(offsetof(EditorRequest, Kind) == 1340);
static_assert(offsetof(EditorRequest, Flags) == 1352);
static_assert(sizeof(FormatSpecifierRequest) == 532);
static_assert(offsetof(FormatSpecifierRequest, Text) == 8);
static_assert(offsetof(FormatSpecifierRequest, LayoutPath) == 269);
static_assert(offsetof(FormatSpecifierRequest, UtcTime) == 530);

/// An empty request: empty texts, indices -1, no kind fixed, no flags.
EditorRequest MakeEditorRequest();

/// The text of a fixed field, read only within the field (a field without
/// a NUL gives its whole size).
template <std::size_t N>
std::string ReadFixedText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

/// Writes the text with its NUL; a text that does not fit (N characters or
/// more) is not cut: the field becomes empty. True when the text was written.
bool WriteFixedText(char* field, std::size_t size, const std::string& text);

template <std::size_t N>
bool WriteFixedText(char (&field)[N], const std::string& text)
{
    return WriteFixedText(field, N, text);
}
