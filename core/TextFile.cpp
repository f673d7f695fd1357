#include "core/TextFile.h"

#include "core/FileOpenError.h"
#include "core/UtfConversion.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Kve
{
namespace
{

struct Mark
{
    int encoding;
    std::string_view bytes;
};

// In the order they are tested.
constexpr std::array<Mark, 6> kMarks = {{
    {TextEncodingUtf8, std::string_view("\xEF\xBB\xBF", 3)},
    {TextEncodingUtf32BE, std::string_view("\x00\x00\xFE\xFF", 4)},
    {TextEncodingUtf32LE, std::string_view("\xFF\xFE\x00\x00", 4)},
    {TextEncodingUtf16BE, std::string_view("\xFE\xFF", 2)},
    {TextEncodingUtf16LE, std::string_view("\xFF\xFE", 2)},
    {TextEncodingNone, std::string_view()},
}};

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        units += static_cast<char16_t>(lo | hi << 8);
    }
    try
    {
        return utf16_to_utf8(units);
    }
    catch (const utf_encoding_error&)
    {
        throw std::range_error("invalid UTF-16 text");
    }
}

} // namespace

int DetectTextEncoding(std::string_view start)
{
    start = start.substr(0, 4);
    for (const Mark& mark : kMarks)
        if (start.substr(0, mark.bytes.size()) == mark.bytes)
            return mark.encoding;
    return TextEncodingNone;
}

int TextEncodingMarkLength(int encoding)
{
    for (const Mark& mark : kMarks)
        if (mark.encoding == encoding)
            return static_cast<int>(mark.bytes.size());
    return 0;
}

std::string ReadText(std::istream& input)
{
    if (!input.good())
        throw std::runtime_error("cannot read text from stream");
    const std::streampos begin = input.tellg();
    input.seekg(0, std::ios::end);
    const std::streamoff total = input.tellg() - begin;
    input.seekg(begin);
    if (!input || total < 0)
        throw std::runtime_error("cannot read text from stream");

    // Prefilled with 0x01 so that a short text cannot look like a mark.
    std::string start(4, '\x01');
    input.read(start.data(), 4);
    const auto got = static_cast<std::size_t>(input.gcount());
    const int encoding = DetectTextEncoding(start);
    const auto markLength = static_cast<std::size_t>(TextEncodingMarkLength(encoding));
    if (total <= static_cast<std::streamoff>(markLength))
        return {};
    std::string raw = start.substr(markLength, got > markLength ? got - markLength : 0);
    if (got == 4)
    {
        input.clear();
        raw.append(std::istreambuf_iterator<char>(input), {});
    }

    switch (encoding)
    {
    case TextEncodingUtf32BE:
    case TextEncodingUtf32LE:
        throw std::runtime_error("UTF32 is not supported yet");
    case TextEncodingUtf16BE:
    case TextEncodingUtf16LE:
        return Utf16ToUtf8(raw, encoding == TextEncodingUtf16BE);
    default:
        return raw;
    }
}

std::string ReadTextFile(const std::filesystem::path& fileName)
{
    // Only regular files: opening a FIFO or a device would wait for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw file_open_error(fileName);
    std::ifstream input(fileName, std::ios::binary);
    if (!input)
        throw file_open_error(fileName);
    return ReadText(input);
}

} // namespace Kve
