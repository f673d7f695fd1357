/*
 * Compares the NTv2 datum shift with PROJ's cct on the BETA2007 grid and checks how a grid without
 * its file behaves. The main test lays out a work folder with a SHIFTS.DAT row and a link to the
 * installed grid, has CreateDatumShift build the shift and sends points through ShiftGeographic.
 * Oracle runs the same points through cct. The direction follows the ellipsoid attached to the
 * input point: Bessel goes forward, GRS 1980 goes back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "WorkFolder.h"
#include "core/tests/ExternalTool.h"
#include "geodesy/legacy_datum/CNTv2Shift.h"
#include "geodesy/legacy_datum/DatumShiftFactory.h"
#include "geodesy/legacy_projections/GeoPoints.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

using namespace legacy_datum_test;

namespace
{
constexpr double deg = M_PI / 180.0;
const std::string beta = "/usr/share/proj/BETA2007.gsb";

/// Points across Germany with cct's hgridshift result, forward or back.
std::vector<std::array<double, 4>> Oracle(bool inverse)
{
    std::vector<std::string> lines;
    std::vector<std::array<double, 4>> out;
    for (int i = 0; i < 40; ++i) {
        const double lon = 6.1 + 0.23 * i, lat = 47.6 + 0.17 * i;
        std::ostringstream s;
        s.precision(15);
        s << lon << " " << lat << " 0 0";
        lines.push_back(s.str());
        // Longitude and latitude, then cct's longitude and latitude, all in degrees; the points
        // run from 6.1, 47.6 to 15.07, 54.23.
        out.push_back({lon, lat, 0, 0});
    }
    const auto result = RunTool(std::string("cct -d 13 ") + (inverse ? "-I " : "") + "+proj=hgridshift +grids=" + beta,
                                lines);
    // If cct returns fewer lines than it was given, the remaining results stay 0, so the
    // comparisons fail rather than being skipped.
    for (std::size_t i = 0; i < out.size() && i < result.size(); ++i) {
        const auto n = Numbers(result[i]);
        out[i][2] = n.at(0);
        out[i][3] = n.at(1);
    }
    return out;
}

} // namespace

TEST(NTv2Shift, Beta2007InALegacySetUpMatchesProj)
{
    ASSERT_TRUE(std::filesystem::exists(beta)) << "proj-data is missing";
    WorkFolder folder;
    folder.WriteSpheroids();
    // The row ties id 612 and kind 12, the values given to CreateDatumShift below, to the name
    // BETA2007.
    folder.Write("SHIFTS.DAT", "V1\n612,F,12,0,24,BETA2007,DHDN to ETRS89,0.1\n");
    std::filesystem::create_directories(folder.path / "Shift");
    std::filesystem::create_symlink(beta, folder.path / "Shift" / "BETA2007.gsb");

    // The shift and the points work with raw pointers to these two, and the checks compare those
    // pointers, so both must outlive every shift built here.
    auto bessel = sEllipsoid::FromAxes("Bessel 1841", 6377397.155, 6356078.963, 1.0);
    auto grs = sEllipsoid::FromAxes("GRS 1980", 6378137.0, 6356752.314, 1.0);
    sRotationPointRecord pivot{};
    sDatumRecord plain{};
    const sTransformationRecord none{};
    // Given either way round, the file's source side (Bessel) goes forward.
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "ETRS89 first" : "DHDN first");
        auto shift = swapped ? CreateDatumShift(612, 12, none, pivot, plain, plain, grs.get(), bessel.get(), nullptr)
                             : CreateDatumShift(612, 12, none, pivot, plain, plain, bessel.get(), grs.get(), nullptr);
        ASSERT_TRUE(shift);
        ASSERT_TRUE(shift->IsUsable());
        // The cast is unchecked and relies on kind 12 producing a CNTv2Shift.
        auto* ntv2 = static_cast<CNTv2Shift*>(shift.get());
        ASSERT_EQ(ntv2->Grid()->Kind(), 12);
        EXPECT_EQ(ntv2->FromEllipsoid(), bessel.get());
        for (const auto& p : Oracle(false)) {
            sGeoPoint in(bessel.get());
            in.latitude = p[1] * deg;
            in.longitude = p[0] * deg;
            in.height = 7;
            sGeoPoint out(nullptr);
            shift->ShiftGeographic(in, out);
            EXPECT_EQ(out.ellipsoid, grs.get());
            EXPECT_NEAR(out.longitude / deg, p[2], 1e-9);
            EXPECT_NEAR(out.latitude / deg, p[3], 1e-9);
            EXPECT_EQ(out.height, 7);
        }
    }
    // Back by one step that takes off the forward shift found at the given
    // position: p − (F(p) − p), PROJ's forward shift at p; within 2e-6° of
    // PROJ's iterated inverse.
    auto shift = CreateDatumShift(612, 12, none, pivot, plain, plain, bessel.get(), grs.get(), nullptr);
    const auto iterated = Oracle(true);
    for (const auto& p : Oracle(false)) {
        sGeoPoint in(grs.get());
        in.latitude = p[1] * deg;
        in.longitude = p[0] * deg;
        sGeoPoint out(nullptr);
        shift->ShiftGeographic(in, out);
        EXPECT_EQ(out.ellipsoid, bessel.get());
        EXPECT_NEAR(out.longitude / deg, 2 * p[0] - p[2], 1e-9);
        EXPECT_NEAR(out.latitude / deg, 2 * p[1] - p[3], 1e-9);
    }
    // One step takes the shift at the given position, the iteration takes it at the position
    // solved for; hence the tolerance of 2e-6 degrees, about 0.2 m, against 1e-9 above.
    for (std::size_t i = 0; i < iterated.size(); ++i) {
        sGeoPoint in(grs.get());
        in.latitude = iterated[i][1] * deg;
        in.longitude = iterated[i][0] * deg;
        sGeoPoint out(nullptr);
        shift->ShiftGeographic(in, out);
        EXPECT_NEAR(out.longitude / deg, iterated[i][2], 2e-6);
        EXPECT_NEAR(out.latitude / deg, iterated[i][3], 2e-6);
    }
}

TEST(NTv2Shift, AMissingFileLeavesPointsUnchanged)
{
    WorkFolder folder;
    folder.Write("SHIFTS.DAT", "V1\n612,F,12,0,24,NOSUCH,missing,0.1\n");
    CNTv2Grid grid("NOSUCH");
    EXPECT_EQ(grid.Kind(), -1);
    double lat = 0.9, lon = 0.15;
    EXPECT_FALSE(grid.ApplyForward(lat, lon));
    EXPECT_EQ(lat, 0.9);
    // Pins that the file name comes through with its letter case unchanged.
    EXPECT_EQ(NTv2GridPath("C:\\grids\\beta2007.GSB").find("beta2007.GSB") != std::string::npos, true);
}
