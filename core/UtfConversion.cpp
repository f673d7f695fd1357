/*
 * Moves text between encodings one value at a time: a reader takes a value from the input and an
 * appender writes it in the target form. UTF-8 input is read by DecodeStrict or
 * ForEachLenientValue, both built on LenientLength and Assemble, and UTF-16 by
 * ForEachUtf16CodePoint. The ISO-8859-1 and Windows-1252 targets are reached by way of strict
 * UTF-16. Every converter fills a local string and keeps no state between calls, so a throw leaves
 * no partial result behind.
 */
#include "core/UtfConversion.h"

#include "core/AnsiText.h"

namespace Kve
{
namespace
{

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

unsigned char ByteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Number of bytes a lead byte announces in the lenient grammar (0: invalid).
int LenientLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0x80 to 0xBF are continuation bytes and cannot lead; 0xC0 and 0xC1 could only begin two-byte
    // forms of values below 0x80. Both grammars refuse them here.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 0;
}

// Lead payload followed by 6 bits of each continuation byte; throws when a
// continuation byte is missing or malformed.
char32_t Assemble(std::string_view s, std::size_t pos, int length)
{
    // Tested before any byte is read, so the loop below stays inside the view even when the text
    // ends in the middle of a character.
    if (pos + length > s.size())
        throw utf_encoding_error();
    const unsigned char lead = ByteAt(s, pos);
    // The shift leaves the payload bits of the lead: 0x1F for length 2, 0x0F for length 3. A
    // single byte is taken whole, since 0x7F >> 1 would lose bit 6. E2 82 AC gives 0x2, then 0x82,
    // then 0x20AC.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const unsigned char b = ByteAt(s, pos + i);
        if ((b & 0xC0) != 0x80)
            throw utf_encoding_error();
        value = (value << 6) | (b & 0x3F);
    }
    return value;
}

// One code point of the strict grammar at `pos`; advances `pos`.
char32_t DecodeStrict(std::string_view s, std::size_t& pos)
{
    const int length = LenientLength(ByteAt(s, pos));
    if (length == 0)
        throw utf_encoding_error();
    const char32_t value = Assemble(s, pos, length);
    pos += length;
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Must stay ahead of the table lookup, because kSmallest ends at index 4. A 5- or 6-byte form
    // therefore reports the plane error even if its value is small, while E0 80 AF (0x2F, below
    // 0x800) passes here and is refused as overlong.
    if (length > 4 || value > 0x10FFFF)
        throw unicode_plane_error();
    // Overlong forms would let two byte strings stand for one text, which
    // defeats every comparison made on the bytes.
    if (value < kSmallest[length] || IsSurrogate(value))
        throw utf_encoding_error();
    return value;
}

void AppendUtf8(std::string& out, char32_t v)
{
    if (v < 0x80)
    {
        out += static_cast<char>(v);
    }
    else if (v < 0x800)
    {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
    else if (v < 0x10000)
    {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// Expects a value up to 0x10FFFF that is no surrogate; both callers refuse others first, as
// nothing is checked here.
void AppendUtf16(std::u16string& out, char32_t v)
{
    if (v < 0x10000)
    {
        out += static_cast<char16_t>(v);
        return;
    }
    // The offset has 20 bits, ten for each half. U+1F600 gives 0xF600: the upper bits 0x3D make
    // D83D and the lower bits 0x200 make DE00.
    const char32_t offset = v - 0x10000;
    out += static_cast<char16_t>((offset >> 10) + 0xD800);
    out += static_cast<char16_t>((offset & 0x3FF) | 0xDC00);
}

// Walks strict UTF-16 and hands each code point to `sink`.
template <typename Sink> void ForEachUtf16CodePoint(std::u16string_view s, Sink sink)
{
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        const char32_t unit = s[i];
        if (IsHighSurrogate(unit))
        {
            if (i + 1 >= s.size() || !IsLowSurrogate(s[i + 1]))
                throw utf_encoding_error();
            // The increment consumes the low half; otherwise the next round would meet it alone
            // and throw.
            sink((unit - 0xD800) * 0x400 + (s[++i] - 0xDC00) + 0x10000);
        }
        else if (IsLowSurrogate(unit))
        {
            throw utf_encoding_error();
        }
        else
        {
            sink(unit);
        }
    }
}

// Zero is tested after assembly, so the long form E0 80 80 is dropped just like a plain zero byte.
template <typename Sink> void ForEachLenientValue(std::string_view s, Sink sink)
{
    for (std::size_t pos = 0; pos < s.size();)
    {
        const int length = LenientLength(ByteAt(s, pos));
        if (length == 0)
            throw utf_encoding_error();
        const char32_t value = Assemble(s, pos, length);
        pos += length;
        if (value != 0)
            sink(value);
    }
}

} // namespace

std::u16string utf8_to_utf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: one to three bytes become one unit, and four bytes become two.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
    {
        const char32_t value = DecodeStrict(utf8, pos);
        if (value != 0)
            AppendUtf16(out, value);
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16)
{
    std::string out;
    // Only a first guess, since one unit may need three bytes; the string grows as needed.
    out.reserve(utf16.size());
    ForEachUtf16CodePoint(utf16, [&](char32_t v) { AppendUtf8(out, v); });
    return out;
}

std::u32string utf16_to_utf32(std::u16string_view utf16)
{
    std::u32string out;
    out.reserve(utf16.size());
    ForEachUtf16CodePoint(utf16, [&](char32_t v) { out += v; });
    return out;
}

std::u16string utf32_to_utf16(std::u32string_view utf32)
{
    std::u16string out;
    out.reserve(utf32.size());
    for (char32_t v : utf32)
    {
        if (v > 0x10FFFF || IsSurrogate(v))
            throw unicode_plane_error();
        AppendUtf16(out, v);
    }
    return out;
}

std::string utf32_to_utf8(std::u32string_view utf32)
{
    std::string out;
    out.reserve(utf32.size());
    for (char32_t v : utf32)
    {
        // Surrogates pass here, unlike in utf32_to_utf16. The three bytes written for one can be
        // read back by utf8_to_utf32 but not by utf8_to_utf16.
        if (v > 0x10FFFF)
            throw unicode_plane_error();
        AppendUtf8(out, v);
    }
    return out;
}

std::u32string utf8_to_utf32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    ForEachLenientValue(utf8, [&](char32_t v) { out += v; });
    return out;
}

std::u16string utf8_to_ucs2(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    // The cut follows the zero test, so U+1F600 becomes 0xF600 and U+10000 becomes a zero unit
    // that stays in the text.
    ForEachLenientValue(utf8, [&](char32_t v) { out += static_cast<char16_t>(v & 0xFFFF); });
    return out;
}

std::string ucs2_to_utf8(std::u16string_view ucs2)
{
    std::string out;
    out.reserve(ucs2.size());
    for (char16_t unit : ucs2)
        AppendUtf8(out, unit);
    return out;
}

std::string latin1_to_utf8(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size());
    // Without the cast a signed char 0xE9 would widen to 0xFFFFFFE9 and be written as four bytes.
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf8_to_latin1(std::string_view utf8)
{
    std::string out;
    for (char16_t unit : utf8_to_utf16(utf8))
    {
        // Surrogate units are above this limit too, so a character beyond U+FFFF throws at its
        // first half.
        if (unit >= 0x100)
            throw utf_encoding_error();
        out += static_cast<char>(unit);
    }
    return out;
}

std::u16string cp1252_to_utf16(std::string_view cp1252)
{
    std::u16string out;
    out.reserve(cp1252.size());
    for (char c : cp1252)
        out += static_cast<char16_t>(AnsiByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252_to_utf8(std::string_view cp1252) { return utf16_to_utf8(cp1252_to_utf16(cp1252)); }

std::string utf8_to_cp1252(std::string_view utf8)
{
    std::string out;
    for (char16_t unit : utf8_to_utf16(utf8))
    {
        // In these ranges Windows-1252 bytes equal their code points; only 0x80 to 0x9F need the
        // search below.
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        {
            out += static_cast<char>(unit);
            continue;
        }
        // Inverts the byte table by trying its 32 special entries, so both directions share one
        // mapping. U+20AC is found at 0x80; a unit without a match ends the loop with nothing
        // appended.
        for (int byte = 0x80; byte < 0xA0; ++byte)
        {
            if (AnsiByteToCodePoint(static_cast<unsigned char>(byte)) == unit)
            {
                out += static_cast<char>(byte);
                break;
            }
        }
    }
    return out;
}

} // namespace Kve
