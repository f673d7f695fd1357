#pragma once
// Reading a whole text into one 8-bit string, with the encoding taken from
// its byte-order mark:
//
//   order  encoding             number  mark         result
//   1      UTF-8                1       EF BB BF     the bytes after the mark
//   2      UTF-32 big-endian    5       00 00 FE FF  error "UTF32 is not supported yet"
//   3      UTF-32 little-endian 4       FF FE 00 00  error "UTF32 is not supported yet"
//   4      UTF-16 big-endian    3       FE FF        converted to UTF-8
//   5      UTF-16 little-endian 2       FF FE        converted to UTF-8
//   6      none                 0       (none)       all bytes unchanged
//
// The first mark that matches wins, so UTF-16 little-endian text starting
// with U+0000 is taken for UTF-32.

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace Kve
{

enum TextEncoding : int
{
    TextEncodingNone = 0,
    TextEncodingUtf8 = 1,
    TextEncodingUtf16LE = 2,
    TextEncodingUtf16BE = 3,
    TextEncodingUtf32LE = 4,
    TextEncodingUtf32BE = 5,
};

/// The encoding number of the first mark matching the start of `start`
/// (at most its first 4 bytes are looked at); 0 when none matches.
int DetectTextEncoding(std::string_view start);

/// The length of the encoding's mark, 0 to 4 (0 for unknown numbers).
int TextEncodingMarkLength(int encoding);

/// The whole text from the stream's position. Throws std::runtime_error
/// "cannot read text from stream" for a failed stream, "UTF32 is not
/// supported yet" for UTF-32, std::range_error for broken UTF-16.
std::string ReadText(std::istream& input);

/// `ReadText` of the file; `file_open_error` when it cannot be opened.
std::string ReadTextFile(const std::filesystem::path& fileName);

} // namespace Kve
