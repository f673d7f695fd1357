// The survey datum's components seen through the manager: the UTM shortcut,
// grid convergence and point scale factors (cached for nearby points), the
// geodesic problems on the survey datum and the vertical datum forms.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/projections/geodesic.h"
#include "geodesy/projections/transverse_mercator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Kve::geo2
{

namespace
{

// Stands for a result that could not be computed. NaN compares unequal even to itself, so callers
// have to test for it with std::isnan.
constexpr double no_value = std::numeric_limits<double>::quiet_NaN();
constexpr double cache_reach = 1000000.0; // tolerance multiples one computation serves (about 100 m)

// Wraps an angle in radians into [-pi, pi). A value already in range is returned untouched, so it
// picks up no rounding. For 3.5, one whole turn is removed and the result is about -2.783; pi
// itself becomes -pi.
double add_rotation(double s)
{
    constexpr double pi = std::numbers::pi;
    if (s < -pi || s >= pi)
        s = (s + pi) - std::floor((s + pi) / (2 * pi)) * 2 * pi - pi;
    return s;
}

} // namespace

// Builds a transverse Mercator projection on the survey datum's ellipsoid and installs it in place
// of the current one. With no survey datum to be had, the current projection is kept and returned.
map_projection* coordinate_manager::set_utm_projection(std::int32_t zone, bool north)
{
    ensure_survey_datum();
    const geodetic_datum* survey = get_survey_datum();
    if (!survey)
        return get_map_projection();
    // The survey pointer fetched above is used again below, so this reset must leave the datum
    // list alone.
    reset_projection();
    // Central meridian in degrees: zone 33 gives 32 * 6 - 177 = 15. A zone outside 1 to 60 falls
    // back to meridian 0.
    const double central = zone >= 1 && zone <= 60 ? (zone - 1) * 6 - 177 : 0.0;
    // The projection takes its origin in radians, hence the division. The false northing of
    // 10000000 keeps northings south of the equator positive.
    auto* utm = new transverse_mercator(survey->ellipsoid(), {central / 57.29577951308232, 0.0},
                                        {500000.0, north ? 0.0 : 10000000.0}, 0.9996);
    utm->set_linear_unit(unit_of_measure::meter());
    utm->set_angular_unit(unit_of_measure::degree());
    utm->set_scale_unit(unit_of_measure::part_per_million());
    char name[32];
    std::snprintf(name, sizeof name, "UTM zone %d%s", static_cast<int>(zone), north ? "N" : "S");
    static_cast<projection_item*>(utm)->set_name(name);
    Kve::geo2::authority code;
    code.set_name("EPSG");
    // Zone 33 gets 16033 in the north and 16133 in the south.
    code.set_code(16000 + zone + (north ? 0 : 100));
    static_cast<projection_item*>(utm)->set_authority(code);
    m_projection.set_map_projection(utm, false);
    return utm;
}

bool coordinate_manager::factors_are_cached(const xyz& p, coordinate_kind kind) const
{
    // The source point is held in base units: compare like with like.
    xyz q = p;
    // The call converts q in place and returns the matching base kind, so it has to run before
    // either is compared with the source.
    const coordinate_kind base = to_base_units(normalize_kind(m_survey_index, kind), q);
    if (!m_source.is_valid() || !m_source.matches_at(m_survey_index, base))
        return false;
    return m_source.near_scaled(q, cache_reach);
}

// Converts the point to geographic radians on the survey datum and evaluates both factors there.
// This moves the manager's current source and target to the point. When the conversion fails, the
// cached values stay as they were.
bool coordinate_manager::refresh_factors(const xyz& p, coordinate_kind kind)
{
    set_source_and_target(p, m_survey_index, kind, kinds::geographic_radian);
    if (!m_target.is_valid())
        return false;
    const vertex g{m_target.point.x, m_target.point.y};
    m_convergence = grid_convergence(g);
    const vertex k = point_scale_factors(g);
    m_scale_factors[0] = k.x;
    m_scale_factors[1] = k.y;
    return true;
}

// NaN in the cache means that nothing has been computed yet. A failed refresh clears the cache and
// yields 0, which a caller cannot tell from a true convergence of zero.
double coordinate_manager::convergence_at(const xyz& p, coordinate_kind kind)
{
    if (std::isnan(m_convergence) || !factors_are_cached(p, kind))
    {
        if (!refresh_factors(p, kind) || std::isnan(m_convergence))
        {
            reset_cached_factors();
            return 0.0;
        }
    }
    return m_convergence;
}

vertex coordinate_manager::scale_factors_at(const xyz& p, coordinate_kind kind)
{
    // Only two NaNs together count as empty; a single one is handed on as part of the result.
    const bool empty = std::isnan(m_scale_factors[0]) && std::isnan(m_scale_factors[1]);
    if (empty || !factors_are_cached(p, kind))
        if (!refresh_factors(p, kind))
            return {1.0, 1.0};
    return cached_scale_factors();
}

// Reads the cache without computing, so it gives 0 until a refresh has succeeded.
double coordinate_manager::cached_convergence() const
{
    return std::isnan(m_convergence) ? 0.0 : m_convergence;
}

vertex coordinate_manager::cached_scale_factors() const
{
    if (std::isnan(m_scale_factors[0]) && std::isnan(m_scale_factors[1]))
        return {1.0, 1.0};
    return {m_scale_factors[0], m_scale_factors[1]};
}

// Expects geographic radians, as refresh_factors passes them. Without a map projection the result
// is 0, even if an engineering grid with a rotation is set.
double coordinate_manager::grid_convergence(const vertex& g) const
{
    const map_projection* map = m_projection.map_transform();
    if (!map)
        return 0.0;
    double c = map->convergence(g);
    // Wrapping happens only when a rotation is added; the projection's own value is passed through
    // as it comes.
    if (const engineering_grid* grid = m_engineering.grid())
        c = add_rotation(c + grid->get_rotations().first);
    return c;
}

double coordinate_manager::line_direction_correction(const vertex& g1, const vertex& g2) const
{
    const map_projection* map = m_projection.map_transform();
    if (!map)
        return 0.0;
    double c = map->azimuth_correction(g1, g2);
    if (const engineering_grid* grid = m_engineering.grid())
        c = add_rotation(c + grid->get_rotations().first);
    return c;
}

// The grid's scales multiply those of the projection axis by axis: 0.9996 with a grid scale of
// 1.0002 gives 0.99979992.
vertex coordinate_manager::point_scale_factors(const vertex& g) const
{
    const map_projection* map = m_projection.map_transform();
    if (!map)
        return {1.0, 1.0};
    vertex k = map->scale_factors(g);
    if (const engineering_grid* grid = m_engineering.grid())
    {
        const grid_scales s = grid->get_scale_factors();
        k.x *= s[0];
        k.y *= s[1];
    }
    return k;
}

double coordinate_manager::line_scale_factor(const vertex& g1, const vertex& g2) const
{
    const map_projection* map = m_projection.map_transform();
    if (!map)
        return 1.0;
    double k = map->line_scale_factor(g1, g2);
    if (const engineering_grid* grid = m_engineering.grid())
        k *= grid->get_scale_factors()[0];
    return k;
}

// Looks the survey datum up without ensuring it first, so a manager that has none yet answers with
// a pair of NaNs.
vertex coordinate_manager::survey_geodesic_direct(const vertex& g, double distance, double azimuth)
{
    const geodetic_datum* survey = get_survey_datum();
    if (!survey)
        return {no_value, no_value};
    return geodesic_direct(survey->ellipsoid(), g, distance, azimuth);
}

std::pair<double, double> coordinate_manager::datum_geodesic_inverse(const vertex& g1, const vertex& g2,
                                                                     std::int32_t datum)
{
    const geodetic_datum* value = get_datum(datum);
    if (!value)
        return {no_value, no_value};
    return geodesic_inverse(value->ellipsoid(), g1, g2);
}

std::pair<double, double> coordinate_manager::survey_geodesic_inverse(const vertex& g1, const vertex& g2)
{
    const geodetic_datum* survey = get_survey_datum();
    if (!survey)
        return {no_value, no_value};
    return geodesic_inverse(survey->ellipsoid(), g1, g2);
}

// A datum of -1 selects the survey datum. A missing vertical datum and one without models both
// count as an offset of 0.
double coordinate_manager::fixed_offset_sum(std::int32_t datum, std::int32_t n)
{
    const vertical_datum* value = vertical_datum_for(datum == -1 ? m_survey_index : datum);
    if (!value || value->models().empty())
        return 0.0;
    return value->fixed_offset(n);
}

// The factor is the size of the unit in base units, so dividing converts to it: 0.3048 with a
// factor of 0.3048 gives 1.
double coordinate_manager::fixed_offset_sum(std::int32_t datum, std::int32_t n, const unit_of_measure& unit)
{
    return fixed_offset_sum(datum, n) / unit.factor();
}

// The pointer refers to the list inside the vertical datum and must not outlive it. Null covers
// both a missing datum and an empty list, so a non-null result has at least one entry.
const std::vector<vertical_model*>* coordinate_manager::vertical_models_for(std::int32_t datum)
{
    const vertical_datum* value = get_vertical_datum(datum);
    return value && !value->models().empty() ? &value->models() : nullptr;
}

} // namespace Kve::geo2
