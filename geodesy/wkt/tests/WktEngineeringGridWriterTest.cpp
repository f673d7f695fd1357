/*
 * Checks how wkt_writer turns a local grid into an "engineering" PARAM_MT and derives an
 * eight-digit hexadecimal identifier from that text. The tests start from one shared one-point
 * grid and change its method or points. The identifier is compared with a second computation in a
 * Python script, fed through a temporary file and read back through a pipe.
 */
#include "geodesy/wkt/wkt_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;

namespace
{

// Azimuths are stored in radians, so the 30 degrees set here come back as 30 in the text. No scale
// is set, and the writer then gives 1 for both axes.
local_grid_item one_point_grid()
{
    local_grid_item grid;
    grid.set_method(local_grid_one_point, false);
    grid.set_local_point({100.0, 200.0, 0.0}, false);
    grid.set_global_point({500000.0, 6000000.0, 10.0}, false);
    grid.set_local_azimuth(30.0 * M_PI / 180.0, false);
    grid.set_global_azimuth(0.0, false);
    return grid;
}

/// FNV-1a of the stripped text, computed by Python on its own.
std::string python_grid_id(const std::string& text)
{
    const std::string path =
        ::testing::TempDir() + "grid_" + std::to_string(::getpid()) + ".txt";
    // Binary mode keeps the bytes exactly as the writer made them, since a translated line end
    // would change the hash.
    std::ofstream(path, std::ios::binary) << text;
    // Stripping reduces PARAMETER["x_local",100] to x100. The mask keeps the product within 32
    // bits, as Python integers do not overflow, and %08x pads the result to eight digits.
    const std::string script =
        "import sys\n"
        "t=open(sys.argv[1],'rb').read()\n"
        "for p in [b'PARAMETER',b'PARAM_MT',b'[',b']',b'local',b'global',b'scale',b'rotation',"
        "b'_',b'engineering',b'\"',b',']: t=t.replace(p,b'')\n"
        "h=2166136261\n"
        "for b in t: h=((h^b)*16777619)&0xffffffff\n"
        "print('%08x'%h)\n";
    const std::string script_path = path + ".py";
    std::ofstream(script_path) << script;
    std::string out;
    const std::string command = "/usr/bin/python3 " + script_path + " " + path;
    // The deleter closes the pipe on return. It is not run for a null pointer, so a failed popen
    // just yields an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::array<char, 64> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    std::remove(path.c_str());
    std::remove(script_path.c_str());
    // print ends its output with a line break, which would spoil the comparison with the bare
    // identifier.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

TEST(WktEngineeringGridWriter, OnePointGrid)
{
    const wkt_writer writer;
    EXPECT_EQ(writer.engineering_grid_to_text(one_point_grid()),
              "PARAM_MT[\"engineering\",PARAMETER[\"x_local\",100],PARAMETER[\"y_local\",200],"
              "PARAMETER[\"z_local\",0],PARAMETER[\"x_global\",500000],PARAMETER[\"y_global\",6000000],"
              "PARAMETER[\"z_global\",10],"
              "PARAMETER[\"azimuth_local\",30,UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9102\"]]],"
              "PARAMETER[\"azimuth_global\",0,UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9102\"]]],"
              "PARAMETER[\"x_scale\",1],PARAMETER[\"y_scale\",1]]");
}

TEST(WktEngineeringGridWriter, TwoPointGridAndOtherKinds)
{
    local_grid_item grid = one_point_grid();
    // The copy still holds the azimuths of the one-point grid. The method decides what is written,
    // so they must vanish from the text, and the second points appear without a z value.
    grid.set_method(local_grid_two_points, false);
    grid.set_local_point_to({300.0, 400.0, 0.0}, false);
    grid.set_global_point_to({500200.0, 6000200.0, 0.0}, false);
    const wkt_writer writer;
    const std::string text = writer.engineering_grid_to_text(grid);
    EXPECT_NE(text.find("PARAMETER[\"z_global\",10],PARAMETER[\"x_local_to\",300],"
                        "PARAMETER[\"y_local_to\",400],PARAMETER[\"x_global_to\",500200],"
                        "PARAMETER[\"y_global_to\",6000200]]"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("azimuth"), std::string::npos);

    wkt_object tree;
    EXPECT_FALSE(writer.write_engineering_grid(nullptr, tree));
    // The points are still in place, so the refusal below comes from the method alone.
    grid.set_method(local_grid_p6_right, false);
    EXPECT_FALSE(writer.write_engineering_grid(&grid, tree));
    EXPECT_TRUE(tree.children().empty());
}

TEST(WktEngineeringGridWriter, IdentifierIsFnvOfTheStrippedText)
{
    wkt_writer writer;
    const local_grid_item grid = one_point_grid();
    const std::string id = writer.local_grid_id(grid);
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Without Python at this path just the cross-check is dropped and the remaining checks still
    // run.
    if (std::system("test -x /usr/bin/python3") == 0)
    {
        EXPECT_EQ(id, python_grid_id(writer.engineering_grid_to_text(grid)));
    }
    EXPECT_EQ(writer.local_grid_id(one_point_grid()), id); // equal parameters, equal name

    // The layout characters are hashed too.
    writer.set_indented(true);
    EXPECT_NE(writer.local_grid_id(grid), id);
    // Back to the compact layout, or the next identifier would differ for the layout and not for
    // the moved point.
    writer.set_indented(false);
    local_grid_item moved = grid;
    moved.set_global_point({500001.0, 6000000.0, 10.0}, false);
    EXPECT_NE(writer.local_grid_id(moved), id);
}
