#pragma once
// The file name of a path, without its folder: paths recorded on the
// recording machine may hold backslashes, so both separators count unless
// the caller names its own.

#include <string_view>

namespace Kve
{

/// The part after the last of `separators` (the whole text without one).
std::string_view FileNameOf(std::string_view path, std::string_view separators = "/\\");

} // namespace Kve
