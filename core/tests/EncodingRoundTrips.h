#pragma once
// Every text converter run over one input of any bytes, as the damaged-input
// tests and the text fuzz target both do: only the converters' own encoding
// errors may come out.
#include "core/AnsiText.h"
#include "core/UtfConversion.h"

#include <string>

namespace KveTest
{

/// False when the UTF-16 and the UTF-32 path of a decodable text disagree.
inline bool RunEncodingConverters(const std::string& text)
{
    bool agree = true;
    try
    {
        const std::u16string wide = Kve::utf8_to_utf16(text);
        agree = Kve::utf16_to_utf8(wide) == Kve::utf32_to_utf8(Kve::utf16_to_utf32(wide));
        (void)Kve::utf8_to_latin1(text);
    }
    catch (const Kve::utf_encoding_error&)
    {
    }
    catch (const Kve::unicode_plane_error&)
    {
    }
    try
    {
        (void)Kve::ucs2_to_utf8(Kve::utf8_to_ucs2(text));
    }
    catch (const Kve::utf_encoding_error&)
    {
    }
    std::u16string units;
    for (std::size_t b = 0; b + 1 < text.size(); b += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(text[b]) |
                                       static_cast<unsigned char>(text[b + 1]) << 8);
    try
    {
        (void)Kve::utf16_to_utf8(units);
    }
    catch (const Kve::utf_encoding_error&)
    {
    }
    (void)Kve::Utf8ToAnsi(text);
    (void)Kve::AnsiToUtf8(text);
    (void)Kve::utf8_to_cp1252(Kve::cp1252_to_utf8(text));
    return agree;
}

} // namespace KveTest
