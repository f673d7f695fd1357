/*
 * Converts texts between UTF-8 and Windows-1252, carrying letters the code page lacks as escapes.
 * `DxfTextToProject` writes the escapes, `ProjectTextToUtf8` turns them back into letters, and
 * `CutProjectText` shortens a text without splitting one. The last two share `IsEscapeAt` to
 * recognise an escape.
 */
#include "cad/engine/DxfProjectText.h"

#include "core/AnsiText.h"
#include "core/UtfConversion.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace Kve::TM
{

namespace
{

constexpr std::string_view kEscape = "\\U+";
constexpr std::size_t kHexDigits = 4;
constexpr std::size_t kEscapeLength = 3 + kHexDigits;

bool IsEscapeAt(std::string_view text, std::size_t at)
{
    if (text.compare(at, kEscape.size(), kEscape) != 0 || at + kEscapeLength > text.size())
        return false;
    for (std::size_t k = at + kEscape.size(); k < at + kEscapeLength; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k])))
            return false;
    return true;
}

} // namespace

std::string DxfTextToProject(std::string_view utf8)
{
    std::u32string letters;
    try
    {
        letters = utf8_to_utf32(utf8);
    }
    catch (const std::exception&)
    {
        return Utf8ToAnsi(utf8); // (not UTF-8 at all: as the conversion of every text takes it)
    }
    std::string out;
    for (const char32_t letter : letters)
    {
        const std::string one = utf32_to_utf8(std::u32string_view(&letter, 1));
        // NUL as the substitute marks a letter without a Windows-1252 byte, which a printable
        // substitute could not do unambiguously. A real NUL in the text is let through by its own
        // test.
        constexpr char kNoByte = '\0';
        const std::string byte = Utf8ToAnsi(one, kNoByte);
        if (letter == 0 || (byte.size() == 1 && byte[0] != kNoByte))
        {
            out += byte;
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(letter));
        out += escape;
    }
    return out;
}

std::string ProjectTextToUtf8(std::string_view ansi)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = ansi.find(kEscape); at != std::string_view::npos; at = ansi.find(kEscape, at + 1))
    {
        // `from` stays put here, so a prefix without four hex digits is copied later as plain
        // text.
        if (!IsEscapeAt(ansi, at))
            continue;
        out += AnsiToUtf8(ansi.substr(from, at - from));
        const char32_t letter = static_cast<char32_t>(
            std::stoul(std::string(ansi.substr(at + kEscape.size(), kHexDigits)), nullptr, 16));
        out += utf32_to_utf8(std::u32string_view(&letter, 1));
        from = at + kEscapeLength;
        // The loop's `at + 1` then resumes exactly behind the escape.
        at = from - 1;
    }
    out += AnsiToUtf8(ansi.substr(from));
    return out;
}

std::string CutProjectText(const std::string& text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    std::size_t cut = length;
    // Only an escape starting in the last six bytes before the limit can cross it: with length 10
    // the scan covers 4 to 9, since one at 3 ends at byte 9 and fits, while one at 4 needs byte 10
    // and moves the cut to 4.
    for (std::size_t at = length >= kEscapeLength ? length - kEscapeLength + 1 : 0; at < length; ++at)
        if (IsEscapeAt(text, at))
        {
            cut = at;
            break;
        }
    return text.substr(0, cut);
}

} // namespace Kve::TM
