#include "core/ConsoleText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <string>
#include <vector>

namespace Kve
{

namespace
{

// The character set of the environment's locale, empty where texts go out
// as they are (UTF-8, ASCII, a locale the machine does not have).
std::string EnvironmentCharacterSet()
{
    const locale_t named = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (named == static_cast<locale_t>(nullptr))
        return {};
    std::string set = ::nl_langinfo_l(CODESET, named);
    ::freelocale(named);
    if (set == "UTF-8" || set == "ANSI_X3.4-1968" || set == "ASCII")
        return {};
    return set;
}

std::string Converted(std::string_view utf8, const std::string& set)
{
    const iconv_t converter = ::iconv_open((set + "//TRANSLIT").c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string in(utf8);
    std::vector<char> out(in.size() * 4 + 16);
    char* from = in.data();
    std::size_t left = in.size();
    char* to = out.data();
    std::size_t room = out.size();
    while (left > 0)
    {
        if (::iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1))
            continue;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte that is no UTF-8 (or a character without a likeness)
        // goes out as "?".
        if (room == 0)
            break;
        *to++ = '?';
        --room;
        ++from;
        --left;
    }
    ::iconv_close(converter);
    return std::string(out.data(), static_cast<std::size_t>(to - out.data()));
}

} // namespace

std::string ConsoleText(std::string_view utf8)
{
    static const std::string set = EnvironmentCharacterSet();
    if (set.empty())
        return std::string(utf8);
    return Converted(utf8, set);
}

} // namespace Kve
