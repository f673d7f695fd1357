/*
 * Cuts both ends of a text in one copy; a text made wholly of blanks comes back empty.
 */
#include "core/TextTrim.h"

namespace Kve
{

std::string TrimText(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

} // namespace Kve
