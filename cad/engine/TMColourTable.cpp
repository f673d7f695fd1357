#include "cad/engine/TMColourTable.h"

#include "cad/model/Palettes.h"
#include "core/LibraryConstants.h"
#include "core/ProgramInfo.h"
#include "core/PrivateProfile.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Kve::TM
{

namespace
{

constexpr int kTableSize = 64;

std::mutex g_tableMutex;

std::array<std::uint32_t, kTableSize> StandardTable()
{
    std::array<std::uint32_t, kTableSize> table{};
    for (int i = 0; i < kTableSize; ++i)
        table[i] = GetStandardColour(i);
    return table;
}

std::array<std::uint32_t, kTableSize>& Table()
{
    static std::array<std::uint32_t, kTableSize> table = StandardTable();
    return table;
}

/// C `atoi`: leading blanks, a sign, digits; anything else reads as 0.
/// Values beyond the int range saturate instead of overflowing.
int AtoI(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

/// "R G B" as the palette writes it: each number up to the next blank,
/// the rest trimmed on the left.
std::uint32_t ParseColour(const std::string& text)
{
    std::string rest = text;
    int parts[3] = {};
    for (int& part : parts)
    {
        part = AtoI(rest);
        const auto space = rest.find(' ');
        rest = space == std::string::npos ? std::string() : rest.substr(space);
        const auto first = rest.find_first_not_of(" \t");
        rest = first == std::string::npos ? std::string() : rest.substr(first);
    }
    if (parts[0] == 0 && parts[1] == 0 && parts[2] == 0)
        return 0xFFFFFF; // black cannot be configured: it reads as white
    return (parts[0] & 0xFF) | (parts[1] & 0xFF) << 8 | (parts[2] & 0xFF) << 16;
}

} // namespace

std::uint32_t GetStandardColour(int index)
{
    if (index < 0)
        return 0;
    const std::uint32_t rgb = ega_rgb(static_cast<unsigned>(index % 16));
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

std::uint32_t GetColourTableEntry(int index)
{
    const unsigned slot = static_cast<std::uint16_t>(index);
    std::lock_guard<std::mutex> guard(g_tableMutex);
    return Table()[slot >= kTableSize ? kTableSize - 1 : slot];
}

void ResetColourTable()
{
    std::lock_guard<std::mutex> guard(g_tableMutex);
    Table() = StandardTable();
}

std::string ColourSettingsPath()
{
    return GetModulePath(true) + Constants::kEngineSettingsFile;
}

bool ReadIniValue(const std::string& section, const std::string& key, std::string& value,
                  const std::string& fallback)
{
    value = GetPrivateProfileText(section, key, fallback, ColourSettingsPath());
    return !value.empty();
}

void LoadColourMaps()
{
    LoadColourMapsFrom(ColourSettingsPath());
}

void LoadColourMapsFrom(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    auto text = [&path](const std::string& section, const std::string& key) {
        return GetPrivateProfileText(section, key, "", path);
    };
    const std::string mapSection = "Colormap." + text("Colormaps", "CurrentColormap");
    const int n = AtoI(text(mapSection, "ColormapSize"));
    if (n <= 0)
        return;
    const std::string paletteSection = "Palette." + text("Palettes", "CurrentPalette");
    const int count = std::min(AtoI(text(paletteSection, "PaletteSize")), kTableSize);
    if (count <= 0)
        return;
    // Only the first `count` map entries are ever used (k mod n for k below
    // count), so no more of them are read however large the map claims to be.
    std::vector<int> map(static_cast<std::size_t>(std::min(n, count)));
    for (std::size_t k = 0; k < map.size(); ++k)
        map[k] = AtoI(text(mapSection, std::to_string(k)));
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        colours[static_cast<std::size_t>(j)] = ParseColour(text(paletteSection, std::to_string(j)));
    std::lock_guard<std::mutex> guard(g_tableMutex);
    for (int k = 0; k < count; ++k)
    {
        const int entry = map[static_cast<std::size_t>(k % n)];
        if (entry < 0 || entry >= count)
            return; // a palette index out of range ends the load; earlier entries stay
        Table()[static_cast<std::size_t>(k)] = colours[static_cast<std::size_t>(entry)];
    }
}

} // namespace Kve::TM
