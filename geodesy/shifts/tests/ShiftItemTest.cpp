/*
 * Checks that shift items, which describe a model by format, kinds and file names, build
 * operations of the right class and pass their settings on. Grid results are compared with PROJ's
 * cct tool at 10° east, 50° north, so the tool and the proj-data grids must be installed. The TIN
 * item needs no file, as its operation is built even when no model can be read.
 */
#include "core/tests/ExternalTool.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/shifts/tin_shift_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using namespace Kve::geo2;

namespace
{
constexpr double deg = std::numbers::pi / 180.0;
}

TEST(ShiftItems, GridItemsBuildTheirOperations)
{
    const shift_ntv2 beta("/usr/share/proj/BETA2007");
    EXPECT_EQ(beta.format_keyword(), "ntv2");
    EXPECT_EQ(beta.operation_kind(), operation_kinds::grid_position);
    std::unique_ptr<operation> op(beta.create_operation());
    auto* position = dynamic_cast<grid_position_operation*>(op.get());
    ASSERT_NE(position, nullptr);
    ASSERT_FALSE(position->shifts.empty()) << "BETA2007.gsb from proj-data";
    const auto expected = Numbers(RunTool("cct -d 12 +proj=hgridshift +grids=BETA2007.gsb", {"10 50 0 0"}).at(0));
    // The operation works in radians while cct prints degrees, so the result is divided by deg;
    // 1e-9 degrees is about 0.1 mm on the ground.
    const coordinate r = op->apply_forward(coordinate("", kinds::geographic_radian, {10 * deg, 50 * deg, 0}));
    EXPECT_NEAR(r.point.x / deg, expected.at(0), 1e-9);
    EXPECT_NEAR(r.point.y / deg, expected.at(1), 1e-9);

    shift_grid geoid;
    geoid.component_kind = 240;
    geoid.coordinate_kind = 530;
    geoid.file_format = 9;
    geoid.interpolation = 1;
    geoid.height_file = "/usr/share/proj/egm96_15.gtx";
    EXPECT_EQ(geoid.operation_kind(), operation_kinds::grid_height);
    std::unique_ptr<operation> heights(geoid.create_operation());
    auto* height = dynamic_cast<grid_height_operation*>(heights.get());
    ASSERT_NE(height, nullptr);
    ASSERT_FALSE(height->shifts.empty());
    EXPECT_EQ(height->height_shift_at_index(0)->grid->method, 1);
    EXPECT_EQ(height->height_shift_at_index(0)->grid->fallback_method, 0) << "a spline falls back to bilinear";
    // With a multiplier of -1, cct takes the grid value off the input height of 0, so both sides
    // give minus the geoid height.
    const auto n = Numbers(RunTool("cct -d 6 +proj=vgridshift +multiplier=-1 +grids=egm96_15.gtx", {"10 50 0 0"}).at(0));
    // Catmull-Rom and PROJ's bilinear differ by little on a smooth geoid.
    EXPECT_NEAR(heights->apply_forward(coordinate("", kinds::geographic_radian, {10 * deg, 50 * deg, 0})).point.z,
                n.at(2), 0.05);

    // Without a component kind there is nothing to build: the caller gets null and kind 0, not an
    // exception.
    geoid.component_kind = 0;
    EXPECT_EQ(geoid.create_operation(), nullptr);
    EXPECT_EQ(geoid.operation_kind(), 0);

    shift_tin tin;
    tin.file_format = 20;
    tin.tin_file = "model.bfz";
    EXPECT_EQ(tin.format_keyword(), "bfz");
    EXPECT_EQ(tin.operation_kind(), 12) << "the item's type; its operation reports kind 10";
    std::unique_ptr<operation> tin_op(tin.create_operation());
    ASSERT_NE(dynamic_cast<tin_height_operation*>(tin_op.get()), nullptr);
    EXPECT_EQ(tin_op->kind, operation_kinds::grid_height);
}
