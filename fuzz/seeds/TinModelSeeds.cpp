// Seeds of the TIN model target: Bfz files written by the CAD writer (a
// mesh on the geoid layer; with an area layer beside it) and a CAD-engine
// project with a terrain on the geoid layer, each read back by its TIN
// loader. The first byte picks the loader (0 Bfz, 1 project).

#include "fuzz/seeds/Seeds.h"

#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/CadBfzTags.h"
#include "cad/engine/CTMProjectFile.h"
#include "cad/model/Objects.h"
#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/cad_models/pro_loader.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace KveFuzz
{

namespace
{

using namespace Kve::cad;

// Makes a group that counts as a named layer by storing the name among its texts under the
// key_name tag.
std::unique_ptr<group> Layer(const char* name)
{
    auto layer = std::make_unique<group>();
    layer->texts[Kve::bfz::tags::key_name] = name;
    return layer;
}

std::string BfzModel(bool withArea)
{
    group root;
    auto geoid = Layer("GEOIDPOINTS");
    auto mesh = std::make_unique<triangle_mesh>();
    // The four corners of a 10 by 10 square. The two triangles share the edge between vertices 1
    // and 2 and both run counter-clockwise, so they cover the square without overlap.
    mesh->vertices = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}};
    mesh->triangles = {{0, 1, 2}, {1, 3, 2}};
    geoid->add(std::move(mesh));
    root.add(std::move(geoid));
    if (withArea)
    {
        auto layer = Layer("GEOIDAREA");
        auto a = std::make_unique<area>();
        a->edges.emplace_back();
        auto ring = std::make_unique<geom::line>();
        // The ring closes by repeating its first point and lies 1 unit inside the mesh on every
        // side.
        ring->vertices = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}};
        // The geometry list holds plain pointers, so release() hands the ring over; keeping it in
        // the unique_ptr would leave a dangling pointer in the list.
        a->edges.back().geometry.push_back(ring.release());
        layer->add(std::move(a));
        root.add(std::move(layer));
    }
    return write_bfz(root);
}

std::string ProjectModel(const std::filesystem::path& path)
{
    {
        // The project object is destroyed at the end of this scope, before the file is read into
        // memory.
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        const int terrain = p.FindOrCreateLayer("GEOIDPOINTS");
        // Eight points of a 3 by 3 grid with spacing 10, without the middle one. Heights follow z
        // = 1 + (x + y) / 10, so (20, 10) gets 4. The count passed below must match the array
        // lengths.
        const double xs[] = {0, 10, 20, 0, 20, 0, 10, 20}, ys[] = {0, 0, 0, 10, 10, 20, 20, 20};
        const double zs[] = {1, 2, 3, 2, 4, 3, 4, 5};
        p.AddPoints(xs, ys, zs, 8, terrain);
        Require(p.Write(nullptr, 1, 0), "TIN project write");
    }
    return SlurpFile(path);
}

void ReadBack(Kve::geo2::tin_loader& loader, const std::filesystem::path& path, const std::string& bytes,
              const std::string& what)
{
    {
        // The inner scope closes the stream, so all bytes are on disk before the loader opens the
        // path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::ostringstream quiet;
    // Output to cout is caught while the loader runs. The old buffer must be put back before quiet
    // is destroyed, or cout would keep a pointer to a dead buffer.
    std::streambuf* const old = std::cout.rdbuf(quiet.rdbuf());
    loader.set_file(path.string());
    Kve::geo2::tin_mesh mesh;
    std::vector<Kve::cg::area> areas;
    const bool read = loader.read(mesh, areas);
    std::cout.rdbuf(old);
    Require(read && !mesh.triangles.empty(), what);
}

} // namespace

std::vector<Seed> TinModelSeeds()
{
    const auto folder = SeedTempFolder("tin_models");
    std::vector<Seed> seeds;
    for (bool withArea : {false, true})
    {
        const std::string bytes = BfzModel(withArea);
        Kve::geo2::bfz::bfz_loader loader;
        ReadBack(loader, folder / "model.bfz", bytes, "TIN Bfz model");
        seeds.push_back({withArea ? "mesh-and-area.bfz" : "mesh.bfz", std::string(1, '\0') + bytes});
    }
    {
        // The project is written to terrain.pro, but its bytes are read back through model.pro, so
        // the loader sees exactly the bytes that become the seed.
        const std::string bytes = ProjectModel(folder / "terrain.pro");
        Kve::geo2::pro::pro_loader loader;
        ReadBack(loader, folder / "model.pro", bytes, "TIN project model");
        seeds.push_back({"terrain.pro", std::string(1, '\1') + bytes});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
