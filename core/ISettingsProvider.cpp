/*
 * Implements string access on the virtual WriteString and ReadString; only reading converts the
 * code page.
 */
#include "core/ISettingsProvider.h"

#include "core/AnsiText.h"

namespace Kve
{

ISettingsProvider::~ISettingsProvider() = default;

int ISettingsProvider::WriteStdString(const std::string& name, const std::string& value)
{
    return WriteString(name, value);
}

int ISettingsProvider::ReadStdString(const std::string& name, std::string& value)
{
    // Seeded with the caller's text, because the result is copied back even after a failed read.
    std::string ansi = Utf8ToAnsi(value);
    const int result = ReadString(name, ansi);
    value = AnsiToUtf8(ansi);
    return result;
}

} // namespace Kve
