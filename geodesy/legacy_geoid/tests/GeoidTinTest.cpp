#include "cad/bfz/CadBfzWriter.h"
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
    tin.scale = 0;
    tin.offset = 1;
    EXPECT_NEAR(tin.GetHeight(0, 0, 2), 1 + 5 - 2, 1e-12);
    EXPECT_NEAR(tin.GetHeight(7, 7, 0), 1 + 5 + 0.7 + 1.4, 1e-12);
    EXPECT_EQ(tin.GetHeight(20, 5, 0), -999.0);
    tin.Close();
    EXPECT_FALSE(tin.IsOpen());
    EXPECT_EQ(tin.TriangleCount(), 2) << "the count stays after Close";
    EXPECT_FALSE(tin.Load(0)) << "released: the format is gone";

    // Through the geoid model, method 32.
    CGeoidModel model;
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
