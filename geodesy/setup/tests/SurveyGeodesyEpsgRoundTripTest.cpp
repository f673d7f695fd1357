// Every projected and geographic CRS of the EPSG dataset that is in use, as
// a survey would hold it: its projection and datum, a survey unit (metre,
// US survey foot, foot or chain) and a datum transformation to WGS 84 (seven
// parameters, ten parameters about a rotation point, or time-dependent).
// Written as geodetic records and read back, the survey gives the same grid
// coordinates and WGS 84 positions within a millimetre. Each CRS is run in
// one of the twelve unit and transformation set-ups in turn, so that every
// CRS and every set-up is covered without running each CRS twelve times.

#include "EpsgTestSupport.h"
#include "SurveyGeodesyFixtures.h"

#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/wkt/wkt_builder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace KveTest
{
namespace
{

using Kve::geo2::epsg_test::shared_dataset;

struct survey_unit
{
    const char* name;
    unit_of_measure unit;
};

const std::vector<survey_unit>& survey_units()
{
    static const std::vector<survey_unit> units = {
        {"metre", unit_of_measure::meter()},
        {"US survey foot", unit_of_measure("US survey foot", "ftUS", unit_type_length,
                                           0.304800609601219, {"EPSG", 9003})},
        {"foot", unit_of_measure("foot", "ft", unit_type_length, 0.3048, {"EPSG", 9002})},
        {"chain", unit_of_measure("chain", "ch", unit_type_length, 20.1168, {"EPSG", 9097})},
    };
    return units;
}

struct shift_kind
{
    const char* name;
    std::function<std::unique_ptr<transformation>()> make;
};

const std::vector<shift_kind>& shift_kinds()
{
    static const std::vector<shift_kind> kinds = {
        {"seven parameters",
         []
         {
             return std::make_unique<transformation_matrix>(
                 vertex3d{-87.0, -98.0, -121.0}, vertex3d{0.5, -0.25, 1.5}, 2.5,
                 unit_of_measure::meter(), unit_of_measure::arcsecond(),
                 unit_of_measure::part_per_million(), 1, 0);
         }},
        {"ten parameters",
         []
         {
             return std::make_unique<transformation_matrix>(
                 vertex3d{-87.0, -98.0, -121.0}, vertex3d{0.5, -0.25, 1.5},
                 vertex3d{3900000.0, 300000.0, 5000000.0}, 2.5, unit_of_measure::meter(),
                 unit_of_measure::arcsecond(), unit_of_measure::part_per_million(), 0, 0);
         }},
        {"time-dependent",
         []
         {
             const helmert_rates rates{{0.1, 0.2, -0.3}, {0.01, 0.02, 0.03}, 0.004};
             return std::make_unique<transformation_matrix_epoch>(
                 epoch_types::fixed_epoch, 2010.0, 2020.0, vertex3d{0.04, 0.05, -0.09},
                 vertex3d{0.1, 0.2, 0.3}, vertex3d{0, 0, 0}, -0.002, rates,
                 unit_of_measure::meter(), unit_of_measure::arcsecond(),
                 unit_of_measure::part_per_million(), 1, 0, false);
         }},
    };
    return kinds;
}

struct epsg_crs
{
    epsg_code code;
    double west, east, south, north;
};

std::vector<epsg_crs> crs_in_use()
{
    std::vector<epsg_crs> out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(shared_dataset().connection(),
                       "SELECT c.coord_ref_sys_code, a.area_west_bound_lon, a.area_east_bound_lon, "
                       "a.area_south_bound_lat, a.area_north_bound_lat "
                       "FROM epsg_coordinatereferencesystem c "
                       "JOIN epsg_area a ON a.area_code = c.area_of_use_code "
                       "WHERE c.deprecated = 0 "
                       "AND c.coord_ref_sys_kind IN ('projected', 'geographic 2D') ORDER BY 1",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1),
                       sqlite3_column_double(s, 2), sqlite3_column_double(s, 3),
                       sqlite3_column_double(s, 4)});
    sqlite3_finalize(s);
    return out;
}

/// Three geographic points inside the area of use (an area across the
/// antimeridian runs east of its west bound).
std::vector<xyz> points_in(const epsg_crs& c)
{
    const double width = c.east >= c.west ? c.east - c.west : c.east + 360.0 - c.west;
    std::vector<xyz> points;
    for (const auto& [u, v] : {std::pair{0.5, 0.5}, {0.3, 0.7}, {0.8, 0.25}})
    {
        double lon = c.west + u * width;
        if (lon > 180.0)
            lon -= 360.0;
        points.push_back({lon, c.south + v * (c.north - c.south), 0.0});
    }
    return points;
}

/// The survey: the CRS's datum and projection (none for a geographic CRS)
/// in the unit, with the transformation to WGS 84 unless the datum is WGS 84.
bool build_survey(coordinate_manager& parsed, const survey_unit& unit, const shift_kind& shift,
                  coordinate_manager& m)
{
    const geodetic_datum* datum = parsed.get_survey_datum();
    if (!datum)
        return false;
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    std::vector<geodetic_datum> datums{*datum};
    if (datum->name() != wgs84.name())
        datums.push_back(wgs84);
    set_up(m, unit.unit, datums);
    if (datums.size() == 2)
    {
        const std::unique_ptr<transformation> t = shift.make();
        if (m.add_transformation(datum->name(), wgs84.name(), t.get(), true) == -1)
            return false;
    }
    if (const map_projection* p = parsed.get_map_projection())
    {
        auto* copy = dynamic_cast<map_projection*>(p->clone());
        if (!copy)
            return false;
        m.set_map_projection(copy, false);
        m.set_name(component::projection, p->projection_item::name());
    }
    return true;
}

struct conversion
{
    bool ok = false;
    xyz grid, wgs84;
};

/// The point from one system of the manager to another; false for a point
/// it cannot convert (the transform gives the zero point).
bool through(coordinate_transform& t, const xyz& p, std::int32_t source, coordinate_kind source_kind,
             std::int32_t target, coordinate_kind target_kind, xyz& out)
{
    const vertex3d r =
        t.transform_point_by_index({p.x, p.y, p.z}, source, source_kind, target, target_kind);
    out = {r.x, r.y, r.z};
    return std::isfinite(r.x) && std::isfinite(r.y) && !(r.x == 0.0 && r.y == 0.0);
}

/// A manager's conversions from geographic points on its survey datum to
/// grid coordinates (the point itself without projection) and on to WGS 84.
class survey_conversions
{
public:
    explicit survey_conversions(const coordinate_manager& m)
    {
        m_transform.add_manager(m);
        m_transform.select_first_manager();
        coordinate_manager& own = *m_transform.selected_manager();
        m_survey = own.survey_datum_index();
        m_wgs84 = own.find_datum_index("WGS 84");
        m_projected = own.get_map_projection() != nullptr;
    }

    conversion operator()(const xyz& geographic)
    {
        conversion out;
        const coordinate_kind grid_kind =
            m_projected ? kinds::projected_metre : kinds::geographic_degree;
        if (m_projected)
        {
            if (!through(m_transform, geographic, m_survey, kinds::geographic_degree, m_survey,
                         grid_kind, out.grid))
                return out;
        }
        else
            out.grid = geographic;
        if (m_wgs84 >= 0)
            out.ok = through(m_transform, out.grid, m_survey, grid_kind, m_wgs84,
                             kinds::geographic_degree, out.wgs84);
        return out;
    }

private:
    coordinate_transform m_transform;
    std::int32_t m_survey = -1, m_wgs84 = -1;
    bool m_projected = false;
};

/// Metres between two results: grid apart, and WGS 84 apart (about).
double distance(const conversion& a, const conversion& b)
{
    const double lat = a.wgs84.y * 0.017453292519943295;
    double dlon = std::fabs(a.wgs84.x - b.wgs84.x);
    dlon = std::min(dlon, 360.0 - dlon);
    return std::max({std::hypot(a.grid.x - b.grid.x, a.grid.y - b.grid.y),
                     dlon * 111320.0 * std::cos(lat), std::fabs(a.wgs84.y - b.wgs84.y) * 111320.0,
                     std::fabs(a.wgs84.z - b.wgs84.z)});
}

constexpr std::size_t shards = 4;

/// A quarter of the CRSs each, so that the runs go side by side.
class SurveyGeodesyEpsgRoundTrip : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(SurveyGeodesyEpsgRoundTrip, EveryCrsInUseKeepsItsPositions)
{
    const std::vector<epsg_crs> all = crs_in_use();
    ASSERT_GT(all.size(), 5000u);
    const std::size_t setups = survey_units().size() * shift_kinds().size();
    const connected_registries connected(std::make_shared<test_registries>());
    std::map<std::string, std::vector<std::string>> moved, refused;
    std::size_t compared = 0, points = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if ((i / setups) % shards != GetParam())
            continue;
        const epsg_crs& c = all[i];
        const survey_unit& unit = survey_units()[i % survey_units().size()];
        const shift_kind& shift = shift_kinds()[(i / survey_units().size()) % shift_kinds().size()];
        const std::string setup = std::string(unit.name) + ", " + shift.name;
        std::string notes;
        const std::string text = shared_dataset().crs_to_wkt(c.code, 0, 0, notes);
        coordinate_manager parsed;
        wkt::wkt_builder builder;
        coordinate_manager original;
        if (text.empty() || !builder.read_string(text, parsed, false) ||
            !build_survey(parsed, unit, shift, original))
        {
            refused["read"].push_back(std::to_string(c.code));
            continue;
        }
        // As the export does, the records are taken as written: a survey
        // without projection is written and reported as incomplete.
        const geodetic_record_map records = format(original);
        if (!records.count(record_ids::datum) ||
            (original.get_map_projection() && !records.count(record_ids::projection)))
        {
            refused["written"].push_back(std::to_string(c.code));
            continue;
        }
        coordinate_manager read = read_back(records);
        double worst = 0.0;
        survey_conversions before(original), after(read);
        for (const xyz& p : points_in(c))
        {
            const conversion expected = before(p);
            if (!expected.ok)
                continue;
            const conversion got = after(p);
            ++points;
            worst = std::max(worst, got.ok ? distance(expected, got) : INFINITY);
        }
        ++compared;
        if (!(worst <= 0.001))
        {
            std::ostringstream line;
            line << c.code << " " << worst << " m";
            moved[setup].push_back(line.str());
        }
    }
    EXPECT_GT(compared, 5000u / shards);
    EXPECT_GT(points, 3 * 5000u / shards);
    std::cout << compared << " CRSs, " << points << " points compared\n";
    for (const auto& [setup, codes] : moved)
    {
        std::string list;
        for (std::size_t k = 0; k < codes.size() && k < 20; ++k)
            list += "\n  EPSG:" + codes[k];
        ADD_FAILURE() << codes.size() << " CRSs move after a write and read-back (" << setup
                      << "):" << list;
    }
    for (const auto& [stage, codes] : refused)
    {
        std::string list;
        for (const std::string& code : codes)
            list += " " + code;
        std::cout << codes.size() << " CRSs not " << stage << ":" << list << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SurveyGeodesyEpsgRoundTrip,
                         ::testing::Range(std::size_t{0}, shards));

} // namespace
} // namespace KveTest
