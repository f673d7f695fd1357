#pragma once
// Ten ED50 / UTM 31N grid points south-east of Paris, and what cct makes
// of points through a pipeline: the reference of the changed set-up tests.

#include "core/tests/ExternalTool.h"
#include "geodesy/projections/vertex.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kve::geo2::test_cases
{

inline std::vector<vertex3d> Ed50GridPoints()
{
    std::vector<vertex3d> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({431000.0 + 1000.0 * i, 5412000.0 - 3000.0 * i, 20.0});
    return points;
}

/// One row of numbers per point; empty when cct does not run.
inline std::vector<std::vector<double>> ByCct(const std::string& pipeline, const std::vector<vertex3d>& points)
{
    std::vector<std::string> lines;
    for (const vertex3d& p : points)
    {
        char line[128];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f", p.x, p.y, p.z);
        lines.push_back(line);
    }
    std::vector<std::vector<double>> values;
    for (const std::string& line : RunTool("cct -d 12 " + pipeline, lines))
        values.push_back(Numbers(line));
    return values;
}

} // namespace Kve::geo2::test_cases
