/*
 * Layers of known WGS 84 positions are reprojected in place and compared with coordinates from the
 * cs2cs program, which must be installed for the two comparison tests. Three helpers share one
 * fixed order: one fills a layer, one lists its positions and one reads them back, so a change to
 * one needs the same change in the others. Further tests cover transforms that fail or cannot map
 * a point, the messages logged, and the vertices inserted along bent lines. Tests that listen to
 * the log change its global settings and put them back at the end.
 */
#include <cmath>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>
#include <proj.h>

#include "cad/draw2d/Reprojection.h"
#include "cad/draw2d/tests/Wgs84UtmTransform.h"
#include "cad/model/FourCharCode.h"
#include "core/Klog.h"

using namespace Kve::cad;
using point3 = Kve::vertex3d<double>;

namespace
{
/// WGS 84 longitude, latitude (degrees) to UTM zone 32 north, through PROJ.
class utm32
{
public:
    // Both PROJ strings put longitude first, so x is the longitude in degrees and no axis swap is
    // needed.
    utm32()
    {
        context_ = proj_context_create();
        transform_ = proj_create_crs_to_crs(context_, "+proj=longlat +datum=WGS84 +type=crs",
                                            "+proj=utm +zone=32 +datum=WGS84 +type=crs", nullptr);
    }
    ~utm32()
    {
        // The transform was created in the context, so it goes first.
        proj_destroy(transform_);
        proj_context_destroy(context_);
    }
    point3 operator()(const point3& p) const
    {
        const PJ_COORD c = proj_trans(transform_, PJ_FWD, proj_coord(p.x, p.y, p.z, 0));
        return point3(c.xyz.x, c.xyz.y, c.xyz.z);
    }

private:
    PJ_CONTEXT* context_;
    PJ* transform_;
};

/// cs2cs's answer for each position (easting, northing) in a north UTM zone.
std::vector<point3> cs2cs(const std::vector<point3>& positions, int zone = 32)
{
    std::ostringstream input;
    // Seventeen significant digits carry a double through text without loss, so cs2cs starts from
    // the same values as the tested code.
    input.precision(17);
    for (const auto& p : positions)
        input << p.x << ' ' << p.y << ' ' << p.z << '\n';
    // The process id keeps test processes running side by side from sharing one file.
    const std::string path = ::testing::TempDir() + "cs2cs_in_" + std::to_string(::getpid()) + ".txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(input.str().c_str(), f);
        // Closing flushes the file, so the command started below reads it whole.
        std::fclose(f);
    }
    const std::string command =
        "cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=" + std::to_string(zone) + " +datum=WGS84 < " + path;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<point3> out;
    double e, n, h;
    // Results come one line per position, in input order, and reading stops at the first line
    // without three numbers. If cs2cs cannot run, the list is too short, so callers check its size
    // before indexing.
    while (pipe != nullptr && std::fscanf(pipe, "%lf %lf %lf", &e, &n, &h) == 3)
        out.emplace_back(e, n, h);
    if (pipe != nullptr)
        ::pclose(pipe);
    std::remove(path.c_str());
    return out;
}

// The wkte text decides whether a layer is reprojected. The reference is taken before the move,
// because the unique_ptr is empty afterwards; the group itself stays in place, so callers can go
// on filling it.
group& add_layer(group& file, const std::string& name, const std::string& wkte)
{
    auto layer = std::make_unique<group>();
    layer->texts[fourcc("name")] = name;
    layer->texts[fourcc("wkte")] = wkte;
    group& g = *layer;
    file.add(std::move(layer));
    return g;
}

/// A line (2-D part, 3-D part, arc), a point, a point cloud, a label and a
/// nested group with a point, in longitudes 8.5 to 10 east moved by `east`.
void fill_layer(group& layer, double east = 0.0)
{
    // Child order matters to positions_of: 0 line, 1 point, 2 cloud, 3 label, 4 nested group. A
    // mesh added afterwards by a test becomes child 5.
    auto l = std::make_unique<line>();
    l->add_line().vertices = {{9.0 + east, 54.0}, {9.5 + east, 54.2}, {10.0 + east, 54.1}};
    auto l3 = std::make_unique<geom::line_3d>();
    l3->vertices = {point3(8.5 + east, 55.0, -3.0), point3(8.6 + east, 55.1, -4.0)};
    l->add(std::move(l3));
    l->add(std::make_unique<geom::arc>(0.0, 1.0, Kve::vertex<double>{9.2 + east, 54.5}, 0.01, false));
    layer.add(std::move(l));
    layer.add_point(point3(9.9 + east, 53.9, 12.0));
    auto cloud = std::make_unique<point_cloud>();
    cloud->points = {point3(9.1 + east, 54.3, -7.5)};
    layer.add(std::move(cloud));
    auto label = std::make_unique<text_label>();
    label->position = point3(9.0 + east, 54.0, 0.0);
    layer.add(std::move(label));
    auto nested = std::make_unique<group>();
    // A wkte text of its own does not exempt the nested group: its point is expected to move with
    // the enclosing layer.
    nested->texts[fourcc("wkte")] = "ETRS89";
    nested->add_point(point3(8.8 + east, 54.8, 1.0));
    layer.add(std::move(nested));
}

/// The positions `fill_layer` puts in a layer, in the order `positions_of` reads them.
std::vector<point3> layer_sources(double east = 0.0)
{
    // The label is left out because it is expected to stay where it is. Positions without a height
    // get 0.
    std::vector<point3> sources = {point3(9.0, 54.0, 0.0), point3(9.5, 54.2, 0.0), point3(10.0, 54.1, 0.0),
                                   point3(8.5, 55.0, -3.0), point3(8.6, 55.1, -4.0), point3(9.2, 54.5, 0.0),
                                   point3(9.9, 53.9, 12.0), point3(9.1, 54.3, -7.5), point3(8.8, 54.8, 1.0)};
    for (point3& p : sources)
        p.x += east;
    return sources;
}

/// Line vertices, arc centre, point, cloud point and nested point of a filled layer.
std::vector<point3> positions_of(const group& layer)
{
    // Results 0 to 2 are the flat line's vertices, 3 and 4 the 3-D part, 5 the arc centre, 6 the
    // point, 7 the cloud and 8 the nested point. Reading vertices 0 to 2 relies on none having
    // been inserted between them.
    const line& l = *layer.children[0].as_line();
    const auto& v2 = l.components[0].as_line()->vertices;
    const auto& v3 = l.components[1].as_line_3d()->vertices;
    const auto* a = l.components[2].as_arc();
    const auto flat = [](const Kve::vertex<double>& v) { return point3(v.x, v.y, 0.0); };
    return {flat(v2[0]), flat(v2[1]), flat(v2[2]), v3[0], v3[1], flat(a->centre),
            layer.children[1].as_point_3d()->position, layer.children[2].as_point_cloud()->points[0],
            layer.children[4].as_group()->children[0].as_point_3d()->position};
}
} // namespace

// The count of 1 shows that the match on wkte is case-sensitive and that the loose point belongs
// to no layer. Positions must agree with cs2cs within a millimetre.
TEST(Reprojection, Wgs84LayersMatchCs2csOtherLayersUntouched)
{
    group file;
    fill_layer(add_layer(file, "Positions", "WGS84"));
    fill_layer(add_layer(file, "Lower case", "wgs84"));
    file.add_point(point3(9.0, 54.0, 0.0)); // outside any layer
    // Taken beforehand, as the reprojection changes file in place.
    const group before = file;

    const std::vector<point3> expected = cs2cs(layer_sources());
    ASSERT_EQ(expected.size(), 9u);

    const utm32 projection;
    // Captured by reference, because the object owns its PROJ handles and outlives the call.
    EXPECT_EQ(reproject_layers(file, [&](point3 p) { return projection(p); }), 1);

    const group& layer = *file.children[0].as_group();
    const std::vector<point3> got = positions_of(layer);
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, expected[i].x, 0.001);
        EXPECT_NEAR(got[i].y, expected[i].y, 0.001);
    }
    const line& l = *layer.children[0].as_line();
    const auto& v3 = l.components[1].as_line_3d()->vertices;
    const auto* a = l.components[2].as_arc();
    EXPECT_EQ(v3[0].z, -3.0);
    // The radius keeps its number although the centre is now in metres.
    EXPECT_EQ(a->radius, 0.01);
    EXPECT_EQ(layer.children[2].as_point_cloud()->points[0].z, -7.5); // cloud heights stay
    EXPECT_EQ(layer.children[3].as_text_label()->position, point3(9.0, 54.0, 0.0));
    // The text still reads WGS84 after the conversion, so another run would pick this layer again.
    EXPECT_EQ(layer.texts.value_or(fourcc("wkte"), {}), "WGS84");

    const group& lower = *file.children[1].as_group();
    EXPECT_EQ(lower.children[0].as_line()->components[0].as_line()->vertices,
              before.children[1].as_group()->children[0].as_line()->components[0].as_line()->vertices);
    EXPECT_EQ(file.children[2].as_point_3d()->position, point3(9.0, 54.0, 0.0));
    // value_or gives 0 when the key is absent, so the entry has to exist and be nonzero.
    EXPECT_NE(file.integers.value_or(next_free_id_key, 0), 0);
}

// The file reprojection as a document runs it: through a coordinate transform
// from WGS 84 degrees to UTM 31 north, against cs2cs per vertex.
TEST(Reprojection, CoordinateTransformToUtm31MatchesCs2cs)
{
    // Longitudes 8.5 to 10 become 2.5 to 4, within the 0 to 6 degrees of zone 31.
    constexpr double east = -6.0; // into zone 31
    group file;
    group& upper = add_layer(file, "Positions", "WGS84");
    fill_layer(upper, east);
    auto mesh = std::make_unique<triangle_mesh>();
    mesh->vertices = {point3(3.0, 52.0, 5.5), point3(3.1, 52.0, -2.0), point3(3.0, 52.1, 0.25)};
    mesh->triangles = {{0, 1, 2}};
    upper.add(std::move(mesh));
    fill_layer(add_layer(file, "Lower case", "wgs84"), east);
    const group before = file;

    std::vector<point3> sources = layer_sources(east);
    // Appended in the order in which the mesh vertices are added to got, so indices 9 to 11 are
    // the mesh on both sides.
    sources.insert(sources.end(), {point3(3.0, 52.0, 5.5), point3(3.1, 52.0, -2.0), point3(3.0, 52.1, 0.25)});
    const std::vector<point3> expected = cs2cs(sources, 31);
    ASSERT_EQ(expected.size(), sources.size()) << "cs2cs must run (proj-bin)";

    const Kve::geo2::coordinate_transform transform = draw2d_tests::wgs84_to_utm31n();
    ASSERT_TRUE(transform.is_valid());
    EXPECT_EQ(reproject_layers(file, transform), 1);

    const group& layer = *file.children[0].as_group();
    std::vector<point3> got = positions_of(layer);
    const auto& meshVertices = layer.children[5].as_triangle_mesh()->vertices;
    got.insert(got.end(), meshVertices.begin(), meshVertices.end());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, expected[i].x, 0.001);
        EXPECT_NEAR(got[i].y, expected[i].y, 0.001);
    }
    EXPECT_NEAR(got[6].z, 12.0, 0.001);  // a point's height goes through the transform
    EXPECT_EQ(got[7].z, -7.5);           // a cloud's heights stay
    EXPECT_NEAR(got[9].z, 5.5, 0.001);   // a mesh's heights go through the transform
    EXPECT_EQ(layer.children[0].as_line()->components[2].as_arc()->radius, 0.01);
    EXPECT_EQ(layer.children[3].as_text_label()->position, point3(9.0 + east, 54.0, 0.0));
    EXPECT_EQ(layer.texts.value_or(fourcc("wkte"), {}), "WGS84");

    const std::vector<point3> lower = positions_of(*file.children[1].as_group());
    const std::vector<point3> lowerBefore = positions_of(*before.children[1].as_group());
    // Compared exactly, without a tolerance, since an untouched layer must keep its very values.
    for (std::size_t i = 0; i < lower.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lower[i], lowerBefore[i]) << "\"wgs84\" is not \"WGS84\"";
    }

    // The caller's transform is only copied: it still converts the same.
    const Kve::geo2::vertex3d again = transform.transform_point_source({sources[0].x, sources[0].y, 0.0});
    EXPECT_NEAR(again.x, expected[0].x, 0.001);
}

// A transform that cannot map the points stores (0, 0, 0) without an error.
TEST(Reprojection, UnmappablePointsBecomeZeroWithoutError)
{
    group file;
    fill_layer(add_layer(file, "Positions", "WGS84"));
    // The logger's settings are global. The setters return the old values, which are put back
    // below so that later tests are not affected.
    const std::int32_t oldFlags = Klog::SetFlags(8);
    const std::int32_t oldLevel = Klog::SetLevel(5);
    int errors = 0;
    {
        // The connection ends with this block, before the settings are restored and errors is
        // read.
        boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
            [&](const CKVETime&, Klog::eSeverity severity, const std::string&) { errors += severity == Klog::Error; });
        // An unmappable position raises nothing, so the layer counts as done and the result is 1.
        EXPECT_EQ(reproject_layers(file, Kve::geo2::coordinate_transform()), 1);
    }
    Klog::SetFlags(oldFlags);
    Klog::SetLevel(oldLevel);
    EXPECT_EQ(errors, 0);
    const std::vector<point3> got = positions_of(*file.children[0].as_group());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], point3(0.0, 0.0, i == 7 ? -7.5 : 0.0)) << i; // 7: the cloud keeps its height
}

// One layer's exception must not stop the others: the result counts the layers that succeeded, and
// each failure logs one error with the layer's name and the exception's text.
TEST(Reprojection, FailingLayersAreLoggedAndTheOthersStillDone)
{
    group file;
    fill_layer(add_layer(file, "First", "WGS84"));
    auto& unnamed = add_layer(file, "", "WGS84");
    // With the name entry erased, the log calls this layer Unknown.
    unnamed.texts.erase(fourcc("name"));
    fill_layer(unnamed);
    fill_layer(add_layer(file, "Third", "WGS84"));
    const std::int32_t oldFlags = Klog::SetFlags(8);
    const std::int32_t oldLevel = Klog::SetLevel(5);
    std::vector<std::string> errors;
    boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
        [&](const CKVETime&, Klog::eSeverity severity, const std::string& text) {
            if (severity == Klog::Error)
                errors.push_back(text);
        });
    int calls = 0;
    const point_function failing = [&](point3 p) {
        // A filled layer takes nine calls, one per position. The first two layers use 18, so the
        // 20th is the second call in Third.
        if (++calls == 20)
            throw std::runtime_error("no grid");
        return point3(p.x + 1, p.y, p.z);
    };
    EXPECT_EQ(reproject_layers(file, failing), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Failed To transform layer Third - no grid"), std::string::npos);
    errors.clear();
    // The two layers converted above are tried again, as their wkte text is unchanged. Errors come
    // in layer order, which puts the unnamed layer at index 1.
    EXPECT_EQ(reproject_layers(file, point_function{}), 0); // an empty function fails every layer
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[1].find("Failed To transform layer Unknown - "), std::string::npos);
    Klog::SetFlags(oldFlags);
    Klog::SetLevel(oldLevel);
}

// The bend leaves x alone and adds 1e6 x squared to y. Between 0 and 1 the middle maps to y =
// 250000 while the straight chord is at 500000 there, so the visitor's second argument decides
// whether vertices are inserted to follow the curve.
TEST(Reprojection, DensificationFollowsTheBentImageAndStopsAt1023Points)
{
    line l;
    l.add_line().vertices = {{0, 0}, {1, 0}, {2, 0}};
    const point_function bend = [](point3 p) { return point3(p.x, p.y + 1e6 * p.x * p.x, p.z); };
    reprojection_visitor tight(bend, 1e-12);
    l.accept(tight);
    // The limit holds per segment, and 1023 = 2^10 - 1 is what ten rounds of halving insert.
    // Pieces of length 1/1024 are still about 0.24 off in the middle, far above 1e-12, so both
    // segments reach the limit: 3 + 2046 = 2049 vertices.
    EXPECT_EQ(l.components[0].as_line()->vertices.size(), 3u + 2u * 1023u);

    line gentle;
    gentle.add_line().vertices = {{0, 0}, {1, 0}};
    // 1e9 exceeds the 250000 deviation, so just the two end points are mapped.
    reprojection_visitor loose(bend, 1e9);
    gentle.accept(loose);
    EXPECT_EQ(gentle.components[0].as_line()->vertices.size(), 2u);
    EXPECT_EQ(gentle.components[0].as_line()->vertices[1], (Kve::vertex<double>{1, 1e6}));

    // Inserted vertices lie in order along the image.
    line some;
    some.add_line().vertices = {{0, 0}, {1, 0}};
    // 1000 lies between the extremes, so some vertices are inserted. As x passes through
    // unchanged, it must rise strictly from one vertex to the next.
    reprojection_visitor medium(bend, 1000.0);
    some.accept(medium);
    const auto& v = some.components[0].as_line()->vertices;
    ASSERT_GT(v.size(), 2u);
    for (std::size_t i = 1; i < v.size(); ++i)
        EXPECT_LT(v[i - 1].x, v[i].x);
}

// Unlike a point cloud, a mesh takes its new height from the function, here 3 x 2 = 6. The vertex
// is mapped although the mesh has no triangles.
TEST(Reprojection, MeshHeightsTakeTheTransformedValues)
{
    triangle_mesh m;
    m.vertices = {point3(1, 2, 3)};
    reprojection_visitor v([](point3 p) { return point3(p.x, p.y, p.z * 2); }, 0.0);
    m.accept(v);
    EXPECT_EQ(m.vertices[0].z, 6.0);
}
