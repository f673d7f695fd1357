// Seeds of the line height models: SZ cross lines, Simrad line records of
// three lines and a cross-section file (outside formats; their layouts as
// the readers document them and their tests build them), each imported
// through a line model as the target imports it. The first byte picks the
// file's kind (0 SZ, 1 Simrad, 2 cross sections).

#include "fuzz/seeds/Seeds.h"

#include "fuzz/LineModelList.h"
#include "geodesy/legacy_geoid/tests/CrossLinesText.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include <cstdlib>
#include <fstream>

namespace KveFuzz
{

std::string CrossSectionFile();

namespace
{

std::string SimradLines()
{
    // index, point, chainage, line number (2, 3, 4), two spare words, x, y, height
    std::string text;
    for (int line = 2; line <= 4; ++line)
        for (int k = 0; k < 4; ++k)
            text += std::to_string(line) + " " + std::to_string(k + 1) + " " + std::to_string(10 * k) + ".0 " +
                    std::to_string(line) + " 5 6 " + std::to_string(10 * k) + " " + std::to_string(20 * (line - 2)) +
                    " " + std::to_string(line) + ".5\n";
    return text;
}

bool Imports(const std::filesystem::path& folder, const std::string& name, const std::string& text)
{
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    CGeoidModel model(7, 0, -1, nullptr, 0.0, 0.0, false);
    return model.ImportData(-1, -1, path.c_str(), 0.0, 0.0, nullptr) && model.LineSource() != nullptr;
}

} // namespace

std::vector<Seed> LineModelSeeds()
{
    const auto folder = SeedTempFolder("lines");
    const auto previous = std::filesystem::current_path();
    ::setenv("KVE_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("KVE_COMMON_HOME", (folder / "common").c_str(), 1);
    WriteLineModelList(folder);
    std::filesystem::current_path(folder);
    SetGeoidModelSource(0);
    const std::string sz = CrossLines(), simrad = SimradLines(), sections = CrossSectionFile();
    const bool read = Imports(folder, "lines.sz", sz) && Imports(folder, "lines.geoid", simrad) &&
                      Imports(folder, "sections.csv", sections);
    SetGeoidModelSource(1);
    std::filesystem::current_path(previous);
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_COMMON_HOME");
    std::filesystem::remove_all(folder);
    Require(read, "line models");
    return {{"cross-lines.sz", std::string(1, '\0') + sz},
            {"simrad.geoid", std::string(1, '\1') + simrad},
            {"sections.csv", std::string(1, '\2') + sections}};
}

} // namespace KveFuzz
