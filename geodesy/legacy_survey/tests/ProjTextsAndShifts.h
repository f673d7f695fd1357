#pragma once
// PROJ as the oracle of a survey set up from a coordinate-system text: its
// own texts of an EPSG system, and the transformation to WGS 84 it lists
// first for a geographic system, as the programs name it.

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "geodesy/legacy_survey/tests/TransformTestSupport.h"

namespace transform_test
{

/// PROJ's text of the EPSG system in the form ("WKT1_GDAL", "WKT1_ESRI").
inline std::string ProjsText(std::int64_t code, const char* form)
{
    std::string text = RunCommand(std::string("projinfo -q --single-line -o ") + form + " EPSG:" +
                                  std::to_string(code) + " 2>/dev/null");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

/// The operation PROJ lists first from the geographic system to WGS 84 over
/// the system's area with no grid file at hand, as the programs under test
/// have none (PROJ is given its database alone, in a folder made in
/// `folder`), written as the programs name it: "NAME" (EPSG:CODE).
inline std::string ProjsFirstShift(std::int64_t geographic, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path data = folder / "proj-data";
    std::error_code e;
    fs::create_directories(data, e);
    std::istringstream paths(RunCommand("projinfo --searchpaths"));
    for (std::string path; std::getline(paths, path);)
        if (fs::exists(fs::path(path) / "proj.db", e) && !fs::exists(data / "proj.db", e))
            fs::create_symlink(fs::path(path) / "proj.db", data / "proj.db", e);
    std::istringstream listed(RunCommand("PROJ_DATA='" + data.string() + "' PROJ_USER_WRITABLE_DIRECTORY='" +
                                         data.string() +
                                         "' PROJ_NETWORK=OFF projinfo --summary --spatial-test intersects "
                                         "--grid-check discard_missing -s EPSG:" +
                                         std::to_string(geographic) + " -t EPSG:4326 2>/dev/null"));
    for (std::string line; std::getline(listed, line);)
    {
        // "EPSG:1133, ED50 to WGS 84 (1), 10.0 m, ...".
        const std::size_t comma = line.find(", ");
        if (line.rfind("EPSG:", 0) != 0 || comma == std::string::npos)
            continue;
        const std::size_t nameEnd = line.find(", ", comma + 2);
        return "\"" + line.substr(comma + 2, nameEnd - comma - 2) + "\" (" + line.substr(0, comma) + ")";
    }
    return "no operation listed by projinfo for EPSG:" + std::to_string(geographic);
}

} // namespace transform_test
