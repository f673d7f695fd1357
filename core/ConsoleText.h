#pragma once
// What a console program prints: its texts are UTF-8 (names as the disk
// has them), the terminal shows the user's locale's character set. Under a
// UTF-8 locale, and under the C locale (whose terminals are taken as they
// come), the text goes out as it is; under an 8-bit locale
// (de_DE.ISO-8859-1) it is converted, a character that set lacks written
// as its nearest or as "?".

#include <string>
#include <string_view>

namespace Kve
{

/// `utf8` in the character set of the locale the environment names
/// (LC_ALL, LC_CTYPE, LANG), whatever locale the program itself runs in.
std::string ConsoleText(std::string_view utf8);

} // namespace Kve
