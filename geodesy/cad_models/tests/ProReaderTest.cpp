// PRO projects of the CAD/terrain engine read into CAD trees, and the TIN
// loader that takes a geoid surface from them.
#include "cad/engine/tests/ProjectTestSupport.h"
#include "cad/model/FourCharCode.h"
#include "core/tests/MutationSupport.h"
#include "geodesy/cad_models/pro_loader.h"
#include "geodesy/cad_models/pro_reader.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/shifts/tin_shift_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using Kve::cad::fourcc;
using namespace EngineTest;

namespace
{

// Heights on an exact plane let each mesh vertex be checked from its x and y: at (10,10) the
// height is 13.
double Plane(double x, double y) { return 10.0 + 0.1 * x + 0.2 * y; }

/// A project with a 3 × 3 terrain on GEOIDPOINTS (one point named) and, on
/// LINES, a straight SET, a SET of one arc and a free point.
struct ProFixture
{
    TempDir dir;
    std::string path = dir.File("model.pro");

    // Writes the project to `path`. The terrain layer is linked on reading only with `linkFlag`;
    // otherwise the reader has to link it.
    void Write(bool linkFlag = false)
    {
        CTMProjectFile p(path.c_str(), 1, 0, 1);
        const int geoid = p.FindOrCreateLayer("GEOIDPOINTS");
        // The eight outer points go in together without names. The centre is left out here, as it
        // is added separately with the name MID.
        std::vector<double> xs, ys, zs;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (i != 1 || j != 1) {
                    xs.push_back(10.0 * i);
                    ys.push_back(10.0 * j);
                    zs.push_back(Plane(10.0 * i, 10.0 * j));
                }
        p.AddPoints(xs.data(), ys.data(), zs.data(), static_cast<int>(xs.size()), geoid);
        p.AddPoint(10, 10, Plane(10, 10), "MID", 0.0, false, geoid);
        if (linkFlag)
            p.SetLayerLinkFlag(geoid, true);
        const int lines = p.FindOrCreateLayer("LINES");
        // Three points in a row give two straight segments that share a vertex.
        const double sx[] = {0, 50, 100}, sy[] = {0, 0, 0}, sz[] = {1, 2, 3};
        p.AddSet(sx, sy, sz, 3, "Straight", lines, 3);
        // The ends lie about 70.71 apart, which is 50 times the square root of 2, so radius 50
        // makes a quarter circle.
        const double ax[] = {0, 50}, ay[] = {100, 150}, az[] = {0, 0};
        const int arc = p.AddSet(ax, ay, az, 2, "Bend", lines, 4);
        TMPointData v{};
        // The vertex is read, changed and written back, so its other fields survive. The radius
        // sits on the first vertex of the arc.
        p.GetPolylineVertex(arc, &v, 1);
        v.radius1 = 50.0;
        p.SetPolylineVertex(arc, &v, 1);
        p.RecomputeRadiusPoints(arc);
        p.AddPoint(5, 5, 7, "P1", 2.5, false, lines);
        ASSERT_TRUE(p.Write(nullptr, 1, 0));
    }

    // Uses the identity transform, so expected coordinates are those written by the fixture.
    // Errors do not surface as exceptions; they have to be looked for in the log.
    Kve::cad::group Read(double linkDistance, std::string* log = nullptr,
                         const std::vector<std::string>& names = {})
    {
        Kve::cad::group g;
        Kve::cad::pro::reader r;
        r.link_distance = linkDistance;
        r.read_group(path, g, Kve::geo2::identity(), names);
        if (log)
            *log = r.log_text;
        return g;
    }
};

// Throws when the layer is absent, which fails the calling test at once instead of leaving it with
// a null group.
const Kve::cad::group& Layer(const Kve::cad::group& g, const std::string& name)
{
    for (const auto& child : g.children)
        if (child.texts.value_or(fourcc("name"), "") == name)
            return *child.as_group();
    throw std::runtime_error("no layer " + name);
}

// Picks the children of one type in tree order. The pointers are valid only while the group lives.
template <typename T> std::vector<const T*> Children(const Kve::cad::group& g)
{
    std::vector<const T*> out;
    for (const auto& child : g.children)
        if (const auto* t = dynamic_cast<const T*>(&child))
            out.push_back(t);
    return out;
}

// Collects the id of the object itself and of everything below it. A multiset keeps repeated ids,
// which a plain set would hide.
void CollectIds(const Kve::cad::primitive& p, std::multiset<std::uint32_t>& ids)
{
    ids.insert(p.id);
    if (const auto* g = p.as_group())
        for (const auto& child : g->children)
            CollectIds(child, ids);
}

} // namespace

TEST(ProReader, LayersTerrainPointsAndLines)
{
    ProFixture f;
    f.Write();
    std::string log;
    const Kve::cad::group g = f.Read(100.0, &log);
    ASSERT_EQ(g.children.size(), 4u); // a new project's layers "0" and SURVEYLINES, then the two made
    EXPECT_EQ(g.children[1].integers.value_or(fourcc("idnr"), -1), 1);

    // The terrain: 9 points, 8 counter-clockwise triangles covering the square once.
    const auto& geoid = Layer(g, "GEOIDPOINTS");
    const auto meshes = Children<Kve::cad::triangle_mesh>(geoid);
    ASSERT_EQ(meshes.size(), 1u);
    const auto& mesh = *meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 9u);
    // Four cells of 10 × 10 with two triangles each make 8.
    ASSERT_EQ(mesh.triangles.size(), 8u);
    double area = 0.0;
    for (const auto& t : mesh.triangles) {
        const auto &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
        // Twice the signed area, positive only for a counter-clockwise triangle. Each of the 8
        // contributes 50, which gives the 400 of the 20 × 20 square.
        const double twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_GT(twice, 0.0);
        area += twice / 2;
        EXPECT_NEAR(a.z, Plane(a.x, a.y), 1e-12);
    }
    EXPECT_NEAR(area, 400.0, 1e-9);
    EXPECT_EQ(mesh.texts.value_or(fourcc("name"), ""), "GEOIDPOINTS");
    // Only the named terrain point is exported as a point as well.
    const auto geoidPoints = Children<Kve::cad::point_3d>(geoid);
    // The other eight terrain points have no name, so they appear only as mesh vertices.
    ASSERT_EQ(geoidPoints.size(), 1u);
    EXPECT_EQ(geoidPoints[0]->texts.value_or(fourcc("name"), ""), "MID");

    const auto& lines = Layer(g, "LINES");
    const auto found = Children<Kve::cad::line>(lines);
    ASSERT_EQ(found.size(), 2u);
    // Straight segments: one 3-D polyline without repeated vertices.
    ASSERT_EQ(found[0]->components.size(), 1u);
    const auto* straight = dynamic_cast<const Kve::cad::geom::line_3d*>(&found[0]->components[0]);
    ASSERT_NE(straight, nullptr);
    ASSERT_EQ(straight->vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(straight->vertices[2].x, 100.0);
    EXPECT_DOUBLE_EQ(straight->vertices[2].z, 3.0);
    // One measure per vertex: the channel must not count the shared middle vertex twice.
    EXPECT_EQ(straight->real_channels.at(fourcc("vxmp")).size(), 3u);
    EXPECT_EQ(found[0]->texts.value_or(fourcc("name"), ""), "Straight");
    EXPECT_TRUE(found[0]->colours.contains(fourcc("lcol")));
    // One arc: one arc piece and no polyline piece.
    ASSERT_EQ(found[1]->components.size(), 1u);
    const auto* bend = dynamic_cast<const Kve::cad::geom::arc_3d*>(&found[1]->components[0]);
    ASSERT_NE(bend, nullptr);
    EXPECT_DOUBLE_EQ(bend->end_point.x, 50.0);
    EXPECT_NEAR(bend->radius, 50.0, 1e-9);
    // The free point with its attributes; set members are not points.
    const auto points = Children<Kve::cad::point_3d>(lines);
    // The three vertices of "Straight" and the two of "Bend" must not show up here, only P1.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0]->position.z, 7.0);
    EXPECT_DOUBLE_EQ(points[0]->reals.value_or(fourcc("lpox"), 0.0), 0.0015);
    EXPECT_EQ(points[0]->integers.value_or(fourcc("icid"), 0), 1);

    std::multiset<std::uint32_t> ids;
    CollectIds(g, ids);
    // 0 would mean an object without an id; the root group is included in the check.
    EXPECT_EQ(ids.count(0), 0u);
    // Equal sizes with and without repeats prove that no id occurs twice.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());

    // Layer numbers in the log count from 1, so the layer with index 2 is reported as 3/4.
    for (const char* line : {"Converting PRO file to cad::group ", "Number of layers 4", "Reading layer (3/4)",
                             " name: 'GEOIDPOINTS', color: ", "Linking layer using distance 100.000000 angle",
                             "Read trianglemesh. Triangles: 8", "Conversion finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST(ProReader, WithoutLinkDistanceOnlyLinkedLayersHaveATerrain)
{
    ProFixture f;
    f.Write();
    // The tree is a temporary that dies at the end of the statement, so only the emptiness of the
    // list is used and no pointer is kept.
    EXPECT_TRUE(Children<Kve::cad::triangle_mesh>(Layer(f.Read(0.0), "GEOIDPOINTS")).empty());
    // The layer's own link switch links it on reading.
    f.Write(true);
    EXPECT_EQ(Children<Kve::cad::triangle_mesh>(Layer(f.Read(0.0), "GEOIDPOINTS")).size(), 1u);
}

TEST(ProReader, NamesKeepOnlyTheirLayers)
{
    ProFixture f;
    f.Write();
    // Only the name decides: LINES is the last of the four layers and still becomes child 0.
    const auto g = f.Read(0.0, nullptr, {"LINES"});
    ASSERT_EQ(g.children.size(), 1u);
    EXPECT_EQ(g.children[0].texts.value_or(fourcc("name"), ""), "LINES");
}

TEST(ProReader, LayersOnly)
{
    ProFixture f;
    f.Write();
    Kve::cad::group g;
    Kve::cad::pro::reader r;
    // Dropping layer 0 moves SURVEYLINES to child 0, so indices no longer equal layer numbers.
    r.layer_filter = [](int layer) { return layer != 0; };
    r.read_layers(f.path, g);
    ASSERT_EQ(g.children.size(), 3u);
    EXPECT_EQ(g.children[0].texts.value_or(fourcc("name"), ""), "SURVEYLINES");
    // Child 1 is GEOIDPOINTS, which has points in the project but must stay empty in this mode.
    EXPECT_TRUE(g.children[1].as_group()->children.empty());
    EXPECT_NE(g.children[1].id, 0u);
}

TEST(ProReader, UnreadableProjectsAreLoggedWithTheirName)
{
    ProFixture f;
    MessageCatcher quiet;
    std::string log;
    // Nothing has been written yet, so the file does not exist.
    EXPECT_TRUE(f.Read(100.0, &log).children.empty());
    // The path appears twice: once from the reader's report and once from the exception's own
    // text.
    EXPECT_NE(log.find("Error reading file " + f.path + " error " + f.path + " cannot be read"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(f.path)); // a missing project is never made
    // Now the file exists and passes the first check, so the refusal has to come from opening it
    // as a project.
    WriteBytes(f.path, "not a project at all");
    EXPECT_TRUE(f.Read(100.0, &log).children.empty());
    EXPECT_NE(log.find(f.path + " cannot be read"), std::string::npos) << log;
}

TEST(ProReader, DamagedProjectsNeverCrashAndNameTheFile)
{
    ProFixture f;
    f.Write();
    const std::string good = ReadBytes(f.path);
    MessageCatcher quiet;
    KveTest::Mutator mutate(33);
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        // The first 12 rounds cut the file to i/12 of its length, from empty at 0 to eleven
        // twelfths at 11; the other 48 change bytes of the intact copy.
        std::string bytes = i < 12 ? good.substr(0, good.size() * static_cast<std::size_t>(i) / 12)
                                   : mutate.Mutate(good);
        WriteBytes(f.path, bytes);
        // Removed each round so that a side file from an earlier one cannot influence the result.
        std::filesystem::remove(f.path + ".plk");
        std::string log;
        const auto g = f.Read(100.0, &log);
        // Damage need not lead to an error. When one is logged, though, the path has to be in it.
        if (log.find("Error reading file") != std::string::npos) {
            ++refused;
            EXPECT_NE(log.find(f.path), std::string::npos) << "iteration " << i;
        }
        // A cut near the end may lose only free pages; any deeper cut is refused.
        if (i < 8)
        {
            EXPECT_NE(log.find("Error reading file " + f.path), std::string::npos) << "cut at " << i;
        }
    }
    // The cuts below 8 account for 8 refusals, so at least 4 more must come from the later rounds.
    EXPECT_GE(refused, 12);
}

TEST(ProLoader, GivesTheGeoidLayerTerrain)
{
    ProFixture f;
    f.Write();
    Kve::geo2::pro::pro_loader loader;
    loader.set_file(f.path);
    Kve::geo2::tin_mesh mesh;
    // One entry is put in beforehand to show that read leaves the list alone.
    std::vector<Kve::cg::area> areas(1);
    ASSERT_TRUE(loader.read(mesh, areas));
    EXPECT_EQ(mesh.vertices.size(), 9u);
    // The project was written without the link flag, so the full count shows that the loader
    // linked the layer itself.
    EXPECT_EQ(mesh.triangles.size(), 8u);
    EXPECT_EQ(areas.size(), 1u); // a project has no areas: the list is left as it was
    // An unreadable project still answers true, with an empty mesh.
    MessageCatcher quiet;
    Kve::geo2::pro::pro_loader missing;
    missing.set_file(f.dir.File("missing.pro"));
    // The mesh still holds the 8 triangles of the first read, so this also shows that read clears
    // old content.
    EXPECT_TRUE(missing.read(mesh, areas));
    EXPECT_TRUE(mesh.triangles.empty());
}

TEST(ProLoader, ShiftItemOfAProjectMakesItsTinOperation)
{
    const Kve::geo2::shift_bfz bfz;
    const Kve::geo2::shift_pro pro;
    EXPECT_EQ(bfz.file_format, 20);
    EXPECT_EQ(pro.file_format, 19);
    EXPECT_EQ(bfz.interpolation, 2);
    EXPECT_EQ(pro.interpolation, 2);
    EXPECT_EQ(bfz.format_keyword(), "bfz");
    EXPECT_EQ(pro.format_keyword(), "pro");

    ProFixture f;
    f.Write();
    // The shift item finds its loader by keyword, so the prototype must be registered before
    // create_operation.
    Kve::geo2::pro::pro_loader().register_prototype();
    Kve::geo2::shift_pro item;
    item.tin_file = f.path;
    std::unique_ptr<Kve::geo2::operation> made(item.create_operation());
    const auto* tin = dynamic_cast<const Kve::geo2::tin_height_operation*>(made.get());
    ASSERT_NE(tin, nullptr);
    EXPECT_EQ(tin->tin.mesh.triangles.size(), 8u);
}

TEST(ProReader, LinkSettingsAndTheLogFile)
{
    ProFixture f;
    f.Write();
    {
        // The inner scope closes the project before the reader opens the same file.
        CTMProjectFile p(f.path.c_str(), 1, 0, 1);
        // Starting values that differ from those set next, so a call that changed nothing would be
        // noticed.
        p.SetLinkSettings(0.5, 20.0, true);
        ASSERT_EQ(Kve::cad::pro::apply_link_settings(p, 500.0, 90.0), 0);
        double angle = 0, distance = 0;
        p.GetLinkSettings(&angle, &distance);
        EXPECT_NEAR(angle, M_PI / 2, 1e-12); // the engine keeps radians
        EXPECT_EQ(distance, 500.0);
        // Neither 0 nor -1 is above 0, so both settings must keep their values and the call still
        // succeeds.
        ASSERT_EQ(Kve::cad::pro::apply_link_settings(p, 0.0, -1.0), 0);
        p.GetLinkSettings(&angle, &distance);
        EXPECT_NEAR(angle, M_PI / 2, 1e-12);
        EXPECT_EQ(distance, 500.0);
    }
    Kve::cad::group g;
    Kve::cad::pro::reader r;
    r.log_to_file = true;
    r.read_group(f.path, g, Kve::geo2::identity(), {});
    // The reader keeps its log file open after read_group, so it is closed before the contents are
    // read back.
    r.log_file.close();
    const std::string written = ReadBytes(f.dir.File("model.log"));
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // file.
    EXPECT_EQ(written.rfind("Converting PRO file to cad::group ", 0), 0u);
    EXPECT_NE(written.find("CTMProjectFile ctor\n"), std::string::npos); // only in the file
    EXPECT_EQ(r.log_text.find("CTMProjectFile ctor"), std::string::npos);
    EXPECT_NE(written.find("Conversion finished"), std::string::npos);
}
