#pragma once
// The value record every coordinate operation takes and returns: the system
// it belongs to (datum name and index, kind flag word), a point and a second
// point in the kind's units, the state of the last computation and the
// comparison tolerance that follows from the kind.

#include <cmath>
#include <cstdint>
#include <string>

namespace Kve::geo2
{

/// Three coordinates: longitude/latitude/height, easting/northing/height or X/Y/Z.
struct xyz
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const xyz&) const = default;
};

/// The 16-bit coordinate kind flag word.
using coordinate_kind = std::uint16_t;

namespace kind_bits
{
inline constexpr coordinate_kind geocentric = 0x0001;
inline constexpr coordinate_kind geographic = 0x0002;
inline constexpr coordinate_kind projected = 0x0004;
inline constexpr coordinate_kind engineering = 0x0008;
inline constexpr coordinate_kind ellipsoidal_height = 0x0010;
inline constexpr coordinate_kind vertical_height = 0x0020;
inline constexpr coordinate_kind radian = 0x0100;
inline constexpr coordinate_kind degree = 0x0200;
inline constexpr coordinate_kind metre = 0x1000;
inline constexpr coordinate_kind any_kind = 0xFFFF;
inline constexpr coordinate_kind unit_byte = 0xFF00;
} // namespace kind_bits

/// The kinds the library's operations use at their ends.
namespace kinds
{
inline constexpr coordinate_kind geographic_radian = 274;   // 0x0112, the chain hub
inline constexpr coordinate_kind geographic_degree = 530;   // 0x0212
inline constexpr coordinate_kind geocentric_metre = 4113;   // 0x1011
inline constexpr coordinate_kind projected_metre = 4116;    // 0x1014
inline constexpr coordinate_kind engineering_metre = 4120;  // 0x1018
inline constexpr coordinate_kind projected_vertical = 4132; // 0x1024
} // namespace kinds

/// State values of a coordinate: 0 no point, low bits when a point is
/// stored, 0x0100 and above a failed computation.
inline constexpr std::uint16_t state_point = 0x000F;
inline constexpr std::uint16_t state_failed = 0x0100;

/// The comparison tolerance that goes with a kind.
// The small members below are inline: every point passes them several
// times on its way through an operation chain.

inline double tolerance_of_kind(coordinate_kind kind)
{
    if (kind & kind_bits::metre)
        return 0.0001;
    if (kind & kind_bits::radian)
        return 1.5696105811844188e-11; // 0.0001 m on a sphere of radius 6 371 007 m
    if (kind & kind_bits::degree)
        return 8.993206178094346e-10;
    return 0.0001;
}

inline bool kinds_agree(coordinate_kind a, coordinate_kind b)
{
    return a == b || a == kind_bits::any_kind || b == kind_bits::any_kind;
}

class coordinate
{
public:
    std::string name;
    std::int32_t datum = -1;
    coordinate_kind kind = 0;
    xyz point;
    xyz aux_point;
    std::uint16_t state = 0;
    double tolerance = 0.0;

    coordinate() = default;
    coordinate(std::string name, coordinate_kind kind);
    coordinate(std::string name, std::int32_t datum, coordinate_kind kind);
    coordinate(std::string name, coordinate_kind kind, const xyz& p);
    coordinate(std::string name, std::int32_t datum, coordinate_kind kind, const xyz& p);
    coordinate(std::string name, std::int32_t datum, coordinate_kind kind, const xyz& p,
               const xyz& aux);

    /// Asks for a copy without the name.
    struct unnamed
    {
    };
    /// A copy of every field but the name (left empty): for the records an
    /// operation returns, whose name is nearly always empty.
    coordinate(unnamed, const coordinate& other)
        : datum(other.datum), kind(other.kind), point(other.point), aux_point(other.aux_point), state(other.state),
          tolerance(other.tolerance)
    {
    }

    /// Every field but the name, from another coordinate.
    void take_values(const coordinate& other)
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

    void assign(std::string name, coordinate_kind kind);
    void assign(std::string name, coordinate_kind kind, const xyz& p);
    void assign(std::string name, std::int32_t datum, coordinate_kind kind, const xyz& p);
    void assign(std::string name, std::int32_t datum, coordinate_kind kind, const xyz& p,
                const xyz& aux);
    /// Name and kind, tolerance derived, state 0; datum and points kept.
    void reset_kind(std::string name, coordinate_kind kind);

    bool is_valid() const { return state != 0 && state < state_failed; }

    /// Whether c belongs to the system that s describes.
    static bool matches(const coordinate& s, const coordinate& c)
    {
        if (s.datum >= 0 && c.datum >= 0)
            return s.datum == c.datum && kinds_agree(s.kind, c.kind);
        return kinds_agree(s.kind, c.kind) && s.name == c.name;
    }
    bool matches_at(std::int32_t datum_index, coordinate_kind k) const
    {
        return datum == datum_index && kinds_agree(kind, k);
    }
    bool matches_named(const std::string& datum_name, coordinate_kind k) const
    {
        return kinds_agree(kind, k) && name == datum_name;
    }
    bool same_datum(const coordinate& other) const;
    bool near(const xyz& p) const { return near_scaled(p, 1.0); }
    bool near_scaled(const xyz& p, double scale) const
    {
        const double t = tolerance * (scale < 1.0 ? 1.0 : scale); // std::max: a NaN scale stays
        return std::fabs(point.x - p.x) < t && std::fabs(point.y - p.y) < t && std::fabs(point.z - p.z) < t;
    }
    /// Degrees ↔ radians towards the wanted kind's angle unit; true when
    /// the unit byte then equals the wanted one.
    bool convert_angle_unit(coordinate_kind wanted);
    /// "(x,y,z)" with 15 decimals each.
    std::string point_text() const;

private:
    void set_kind(coordinate_kind k)
    {
        kind = k;
        tolerance = tolerance_of_kind(k);
    }
};

} // namespace Kve::geo2
