/*
 * Builds triangle models of the plane z = 5 + 0.1 x + 0.2 y, as a Bfz drawing and as an engine
 * project, and checks the heights CGeoidTIN gives for them. Linear interpolation reproduces a
 * plane in any triangulation, so the expected heights do not depend on how the points are
 * connected. One test also reaches the same reader through CGeoidModel.
 */
#include "cad/bfz/CadBfzWriter.h"
#include "cad/engine/CTMProjectFile.h"
#include "cad/model/FourCharCode.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"
#include "geodesy/legacy_geoid/CGeoidTIN.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{

/// A Bfz drawing whose geoid layer holds the plane z = 5 + 0.1 x + 0.2 y.
std::string WriteModel(const std::string& extension)
{
    // The process id keeps parallel test runs apart. The caller has to remove the file.
    const std::string path = "/tmp/kve_geoid_tin_" + std::to_string(getpid()) + extension;
    Kve::cad::group root;
    auto layer = std::make_unique<Kve::cad::group>();
    layer->texts[Kve::cad::fourcc("name")] = "GEOIDPOINTS";
    auto mesh = std::make_unique<Kve::cad::triangle_mesh>();
    mesh->vertices = {{0, 0, 5}, {10, 0, 6}, {0, 10, 7}, {10, 10, 8}};
    mesh->triangles = {{0, 1, 2}, {1, 3, 2}};
    layer->add(std::move(mesh));
    root.add(std::move(layer));
    Kve::cad::write_bfz(path, root);
    return path;
}

} // namespace

TEST(GeoidTin, FormatsFromTheExtension)
{
    struct Case
    {
        const char* name;
        int format;
    };
    // Letter case is ignored and a longer ending such as bfzvom still counts as bfz. A dot in a
    // folder name is no extension, and -1 means no known format.
    for (const Case& c : {Case{"a.bfz", 42}, Case{"A.BFZ", 42}, Case{"x\\m.bfzvom", 42}, Case{"m.pro", 41},
                          Case{"m.tin", 40}, Case{"m.xyz", -1}, Case{"model", -1}, Case{"a.b\\model", -1}, Case{"", -1}})
        EXPECT_EQ(CGeoidTIN::TinFormatFromName(c.name), c.format) << c.name;
}

TEST(GeoidTin, BfzModelsGivePlaneHeights)
{
    const std::string path = WriteModel(".bfz");
    CGeoidTIN tin(path.c_str());
    ASSERT_TRUE(tin.Load(0));
    EXPECT_TRUE(tin.IsOpen());
    EXPECT_EQ(tin.TriangleCount(), 2);
    // Scale 0 acts as 1: the first height is offset 1 plus the full 5 less the point height 2, so
    // 4.
    tin.scale = 0;
    tin.offset = 1;
    EXPECT_NEAR(tin.GetHeight(0, 0, 2), 1 + 5 - 2, 1e-12);
    // x + y is above 10, so this point is in the second triangle; the origin belongs to the first.
    EXPECT_NEAR(tin.GetHeight(7, 7, 0), 1 + 5 + 0.7 + 1.4, 1e-12);
    EXPECT_EQ(tin.GetHeight(20, 5, 0), -999.0);
    tin.Close();
    EXPECT_FALSE(tin.IsOpen());
    EXPECT_EQ(tin.TriangleCount(), 2) << "the count stays after Close";
    EXPECT_FALSE(tin.Load(0)) << "released: the format is gone";

    // Through the geoid model, method 32.
    CGeoidModel model;
    // Method 32 selects the triangle model, and factor 0 again leaves heights unscaled.
    ASSERT_TRUE(model.LoadFile(5, 32, path.c_str(), 0.0, 0.0, -1));
    EXPECT_TRUE(model.IsValid());
    EXPECT_TRUE(model.IsReady());
    EXPECT_NEAR(model.GetHeight(2, 3, 1), 5 + 0.2 + 0.6 - 1, 1e-12);
    model.Close(true);
    std::remove(path.c_str());

    CGeoidTIN missing("/nonexistent/model.bfz");
    EXPECT_FALSE(missing.Load(0));
    CGeoidTIN text("model.tin");
    EXPECT_FALSE(text.Load(0));
    EXPECT_FALSE(text.IsOpen());
}

TEST(GeoidTin, EngineProjectGivesTheTerrainOfTheGeoidLayer)
{
    const std::string path = "/tmp/kve_geoid_tin_" + std::to_string(getpid()) + ".pro";
    auto plane = [](double x, double y) { return 5.0 + 0.1 * x + 0.2 * y; };
    {
        // The inner block ends the project object before the file is read back.
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        const int layer = p.FindOrCreateLayer("GEOIDPOINTS");
        // Only points are stored, so the triangles come from loading. All five lie on the outline,
        // which gives 2 * 5 - 2 - 5 = 3 triangles.
        const double xs[] = {0, 10, 0, 10, 20}, ys[] = {0, 0, 10, 10, 0};
        const double zs[] = {plane(0, 0), plane(10, 0), plane(0, 10), plane(10, 10), plane(20, 0)};
        p.AddPoints(xs, ys, zs, 5, layer);
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }
    CGeoidTIN tin(path.c_str());
    ASSERT_TRUE(tin.Load(0));
    EXPECT_EQ(tin.TriangleCount(), 3);
    for (auto [x, y] : {std::pair{2.5, 7.5}, {9.0, 1.0}, {12.0, 3.0}})
        EXPECT_NEAR(tin.GetHeight(x, y, 1.0), plane(x, y) - 1.0, 1e-9) << x << " " << y;
    EXPECT_EQ(tin.GetHeight(50.0, 50.0, 0.0), -999.0);
    std::filesystem::remove(path);
    // A companion file with this ending may remain beside the project.
    std::filesystem::remove(path + ".plk");
    CGeoidTIN missing(path.c_str());
    EXPECT_FALSE(missing.Load(0));
    // A failed Load must not create the project it was looking for.
    EXPECT_FALSE(std::filesystem::exists(path));
}
