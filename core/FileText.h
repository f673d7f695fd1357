#pragma once
// What a written file or a sent datagram holds of a layout's texts. Layouts
// keep their texts in their 8-bit character set (Windows-1252); files and
// datagrams hold UTF-8 whatever the locale, as the file names and database
// paths in them do. Texts taken from the disk (UTF-8 names) go into a line
// in the 8-bit text first, so that the whole line is converted once here.
// Bytes a layout gives by their codes (a binary text item) are bytes, not
// characters: they stay as they are.

#include <cstddef>
#include <string>
#include <vector>

namespace Kve
{

/// A piece of a line, by offset and length.
struct TextPiece
{
    std::size_t offset = 0;
    std::size_t length = 0;
};

/// The layout's 8-bit `text` made the UTF-8 of a file, in place, but for
/// the `raw` pieces (in order, apart) whose bytes stay; a text of ASCII
/// alone (most lines) stays as it is.
void ToFileText(std::string& text, const std::vector<TextPiece>& raw = {});

/// True when `text` holds a byte outside ASCII (a piece ToFileText changes).
bool HasNonAsciiByte(const std::string& text);

} // namespace Kve
