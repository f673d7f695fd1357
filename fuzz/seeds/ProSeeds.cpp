// Seeds of the PRO reader: an engine project with a terrain layer (a
// named point among plain ones) and a layer of survey lines, one of them
// with an arc, each read back into a CAD tree before it is kept.

#include "fuzz/seeds/Seeds.h"

#include "cad/engine/CTMProjectFile.h"
#include "geodesy/cad_models/pro_reader.h"

#include <iostream>
#include <sstream>

namespace KveFuzz
{

std::vector<Seed> CadProSeeds()
{
    const auto folder = SeedTempFolder("pro");
    const std::string path = (folder / "terrain.pro").string();
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        const int terrain = p.FindOrCreateLayer("GEOIDPOINTS");
        const double xs[] = {0, 10, 20, 0, 20, 0, 10, 20}, ys[] = {0, 0, 0, 10, 10, 20, 20, 20};
        const double zs[] = {1, 2, 3, 2, 4, 3, 4, 5};
        p.AddPoints(xs, ys, zs, 8, terrain);
        p.AddPoint(10, 10, 3, "MID", 0.0, false, terrain);
        const int lines = p.FindOrCreateLayer("LINES");
        const double sx[] = {0, 50, 100}, sy[] = {0, 0, 0}, sz[] = {1, 2, 3};
        p.AddSet(sx, sy, sz, 3, "Straight", lines, 3);
        const double ax[] = {0, 50, 80}, ay[] = {100, 150, 150}, az[] = {0, 0, 0};
        const int bend = p.AddSet(ax, ay, az, 3, "Bend", lines, 4);
        TMPointData v{};
        p.GetPolylineVertex(bend, &v, 1);
        v.radius1 = 50.0;
        p.SetPolylineVertex(bend, &v, 1);
        p.RecomputeRadiusPoints(bend);
        Require(p.Write(nullptr, 1, 0), "engine project with a terrain");
    }
    std::ostringstream quiet;
    std::streambuf* const out = std::cout.rdbuf(quiet.rdbuf());
    Kve::cad::group tree;
    Kve::cad::pro::reader reader;
    reader.link_distance = 1010.0;
    reader.read_group(path, tree, Kve::geo2::identity(), {});
    std::cout.rdbuf(out);
    Require(tree.children.size() == 4 && reader.log_text.find("Read trianglemesh. Triangles: 8") != std::string::npos,
            "engine project read as a CAD tree: " + reader.log_text);
    std::vector<Seed> seeds{{"terrain.pro", SlurpFile(path)}};
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
