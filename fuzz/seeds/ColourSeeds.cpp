// Seeds of the colour file target: colour map settings files written with
// the private-profile writer (a map onto a four-colour palette; a map
// shorter than its palette) and a named-colour list, each read back. The
// named-colour list has no writer of its own: its lines are made in the
// fixed columns its reader takes.

#include "fuzz/seeds/Seeds.h"

#include <QWidget>

#include "cad/engine/TMColourTable.h"
#include "core/PrivateProfile.h"
#include "ui/GridCellComboColor.h"

#include <cstdio>
#include <fstream>

namespace KveFuzz
{

namespace
{

Seed ColourMaps(const std::filesystem::path& folder, const char* name, int mapSize, int paletteSize)
{
    const std::string path = (folder / name).string();
    const auto write = [&](const std::string& section, const std::string& key, const std::string& value) {
        Require(Kve::WritePrivateProfileText(section, key, value, path), std::string(name) + " write");
    };
    write("Colormaps", "CurrentColormap", "Survey");
    write("Palettes", "CurrentPalette", "Day");
    write("Colormap.Survey", "ColormapSize", std::to_string(mapSize));
    for (int k = 0; k < mapSize; ++k)
        write("Colormap.Survey", std::to_string(k), std::to_string((k + 1) % paletteSize));
    write("Palette.Day", "PaletteSize", std::to_string(paletteSize));
    for (int j = 0; j < paletteSize; ++j)
        write("Palette.Day", std::to_string(j), std::to_string(40 * j + 10) + " 200 " + std::to_string(255 - 30 * j));
    Kve::TM::LoadColourMapsFrom(path);
    // Entry 0 takes palette entry 1: red 50, green 200, blue 225.
    Require(Kve::TM::GetColourTableEntry(0) == (50u | 200u << 8 | 225u << 16), name);
    Kve::TM::ResetColourTable();
    return {name, SlurpFile(path)};
}

Seed NamedColours(const std::filesystem::path& folder)
{
    const std::string path = (folder / "Rgb.txt").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "! red green blue  name\r\n";
        const struct
        {
            int r, g, b;
            const char* name;
        } colours[] = {{255, 250, 250, "snow"}, {0, 0, 128, "navy blue"}, {46, 139, 87, "sea green"}};
        for (const auto& c : colours)
        {
            char line[64];
            std::snprintf(line, sizeof line, "%3d %3d %3d\t\t%s\r\n", c.r, c.g, c.b, c.name);
            out << line;
        }
    }
    std::vector<RgbInfo> back;
    Require(CGridCellComboColorRGB::LoadColourFile(path, back) == 3 && back[1].name == "navy blue",
            "named colours");
    return {"Rgb.txt", SlurpFile(path)};
}

} // namespace

std::vector<Seed> ColourFileSeeds()
{
    const auto folder = SeedTempFolder("colour_files");
    std::vector<Seed> seeds{ColourMaps(folder, "zaviriz.ini", 4, 4), ColourMaps(folder, "short-map.ini", 2, 6),
                            NamedColours(folder)};
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
