#include "geodesy/operations/coordinate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Kve::geo2
{

namespace
{
constexpr double degrees_per_radian = 57.29577951308232;

bool kinds_agree(coordinate_kind a, coordinate_kind b)
{
    return a == b || a == kind_bits::any_kind || b == kind_bits::any_kind;
}
} // namespace

double tolerance_of_kind(coordinate_kind kind)
{
    if (kind & kind_bits::metre)
        return 0.0001;
    if (kind & kind_bits::radian)
        return 1.5696105811844188e-11; // 0.0001 m on a sphere of radius 6 371 007 m
    if (kind & kind_bits::degree)
        return 8.993206178094346e-10;
    return 0.0001;
}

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

void coordinate::set_kind(coordinate_kind k)
{
    kind = k;
    tolerance = tolerance_of_kind(k);
}

void coordinate::take_values(const coordinate& other)
{
    if (&other == this)
        return;
    datum = other.datum;
    kind = other.kind;
    point = other.point;
    aux_point = other.aux_point;
    state = other.state;
    tolerance = other.tolerance;
}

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

bool coordinate::matches(const coordinate& s, const coordinate& c)
{
    if (s.datum >= 0 && c.datum >= 0)
        return s.datum == c.datum && kinds_agree(s.kind, c.kind);
    return kinds_agree(s.kind, c.kind) && s.name == c.name;
}

bool coordinate::matches_at(std::int32_t datum_index, coordinate_kind k) const
{
    return datum == datum_index && kinds_agree(kind, k);
}

bool coordinate::matches_named(const std::string& datum_name, coordinate_kind k) const
{
    return kinds_agree(kind, k) && name == datum_name;
}

bool coordinate::same_datum(const coordinate& other) const
{
    if (datum >= 0 && other.datum >= 0)
        return datum == other.datum;
    return name == other.name;
}

bool coordinate::near(const xyz& p) const
{
    return near_scaled(p, 1.0);
}

bool coordinate::near_scaled(const xyz& p, double scale) const
{
    const double t = tolerance * std::max(scale, 1.0);
    return std::fabs(point.x - p.x) < t && std::fabs(point.y - p.y) < t && std::fabs(point.z - p.z) < t;
}

bool coordinate::convert_angle_unit(coordinate_kind wanted)
{
    if ((wanted & kind_bits::radian) && (kind & kind_bits::degree)) {
        for (xyz* p : {&point, &aux_point}) {
            p->x /= degrees_per_radian;
            p->y /= degrees_per_radian;
        }
        tolerance /= degrees_per_radian;
        kind = static_cast<coordinate_kind>((kind & ~kind_bits::degree) | kind_bits::radian);
    } else if ((wanted & kind_bits::degree) && (kind & kind_bits::radian)) {
        for (xyz* p : {&point, &aux_point}) {
            p->x *= degrees_per_radian;
            p->y *= degrees_per_radian;
        }
        tolerance *= degrees_per_radian;
        kind = static_cast<coordinate_kind>((kind & ~kind_bits::radian) | kind_bits::degree);
    }
    return (kind & kind_bits::unit_byte) == (wanted & kind_bits::unit_byte);
}

std::string coordinate::point_text() const
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "(%.15f,%.15f,%.15f)", point.x, point.y, point.z);
    return buffer;
}

} // namespace Kve::geo2
