/*
 * Holds the values of a local grid and translates between numbered ids, doubles and text. The
 * setters here store their values first and then call mark, which records the ids as set and may
 * notify, so notified code finds the new state. For numeric ids, set_value and set_text lead back
 * to these setters, and get_text formats what get_value returns, with get_kind choosing the
 * format. Scale factors, rotations and vertical offset stay as last stored until update derives
 * them from points, scales and azimuths by the current method and then runs on_parameter_changed.
 */
#include "geodesy/definitions/local_grid_item.h"

#include "core/StringUtilities.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{

namespace
{

// A scale no larger than this in magnitude counts as not given, and with_defaults replaces it.
constexpr double scale_zero = 2.220446049250313e-16;
constexpr double degrees_per_radian = 57.29577951308232;

/// a + π/2, with a taken through degrees and back as the transforms expect.
double quarter_turn_on(double a)
{
    return a * degrees_per_radian / degrees_per_radian + 1.5707963267948966;
}

// Joins the x and y values into one figure and leaves z out: 3 and 4 give sqrt(12.5), about
// 3.5355.
double rms(const grid_scales& s) { return std::sqrt((s[0] * s[0] + s[1] * s[1]) / 2.0); }

// For a pair built from one angle as {a + π/2, a} this returns a, so ids 19 and 31 read back the
// angle that was set.
double smaller(std::pair<double, double> p) { return std::min(p.first, p.second); }

} // namespace

local_grid_item::local_grid_item() : parameter_item(local_grid_parameter_count) {}

local_grid_item& local_grid_item::operator=(const local_grid_item& other)
{
    if (this == &other)
        return *this;
    // Both bases must be assigned by hand here, or units, area and the set bits would keep their
    // old values.
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    m_local = other.m_local;
    m_local_to = other.m_local_to;
    m_global = other.m_global;
    m_global_to = other.m_global_to;
    m_local_scales = other.m_local_scales;
    m_global_scales = other.m_global_scales;
    m_scale_factors = other.m_scale_factors;
    m_local_azimuths = other.m_local_azimuths;
    m_global_azimuths = other.m_global_azimuths;
    m_rotations = other.m_rotations;
    m_factors = other.m_factors;
    m_vertical_offset = other.m_vertical_offset;
    m_parameter_48 = other.m_parameter_48;
    m_method = other.m_method;
    // Runs last, because an override that recomputes from the members has to find all of them
    // copied.
    on_parameter_changed();
    return *this;
}

bool local_grid_item::operator==(const local_grid_item& o) const
{
    // Doubles are compared exactly, without a tolerance, so a NaN in one of these fields makes an
    // item differ even from itself. The area counts by its name and four bounds. Which ids are
    // marked as set is not compared.
    return status() == o.status() && name_ref() == o.name_ref() && code() == o.code() &&
           authority_ref().name_ref() == o.authority_ref().name_ref() &&
           method_name() == o.method_name() && method_authority() == o.method_authority() &&
           linear_unit().factor() == o.linear_unit().factor() &&
           linear_unit().name_ref() == o.linear_unit().name_ref() &&
           angular_unit().factor() == o.angular_unit().factor() &&
           angular_unit().name_ref() == o.angular_unit().name_ref() &&
           scale_unit().factor() == o.scale_unit().factor() &&
           scale_unit().name_ref() == o.scale_unit().name_ref() &&
           area().name_ref() == o.area().name_ref() && area().west() == o.area().west() &&
           area().east() == o.area().east() && area().south() == o.area().south() &&
           area().north() == o.area().north() && m_local == o.m_local &&
           m_local_to == o.m_local_to && m_global == o.m_global &&
           m_global_to == o.m_global_to && m_local_scales == o.m_local_scales &&
           m_global_scales == o.m_global_scales && m_scale_factors == o.m_scale_factors &&
           m_local_azimuths == o.m_local_azimuths && m_global_azimuths == o.m_global_azimuths &&
           m_rotations == o.m_rotations && m_factors == o.m_factors &&
           m_vertical_offset == o.m_vertical_offset && m_parameter_48 == o.m_parameter_48 &&
           m_method == o.m_method;
}

// A missing y follows x, while a missing x or z becomes 1: {0.9996, 0, 0} gives {0.9996, 0.9996,
// 1}. Negative scales pass unchanged, since the magnitude is tested.
grid_scales local_grid_item::with_defaults(const grid_scales& s)
{
    const double x = std::fabs(s[0]) <= scale_zero ? 1.0 : s[0];
    const double y = std::fabs(s[1]) <= scale_zero ? x : s[1];
    const double z = std::fabs(s[2]) <= scale_zero ? 1.0 : s[2];
    return {x, y, z};
}

void local_grid_item::set_point(grid_point& target, const grid_point& p, std::int32_t first_id,
                                bool notify)
{
    // Point ids are of kind 1, for which needs_notification is false in this class, so a new point
    // sends no notification even when notify is true. Values derived from points change with the
    // next update.
    target = p;
    mark({first_id, first_id + 1, first_id + 2}, notify);
}

void local_grid_item::set_local_scales(const grid_scales& s, bool notify)
{
    // Defaults are filled in before storing, so a y of 0 becomes a copy of the present x and does
    // not follow x later. The z scale has no id, hence two marks for three values.
    m_local_scales = with_defaults(s);
    mark({14, 15}, notify);
}

void local_grid_item::set_local_scale(double s, bool notify)
{
    // Stored as given; the getter supplies the default, so a scale of 0 is held as {0, 0, 1} and
    // reads back as {1, 1, 1}.
    m_local_scales = {s, s, 1.0};
    mark({16}, notify);
}

void local_grid_item::set_global_scales(const grid_scales& s, bool notify)
{
    m_global_scales = with_defaults(s);
    mark({26, 27}, notify);
}

void local_grid_item::set_global_scale(double s, bool notify)
{
    m_global_scales = {s, s, 1.0};
    mark({28}, notify);
}

void local_grid_item::set_scale_factors(const grid_scales& s, bool notify)
{
    // The factor goes wholly into the local scales, with the global ones at 1, so that a later
    // one-point update, which divides local by global, arrives at it again: 0.9996 / 1 = 0.9996.
    // Local and global scales set earlier are overwritten.
    m_local_scales = s;
    m_global_scales = {1.0, 1.0, 1.0};
    m_scale_factors = s;
    mark({32, 33}, notify);
}

void local_grid_item::set_scale_factor(double s, bool notify)
{
    m_local_scales = {s, s, 1.0};
    m_global_scales = {1.0, 1.0, 1.0};
    m_scale_factors = {s, s, 1.0};
    mark({34}, notify);
}

void local_grid_item::set_local_azimuths(std::pair<double, double> a, bool notify)
{
    m_local_azimuths = a;
    mark({17, 18}, notify);
}

void local_grid_item::set_local_azimuth(double a, bool notify)
{
    // The pair is ordered x, y: an angle of 0.2 is stored as about {1.7708, 0.2}.
    m_local_azimuths = {quarter_turn_on(a), a};
    mark({19}, notify);
}

void local_grid_item::set_global_azimuths(std::pair<double, double> a, bool notify)
{
    m_global_azimuths = a;
    mark({29, 30}, notify);
}

void local_grid_item::set_global_azimuth(double a, bool notify)
{
    m_global_azimuths = {quarter_turn_on(a), a};
    mark({31}, notify);
}

void local_grid_item::set_rotations(std::pair<double, double> r, bool notify)
{
    // The azimuths stay untouched, unlike in set_rotation, so an update by one or two points
    // replaces this pair with what it derives.
    m_rotations = r;
    mark({35, 36}, notify);
}

void local_grid_item::set_rotation(double r, bool notify)
{
    // The local axes take their unrotated position and the global ones are turned by r, so a
    // one-point update finds r again: (r + π/2) - π/2 for x and r - 0 for y, apart from rounding.
    m_local_azimuths = {1.5707963267948966, 0.0};
    m_global_azimuths = {quarter_turn_on(r), r};
    m_rotations = {r, r};
    mark({37}, notify);
}

void local_grid_item::set_factor_pair(std::pair<double, double> f, bool notify)
{
    // update neither reads nor changes these two factors; they are separate from m_scale_factors.
    m_factors = f;
    mark({38, 39}, notify);
}

void local_grid_item::set_factor(double f, bool notify)
{
    m_factors = {f, f};
    mark({40}, notify);
}

void local_grid_item::set_vertical_offset(double v, bool notify)
{
    m_local[2] = v;
    m_global[2] = 0.0;
    m_vertical_offset = v;
    mark({10, 22}, notify);
}

void local_grid_item::set_parameter_48(double v, bool notify)
{
    m_parameter_48 = v;
    mark({48}, notify);
}

void local_grid_item::set_method(std::int32_t method, bool notify)
{
    // An unchanged method returns before mark, so setting the initial 0 again leaves id 49
    // unmarked.
    if (method == m_method)
        return;
    m_method = method;
    mark({49}, notify);
}

void local_grid_item::update(std::int32_t method)
{
    // The method is stored without notification because the hook at the end of this function runs
    // in any case. Derived values are written straight to the members, without mark, so deriving
    // them does not make their ids count as set.
    if (method != 0 && method != m_method)
        set_method(method, false);
    if (m_method == local_grid_one_point)
    {
        // The getters replace near-zero scales, which keeps the divisions below from dividing by
        // 0. A local scale of 1 and a global one of 0.9996 give a factor of about 1.0004.
        const grid_scales local = get_local_scales();
        const grid_scales global = get_global_scales();
        m_scale_factors = {local[0] / global[0], local[1] / global[1], local[2] / global[2]};
        // Each axis is subtracted on its own, so the x and y rotations can differ. A global y
        // azimuth of 0.3 and a local one of 0.1 give 0.2.
        m_rotations = {m_global_azimuths.first -
                           m_local_azimuths.first * degrees_per_radian / degrees_per_radian,
                       m_global_azimuths.second -
                           m_local_azimuths.second * degrees_per_radian / degrees_per_radian};
        m_vertical_offset = m_global[2] - m_scale_factors[2] * m_local[2];
    }
    else if (m_method == local_grid_two_points)
    {
        const double ldx = m_local_to[0] - m_local[0], ldy = m_local_to[1] - m_local[1];
        const double gdx = m_global_to[0] - m_global[0], gdy = m_global_to[1] - m_global[1];
        const double dl = std::hypot(ldx, ldy), dg = std::hypot(gdx, gdy);
        // Points that nearly coincide give no usable direction or ratio, and a dg of 0 would be a
        // divisor, so the neutral scale 1 and rotation 0 are used.
        if (std::fabs(dl) < 1e-4 || std::fabs(dg) < 1e-4)
        {
            m_scale_factors[0] = m_scale_factors[1] = 1.0;
            m_rotations = {0.0, 0.0};
        }
        else
        {
            // Local length over global length, in plan: differences of (3, 4) and (6, 8) give 5 /
            // 10 = 0.5.
            m_scale_factors[0] = m_scale_factors[1] = dl / dg;
            // With dx passed before dy the angles count from the y axis towards x. A local
            // difference of (0, 100) and a global one of (100, 0) give π/2 - 0. The result is not
            // wrapped and can lie outside -π to π.
            const double r = std::atan2(gdx, gdy) - std::atan2(ldx, ldy);
            m_rotations = {r, r};
        }
        const double e = m_local_to[2] - m_local[2], h = m_global_to[2] - m_global[2];
        // Heights are tested apart from the plan distance, because two distant points may still be
        // level; the ratio is then 1. Differences of 2 and 4 give 0.5.
        m_scale_factors[2] = std::fabs(e) < 1e-4 || std::fabs(h) < 1e-4 ? 1.0 : e / h;
        m_vertical_offset = m_global[2] - m_local[2] * m_scale_factors[2];
    }
    on_parameter_changed();
}

double local_grid_item::get_value(std::int32_t id) const
{
    // The range test before each call keeps id - first within 0 to 2; id 21 reads index 1 of
    // m_global.
    const auto point = [&](const grid_point& p, std::int32_t first) { return p[id - first]; };
    if (id >= 8 && id <= 10) return point(m_local, 8);
    if (id >= 11 && id <= 13) return point(m_local_to, 11);
    if (id >= 20 && id <= 22) return point(m_global, 20);
    if (id >= 23 && id <= 25) return point(m_global_to, 23);
    // Taken through the getters, so a stored near-zero scale is reported as its default.
    const grid_scales local = get_local_scales(), global = get_global_scales(),
                      factors = get_scale_factors();
    switch (id)
    {
    case 14: return local[0];
    case 15: return local[1];
    case 16: return rms(local);
    case 17: return m_local_azimuths.first;
    case 18: return m_local_azimuths.second;
    case 19: return smaller(m_local_azimuths);
    case 26: return global[0];
    case 27: return global[1];
    case 28: return rms(global);
    case 29: return m_global_azimuths.first;
    case 30: return m_global_azimuths.second;
    case 31: return smaller(m_global_azimuths);
    case 32: return factors[0];
    case 33: return factors[1];
    case 34: return rms(factors);
    case 35: return m_rotations.first;
    case 36: return m_rotations.second;
    case 37: return smaller(m_rotations);
    case 38: return m_factors.first;
    case 39: return m_factors.second;
    case 40: return smaller(m_factors);
    case 41: return m_vertical_offset;
    case 48: return m_parameter_48;
    // Ids without a numeric value here, such as the units from 42 and the method 49, also end up
    // with 0.
    default: return 0.0;
    }
}

void local_grid_item::set_value(std::int32_t id, double value, bool notify)
{
    // One component is changed in a copy and the whole point goes through its setter, so setting
    // id 9 marks 8 and 10 as well.
    const auto point = [&](const grid_point& p, std::int32_t first) {
        grid_point changed = p;
        changed[id - first] = value;
        return changed;
    };
    if (id >= 8 && id <= 10) return set_local_point(point(m_local, 8), notify);
    if (id >= 11 && id <= 13) return set_local_point_to(point(m_local_to, 11), notify);
    if (id >= 20 && id <= 22) return set_global_point(point(m_global, 20), notify);
    if (id >= 23 && id <= 25) return set_global_point_to(point(m_global_to, 23), notify);
    // Works on the stored scales, and the untouched components are passed on with the changed one.
    const auto with = [&](grid_scales s, int i) {
        s[i] = value;
        return s;
    };
    switch (id)
    {
    case 14: return set_local_scales(with(m_local_scales, 0), notify);
    case 15: return set_local_scales(with(m_local_scales, 1), notify);
    case 16: return set_local_scale(value, notify);
    case 26: return set_global_scales(with(m_global_scales, 0), notify);
    case 27: return set_global_scales(with(m_global_scales, 1), notify);
    case 28: return set_global_scale(value, notify);
    // Changing a single factor also overwrites the local scales and resets the global ones to 1,
    // through set_scale_factors.
    case 32: return set_scale_factors(with(m_scale_factors, 0), notify);
    case 33: return set_scale_factors(with(m_scale_factors, 1), notify);
    case 34: return set_scale_factor(value, notify);
    case 17: return set_local_azimuths({value, m_local_azimuths.second}, notify);
    case 18: return set_local_azimuths({m_local_azimuths.first, value}, notify);
    case 19: return set_local_azimuth(value, notify);
    case 29: return set_global_azimuths({value, m_global_azimuths.second}, notify);
    case 30: return set_global_azimuths({m_global_azimuths.first, value}, notify);
    case 31: return set_global_azimuth(value, notify);
    case 35: return set_rotations({value, m_rotations.second}, notify);
    case 36: return set_rotations({m_rotations.first, value}, notify);
    case 37: return set_rotation(value, notify);
    case 38: return set_factor_pair({value, m_factors.second}, notify);
    case 39: return set_factor_pair({m_factors.first, value}, notify);
    case 40: return set_factor(value, notify);
    case 41: return set_vertical_offset(value, notify);
    case 48: return set_parameter_48(value, notify);
    default: return;
    }
}

void local_grid_item::set_text(std::int32_t id, const std::string& text, bool notify)
{
    const std::int32_t kind = get_kind(id);
    // Scales and factors pass 1.0, the neutral multiplier, where lengths and angles pass 0.0. Ids
    // of kind 0 go to set_common_text without notify, except 49: text for the method is ignored.
    if (kind == 1 || kind == 2)
        set_value(id, Kve::string_to_double(text, 0.0), notify);
    else if (kind == 3)
        set_value(id, Kve::string_to_double(text, 1.0), notify);
    else if (id != 49)
        set_common_text(*this, id, text, local_grid_linear_unit_name);
}

bool local_grid_item::is_set(std::int32_t id) const
{
    // A result of -1 means the common rules do not decide this id, and the checks below take over.
    if (const int common = common_is_set(*this, id, local_grid_linear_unit_name); common >= 0)
        return common == 1;
    // The x and y of the first point count as set in both systems even when still 0; their z
    // values need a mark.
    if (id == 8 || id == 9 || id == 20 || id == 21)
        return true;
    return parameter_item::is_set(id);
}

std::string local_grid_item::get_text(std::int32_t id) const
{
    std::string text;
    if (id != 6 && id != 7 && common_text(*this, id, local_grid_linear_unit_name, text))
        return text;
    if (id == local_grid_method)
    {
        switch (m_method)
        {
        case 1: return "ONE POINT";
        case 2: return "TWO POINTS";
        case 11: return "P6 RIGHT";
        case 12: return "P6 LEFT";
        default: return "default";
        }
    }
    // Ids 38 to 40 are of kind 3 but are written with 4 rather than 15, so they must be picked out
    // before the test for kind 3.
    const std::int32_t kind = get_kind(id);
    if (kind == 1 || (id >= 38 && id <= 40))
        return Kve::double_to_string(get_value(id), 4);
    if (kind == 2)
        return Kve::double_to_string(get_value(id), 10);
    if (kind == 3)
        return Kve::double_to_string(get_value(id), 15);
    return "unknown parameter";
}

std::int32_t local_grid_item::get_kind(std::int32_t id) const
{
    // Kind 1 covers coordinates, the vertical offset and parameter 48, kind 2 azimuths and
    // rotations, kind 3 scales and factors, and 0 the rest. The kind also decides, in
    // needs_notification, whether a change is announced, so moving an id to another kind alters
    // more than its text.
    if ((id >= 8 && id <= 13) || (id >= 20 && id <= 25) || id == 41 || id == 48)
        return 1;
    if ((id >= 17 && id <= 19) || (id >= 29 && id <= 31) || (id >= 35 && id <= 37))
        return 2;
    if ((id >= 14 && id <= 16) || (id >= 26 && id <= 28) || (id >= 32 && id <= 34) ||
        (id >= 38 && id <= 40))
        return 3;
    return 0;
}

void local_grid_item::set_method_units()
{
    set_linear_unit(unit_of_measure::meter());
    set_angular_unit(unit_of_measure::degree());
    set_scale_unit(unit_of_measure::unity());
}

void local_grid_item::set_default_area()
{
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2
