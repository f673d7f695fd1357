/*
 * Writes small drawings to a temporary file and checks what the BFZ loader takes from them: the
 * surface from one layer, the validity areas from another. The surface is an exact plane, so the
 * heights computed by a TIN operation can be worked out by hand. Loader registration is global
 * state, so each test ends by releasing it or shutting the library down.
 */
#include "cad/bfz/CadBfzWriter.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/GeomShapes.h"
#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/cad_models/bfz_startup.h"
#include "geodesy/setup/geo2_startup.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/tin_shift_operation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace Kve::geo2;
using Kve::cad::fourcc;

namespace
{

std::unique_ptr<Kve::cad::triangle_mesh> Plane(double base)
{
    auto m = std::make_unique<Kve::cad::triangle_mesh>();
    // z = base + 0.1 x + 0.2 y over a 10 × 10 square.
    m->vertices = {{0, 0, base}, {10, 0, base + 1}, {0, 10, base + 2}, {10, 10, base + 3}};
    // Both triangles run counter-clockwise and share the diagonal from (10,0) to (0,10).
    m->triangles = {{0, 1, 2}, {1, 3, 2}};
    return m;
}

std::unique_ptr<Kve::cad::area> Zone(double x0, double y0, double x1, double y1, bool arc)
{
    auto a = std::make_unique<Kve::cad::area>();
    a->edges.emplace_back();
    auto ring = std::make_unique<Kve::cad::geom::line>();
    ring->vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The ring is given up by its unique_ptr and belongs to the edge from here on.
    a->edges.back().geometry.push_back(ring.release());
    if (arc)
        a->edges.back().geometry.push_back(
            new Kve::cad::geom::arc(0.0, 1.0, Kve::vertex<double>{0, 0}, 5.0, false));
    return a;
}

struct Drawing
{
    // The process id keeps test runs at the same time from sharing a file.
    Drawing() : path("/tmp/kve_bfz_model_" + std::to_string(getpid()) + ".bfz") {}
    ~Drawing() { std::remove(path.c_str()); }
    void Write(bool with_areas)
    {
        Kve::cad::group root;
        auto geoid = std::make_unique<Kve::cad::group>();
        geoid->texts[fourcc("name")] = "GEOIDPOINTS";
        // Two planes 100 apart show by their heights which mesh was taken.
        geoid->add(Plane(0));
        geoid->add(Plane(100));
        root.add(std::move(geoid));
        if (with_areas) {
            auto zones = std::make_unique<Kve::cad::group>();
            zones->texts[fourcc("name")] = "GEOIDAREA";
            zones->add(Zone(0, 0, 5, 10, false));
            zones->add(Zone(0, 0, 1, 1, true));
            root.add(std::move(zones));
        }
        Kve::cad::write_bfz(path, root);
    }
    std::string path;
};

} // namespace

TEST(BfzLoader, TheFirstMeshOfTheGeoidLayerGivesPlaneHeights)
{
    Drawing d;
    d.Write(true);
    // The operation further down names its loader by the keyword "bfz", so the prototype has to be
    // registered first.
    bfz::bfz_loader().register_prototype();
    bfz::bfz_loader l;
    l.set_file(d.path);
    tin_mesh mesh;
    std::vector<Kve::cg::area> areas;
    ASSERT_TRUE(l.read(mesh, areas));
    EXPECT_EQ(mesh.vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(mesh.vertices[0].z, 0.0) << "the first mesh wins";
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_TRUE(areas[1].empty()) << "an arc drops the whole area";

    const double scale[3] = {1, 1, 1};
    tin_height_operation op(kinds::projected_metre, "bfz", scale, 0.0, d.path);
    const coordinate r = op.apply_forward(coordinate("", kinds::projected_metre, {2, 3, 50}));
    // The forward direction subtracts the surface height: 50 - (0.2 + 0.6) = 49.2.
    EXPECT_NEAR(r.point.z, 50 - (0.1 * 2 + 0.2 * 3), 1e-12);
    // x = 8 is still on the mesh, which reaches to 10, but beyond the first zone, which ends at 5.
    // Only the area can therefore cause the flag.
    const coordinate out = op.apply_forward(coordinate("", kinds::projected_metre, {8, 3, 50}));
    EXPECT_EQ(out.state, state_point | 0x200) << "outside the area layer's zone";

    d.Write(false);
    // The single entry put in beforehand shows whether read touches the list.
    std::vector<Kve::cg::area> kept(1);
    bfz::bfz_loader again;
    again.set_file(d.path);
    EXPECT_TRUE(again.read(mesh, kept));
    EXPECT_EQ(kept.size(), 1u) << "no area layer leaves the areas";

    bfz::bfz_loader missing;
    missing.set_file(d.path + ".none");
    EXPECT_FALSE(missing.read(mesh, kept));
    release_grid_loader_registry();
}

TEST(BfzLoader, EveryStartUpRegistersIt)
{
    // The hook is installed before the start-up that is expected to run it.
    Kve::geo2::bfz::register_bfz_loader_at_startup();
    Kve::geo2::geo2_startup();
    const Kve::geo2::tin_loader* found = Kve::geo2::find_tin_loader("bfz");
    EXPECT_NE(dynamic_cast<const Kve::geo2::bfz::bfz_loader*>(found), nullptr);
    Kve::geo2::geo2_shutdown();
}
