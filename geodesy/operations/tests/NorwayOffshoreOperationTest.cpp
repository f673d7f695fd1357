// The Norway offshore operations: their forward direction runs the reverse
// transforms (the definitions go from WGS 84 to ED50, as the survey records
// store them), checked through a set-up against cct on EPSG:1612's Helmert.

#include "core/tests/ExternalTool.h"
#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/transformation_operation.h"
#include "geodesy/projections/norway_offshore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Kve::geo2;

TEST(NorwayOffshoreOperation, ForwardRunsTheReverseTransform)
{
    const vertex3d p{3.30e6, 1.52e5, 5.40e6}; // about 58°N 2.6°E
    for (int variant : {0, 1, 2, 3})
    {
        std::unique_ptr<operation> op(variant > 1 ? static_cast<operation*>(new norway_offshore_operation_2001(variant))
                                                  : new norway_offshore_operation(variant));
        std::unique_ptr<transform> reverse(variant > 1 ? static_cast<transform*>(new reverse_norway_offshore_2001(variant))
                                                       : new reverse_norway_offshore_1991(variant));
        std::unique_ptr<transform> forward(reverse->create_inverse());
        const xyz f = op->apply_forward(coordinate("", 4113, {p.x, p.y, p.z})).point;
        const vertex3d expected_f = reverse->apply(p);
        EXPECT_EQ(f, (xyz{expected_f.x, expected_f.y, expected_f.z})) << variant;
        op->clear_results();
        const xyz r = op->apply_reverse(coordinate("", 4113, {p.x, p.y, p.z})).point;
        const vertex3d expected_r = forward->apply(p);
        EXPECT_EQ(r, (xyz{expected_r.x, expected_r.y, expected_r.z})) << variant;
    }
}

TEST(NorwayOffshoreOperation, Wgs84ToEd50NorthOf62AgainstCct)
{
    coordinate_manager m;
    m.add_datum(geodetic_datum("ED50", datum_ellipsoid("International 1924", 6378388.0, 297.0), datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("ED50");
    norway_offshore_transformation approximation(3);
    ASSERT_GE(m.add_transformation("WGS 84", "ED50", &approximation, true), 0);
    m.build_operations();

    const xyz ed50[] = {{2.0, 63.0, 50.0}, {5.5, 64.2, 0.0}, {20.0, 70.0, 120.0}};
    std::vector<std::string> lines;
    for (const xyz& p : ed50)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%.10f %.10f %.4f", p.x, p.y, p.z);
        lines.push_back(line);
    }
    const auto out = RunTool("cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart "
                             "+ellps=intl +step +proj=helmert +x=-116.641 +y=-56.931 +z=-110.559 +rx=0.893 "
                             "+ry=0.921 +rz=-0.917 +s=-3.52 +convention=position_vector +step +inv +proj=cart "
                             "+ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                             lines);
    ASSERT_EQ(out.size(), lines.size()) << "cct must run (proj-bin)";
    transformation_request request;
    ASSERT_TRUE(m.prepare_request("WGS 84", 0x1212, "ED50", 0x1212, request));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto wgs = Numbers(out[i]);
        xyz r;
        m.transform_request(r, {wgs[0], wgs[1], wgs[2]}, request);
        EXPECT_NEAR(r.x, ed50[i].x, 1e-8) << i;
        EXPECT_NEAR(r.y, ed50[i].y, 1e-8) << i;
        EXPECT_NEAR(r.z, ed50[i].z, 1e-3) << i;
    }
}
