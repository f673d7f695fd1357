/*
 * Fills coordinate records and converts their angle unit. The constructors and assign overloads
 * all reach set_kind, so the tolerance is derived again whenever the kind is stored. A record
 * given a point ends with state_point, one without a point with state 0. The longer assign
 * overloads call the shorter ones and then add their own fields.
 */
#include "geodesy/operations/coordinate.h"

#include <cstdio>

namespace Kve::geo2
{

namespace
{
constexpr double degrees_per_radian = 57.29577951308232;
} // namespace

coordinate::coordinate(std::string name_, coordinate_kind k) : name(std::move(name_))
{
    set_kind(k);
}

coordinate::coordinate(std::string name_, std::int32_t datum_, coordinate_kind k)
    : name(std::move(name_)), datum(datum_)
{
    set_kind(k);
}

coordinate::coordinate(std::string name_, coordinate_kind k, const xyz& p)
    : coordinate(std::move(name_), -1, k, p)
{
}

coordinate::coordinate(std::string name_, std::int32_t datum_, coordinate_kind k, const xyz& p)
    : name(std::move(name_)), datum(datum_), point(p), state(state_point)
{
    set_kind(k);
}

coordinate::coordinate(std::string name_, std::int32_t datum_, coordinate_kind k, const xyz& p,
                       const xyz& aux)
    : name(std::move(name_)), datum(datum_), point(p), aux_point(aux), state(state_point)
{
    set_kind(k);
}

// The datum and both points keep their old values; state 0 alone marks them as not to be used.
void coordinate::assign(std::string name_, coordinate_kind k)
{
    state = 0;
    name = std::move(name_);
    set_kind(k);
}

void coordinate::assign(std::string name_, coordinate_kind k, const xyz& p)
{
    assign(std::move(name_), k);
    point = p;
    // Must come after the call above, which has set the state to 0.
    state = state_point;
}

void coordinate::assign(std::string name_, std::int32_t datum_, coordinate_kind k, const xyz& p)
{
    assign(std::move(name_), k, p);
    datum = datum_;
}

void coordinate::assign(std::string name_, std::int32_t datum_, coordinate_kind k, const xyz& p,
                        const xyz& aux)
{
    assign(std::move(name_), datum_, k, p);
    aux_point = aux;
}

void coordinate::reset_kind(std::string name_, coordinate_kind k)
{
    name = std::move(name_);
    set_kind(k);
    state = 0;
}

bool coordinate::same_datum(const coordinate& other) const
{
    if (datum >= 0 && other.datum >= 0)
        return datum == other.datum;
    // Reached when either index is negative; the names must then be equal, letter case included.
    return name == other.name;
}

bool coordinate::convert_angle_unit(coordinate_kind wanted)
{
    if ((wanted & kind_bits::radian) && (kind & kind_bits::degree)) {
        for (xyz* p : {&point, &aux_point}) {
            // z is left alone, since it is a height and not an angle.
            p->x /= degrees_per_radian;
            p->y /= degrees_per_radian;
        }
        tolerance /= degrees_per_radian;
        // For example 530 (0x0212) loses 0x0200 and gains 0x0100, which gives 274 (0x0112).
        kind = static_cast<coordinate_kind>((kind & ~kind_bits::degree) | kind_bits::radian);
    } else if ((wanted & kind_bits::degree) && (kind & kind_bits::radian)) {
        for (xyz* p : {&point, &aux_point}) {
            p->x *= degrees_per_radian;
            p->y *= degrees_per_radian;
        }
        tolerance *= degrees_per_radian;
        kind = static_cast<coordinate_kind>((kind & ~kind_bits::radian) | kind_bits::degree);
    }
    // Also true when nothing had to change; a wanted metre kind against an angular one changes
    // nothing and gives false.
    return (kind & kind_bits::unit_byte) == (wanted & kind_bits::unit_byte);
}

std::string coordinate::point_text() const
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "(%.15f,%.15f,%.15f)", point.x, point.y, point.z);
    return buffer;
}

} // namespace Kve::geo2
