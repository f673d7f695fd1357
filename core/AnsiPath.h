#pragma once
// The file-system side of the 8-bit "ANSI" paths of the system: names on
// disk are UTF-8, and a Windows separator in a stored path is a folder step.

#include "core/AnsiText.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace Kve
{

inline std::filesystem::path AnsiToFsPath(std::string ansi)
{
    std::replace(ansi.begin(), ansi.end(), '\\', '/');
    return std::filesystem::path(AnsiToUtf8(ansi));
}

inline std::string FsPathToAnsi(const std::filesystem::path& path) { return Utf8ToAnsi(path.string()); }

} // namespace Kve
