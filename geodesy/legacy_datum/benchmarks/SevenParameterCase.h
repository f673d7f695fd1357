#pragma once
// The measured case of the legacy seven-parameter shift: one million UTM
// 31N (ED50) grid positions to WGS 84 latitude and longitude, the set-up
// that converts them, libproj's pipeline of the same steps, and the check of
// the set-up's points against cct that comes before any timing.

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace seven_parameter_bench
{
using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

inline constexpr int kPoints = 1000000;
inline constexpr double kDeg = 0.017453292519943295;

struct Positions
{
    std::vector<double> e, n;
    Positions()
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> de(200000, 800000), dn(4000000, 7500000);
        for (int i = 0; i < kPoints; ++i)
            e.push_back(de(rng)), n.push_back(dn(rng));
    }
};

inline const Positions& Points()
{
    static const Positions positions;
    return positions;
}

inline sDatumTrafoSetup Ed50Utm31()
{
    sDatumTrafoSetup s{};
    SetDatum(s.datums[0], 1, "International 1924", 6378388, 297);
    SetDatum(s.datums[1], 2, "WGS84", 6378137, 298.257223563);
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, 1, 3 * kDeg);
    sTransformationRecord& t = s.transformations[0];
    // ED50 to WGS 84 reversed: the entry runs from WGS 84 to ED50, position
    // vector (the inverse of tX -89.5 … rZ +0.156" … +1.2 ppm).
    t.fromDatum = 2, t.toDatum = 1;
    t.dX = 89.5, t.dY = 93.8, t.dZ = 123.1, t.rZ = -0.156, t.scalePpm = -1.2;
    return s;
}

// ED50 to WGS 84 as the newer library's benchmark and +towgs84=-89.5,-93.8,-123.1,0,0,0.156,1.2 give it.
inline const char* const kCctPipeline =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl +step +proj=cart +ellps=intl "
    "+step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rz=0.156 +s=1.2 "
    "+convention=position_vector +step +inv +proj=cart +ellps=WGS84";

/// The largest distance in metres (about) between the first points as the
/// set-up converts them and as cct does; infinity when cct gives nothing.
inline double WorstAgainstCct(CDatumTrafo& trafo)
{
    constexpr int count = 1000;
    const Positions& pts = Points();
    const std::string input = "/tmp/kve_datum_bench_" + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream out(input);
        out.precision(12);
        for (int i = 0; i < count; ++i)
            out << pts.e[i] << ' ' << pts.n[i] << " 0 0\n";
    }
    const std::string command = std::string("cct -d 12 ") + kCctPipeline + " " + input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    double worst = 0;
    int read = 0;
    for (double lon, lat, h, t; pipe && read < count &&
                                std::fscanf(pipe.get(), "%lf %lf %lf %lf", &lon, &lat, &h, &t) == 4;
         ++read)
    {
        double p[3] = {pts.e[read], pts.n[read], 0};
        trafo.TransformPoint(p, 1, 0, 0, -2, true);
        worst = std::max({worst, std::fabs(p[0] / kDeg - lat) * 111320.0,
                          std::fabs(p[1] / kDeg - lon) * 111320.0 * std::cos(lat * kDeg)});
    }
    std::remove(input.c_str());
    return read == count ? worst : INFINITY;
}

// The same steps for libproj: the shift as the record states it (from
// WGS 84 to ED50, exact rotation) run backwards.
inline const char* const kProjPipeline =
    "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=intl "
    "+step +proj=cart +ellps=intl "
    "+step +inv +proj=helmert +x=89.5 +y=93.8 +z=123.1 +rz=-0.156 +s=-1.2 "
    "+convention=position_vector +exact "
    "+step +inv +proj=cart +ellps=WGS84";

} // namespace seven_parameter_bench
