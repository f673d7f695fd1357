#pragma once
// The unit of every length, angle, scale and time value of the geodesy
// library: a named, authorised unit with a type and a factor to the base
// unit of that type (metre, radian, unity, second).

#include "geodesy/definitions/item_bases.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{

namespace wkt
{
class const_wkt_object_interface;
}

/// Factors whose absolute value is not above this count as not given.
inline constexpr double unit_factor_epsilon = 1.5696105811844188e-11;

/// 0 unset, 1 length, 2 angle, 3 scale, 4 time; 11..14 are accepted as 1..4.
enum unit_type : std::int32_t
{
    unit_type_unset = 0,
    unit_type_length = 1,
    unit_type_angle = 2,
    unit_type_scale = 3,
    unit_type_time = 4,
};

class unit_of_measure : public authorized_alias_item
{
public:
    unit_of_measure() = default;
    /// Unnamed; the factor kept only when usable, the type only when not 0.
    unit_of_measure(double factor, std::int32_t type);
    unit_of_measure(std::string name, std::string alias, std::int32_t type, double factor,
                    Kve::geo2::authority value);
    unit_of_measure(const unit_of_measure& other) = default;
    unit_of_measure(unit_of_measure&& other) noexcept = default;
    /// Copies everything but keeps this unit's type when the source has none.
    unit_of_measure& operator=(const unit_of_measure& other);
    /// Moves everything, the type always.
    unit_of_measure& operator=(unit_of_measure&& other) noexcept = default;

    static unit_of_measure construct_from_factor(double factor, std::int32_t type)
    {
        return unit_of_measure(factor, type);
    }

    static unit_of_measure meter();
    static unit_of_measure millimeter();
    static unit_of_measure foot();
    static unit_of_measure us_survey_foot();
    static unit_of_measure nautical_mile();
    static unit_of_measure unknown_unit();
    static unit_of_measure fathom();
    static unit_of_measure yard();
    static unit_of_measure link();
    static unit_of_measure survey_unit();
    static unit_of_measure radian();
    static unit_of_measure microradian();
    static unit_of_measure degree();
    static unit_of_measure arcminute();
    static unit_of_measure arcsecond();
    static unit_of_measure milliarcsecond();
    static unit_of_measure grad();
    static unit_of_measure sexagesimal_dms();
    static unit_of_measure unity();
    static unit_of_measure part_per_million();
    static unit_of_measure part_per_billion();
    static unit_of_measure second();
    static unit_of_measure year();

    std::int32_t type() const { return m_type; }
    void set_type(std::int32_t type) { m_type = type; }
    double factor() const { return m_factor; }
    /// Stores the factor only when its absolute value is above the epsilon.
    void set_factor(double factor);
    /// A usable (positive) factor and a name.
    bool is_defined() const;
    /// Same factor within the epsilon (whatever tolerance is passed), unless
    /// both types are set and differ. Names play no part.
    bool is_equivalent(const unit_of_measure& other, double tolerance = unit_factor_epsilon) const;

private:
    std::int32_t m_type = 0;
    double m_factor = 1.0;
};

/// The predefined unit of `type` whose factor equals the unit's; otherwise a
/// copy of the unit. Never "sexagesimal dms" nor "survey unit".
unit_of_measure find_predefined_unit(const unit_of_measure& unit, std::int32_t type);
/// A unit carrying an alias: itself, a predefined one, or "user defined".
unit_of_measure complete_unit_of_measure(const unit_of_measure& unit, std::int32_t type);
/// Unit-kind codes of grid models: 0 radian, 1 degree, 2 arcsecond, 3 meter, 4 survey unit.
unit_of_measure unit_from_unit_kind(std::int32_t code);
/// 0..4 as above, 255 when none is equivalent.
std::int32_t unit_kind_of(const unit_of_measure& unit);
unit_of_measure length_unit_or_meter(const unit_of_measure& unit);

/// Reads a "UNIT" node into `unit`; false (unit unchanged) when the node is
/// not a readable unit.
bool unit_from_wkt(const wkt::const_wkt_object_interface& node, unit_of_measure& unit);

} // namespace Kve::geo2
