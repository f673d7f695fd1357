/*
 * Converts a line to UTF-8 stretch by stretch, copying the raw pieces between the stretches byte
 * for byte.
 */
#include "core/FileText.h"

#include "core/AnsiText.h"

#include <algorithm>
#include <string_view>

namespace Kve
{

bool HasNonAsciiByte(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void ToFileText(std::string& text, const std::vector<TextPiece>& raw)
{
    if (!HasNonAsciiByte(text))
        return;
    if (raw.empty())
    {
        text = AnsiToUtf8(text);
        return;
    }
    std::string converted;
    converted.reserve(text.size() + text.size() / 2);
    std::size_t from = 0;
    const std::string_view all(text);
    for (const TextPiece& piece : raw)
    {
        // Both ends are kept between the last piece's end and the text's: in 5 bytes, a piece at 3
        // of length 9 covers bytes 3 and 4.
        const std::size_t at = std::clamp(piece.offset, from, text.size());
        const std::size_t end = std::min(at + piece.length, text.size());
        converted += AnsiToUtf8(all.substr(from, at - from));
        converted.append(all.substr(at, end - at));
        from = end;
    }
    converted += AnsiToUtf8(all.substr(from));
    text = std::move(converted);
}

} // namespace Kve
