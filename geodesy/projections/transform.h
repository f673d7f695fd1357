#pragma once
// The interface of every point conversion of the geodesy library: it maps
// one point to another, says what kinds of points it takes and gives, and
// makes its own copy and its own inverse (both owned by the caller).

#include "geodesy/projections/vertex.h"

#include <cstdint>
#include <string>
#include <typeindex>

namespace Kve::geo2
{

/// Point kinds: bits 0-3 the coordinate type (1 geocentric, 2 geographic,
/// 4 projected, 8 engineering grid), 0x10 always set, bits 8-15 the unit.
using point_kind = std::uint16_t;
inline constexpr point_kind kind_none = 0;
inline constexpr point_kind kind_geographic_radians = 274;
inline constexpr point_kind kind_geographic_degrees = 530;
inline constexpr point_kind kind_geocentric = 4113;
inline constexpr point_kind kind_projected = 4116;
inline constexpr point_kind kind_engineering_grid = 4120;

/// Four ASCII characters, the first in the most significant byte.
constexpr std::uint32_t make_tag(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

inline constexpr std::uint32_t null_tag = make_tag("null");

class transform
{
public:
    virtual ~transform() = default;
    /// Throws undefined_result where the conversion has no result.
    virtual vertex3d apply(const vertex3d& p) const = 0;
    virtual transform* clone() const = 0;
    /// The opposite direction with the same definition.
    virtual transform* create_inverse() const = 0;
    virtual point_kind input_kind() const { return kind_none; }
    virtual point_kind output_kind() const { return kind_none; }
    virtual std::type_index type() const { return typeid(*this); }
    /// EPSG method code; negated by a reverse class.
    virtual std::int32_t method_code() const { return 0; }
    virtual std::string name() const { return {}; }
    virtual std::uint32_t tag() const { return null_tag; }

protected:
    transform() = default;
    transform(const transform&) = default;
    transform& operator=(const transform&) = default;
};

class identity : public transform
{
public:
    vertex3d apply(const vertex3d& p) const override { return p; }
    identity* clone() const override { return new identity; }
    identity* create_inverse() const override { return new identity; }
    std::uint32_t tag() const override { return make_tag("iden"); }
};

/// The inverse of `t`, which is deleted (also when inverting fails).
transform* inverse_and_delete(transform* t);

} // namespace Kve::geo2
