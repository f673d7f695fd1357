#include "core/CodePageText.h"

#include "core/AnsiText.h"
#include "core/UtfConversion.h"

#include <cstring>

namespace Kve
{
namespace
{

bool IsAnsi(unsigned codePage) { return codePage == kCodePageAnsi || codePage == kCodePageWindows1252; }

std::string WideToUtf8(std::u16string_view text)
{
    try
    {
        return utf16_to_utf8(text);
    }
    catch (const std::exception&)
    {
        return ucs2_to_utf8(text); // a lone surrogate stays a unit of its own
    }
}

} // namespace

std::u16string ToWide(const char* text, unsigned codePage)
{
    if (!text)
        return {};
    const std::string_view bytes(text, std::strlen(text));
    if (IsAnsi(codePage))
        return cp1252_to_utf16(bytes);
    if (codePage != kCodePageUtf8)
        return {};
    try
    {
        return utf8_to_utf16(bytes);
    }
    catch (const std::exception&)
    {
        try
        {
            return utf8_to_ucs2(bytes);
        }
        catch (const std::exception&)
        {
            return {};
        }
    }
}

std::string FromWide(std::u16string_view text, unsigned codePage)
{
    if (IsAnsi(codePage))
        return Utf8ToAnsi(WideToUtf8(text), '?');
    return codePage == kCodePageUtf8 ? WideToUtf8(text) : std::string();
}

std::string ToCString(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string ToStdString(const std::string& text) { return text; }

} // namespace Kve
