// Seeds of the cross-section targets. No writer of this outside format
// exists in the project: the files follow the layout the importer
// documents (a header naming the columns, ";" between them, decimal
// commas), as its tests build them, and each is read back through the
// importer (cross_sections: the first byte picks geoid mode) or through a
// line height model's import (line_models: the first byte picks the file's
// kind, 2 being these files).

#include "fuzz/seeds/Seeds.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/CVereze2000.h"

#include <sstream>

namespace KveFuzz
{

namespace
{

struct Counts
{
    int points = 0, profileLines = 0, routes = 0, crossSections = 0;
};

Counts Import(const std::string& text, bool geoidMode)
{
    const auto folder = SeedTempFolder("sections");
    Counts counts;
    {
        CTMProjectFile p((folder / "x.pro").c_str(), 1, 0, 1);
        CVereze2000 importer(&p, geoidMode);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            importer.ParseLine(line);
        counts = {importer.points, importer.profileLines, importer.routes, importer.crossSections};
    }
    std::filesystem::remove_all(folder);
    return counts;
}

} // namespace

std::string CrossSectionFile()
{
    std::string text = "Name;StromKm;Rechtsw;Hochw;Hoehe;Typ\n";
    for (int k = 0; k < 4; ++k)
    {
        const std::string km = "1," + std::to_string(k), y = std::to_string(100 * k);
        text += "S" + std::to_string(k) + ";" + km + ";0;" + y + ";" + std::to_string(5 + k) + ";2\n";
        text += "S" + std::to_string(k) + ";" + km + ";50;" + y + ";" + std::to_string(6 + k) + ",5;4\n";
    }
    return text;
}

std::vector<Seed> CrossSectionSeeds()
{
    const std::string points = "Name;StromKm;Rechtsw;Hochw;Hoehe;Typ\n  P1;12,5;3500000,0;5800000,0;1,2;1\n"
                               "P2;12,6;3500010,5;5800020,0;-0,75;1\n";
    const std::string routes = "Name;StromKm;Rechtsw;Hochw;Hoehe;Typ;Abschnitt;RNW;Code;Ufer;Tiefe\n"
                               "R;10,0;1000;2000;1;2;A1;3,5;7;Links;2,5\nR;10,1;1100;2000;1;3;A1;3,5;7;Links;2,5\n"
                               "R;10,25;1200;2000;1;3;A1;3,5;7;Rechts;2\nR;10,3;1300;2000;1;4;A1;3,75;8;Rechts;2\n";
    const std::string sections = CrossSectionFile();
    const Counts p = Import(points, false), r = Import(routes, false), s = Import(sections, true);
    Require(p.points == 2, "cross-section points");
    Require(r.routes == 1 && r.points == 0, "cross-section route");
    Require(s.crossSections == 4, "cross sections in geoid mode");
    return {{"points.txt", std::string(1, '\0') + points},
            {"routes.txt", std::string(1, '\0') + routes},
            {"sections-geoid.txt", std::string(1, '\1') + sections}};
}

} // namespace KveFuzz
