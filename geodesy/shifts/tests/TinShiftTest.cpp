/*
 * Tests the triangulated height model alone and then inside an operation, mostly on a unit square
 * whose plane values can be worked out by hand. apply is called only after covers, because covers
 * keeps the triangle that apply reads. The link distance lives in shared defaults and the stub
 * loader in a shared registry, so the tests set the one again and empty the other when done.
 */
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/tin_shift_operation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kve::geo2;

namespace
{

// The first triangle is flat at 0; the second lies in the plane z = x + y - 1, which gives 0 on
// the shared diagonal and 1 at (1, 1).
tin_mesh Square()
{
    tin_mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    m.triangles = {{0, 1, 2}, {1, 3, 2}};
    return m;
}

Kve::cg::area Box(double x0, double y0, double x1, double y1)
{
    Kve::cg::area a;
    a.rings.push_back({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, false});
    return a;
}

} // namespace

TEST(TinShift, FindsTheTriangleAndTakesItsPlaneOff)
{
    tin_shift t;
    t.set_model(Square(), {});
    ASSERT_NE(t.index_grid(), nullptr);
    // The point is in the second triangle, where the plane gives 0.75 + 0.75 - 1 = 0.5, so 10
    // becomes 9.5.
    vertex3d p{0.75, 0.75, 10};
    ASSERT_TRUE(t.covers(p, kinds::projected_metre));
    EXPECT_EQ(t.current_index, 1);
    const vertex3d r = t.apply(p);
    EXPECT_DOUBLE_EQ(r.z, 9.5);
    EXPECT_DOUBLE_EQ(r.x, 0.75);

    // On the shared edge the first candidate takes it; 0.0001 outside a
    // projected model's triangle still counts.
    vertex3d edge{0.5, 0.5, 0};
    ASSERT_TRUE(t.covers(edge, kinds::projected_metre));
    const auto& v = t.mesh.vertices;
    EXPECT_TRUE(point_in_triangle(-0.00005, 0.5, v[0], v[1], v[2], 0.0001));
    EXPECT_FALSE(point_in_triangle(-0.0002, 0.5, v[0], v[1], v[2], 0.0001));
    vertex3d far{1.5, 0.5, 0};
    EXPECT_FALSE(t.covers(far, kinds::projected_metre));

    // create_inverse returns a raw pointer that the test has to own. The inverse adds the 0.5 to
    // reach 10.5, and the inverse of that takes it off again.
    std::unique_ptr<tin_shift> inverse(static_cast<tin_shift*>(t.create_inverse()));
    ASSERT_TRUE(inverse->covers(p, kinds::projected_metre));
    EXPECT_DOUBLE_EQ(inverse->apply(p).z, 10.5);
    EXPECT_EQ(inverse->tag(), make_tag("rtin"));
    std::unique_ptr<tin_shift> back(static_cast<tin_shift*>(inverse->create_inverse()));
    ASSERT_TRUE(back->covers(p, kinds::projected_metre));
    EXPECT_DOUBLE_EQ(back->apply(p).z, 9.5);

    // With areas, inside the bounds but outside every area is not covered.
    t.set_model(Square(), {Box(0, 0, 0.5, 0.5)});
    // Inside the bounds and the second triangle, so only the area test can turn it down.
    vertex3d outside_area{0.75, 0.75, 0};
    EXPECT_FALSE(t.covers(outside_area, kinds::projected_metre));
    vertex3d inside_area{0.25, 0.25, 0};
    EXPECT_TRUE(t.covers(inside_area, kinds::projected_metre));
    // Areas of no size do not blow up the index.
    t.set_model(Square(), {Box(0, 0, 0, 0)});
    // The total area of 0 is ignored, and the assumed coverage of 0.75 sizes the index instead.
    EXPECT_NE(t.index_grid(), nullptr);
    EXPECT_LE(t.index_grid()->stride, 1026u);
}

TEST(TinShift, IndexesFlatMeshesAndThinsTriangulations)
{
    tin_shift flat;
    tin_mesh line;
    line.vertices = {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}};
    line.triangles = {{0, 1, 2}};
    flat.set_model(line, {});
    EXPECT_NE(flat.index_grid(), nullptr) << "one x value still gets an index";

    // Points 10 apart: a link distance of 1 removes every triangle, and the
    // plain triangulation comes back.
    tin_shift grid;
    tin_mesh points;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            points.vertices.push_back({10.0 * i, 10.0 * j, double(i + j)});
    grid.set_model(points, {Box(0, 0, 1, 1)});
    grid_defaults().tin_link_distance_m = 1.0;
    grid.triangulate(true);
    // 4 x 4 points make 9 cells of two triangles each, 18 in all.
    EXPECT_EQ(grid.mesh.triangles.size(), 18u);
    EXPECT_TRUE(grid.areas.empty());
    grid_defaults().tin_link_distance_m = 1010.0;

    // A sliver with a 170° angle goes, a 150° one stays.
    tin_shift sliver;
    tin_mesh s;
    // Base corners of 5° leave 180 - 2 * 5 = 170° at the top; the 15° used further down leaves
    // 150°.
    s.vertices = {{0, 0, 0}, {10, 0, 0}, {5, 5 * std::tan(5 * M_PI / 180), 0}};
    sliver.set_model(s, {});
    sliver.triangulate(true);
    // Unlike the distance test, the angle test does not bring the plain triangulation back, so the
    // mesh stays empty.
    EXPECT_TRUE(sliver.mesh.triangles.empty());
    s.vertices[2].y = 5 * std::tan(15 * M_PI / 180);
    sliver.set_model(s, {});
    sliver.triangulate(true);
    EXPECT_EQ(sliver.mesh.triangles.size(), 1u);
    vertex3d p{5, 0.5, 7};
    EXPECT_TRUE(sliver.covers(p, kinds::projected_metre));
    EXPECT_DOUBLE_EQ(sliver.apply(p).z, 7);
}

namespace
{

/// A TIN loader that hands out the square model for any existing name.
class square_loader : public tin_loader
{
public:
    void register_prototype() const override { register_file("square", *this); }
    square_loader* clone() const override { return new square_loader(*this); }
    void set_file(const std::string& name) override { file_path = name; }
    bool read(tin_mesh& mesh, std::vector<Kve::cg::area>&) override
    {
        // Only an empty name fails. The areas are left alone, so the whole square is covered.
        if (file_path.empty())
            return false;
        mesh = Square();
        return true;
    }
};

} // namespace

TEST(TinHeightOperation, CorrectsHeightsBothWaysAndCopiesReload)
{
    square_loader().register_prototype();
    const double scale[3] = {1, 1, 1};
    tin_height_operation op(kinds::projected_metre, "square", scale, 0.0, "model.bfz");
    EXPECT_EQ(op.kind, operation_kinds::grid_height);
    const coordinate in("", kinds::projected_metre, {0.75, 0.75, 10});
    const coordinate fwd = op.apply_forward(in);
    EXPECT_DOUBLE_EQ(fwd.point.z, 9.5);
    // This is the target the forward call left, so the kept source can answer; worked out afresh,
    // 9.5 + 0.5 gives 10 as well.
    const coordinate back = op.apply_reverse(coordinate("", kinds::projected_metre, {0.75, 0.75, 9.5}));
    EXPECT_DOUBLE_EQ(back.point.z, 10);
    const coordinate out = op.apply_forward(coordinate("", kinds::projected_metre, {3, 3, 10}));
    EXPECT_EQ(out.state, state_point | 0x200);
    EXPECT_DOUBLE_EQ(out.point.z, 10);

    op.release();
    tin_height_operation copy(op);
    EXPECT_DOUBLE_EQ(copy.apply_forward(in).point.z, 9.5) << "the copy reads the model again by its name";
    // No loader has this keyword, so the operation has no triangles and the point counts as
    // outside.
    tin_height_operation none(kinds::projected_metre, "nosuch", scale, 0.0, "model.bfz");
    EXPECT_EQ(none.apply_forward(in).state, state_point | 0x200);
    release_grid_loader_registry();
    EXPECT_EQ(find_tin_loader("square"), nullptr);
}
