#include "geodesy/legacy_geoid/CGeoidModel.h"

#include "GeoidTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/// Builds a user geoid library into the folder's Geoid sub-folder.
bool BuildLibrary(const GeoidTestFolder& folder)
{
    folder.Write("lib.c",
                 "double geoid_height(double lat, double lon, double z)\n"
                 "{ return lon > 15.0 ? -999.0 : lat + lon + z; }\n"
                 "void geoid_extents(double* a, double* b, double* c, double* d, double* e, double* f)\n"
                 "{ *a = 0; *b = 10; *c = 1; *d = 0; *e = 20; *f = 1; }\n");
    const std::string cmd = "cc -shared -fPIC -o '" + (folder.path / "Geoid/libgeoid.so").string() +
                            "' '" + (folder.path / "lib.c").string() + "' 2>&1";
    GeoidTestFolder::Run(cmd);
    return std::filesystem::exists(folder.path / "Geoid/libgeoid.so");
}
} // namespace

TEST(GeoidLibrary, HeightsExtentsAndSurferFile)
{
    GeoidTestFolder folder;
    ASSERT_TRUE(BuildLibrary(folder));
    folder.WriteModelList(
        "<GeoidModel id=\"8\" status=\"enabled\"><CalcOption>dll</CalcOption>"
        "<CalcFunction>geoid_height</CalcFunction><MinMaxFunction>geoid_extents</MinMaxFunction>"
        "<GeoidFile>libgeoid.so</GeoidFile><FileOption>geodll</FileOption>"
        "<GeoidData>libgeoid.so</GeoidData><DataOption>geodll</DataOption>"
        "<Factor>2</Factor><Offset>1</Offset></GeoidModel>",
        "");
    const CGeoidInfo info(8);
    EXPECT_EQ(info.Rows, 11);
    EXPECT_EQ(info.Cols, 21);
    EXPECT_EQ(info.StorageOrder, -1);

    CGeoidModel m(8, 0, -1, nullptr, 0.0, 0.0, false);
    ASSERT_TRUE(m.ImportData(-1, -1, nullptr, 0, 0, nullptr));
    ASSERT_TRUE(m.IsReady());
    EXPECT_DOUBLE_EQ(m.GetHeight(5, 6, 0.5), 1 + 2 * 11 - 0.5);
    EXPECT_EQ(m.GetHeight(5, 16, 0), -999.0); // the library's no-value stays unscaled
    EXPECT_EQ(m.GetHeight(5, 25, 0), -999.0); // outside the library's extents
    EXPECT_EQ(m.Library()->nodes1, 11);

    EXPECT_EQ(m.WriteFile((folder.path / "dll.grd").c_str(), nullptr, 19, nullptr),
              56 + 4 * 11 * 21);
    const std::string surfer = folder.Read("dll.grd");
    ASSERT_EQ(surfer.size(), std::size_t(56 + 4 * 11 * 21));
    EXPECT_EQ(surfer.substr(0, 4), "DSBB");
    float v;
    std::memcpy(&v, surfer.data() + 56 + 4 * (5 * 21 + 6), 4); // row lat 5, column lon 6
    EXPECT_FLOAT_EQ(v, 23.0f);

    m.Close(false);
    EXPECT_FALSE(m.IsReady());
    EXPECT_EQ(m.GetHeight(5, 6, 0), -999.0);
}
