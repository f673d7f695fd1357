#pragma once
// The measured case of the geodesy library's seven-parameter shift: one
// million UTM 31N (ED50) points to WGS 84 latitude and longitude through a
// prepared coordinate transform, the same steps for libproj, and the check
// against cct that comes before any timing.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/tests/Ed50Utm31SetUp.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace ed50_helmert_bench
{

using namespace Kve::geo2;

inline constexpr double deg = 0.017453292519943295;
inline constexpr int point_count = 1000000;

inline std::vector<vertex3d> UtmPoints()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> east(250000.0, 750000.0), north(4000000.0, 7500000.0), h(-30.0, 300.0);
    std::vector<vertex3d> points(point_count);
    for (vertex3d& p : points)
        p = {east(rng), north(rng), h(rng)};
    return points;
}

inline coordinate_transform Ed50ToWgs84()
{
    const coordinate_manager m = Kve::geo2::test_cases::Ed50Utm31SetUp();
    coordinate_transform t;
    t.add_manager(m);
    t.set_systems("ED50", kinds::projected_metre, "WGS 84", kinds::geographic_radian);
    return t;
}

// The same transformation as +towgs84=-89.5,-93.8,-123.1,0,0,0.156,1.2.
inline const char* const cct_pipeline =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=0.156 +s=1.2 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84";

/// The largest distance in metres (about) between the first points as the
/// transform converts them and as cct does; infinity when cct gives nothing.
inline double WorstAgainstCct(const coordinate_transform& t, const std::vector<vertex3d>& points)
{
    constexpr std::size_t count = 1000;
    const std::string input = "/tmp/kve_transform_bench_" + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream out(input);
        out.precision(12);
        for (std::size_t i = 0; i < count; ++i)
            out << points[i].x << ' ' << points[i].y << ' ' << points[i].z << " 0\n";
    }
    const std::string command = std::string("cct -d 12 ") + cct_pipeline + " " + input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    double worst = 0;
    std::size_t read = 0;
    for (double lon, lat, h, time; pipe && read < count &&
                                   std::fscanf(pipe.get(), "%lf %lf %lf %lf", &lon, &lat, &h, &time) == 4;
         ++read)
    {
        const vertex3d r = t.apply(points[read]);
        worst = std::max({worst, std::fabs(r.y / deg - lat) * 111320.0,
                          std::fabs(r.x / deg - lon) * 111320.0 * std::cos(lat * deg), std::fabs(r.z - h)});
    }
    std::remove(input.c_str());
    return read == count ? worst : INFINITY;
}

// The same steps for libproj, in the coordinate frame convention.
inline const char* const proj_pipeline =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=-0.156 +s=1.2 "
    "+convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84";

} // namespace ed50_helmert_bench
