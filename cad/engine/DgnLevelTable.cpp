/*
 * Turns layer names into tab-separated level lines and reads such lines back into a map, while
 * `DgnLevelOfLayer` clamps a layer index into the same 0-63 range.
 */
#include "cad/engine/DgnLevelTable.h"

#include "core/AnsiText.h"

#include <algorithm>
#include <sstream>

namespace Kve::TM
{

namespace
{
constexpr std::size_t kLayerNameLength = 16;
}

int DgnLevelOfLayer(int layer) { return std::clamp(layer, 0, kHighestDgnLevel); }

std::string FormatDgnLevelTable(const std::vector<std::string>& layerNames)
{
    std::string text;
    for (std::size_t layer = 0; layer < layerNames.size() && layer <= kHighestDgnLevel; ++layer)
        text += std::to_string(layer) + "\t" + AnsiToUtf8(layerNames[layer]) + "\n";
    return text;
}

std::map<int, std::string> ParseDgnLevelTable(const std::string& text)
{
    std::map<int, std::string> names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r') // a table saved with Windows line ends
            line.pop_back();
        // A missing tab gives npos, which is above 2 and so fails too; the limit of two digits
        // also keeps `std::stoi` from throwing.
        const std::size_t tab = line.find('\t');
        // One or two digits, then the name.
        if (tab == 0 || tab > 2 || line.find_first_not_of("0123456789") != tab)
            continue;
        const int level = std::stoi(line.substr(0, tab));
        // Cut after the conversion, so that the limit counts Windows-1252 bytes and splits no
        // UTF-8 sequence.
        const std::string name = Utf8ToAnsi(line.substr(tab + 1)).substr(0, kLayerNameLength);
        // Two digits still allow 64 to 99, refused here. `emplace` keeps the first name when a
        // level is repeated.
        if (level <= kHighestDgnLevel && !name.empty())
            names.emplace(level, name);
    }
    return names;
}

} // namespace Kve::TM
