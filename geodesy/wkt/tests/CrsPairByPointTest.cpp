// Pairs asked for by their two codes, at points where the operation the
// pair's answer comes from changes: each point within a millimetre of
// PROJ's answer by pair (pyproj's Transformer.from_crs), or refused where
// no transformation of the pair holds it.

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"
#include "geodesy/wkt/tests/ShiftFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

struct pair_point
{
    epsg_code source, target;
    double latitude, longitude; // degrees from Greenwich on the source's base
    const char* why;
};

struct proj_answer
{
    /// The source coordinates as the library takes them, the target's
    /// longitude and latitude, the degrees per angle unit.
    std::array<double, 5> values{};
    /// "real", or "ballpark" where PROJ has only its ballpark at the point.
    std::string kind;
};

/// PROJ's answer for each point.
std::vector<proj_answer> proj_answers(const std::vector<pair_point>& points)
{
    std::vector<std::string> lines;
    for (const pair_point& p : points)
    {
        char line[120];
        std::snprintf(line, sizeof line, "%lld %lld %.12f %.12f", static_cast<long long>(p.source),
                      static_cast<long long>(p.target), p.latitude, p.longitude);
        lines.push_back(line);
    }
    const auto answers = RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pairs.py", lines);
    std::vector<proj_answer> values;
    for (const std::string& answer : answers)
    {
        std::istringstream fields(answer);
        std::array<std::string, 5> text;
        for (std::string& t : text)
            fields >> t;
        proj_answer row;
        for (std::size_t i = 0; i < 5; ++i)
            row.values[i] = std::stod(text[i]);
        fields >> row.kind;
        values.push_back(row);
    }
    return values;
}

void expect_as_proj(const std::vector<pair_point>& points)
{
    const KveTest::ShiftFolder proj_data;
    const auto answers = proj_answers(points);
    ASSERT_EQ(answers.size(), points.size()) << "python3-pyproj must be installed";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const pair_point& p = points[i];
        const std::array<double, 5>& proj = answers[i].values;
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(p.source) && target.set_epsg_code(p.target)) << p.why;
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        double x = proj[0], y = proj[1];
        ASSERT_TRUE(t.valid()) << p.why << ": " << t.refusal_text();
        t.transform_arrays(1, &x, &y, nullptr);
        ASSERT_EQ(t.status(), 0) << p.why << ": " << t.refusal_text();
        // On a projected target, easting and northing in units of proj[4] metres.
        const double apart = target.projected() ? std::hypot(x - proj[2], y - proj[3]) * proj[4]
                                                : epsg_rows::metres_apart(y, x, proj[3], proj[2]);
        EXPECT_LT(apart, 0.001)
            << p.why << std::setprecision(12) << ": ours " << x << " " << y << ", PROJ " << proj[2] << " "
            << proj[3];
    }
}

/// Points where PROJ has only its ballpark: the pair's operations hold
/// none of them, so the library refuses each and says why.
void expect_refused_as_beyond_the_operations(const std::vector<pair_point>& points)
{
    const KveTest::ShiftFolder proj_data;
    const auto answers = proj_answers(points);
    ASSERT_EQ(answers.size(), points.size()) << "python3-pyproj must be installed";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const pair_point& p = points[i];
        EXPECT_EQ(answers[i].kind, "ballpark") << p.why;
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(p.source) && target.set_epsg_code(p.target)) << p.why;
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        ASSERT_TRUE(t.valid()) << p.why << ": " << t.refusal_text();
        double x = answers[i].values[0], y = answers[i].values[1];
        t.transform_arrays(1, &x, &y, nullptr);
        EXPECT_EQ(t.status(), 3) << p.why << std::setprecision(12) << ": ours " << x << " " << y;
        EXPECT_NE(t.refusal_text().find("area"), std::string::npos) << p.why << ": " << t.refusal_text();
    }
}

} // namespace

TEST(CrsPairByPoint, EachPointTakesTheOperationPROJTakesThere)
{
    expect_as_proj({
        {4267, 4326, 38.5, -98.0, "NAD27 in Kansas: NAD27 to WGS 84 (6), not the Canadian (3)"},
        {4267, 4326, 55.0, -110.0, "NAD27 in Alberta"},
        {4267, 4326, 47.0, -122.0, "NAD27 in Washington"},
        {4272, 4326, -41.0, 174.5, "NZGD49: the NTv2 grid (1 m), not the Helmert (4 m)"},
        {4272, 4326, -45.5, 169.0, "NZGD49 in Otago"},
        {24047, 4326, 13.75, 100.5, "Indian 1975 at Bangkok: 1812, not 1304"},
        {4727, 4326, 28.2, -177.37, "Midway 1961: 15818, which supersedes 15817"},
    });
}

// Where several transformations hold a point, the order PROJ gives them for
// the pair decides: the larger part of the area first, then the better
// accuracy; a later one serves only when more accurate, or as accurate
// and strictly within the first's area, and not offshore.
TEST(CrsPairByPoint, CandidatesRankAsProjRanksThem)
{
    expect_as_proj({
        {4258, 4230, 43.25, -4.844, "ETRS89 to ED50 in Cantabria: (7), the larger of two 1.5 m areas, not (8)"},
        {4230, 4326, 55.22, -3.158, "ED50 in Scotland: (2) before the British Isles' (6), both 6 m"},
        {2137, 4326, 2.332, -2.612, "Accra / TM 1 NW offshore: Accra to WGS 84 (3), not the onshore and offshore (1)"},
        {2088, 4326, 37.372, 12.498, "Carthage / TM 11 NE: the offshore (2) ranks first there"},
        {4202, 4326, -38.02, 152.406, "AGD66 off New South Wales: (13) within the offshore (18), both 3 m"},
        {4202, 4326, -35.5, 149.0, "AGD66 in the Capital Territory: (12) within (13)"},
        {4664, 4326, 37.742, -25.32, "Azores Oriental: (5) stays; (3), as accurate, shares two of its edges"},
        {4665, 4326, 38.484, -28.514, "Azores Central: (11) stays over Pico's (7)"},
        {4267, 4326, 22.354, -76.662, "NAD27 in Cuba: (88), onshore and offshore, is no offshore candidate"},
        {29168, 4326, 2.462, -73.2, "SAD69 / UTM 18N: Brazil's (16), 5 m, over Colombia's (6)"},
        {4283, 4326, -25.0, 135.0, "GDA94: the null (1) before the Helmert (2) of the same area"},
    });
}

// Systems the library holds alike to WGS 84 within a metre still take the
// pair's own transformations where it has them, as PROJ does.
TEST(CrsPairByPoint, SystemsAlikeToWgs84TakeThePairsOwnTransformations)
{
    expect_as_proj({
        {4617, 4326, 76.81, -60.786, "NAD83(CSRS): NAD83(CSRS) to WGS 84 (2), not the point unchanged"},
        {2945, 4326, 53.804, -57.68, "NAD83(CSRS) / MTM zone 3"},
        {5340, 4326, -51.084, -69.398, "POSGAR 2007: POSGAR 2007 to WGS 84 (2)"},
        {5365, 4326, 4.074, -88.646, "CR05: CR05 to WGS 84 (2)"},
        {4326, 4617, 50.0, -100.0, "WGS 84 to NAD83(CSRS) in Canada"},
    });
    // Beyond the areas of the pair's transformations no other region's
    // one serves in silence.
    const KveTest::ShiftFolder proj_data;
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(4326) && target.set_epsg_code(4617));
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    ASSERT_TRUE(t.valid());
    double x = 108.0, y = -54.0; // the Southern Ocean, far from Canada
    t.transform_arrays(1, &x, &y, nullptr);
    EXPECT_EQ(t.status(), 3);
}

// A pair none of whose own transformations runs (their grids are not
// installed) chains two through a third system, as PROJ does, each point
// through the chain whose legs' areas hold it; a point no chain holds has
// only PROJ's ballpark and is refused.
TEST(CrsPairByPoint, PairsWithoutARunningTransformationChainThroughAThirdSystem)
{
    expect_as_proj({
        {4670, 4230, 37.228, 16.378, "IGM95 to ED50 in Calabria: IGM95 to WGS 84 (1), then ED50 to WGS 84 (1)"},
        {4152, 4269, 28.405, -94.692, "NAD83(HARN) to NAD83 in Texas through WGS 84"},
        {4269, 4267, 38.5, -98.0, "NAD83 to NAD27 in Kansas without the NADCON grids: through WGS 84"},
    });
    const KveTest::ShiftFolder proj_data;
    const struct
    {
        epsg_code source, target;
        double longitude, latitude;
        const char* why;
    } beyond[] = {
        {4269, 4267, -162.026, 50.685, "NAD83 to NAD27 south of the Aleutians: no chain's legs hold it"},
        {4230, 4265, 16.255, 37.514, "ED50 to Monte Mario in the Ionian Sea"},
    };
    for (const auto& p : beyond)
    {
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(p.source) && target.set_epsg_code(p.target)) << p.why;
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        ASSERT_TRUE(t.valid()) << p.why;
        double x = p.longitude, y = p.latitude;
        t.transform_arrays(1, &x, &y, nullptr);
        EXPECT_EQ(t.status(), 3) << p.why << ": " << x << " " << y;
    }
}

TEST(CrsPairByPoint, APointNoTransformationOfThePairHoldsIsRefused)
{
    const KveTest::ShiftFolder proj_data;
    crs_description source(dataset()), target(dataset());
    ASSERT_TRUE(source.set_epsg_code(4272) && target.set_epsg_code(4326));
    crs_transformation t(dataset(), nullptr, &source, &target, 0);
    ASSERT_TRUE(t.valid());
    double x = 10.0, y = 50.0; // Germany: no NZGD49 transformation holds it
    t.transform_arrays(1, &x, &y, nullptr);
    EXPECT_EQ(t.status(), 3);
}

// Austria's systems on MGI (Ferro) reach WGS 84 through the concatenated
// operation 3896 (the rotation to Greenwich, then MGI to WGS 84 (3)), not
// through MGI 1901, the Balkan datum some 300 m away.
TEST(CrsPairByPoint, AustriaTakesItsConcatenatedOperation)
{
    expect_as_proj({
        {4805, 4326, 47.26, 11.3895, "MGI (Ferro) at Innsbruck"},
        {31251, 4326, 47.26, 11.3895, "MGI (Ferro) / Austria GK West Zone"},
        {31252, 4326, 47.8, 13.05, "MGI (Ferro) / Austria GK Central Zone"},
        {31253, 4326, 48.2, 16.37, "MGI (Ferro) / Austria GK East Zone"},
        {31281, 4326, 47.26, 11.3895, "Austria West Zone"},
        {31288, 4326, 47.26, 11.3895, "MGI (Ferro) / M28"},
    });
}

// SIRGAS-Chile's realisations are aligned to ITRF: PROJ's answer is a null
// shift, where a link through PSAD56 or SAD69 moved them by 7 to 27 m.
TEST(CrsPairByPoint, SirgasChileToWgs84IsANullShift)
{
    expect_as_proj({
        {8949, 4326, -33.45, -70.66, "SIRGAS-Chile 2010 at Santiago"},
        {9148, 4326, -33.45, -70.66, "SIRGAS-Chile 2013"},
        {9153, 4326, -23.65, -70.4, "SIRGAS-Chile 2016 at Antofagasta"},
        {20041, 4326, -53.16, -70.91, "SIRGAS-Chile 2021 at Punta Arenas"},
    });
}

// Cassini and polyconic grids to and from their own base: the projections alone.
TEST(CrsPairByPoint, CassiniAndPolyconicGridsToTheirOwnBase)
{
    expect_as_proj({
        {3377, 4742, 1.9, 103.5, "GDM2000 / Johor Grid"},
        {2066, 4157, 11.25, -60.7, "Mount Dillon / Tobago Grid"},
        {2099, 4286, 25.3, 51.2, "Qatar 1948 / Qatar Grid"},
        {3407, 4738, 22.35, 114.15, "Hong Kong 1963 Grid System"},
        {5472, 5467, 9.0, -79.5, "Panama-Colon 1911 / Panama Polyconic"},
    });
}

// The dataset's texts of Austria's systems on MGI (Ferro) carry the shift
// of the transformation of their area, MGI to WGS 84 (3) as PROJ's PROJ
// string of 31251 has it, not Slovenia's of MGI 1901 that a search of any
// area found through the other Greenwich twin.
TEST(CrsPairByPoint, AustrianTextsCarryTheShiftOfTheirArea)
{
    for (const epsg_code code : {31251, 31252, 31253, 31281, 31282, 31283, 31288, 31289, 31290})
    {
        std::string messages;
        const std::string text = dataset().crs_to_wkt(code, 1, 0, messages);
        EXPECT_NE(text.find("TOWGS84[577.326,90.129,463.919,5.137,1.474,5.297,2.4232]"), std::string::npos)
            << code << ": " << text;
    }
}

// The dataset names NTF's grid as EPSG does, rgf93_ntf.gsb; it is installed
// under PROJ's name ntf_r93.gsb, stated from NTF to RGF93, the other way
// round. Found under either name, the grid serves both directions, and
// chained after NTF (Paris)'s rotation, where a Helmert of the pair moved
// points by 3 m and more.
TEST(CrsPairByPoint, NtfFindsItsGridUnderTheNameItIsInstalledAs)
{
    expect_as_proj({
        {4275, 4171, 48.8566, 2.3522, "NTF to RGF93 v1 at Paris"},
        {4275, 4171, 48.39, -4.49, "NTF to RGF93 v1 at Brest"},
        {4275, 4171, 48.58, 7.75, "NTF to RGF93 v1 at Strasbourg"},
        {4275, 4171, 43.6, 1.44, "NTF to RGF93 v1 at Toulouse"},
        {4275, 4171, 41.92, 8.74, "NTF to RGF93 v1 at Ajaccio"},
        {4171, 4275, 50.63, 3.06, "RGF93 v1 to NTF at Lille"},
        {4171, 4275, 45.76, 4.84, "RGF93 v1 to NTF at Lyon"},
        {4275, 4326, 47.22, -1.55, "NTF to WGS 84 at Nantes"},
        {4258, 4275, 43.3, 5.37, "ETRS89 to NTF at Marseille"},
        {9777, 4275, 44.84, -0.58, "RGF93 v2 to NTF at Bordeaux"},
        // NTF (Paris), in grads from Paris: the rotation to Greenwich, then the grid.
        {4807, 4171, 49.17, 6.73, "NTF (Paris) to RGF93 v1 at Metz"},
        {4807, 4171, 43.7, 7.26, "NTF (Paris) to RGF93 v1 at Nice"},
        {4171, 4807, 47.39, 0.69, "RGF93 v1 to NTF (Paris) at Tours"},
        {27572, 4171, 45.19, 5.72, "NTF (Paris) / Lambert zone II at Grenoble"},
    });
}

// The grid shifts the position alone: a height above NTF's ellipsoid stays,
// as PROJ's horizontal grid shift leaves it.
TEST(CrsPairByPoint, NtfGridLeavesTheHeight)
{
    const KveTest::ShiftFolder proj_data;
    std::vector<std::array<double, 2>> positions;
    for (const epsg_code source : {4275, 4807})
    {
        crs_description from(dataset()), to(dataset());
        ASSERT_TRUE(from.set_epsg_code(source) && to.set_epsg_code(4171));
        crs_transformation t(dataset(), nullptr, &from, &to, 0);
        ASSERT_TRUE(t.valid()) << source << ": " << t.refusal_text();
        // The Paris meridian, in degrees from Greenwich or grads from Paris.
        double x = source == 4807 ? 0.0 : 2.33722917, y = source == 4807 ? 54.2738 : 48.846420, z = 1234.5;
        t.transform_arrays(1, &x, &y, &z);
        ASSERT_EQ(t.status(), 0) << source << ": " << t.refusal_text();
        EXPECT_DOUBLE_EQ(z, 1234.5) << source;
        positions.push_back({x, y});
    }
    // The same place either way round.
    EXPECT_LT(epsg_rows::metres_apart(positions[0][1], positions[0][0], positions[1][1], positions[1][0]), 0.001);
}

// A pair answered through WGS 84 by each side's operation holds each to
// its area of use, as the pair's candidates are held: beyond it, where
// PROJ has only its ballpark, the point is refused.
TEST(CrsPairByPoint, AnOperationServesOnlyTheAreaItIsFor)
{
    expect_as_proj({
        {28191, 4326, 31.5, 35.0, "Palestine Grid in Israel: Palestine 1923 to WGS 84 (1)"},
        {28191, 4326, 32.8, 35.5, "Palestine Grid in Galilee"},
    });
    expect_refused_as_beyond_the_operations({
        {4171, 4807, 45.0, -8.0, "RGF93 v1 to NTF (Paris) in the Bay of Biscay"},
        {28191, 4326, 31.0, 36.5, "Palestine Grid in Jordan"},
    });
}

// An area across the antimeridian is drawn in a projected source's
// coordinates as two boxes, one each side of it, as PROJ draws it: the one
// box about both holds points north of the Aleutians that NAD83 to WGS 84
// (2) is not for. There NAD83 passes unchanged, as PROJ's ballpark does.
TEST(CrsPairByPoint, AnAreaAcrossTheAntimeridianIsDrawnEachSideOfIt)
{
    expect_as_proj({
        {3372, 4326, 52.0, 173.5, "NAD83 / UTM 59N on the Aleutians: NAD83 to WGS 84 (2)"},
        {3373, 4326, 52.0, 177.0, "NAD83 / UTM 60N on the Aleutians"},
        {4420, 4326, 52.0, 177.0, "NAD83 / BLM 60N (US survey feet) on the Aleutians"},
        {3372, 4326, 55.0, 173.0, "NAD83 / UTM 59N north of the Aleutians"},
        {3373, 4326, 55.5, 177.0, "NAD83 / UTM 60N north of the Aleutians"},
        {4217, 4326, 55.0, 173.0, "NAD83 / BLM 59N (US survey feet) north of the Aleutians"},
        {4420, 4326, 55.5, 177.0, "NAD83 / BLM 60N (US survey feet) north of the Aleutians"},
        {3372, 4326, 52.0, 172.0, "NAD83 / UTM 59N west of the Aleutians"},
    });
}

// A system the dataset gives no transformation of its own takes those of
// its datum's other systems, as PROJ: the lon-lat twins of France's
// realisations their lat-lon twins' null shifts to WGS 84, ONGD17 and its
// grids the transformation between the geocentric systems.
TEST(CrsPairByPoint, ASystemWithoutTransformationsOfItsOwnTakesItsDatums)
{
    expect_as_proj({
        {7084, 4326, 46.5, 2.5, "RGF93 v1 (lon-lat) in France"},
        {9779, 4326, 43.3, 5.37, "RGF93 v2 (lon-lat) at Marseille"},
        {9784, 4326, 48.85, 2.35, "RGF93 v2b (lon-lat) at Paris"},
        {7035, 4326, 46.8, -56.2, "RGSPM06 (lon-lat) at Saint-Pierre"},
        {7037, 4326, -21.1, 55.5, "RGR92 (lon-lat) on La Réunion"},
        {9294, 4326, 23.6, 58.4, "ONGD17 at Muscat"},
        {9295, 4326, 18.5, 53.5, "ONGD17 / UTM zone 39N"},
        {9296, 4326, 20.0, 56.0, "ONGD17 / UTM zone 40N"},
        {9297, 4326, 22.5, 59.7, "ONGD17 / UTM zone 41N at Ras al Hadd"},
    });
}

// A system on a prime meridian off Greenwich with no transformation of its
// own to the other side chains two of the dataset's through a system both
// link to, as PROJ does: the rotation to its twin on Greenwich then the
// twin's transformation (grids too), or its concatenated operation to
// WGS 84 then WGS 84's; each point through the chain PROJ takes there.
TEST(CrsPairByPoint, SystemsOffGreenwichChainAtEachPointAsProj)
{
    expect_as_proj({
        {4805, 4258, 47.26, 11.3895, "MGI (Ferro) in Tyrol: MGI to ETRS89 (1), not MGI 1901's for Serbia (297 m)"},
        {31251, 4258, 47.26, 11.3895, "MGI (Ferro) / Austria GK West Zone"},
        {31253, 4258, 48.2, 16.37, "MGI (Ferro) / Austria GK East Zone in Vienna"},
        {4807, 4258, 48.85, 2.35, "NTF (Paris) through NTF: the grid ntf_r93.gsb, not the 2 m Helmert"},
        {27572, 4258, 48.85, 2.35, "NTF (Paris) / Lambert zone II"},
        {27572, 4258, 43.6, 1.44, "Lambert zone II at Toulouse"},
        {4258, 4807, 48.85, 2.35, "ETRS89 to NTF (Paris): the grid in reverse, the rotation after it"},
        {4803, 4258, 39.5, -8.0, "Lisbon (Lisbon): Lisbon to ETRS89 (3)"},
        {4904, 4258, 39.5, -8.0, "Lisbon 1890 (Lisbon) through WGS 84"},
        {4818, 4258, 49.5, 15.0, "S-JTSK (Ferro) to ETRS89"},
        {4818, 4230, 49.5, 15.0, "S-JTSK (Ferro) to ED50"},
        {4806, 4258, 41.9, 12.5, "Monte Mario (Rome) in Rome"},
        {4802, 4686, 4.6, -74.1, "Bogota 1975 (Bogota) to MAGNA-SIRGAS"},
        {4816, 4230, 36.8, 10.2, "Carthage (Paris) to ED50 through WGS 84"},
        {4811, 4230, 36.7, 3.0, "Voirol 1875 (Paris) to ED50"},
        {4817, 4230, 60.0, 10.7, "NGO 1948 (Oslo) to ED50"},
        {4815, 4258, 38.0, 23.7, "Greek (Athens) through its concatenated operation to WGS 84 (refused before)"},
        {4815, 4230, 38.0, 23.7, "Greek (Athens) to ED50 (refused before)"},
        {27391, 4230, 59.0, 6.0, "NGO 1948 (Oslo) / NGO zone I to ED50 (refused before)"},
        {27395, 4230, 60.0, 10.7, "NGO zone V to ED50"},
    });
}

// An area's edge holds the point, and at a pole every longitude is the one
// point: Australian Antarctic on its 45° E boundary and at the South Pole.
TEST(CrsPairByPoint, AnAreasEdgeAndItsPoleHoldThePoint)
{
    expect_as_proj({
        {4176, 4326, -70.0, 45.0, "Australian Antarctic on its western boundary"},
        {4176, 4326, -90.0, 0.0, "the South Pole, at a longitude beyond the area's"},
        {4176, 4326, -90.0, 100.0, "the South Pole at a longitude within it"},
        {4326, 4176, -70.0, 45.0, "back on the boundary"},
        {4326, 4176, -90.0, -120.0, "back at the South Pole"},
    });
}

// Where PROJ has only its ballpark the pair is refused, each way round, and
// says why: never with an empty reason.
TEST(CrsPairByPoint, ARefusalAlwaysSaysWhy)
{
    const KveTest::ShiftFolder proj_data;
    const struct
    {
        epsg_code source, target;
        double longitude, latitude;
        const char* named;
    } refused[] = {
        {4139, 4269, -66.5, 18.2, "prvi"}, // Puerto Rico to NAD83 (1) and (2): grids not installed
        {4269, 4139, -66.5, 18.2, "prvi"},
        {4269, 4139, -98.0, 38.5, "prvi"}, // in Kansas, once refused beyond the areas
        {4326, 8988, 10.0, 50.0, "ITRF88"},
        {4326, 8989, 10.0, 50.0, "ITRF89"},
        {4326, 8991, 10.0, 50.0, "ITRF91"},
        {4326, 9990, 10.0, 50.0, "ITRF2020"},
    };
    const std::vector<pair_point> points = [&] {
        std::vector<pair_point> list;
        for (const auto& p : refused)
            list.push_back({p.source, p.target, p.latitude, p.longitude, p.named});
        return list;
    }();
    const auto answers = proj_answers(points);
    ASSERT_EQ(answers.size(), points.size()) << "python3-pyproj must be installed";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = refused[i];
        const std::string pair = std::to_string(p.source) + " to " + std::to_string(p.target);
        EXPECT_EQ(answers[i].kind, "ballpark") << pair;
        crs_description source(dataset()), target(dataset());
        ASSERT_TRUE(source.set_epsg_code(p.source) && target.set_epsg_code(p.target)) << pair;
        crs_transformation t(dataset(), nullptr, &source, &target, 0);
        double x = p.longitude, y = p.latitude;
        if (t.valid())
            t.transform_arrays(1, &x, &y, nullptr);
        EXPECT_TRUE(!t.valid() || t.status() != 0) << pair << ": " << x << " " << y;
        EXPECT_NE(t.refusal_text().find(p.named), std::string::npos) << pair << ": \"" << t.refusal_text() << "\"";
        EXPECT_EQ(t.refusal_text().find("WGS 84 and WGS 84"), std::string::npos) << pair;
    }
}

// A transformation whose area only touches the area of interest along an
// edge is a candidate still, last by its part of that area: on a projected
// source its drawn box holds points beyond the edge, where it serves if more
// accurate, as in PROJ. A system of two areas takes the first for its area
// of interest, as PROJ: 6316's former Yugoslavia, not North Macedonia. A
// chain of two legs meets the area of interest as one transformation does.
TEST(CrsPairByPoint, ChoicesAtTheAreasEdgesAsProj)
{
    expect_as_proj({
        {26740, 4326, 54.31, -165.07, "NAD27 / Alaska zone 10 east of Unalaska: NAD27 to WGS 84 (7), 12 m, not (21)"},
        {26940, 4326, 54.31, -165.07, "NAD83 / Alaska zone 10 there: NAD83 to WGS 84 (1)"},
        {4267, 4326, 54.31, -165.07, "NAD27 there: (21), as (7)'s area (south of 54.34 N) does not hold it"},
        {30178, 4326, 20.37, 136.09, "Tokyo / Japan zone XVIII on its southern edge: Tokyo to WGS 84 (108)"},
        {30178, 4326, 20.37, 136.02, "Tokyo / Japan zone XVIII at its south-west corner"},
        {6316, 4326, 42.284, 21.005, "MGI 1901 / Balkans zone 7 in Kosovo: MGI 1901 to WGS 84 (15), not (14)"},
        {6316, 4326, 44.8, 20.46, "Balkans zone 7 at Belgrade"},
        {6204, 4326, 42.3, 20.6, "Macedonia State Coordinate System in Kosovo: (14), 1 m, over (10)"},
        {26740, 26940, 54.33848, -164.85137, "Alaska zone 10, NAD27 to NAD83: (7) + NAD83 to WGS 84 (1) reversed"},
        {26940, 26740, 54.33848, -164.85137, "and back"},
    });
    // Where neither system's area holds the other's, the area of interest
    // is what both hold: a transformation beyond it is none of the pair's.
    expect_as_proj({
        {26940, 32601, 51.30152, -174.00679, "NAD83 / Alaska zone 10 to UTM 1N: NAD83 to WGS 84 (2) alone"},
        {32601, 26940, 51.30152, -174.00679, "and back"},
        {26740, 32660, 51.908, 176.0, "NAD27 / Alaska zone 10 to UTM 60N west of the antimeridian: (22)"},
    });
    expect_refused_as_beyond_the_operations({
        {26740, 32601, 51.30152, 172.42679, "NAD27 / Alaska zone 10 to UTM 1N west of the antimeridian"},
        {26740, 32660, 51.908, -175.42, "NAD27 / Alaska zone 10 to UTM 60N east of the antimeridian"},
    });
}
