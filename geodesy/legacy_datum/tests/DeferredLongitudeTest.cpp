// A conversion from the grid through the geocentric shift leaves the source
// work point's longitude owed; whatever reads that work point afterwards must
// see the longitude an ordinary inverse writes, to the bit.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/tests/SetupBuilding.h"
#include "geodesy/legacy_projections/CProjection.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

namespace
{
using legacy_datum_test::SetDatum;
using legacy_datum_test::SetUtmProjection;

/// ED50 / UTM 31N (datum 0) and WGS 84 (datum 1), the seven parameters of
/// the North Sea entry, the projection of `type`.
sDatumTrafoSetup Ed50Setup(int type, bool localGrid)
{
    sDatumTrafoSetup s{};
    if (localGrid)
    {
        // Turned by 20 degrees about a point near the central meridian.
        s.localGridType = 1001;
        const double local[12] = {1000, 2000, 0, 0, 1, 1, 500000, 5760000, 0, 20 * M_PI / 180,
                                  1,    1};
        std::memcpy(s.localGridParameters, local, sizeof local);
    }
    SetDatum(s.datums[0], 1, "ED50", "International 1924", 6378388, 297);
    SetDatum(s.datums[1], 2, "WGS84", "WGS84", 6378137, 298.257223563);
    s.wgs84DatumIndex = 1;
    SetUtmProjection(s, type, 3 * M_PI / 180);
    sTransformationRecord& t = s.transformations[0];
    t.fromDatum = 2, t.toDatum = 1;
    t.dX = 89.5, t.dY = 93.8, t.dZ = 123.1, t.rZ = -0.156, t.scalePpm = -1.2;
    return s;
}

/// Says whether the last conversion left a longitude owed.
class Probe : public CDatumTrafo
{
public:
    using CDatumTrafo::CDatumTrafo;
    bool OwesLongitude() const { return m_longitudeOwed != nullptr; }
};

struct Road
{
    const char* name;
    int type;       // projection type of the set-up
    bool localGrid; // a local grid over the projection
    int inKind;     // from the grid (1) or the map grid (9)
    int outKind;    // to this kind
    int sourceSide; // and across to the other side
    int targetSide;
    bool primeMeridian; // the source ellipsoid counts longitudes from Paris
    bool defers;        // the conversion may leave the longitude owed
};

const Road kRoads[] = {
    {"UTM to WGS 84 geographic", 1, false, 1, 0, 0, kWgs84Side, false, true},
    {"UTM to the WGS 84 grid", 1, false, 1, 1, 0, kWgs84Side, false, true},
    {"UTM to WGS 84 geocentric", 1, false, 1, 2, 0, kWgs84Side, false, true},
    {"WGS 84 grid back to ED50", 1, false, 1, 0, kWgs84Side, 0, false, true},
    {"UTM south to WGS 84", 2, false, 1, 0, 0, kWgs84Side, false, true},
    {"south orientated TM to WGS 84", 23, false, 1, 0, 0, kWgs84Side, false, true},
    {"map grid under a local grid to WGS 84", 1, true, 9, 0, 0, kWgs84Side, false, true},
    {"map grid to the WGS 84 map grid", 1, true, 9, 9, 0, kWgs84Side, false, true},
    {"prime meridian beside the source", 1, false, 1, 0, 0, kWgs84Side, true, false},
    {"Cassini to WGS 84", 8, false, 1, 0, 0, kWgs84Side, false, false},
};

/// Grid positions: inside the zone, near the central meridian and the
/// equator, far off the zone (more than a right angle from the meridian),
/// and at the pole, where the inverse has no sines to hand on.
const std::array<double, 3> kPoints[] = {
    {500000, 5800000, 12.5},  {731245.125, 6512000, -3}, {212000, 4100000, 0},
    {500000.000001, 0.25, 7}, {499999, -1200000, 40},    {3.2e7, 2.1e6, 0},
    {-2.9e7, 6.0e6, 1},       {500000, 9997964.943, 0},  {640000, 1.5e7, 0},
};

using Reading = std::array<double, 3>;
/// What a reader of the source's work point gives, on the source side.
using Reader = std::function<Reading(CDatumTrafo&, int side)>;

Reading Stored(const CDatumTrafo& t, int side)
{
    return {t.LastConvergence(side, true), t.LastPointScale(side), t.LastSecondScale(side)};
}

const std::pair<const char*, Reader> kReaders[] = {
    {"grid quantities at the work point",
     [](CDatumTrafo& t, int side)
     {
         t.ComputeAtWorkPoint(t.ResolveSide(side), 1);
         return Stored(t, side);
     }},
    {"convergence at the map grid's work point",
     [](CDatumTrafo& t, int side)
     {
         t.ConvergenceAtWorkPoint(t.ResolveSide(side), 9);
         return Stored(t, side);
     }},
    {"grid quantities after a conversion that leaves the geographic point",
     [](CDatumTrafo& t, int side)
     {
         double grid[3] = {400000, 5000000, 0};
         t.TransformPoint(grid, 1, 1, side, side, true);
         t.ComputeAtWorkPoint(t.ResolveSide(side), 1);
         return Stored(t, side);
     }},
    {"grid quantities after an owing conversion from the other side",
     [](CDatumTrafo& t, int side)
     {
         // Geocentric output: this side's geographic point stays as it was.
         double grid[3] = {450000, 6000000, 0};
         const int other = side == 0 ? kWgs84Side : 0;
         t.TransformPoint(grid, 1, 2, other, side, true);
         t.ComputeAtWorkPoint(t.ResolveSide(side), 1);
         return Stored(t, side);
     }},
};

std::uint64_t Bits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

void UseParis(CDatumTrafo& t)
{
    t.SurveyEllipsoid()->primeMeridian = std::make_unique<CPrimeMeridian>("Paris", 2.33722917);
}
} // namespace

// One object converts across the sides (owing the longitude), a second the
// same grid position on the source side alone (the ordinary inverse, which
// writes it); each reader then gives both the same values.
TEST(DeferredLongitude, ReadersOfTheSourceWorkPointSeeTheInversesLongitude)
{
    for (const Road& road : kRoads)
    {
        const sDatumTrafoSetup setup = Ed50Setup(road.type, road.localGrid);
        for (const auto& [readerName, read] : kReaders)
        {
            Probe owing(&setup, 0, kWgs84Side);
            CDatumTrafo eager(&setup, 0, kWgs84Side);
            if (road.primeMeridian)
                UseParis(owing), UseParis(eager);
            bool owed = false;
            for (const auto& point : kPoints)
            {
                SCOPED_TRACE(std::string(road.name) + ", " + readerName + ", point " +
                             std::to_string(point[0]) + " " + std::to_string(point[1]));
                double across[3] = {point[0], point[1], point[2]};
                owing.TransformPoint(across, road.inKind, road.outKind, road.sourceSide,
                                     road.targetSide, true);
                owed = owed || owing.OwesLongitude();
                double alone[3] = {point[0], point[1], point[2]};
                eager.TransformPoint(alone, road.inKind, 0, road.sourceSide, road.sourceSide, true);
                const Reading a = read(owing, road.sourceSide);
                const Reading b = read(eager, road.sourceSide);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(Bits(a[i]), Bits(b[i]))
                        << "value " << i << ": " << a[i] << " owing, " << b[i] << " eager";
                EXPECT_FALSE(owing.OwesLongitude()) << "a reader left the longitude owed";
            }
            EXPECT_EQ(owed, road.defers) << road.name << ", " << readerName;
        }
    }
}

// The owed longitude is made from the terms kept when the inverse ran: a
// central meridian changed or the set-up rebuilt in between changes nothing.
TEST(DeferredLongitude, OwedLongitudeOutlivesChangesToTheProjection)
{
    const sDatumTrafoSetup setup = Ed50Setup(1, false);
    Probe owing(&setup, 0, kWgs84Side);
    CDatumTrafo eager(&setup, 0, kWgs84Side);
    double across[3] = {731245.125, 6512000, 0}, alone[3] = {731245.125, 6512000, 0};
    owing.TransformPoint(across, 1, 0, 0, kWgs84Side, true);
    eager.TransformPoint(alone, 1, 0, 0, 0, true);
    ASSERT_TRUE(owing.OwesLongitude());
    // A different meridian for both, then the same reader.
    owing.SurveyProjection()->longitudeOfOrigin = eager.SurveyProjection()->longitudeOfOrigin =
        9 * M_PI / 180;
    owing.ConvergenceAtWorkPoint(0, 1);
    eager.ConvergenceAtWorkPoint(0, 1);
    EXPECT_EQ(Bits(owing.LastConvergence(0, true)), Bits(eager.LastConvergence(0, true)));
}
