/*
 * Cuts a path behind its last separator and returns a view into the caller's text.
 */
#include "core/FileNameOf.h"

namespace Kve
{

std::string_view FileNameOf(std::string_view path, std::string_view separators)
{
    const std::size_t at = path.find_last_of(separators);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

} // namespace Kve
