/*
 * Tests loading, searching, editing and saving a CAD document against real files in a directory of
 * their own. Several tests write the same small sample tree, load it and reach its objects by
 * child position, so the order in that tree is part of their expectations. Others build trees for
 * annotations, areas, clouds and WGS84 layers, or call the mesh height search directly, once
 * against the output of a Python script. Three tests compare or check files after a refused save,
 * to show that nothing was overwritten.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "cad/bfz/CadBfzWriter.h"
#include "cad/draw2d/CBfzFile.h"
#include "cad/draw2d/tests/Wgs84UtmTransform.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/Palettes.h"

using namespace Kve::cad;
namespace fs = std::filesystem;

namespace
{
// Gives each test a temporary directory, created before it and removed with all its contents
// afterwards. The process id and the test name in the path keep parallel runs apart.
class CBfzFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kve_cbfzfile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    static std::string bytes_of(const std::string& path)
    {
        // Binary mode, so that comparisons before and after a save see the exact bytes with no
        // newline translation.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path dir;
};

// One triangle on the plane z = dz + y, so an expected height can be read off: at (2, 2) it is dz
// + 2.
std::unique_ptr<triangle_mesh> mesh3(double dz)
{
    auto m = std::make_unique<triangle_mesh>();
    m->vertices = {{0, 0, dz}, {10, 0, dz}, {0, 10, dz + 10}};
    m->triangles = {{0, 1, 2}};
    return m;
}

/// A design layer of two meshes, a survey layer with a point, a two-vertex
/// line and an arc-only line, and a text label.
group sample_tree()
{
    // The tests rely on this order: layer 0 holds the meshes at 0 and 1; layer 1 holds the point
    // at 0, the line at 1, the arc-only line at 2 and the label at 3. Adding or moving an object
    // changes ids, counts and listings expected below.
    group root;
    auto design = std::make_unique<group>();
    design->texts[fourcc("name")] = "Design";
    design->add(mesh3(0));
    design->add(mesh3(100));
    root.add(std::move(design));
    auto survey = std::make_unique<group>();
    survey->texts[fourcc("name")] = "SURVEYLINES";
    auto& p = survey->add_point({1, 2, 3});
    p.texts[fourcc("name")] = "P1";
    auto l = std::make_unique<line>();
    l->texts[fourcc("name")] = "L1";
    l->add_line().vertices = {{0, 0}, {5, 5}};
    survey->add(std::move(l));
    auto arcOnly = std::make_unique<line>();
    arcOnly->texts[fourcc("name")] = "Arc";
    arcOnly->add(std::make_unique<geom::arc>(0.0, 1.0, Kve::vertex<double>{0, 0}, 5.0, false));
    survey->add(std::move(arcOnly));
    survey->add(std::make_unique<text_label>());
    root.add(std::move(survey));
    return root;
}

// Looks the id up by current position, so after a removal the same indexes may name another
// object. The layer index must refer to a group; at() throws when either index is out of range.
int id_of(const CBfzFile& f, std::size_t layer, std::size_t child)
{
    return static_cast<int>(f.Root().children.at(layer).as_group()->children.at(child).id);
}
} // namespace

TEST_F(CBfzFileTest, NewDocumentMissingFileAndRoundTrip)
{
    CBfzFile fresh;
    // A new document is not empty: it starts with one SURVEYLINES layer, coloured yellow.
    ASSERT_EQ(fresh.Root().children.size(), 1u);
    EXPECT_NE(fresh.FindLayer("SURVEYLINES", true), nullptr);
    EXPECT_EQ(fresh.FindLayer("SURVEYLINES", true)->colours.value_or(fourcc("lcol"), {}),
              (Kve::color{1, 1, 0, 1}));

    CBfzFile missing;
    // A file that does not exist counts as loaded and leaves an empty root, without the layer a
    // new document has.
    EXPECT_TRUE(missing.Load(file("absent.bfz")));
    EXPECT_TRUE(missing.Root().children.empty());

    write_bfz(file("sample.bfz"), sample_tree());
    CBfzFile doc(file("sample.bfz"));
    ASSERT_TRUE(doc.IsLoaded());
    EXPECT_FALSE(doc.IsModifiedOnDisk());
    const int design = static_cast<int>(doc.Root().children[0].id);
    const int added = doc.AddPoint("Q \xE6", design, 4, 5, 6, {1, 0, 0, 1}, 25, 0, 1, 2, "info", "http://x", "buoy");
    // The design layer already holds two meshes, so the new point is its third child.
    EXPECT_EQ(added, id_of(doc, 0, 2));
    ASSERT_TRUE(doc.SaveAs(file("copy.bfz")));
    CBfzFile back(file("copy.bfz"));
    bfz_point_info p;
    // Uses the layer id from the first document, so ids must survive saving and loading. The name
    // is given as a single byte E6 and in lower case, yet it matches, because the flag false
    // ignores case.
    ASSERT_TRUE(back.FindPoint(design, "q \xE6", false, p));
    // The same letter is kept as UTF-8: byte E6 has become C3 A6.
    EXPECT_EQ(p.name, "Q \xC3\xA6");
    EXPECT_EQ(p.radius1, 25);
    EXPECT_EQ(p.hyperlink, "http://x");
    EXPECT_EQ(back.FindById(p.id)->integers.value_or(fourcc("icid"), 0), 5);
}

TEST_F(CBfzFileTest, LayersAndDescriptions)
{
    write_bfz(file("sample.bfz"), sample_tree());
    CBfzFile doc(file("sample.bfz"));
    // With true the case must match; with false the same name finds the layer.
    EXPECT_EQ(doc.FindLayer("surveylines", true), nullptr);
    ASSERT_NE(doc.FindLayer("surveylines", false), nullptr);
    EXPECT_EQ(doc.CountLayers(), 2);

    bfz_object_info info;
    ASSERT_TRUE(doc.Describe(id_of(doc, 1, 1), info));
    EXPECT_EQ(info.kind, 1);
    // The count is the number of vertices in the line.
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(info.layer_id, static_cast<int>(doc.Root().children[1].id));
    bfz_object_info arc;
    // A line made only of an arc cannot be described, and its kind reads -1.
    EXPECT_FALSE(doc.Describe(id_of(doc, 1, 2), arc));
    EXPECT_EQ(arc.kind, -1);
    bfz_object_info label;
    EXPECT_FALSE(doc.Describe(id_of(doc, 1, 3), label));
    bfz_object_info layer;
    ASSERT_TRUE(doc.Describe(static_cast<int>(doc.Root().children[0].id), layer));
    EXPECT_EQ(layer.kind, 4);
    EXPECT_TRUE(layer.has_mesh);
    bfz_object_info mesh;
    ASSERT_TRUE(doc.Describe(id_of(doc, 0, 0), mesh));
    // The mesh was given no name, so the description supplies this one.
    EXPECT_EQ(mesh.name, "triangle mesh");

    std::vector<bfz_object_info> listed;
    // Kind 7 matches nothing here. Kind 1 gives one line though the tree holds two, as the
    // arc-only line is left out; kind 3 gives the two meshes and kind 0 the named point.
    EXPECT_EQ(doc.ListObjects(7, listed), 0);
    EXPECT_EQ(doc.ListObjects(1, listed), 1);
    EXPECT_EQ(doc.ListObjects(3, listed), 2);
    EXPECT_EQ(doc.ListObjects(0, listed), 1);
    const int survey = static_cast<int>(doc.Root().children[1].id);
    doc.AddPoint("", survey, 0, 0, 0, {}, 0, 0, 0, 0, "", "", "");
    EXPECT_EQ(doc.ListObjects(0, listed), 1); // unnamed points are left out
}

TEST_F(CBfzFileTest, GetOrCreateLayerOverAPointThrowsANewNameAppends)
{
    CBfzFile doc;
    const int layers = static_cast<int>(doc.Root().children.size());
    const int id = doc.GetOrCreateLayer("Wrecks", {0, 0, 1, 1});
    EXPECT_EQ(static_cast<int>(doc.Root().children.size()), layers + 1);
    EXPECT_EQ(static_cast<int>(doc.Root().children.back().id), id);
    // The name alone decides: asking again with another colour returns the existing layer.
    EXPECT_EQ(doc.GetOrCreateLayer("Wrecks", {1, 0, 0, 1}), id);
    const int root = static_cast<int>(doc.Root().id);
    // The root's id is accepted as the parent, which puts a point beside the layers under a name
    // that the layer lookup will then find.
    ASSERT_GE(doc.AddPoint("Top", root, 0, 0, 0, {}, 0, 0, 0, 0, "", "", ""), 0);
    try {
        doc.GetOrCreateLayer("Top", {});
        // Reached only when nothing was thrown; without it the test would pass silently.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "found cad primitive is not of the expected type");
    }
}

TEST_F(CBfzFileTest, AnnotationInfoText)
{
    group root;
    root.custom["FileType"] = "Annotation";
    auto layer = std::make_unique<group>();
    layer->texts[fourcc("name")] = "Notes";
    auto& p = layer->add_point({0, 0, 0});
    // The info text is JSON; the description below turns it into readable text.
    p.texts[fourcc("info")] =
        R"({"Annotations": [{"ID": 1, "Name": "A", "Description": "first"}, {"ID": 2, "Name": "B", "Description": "second"}]})";
    root.add(std::move(layer));
    write_bfz(file("notes.bfzanno"), root);
    CBfzFile doc(file("notes.bfzanno"));
    ASSERT_EQ(doc.GetFileType(), "Annotation");
    bfz_object_info info;
    ASSERT_TRUE(doc.Describe(id_of(doc, 0, 0), info));
    // Each entry becomes name, colon, description, joined by a bar in the order of the array; the
    // ID is left out.
    EXPECT_EQ(info.info, "A: first | B: second");
}

TEST_F(CBfzFileTest, PointsLinesAndAreas)
{
    write_bfz(file("sample.bfz"), sample_tree());
    CBfzFile doc(file("sample.bfz"));
    const int survey = static_cast<int>(doc.Root().children[1].id);
    // The id belongs to a line, not a layer, so nothing is added and the result is -1.
    EXPECT_EQ(doc.AddPoint("X", id_of(doc, 1, 1), 0, 0, 0, {}, 0, 0, 0, 0, "", "", ""), -1);
    EXPECT_FALSE(doc.AddPoints(survey, {}));
    EXPECT_FALSE(doc.RemovePointById(survey, 999999));

    const double x[] = {0, 10}, y[] = {0, 0}, z[] = {0, 0};
    // A polyline needs two points; a count of 1 is refused although the arrays hold two.
    EXPECT_EQ(doc.AddPolyline(survey, x, y, z, 1, "one", {}), -1);
    const int lineId = doc.AddPolyline(survey, x, y, z, 2, "two", {0.9f, 0.1f, 0.1f, 1});
    ASSERT_GT(lineId, 0);
    bfz_object_info info;
    ASSERT_TRUE(doc.Describe(lineId, info));
    EXPECT_EQ(info.kind, 1);
    // The colour comes back as the nearest EGA palette entry, not as the one passed in.
    EXPECT_EQ(info.colour, Kve::ega_color(Kve::nearest_ega_index({0.9f, 0.1f, 0.1f, 1})));
    CSurveyLine back;
    ASSERT_TRUE(doc.GetSurveyLine(lineId, back));
    EXPECT_EQ(back.GetKind(), CSurveyLine::KindSingle);
    EXPECT_EQ(back.LineName(), "two");

    // A line from a Bfz file with colour value 0 into a group with a colour.
    CSurveyLine fromBfz;
    fromBfz.Init("lines.bfz", "z", CSurveyLine::KindSingle, 1, 0);
    fromBfz.AddPoint(0, 0, 0, 0, 0);
    fromBfz.AddPoint(1, 1, 0, 0, 0);
    // The layer gets a colour of its own so that a line wrongly copying it would show up in the
    // check below.
    doc.FindLayer("SURVEYLINES", true)->colours[fourcc("lcol")] = {0, 1, 0, 1};
    const int plain = doc.AddSurveyLine(survey, fromBfz);
    EXPECT_FALSE(doc.FindById(plain)->colours.contains(fourcc("lcol")));

    bfz_point_info p;
    ASSERT_TRUE(doc.FindPoint(survey, "P1", true, p));
    // An edit goes through the info struct: FindPoint fills it, the test changes it and
    // UpdatePoint writes it back by id.
    p.z = 42;
    p.visible = false;
    ASSERT_TRUE(doc.UpdatePoint(p.id, p));
    // The point is hidden by now, yet it can still be converted, and below still be removed by
    // name.
    CSurveyLine asLine;
    ASSERT_TRUE(doc.GetPointAsSurveyLine(p.id, asLine));
    EXPECT_EQ(asLine.GetKind(), CSurveyLine::KindPoint);
    EXPECT_TRUE(doc.RemovePoint(survey, "p1", false));
    EXPECT_FALSE(doc.FindPoint(survey, "P1", true, p));
    EXPECT_TRUE(doc.RemoveLine(survey, lineId));
    // The line is already gone, so a second removal reports false.
    EXPECT_FALSE(doc.RemoveLine(survey, lineId));
}

TEST_F(CBfzFileTest, MeshesMergeAndHeights)
{
    write_bfz(file("sample.bfz"), sample_tree());
    CBfzFile doc(file("sample.bfz"));
    const int design = static_cast<int>(doc.Root().children[0].id);
    triangle_mesh merged;
    ASSERT_TRUE(doc.GetTriangleMesh(design, merged, false));
    ASSERT_EQ(merged.vertices.size(), 6u);
    ASSERT_EQ(merged.triangles.size(), 2u);
    // Merging appends the second mesh's vertices after the first three, so its triangle 0, 1, 2 is
    // shifted by 3.
    EXPECT_EQ(merged.triangles[1], (triangle_mesh::triangle{3, 4, 5}));
    // The merged mesh is a new object and carries neither source's id.
    EXPECT_EQ(merged.id, 0u);
    std::vector<int> ids;
    EXPECT_TRUE(doc.MeshesInLayer(design, ids));
    EXPECT_EQ(ids.size(), 2u);
    int first = 0;
    EXPECT_TRUE(doc.FirstMeshInLayer(design, first));
    EXPECT_EQ(first, id_of(doc, 0, 0));

    double z = 0;
    ASSERT_TRUE(doc.HeightAt(design, 0, 10, z));
    EXPECT_DOUBLE_EQ(z, 10); // at a vertex: its height
    // Both meshes cover (2, 2), at heights 2 and 102.
    ASSERT_TRUE(doc.HeightAt(design, 2, 2, z));
    EXPECT_NEAR(z, 2, 1e-12); // the first mesh decides
    EXPECT_FALSE(doc.HeightAt(design, 10.5, 10.5, z)); // inside the widened box, in no triangle
    EXPECT_FALSE(doc.HeightAt(design, 50, 50, z));
    const int survey = static_cast<int>(doc.Root().children[1].id);
    // This layer has points and lines but no mesh, so there is no height to give.
    EXPECT_FALSE(doc.HeightAt(survey, 1, 1, z));
    int cloud = 0;
    EXPECT_FALSE(doc.FirstMeshInLayer(survey, cloud));
}

TEST_F(CBfzFileTest, VerticalTrianglesArePassedOver)
{
    triangle_mesh m;
    // A wall along x = 0 standing on edge, then a floor beside it.
    m.vertices = {{0, 0, 0}, {0, 10, 0}, {0, 0, 10}, {0, 0, 5}, {10, 0, 5}, {0, 10, 5}};
    // Seen from above, the wall shrinks to a line of zero area and has no single height at a
    // position. The query (0, 5) lies on that line and also on the floor's edge, so only the floor
    // can answer, with 5.
    m.triangles = {{0, 1, 2}, {3, 4, 5}};
    double z = 0;
    ASSERT_TRUE(CBfzFile::height_in_mesh(m, 0.0, 5.0, z));
    EXPECT_DOUBLE_EQ(z, 5);
    m.triangles = {{0, 1, 2}};
    EXPECT_FALSE(CBfzFile::height_in_mesh(m, 0.0, 5.0, z));
    // Even when the wall is the only triangle, no infinity or NaN from its zero area may reach the
    // output.
    EXPECT_TRUE(std::isfinite(z));
}

TEST_F(CBfzFileTest, HeightsMatchScipyLinearInterpolation)
{
    // The script prints one record per line: v with x, y and height for a vertex, t with three
    // vertex indexes for a triangle, q with x, y and the expected height for a query.
    const std::string command = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/height_oracle.py";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    triangle_mesh m;
    std::vector<std::array<double, 3>> queries;
    char kind = 0;
    // A record must fit in 255 characters; fgets would split a longer one and its tail would be
    // read as a new record.
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        in >> kind;
        if (kind == 'v') {
            double x, y, h;
            in >> x >> y >> h;
            m.vertices.emplace_back(x, y, h);
        } else if (kind == 't') {
            std::uint32_t a, b, c;
            in >> a >> b >> c;
            m.triangles.push_back({a, b, c});
        } else if (kind == 'q') {
            double x, y, h;
            in >> x >> y >> h;
            queries.push_back({x, y, h});
        }
    }
    // popen succeeds once the shell starts, so a missing interpreter or a failing script shows
    // only in this exit status.
    ASSERT_EQ(::pclose(pipe), 0);
    // Guards against short output, with which the loops below would check little or nothing.
    ASSERT_GT(queries.size(), 200u);
    // Positions within 0.05 of an edge may be answered by the neighbour's
    // plane; everywhere else the heights agree exactly.
    std::size_t exact = 0;
    for (const auto& q : queries) {
        double z = 0;
        ASSERT_TRUE(CBfzFile::height_in_mesh(m, q[0], q[1], z));
        EXPECT_NEAR(z, q[2], 0.05);
        exact += std::fabs(z - q[2]) < 1e-8 ? 1 : 0;
    }
    // Integer arithmetic: for 201 queries the bound is 180, so at least 181 must agree to 1e-8.
    EXPECT_GT(exact, queries.size() * 9 / 10);
    // Triangles that share a vertex agree on its height, so here the tight tolerance holds
    // whichever of them answers.
    for (const auto& v : m.vertices) {
        double z = 0;
        ASSERT_TRUE(CBfzFile::height_in_mesh(m, v.x, v.y, z));
        EXPECT_NEAR(z, v.z, 1e-8);
    }
}

TEST_F(CBfzFileTest, FailedLoadNeverLeadsToOverwritingTheFile)
{
    write_bfz(file("sample.bfz"), sample_tree());
    const std::string good = bytes_of(file("sample.bfz"));
    {
        std::ofstream cut(file("cut.bfz"), std::ios::binary);
        // Dropping the last 20 bytes makes the stream end too early. The enclosing block closes
        // the file, so the bytes are on disk before they are read back.
        cut << good.substr(0, good.size() - 20);
    }
    const std::string before = bytes_of(file("cut.bfz"));
    CBfzFile doc;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.Load(file("cut.bfz")));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("There's something fishy with your BFZ: file stream ends unexpectedly"), std::string::npos);
    testing::internal::CaptureStderr();
    // After a failed load the document does not hold what the file holds, so saving to the same
    // path is refused. Saving under another name is still allowed, as checked at the end.
    EXPECT_FALSE(doc.Save());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bytes_of(file("cut.bfz")), before);
    EXPECT_TRUE(doc.SaveAs(file("rescued.bfz")));
}

TEST_F(CBfzFileTest, TaggedFileWithoutCadStreamIsNotOverwritten)
{
    {
        std::ofstream tagged(file("other.bfz"), std::ios::binary);
        tagged << "%% ZIZ 2.1 Binary\r\nnothing of ours\r\n";
    }
    const std::string before = bytes_of(file("other.bfz"));
    CBfzFile doc;
    testing::internal::CaptureStderr();
    // The result of the load is left open; what counts is that the save is refused and the bytes
    // stay the same.
    const bool loaded = doc.Load(file("other.bfz"));
    const bool saved = doc.Save();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes_of(file("other.bfz")), before);
    (void)loaded;
}

TEST_F(CBfzFileTest, DocumentReprojectedAtLoadIsNotSaved)
{
    group root;
    auto wgs = std::make_unique<group>();
    wgs->texts[fourcc("name")] = "Positions";
    // This text marks the layer for reprojection when a transform is passed to Load.
    wgs->texts[fourcc("wkte")] = "WGS84";
    wgs->add_point({3.5, 52.0, 4.0});
    root.add(std::move(wgs));
    write_bfz(file("wgs.bfz"), root);
    const std::string before = bytes_of(file("wgs.bfz"));
    const Kve::geo2::coordinate_transform toUtm = draw2d_tests::wgs84_to_utm31n();
    const Kve::geo2::vertex3d expected = toUtm.transform_point_source({3.5, 52.0, 4.0});
    // Zone 31 has its central meridian at 3 degrees east with easting 500000, so longitude 3.5
    // must land beyond it. This makes sure the comparison below is not between two unmapped
    // points.
    ASSERT_GT(expected.x, 500000.0);
    CBfzFile doc;
    ASSERT_TRUE(doc.Load(file("wgs.bfz"), &toUtm));
    const Kve::vertex3d<double> loaded = doc.Root().children[0].as_group()->children[0].as_point_3d()->position;
    EXPECT_EQ(loaded.x, expected.x);
    EXPECT_EQ(loaded.y, expected.y);
    testing::internal::CaptureStderr();
    // The coordinates in memory are no longer those of the file, so here, unlike after a failed
    // load, another path is refused as well.
    EXPECT_FALSE(doc.Save());
    EXPECT_FALSE(doc.SaveAs(file("elsewhere.bfz")));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bytes_of(file("wgs.bfz")), before);
    EXPECT_FALSE(fs::exists(file("elsewhere.bfz")));
    // Loading again without a transform brings back the original degrees and makes the document
    // savable again.
    ASSERT_TRUE(doc.Load(file("wgs.bfz")));
    EXPECT_EQ(doc.Root().children[0].as_group()->children[0].as_point_3d()->position.x, 3.5);
    EXPECT_TRUE(doc.Save());
}

TEST_F(CBfzFileTest, AreasPointCloudsAndTheFileOnDisk)
{
    group root;
    auto layer = std::make_unique<group>();
    layer->texts[fourcc("name")] = "Zones";
    auto zone = std::make_unique<area>();
    zone->edges.emplace_back();
    auto ring = std::make_unique<geom::line>();
    ring->vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // release() ends the unique_ptr's ownership, leaving the pointer to the geometry list.
    zone->edges.back().geometry.push_back(ring.release());
    layer->add(std::move(zone));
    auto cloud = std::make_unique<point_cloud>();
    cloud->points = {{1, 1, -2}, {2, 2, -3}};
    layer->add(std::move(cloud));
    root.add(std::move(layer));
    write_bfz(file("zones.bfz"), root);

    CBfzFile doc(file("zones.bfz"));
    const int zones = static_cast<int>(doc.Root().children[0].id);
    std::vector<CSurveyLine> edges;
    bfz_object_info info;
    ASSERT_TRUE(doc.GetArea(id_of(doc, 0, 0), edges, &info));
    EXPECT_EQ(info.kind, 5);
    ASSERT_EQ(edges.size(), 1u);
    // The edge carries the id of its area as line number, so it can be traced back to the area.
    EXPECT_EQ(edges[0].LineNumber(), id_of(doc, 0, 0));
    int cloudId = 0;
    ASSERT_TRUE(doc.FirstPointCloudInLayer(zones, cloudId)); // no mesh needed
    EXPECT_EQ(doc.PointCloudSize(cloudId), 2);
    std::vector<Kve::vertex3d<double>> points;
    ASSERT_TRUE(doc.GetPointCloud(cloudId, points));
    EXPECT_EQ(points[1].z, -3);
    // A layer's id is not a cloud's id: the size is 0, and the layer is not searched for clouds.
    EXPECT_EQ(doc.PointCloudSize(zones), 0);
    int meshId = 0;
    EXPECT_FALSE(doc.FirstMeshInLayer(zones, meshId));
    EXPECT_TRUE(doc.RemoveArea(zones, id_of(doc, 0, 0)));
    // The cloud has moved up to position 0, so this passes the cloud's id, which is refused
    // because it is not an area.
    EXPECT_FALSE(doc.GetArea(id_of(doc, 0, 0), edges));

    EXPECT_FALSE(doc.IsModifiedOnDisk());
    // Only the time stamp moves, not the contents; that is enough for the file to count as
    // modified on disk.
    fs::last_write_time(file("zones.bfz"), fs::last_write_time(file("zones.bfz")) + std::chrono::seconds(5));
    EXPECT_TRUE(doc.IsModifiedOnDisk());
    // The newer time on disk does not block the save, and saving brings the document back in step
    // with the file.
    EXPECT_TRUE(doc.Save());
    EXPECT_FALSE(doc.IsModifiedOnDisk());
    // Clearing empties the layer but keeps it, which is why it can still be removed by id
    // afterwards, though only once.
    EXPECT_TRUE(doc.ClearLayer("zones", false));
    EXPECT_TRUE(doc.RemoveLayer(zones));
    EXPECT_FALSE(doc.RemoveLayer(zones));
}
