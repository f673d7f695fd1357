/*
 * Builds prime meridians with name, authority and display unit, and finds them by code or name.
 * Longitudes are held in radians throughout; the unit describes how a meridian is defined and
 * shown, and changing it does not convert the value. Most predefined meridians start as packed
 * degrees, minutes and seconds that pass through sexagesimal into predefined_meridian. Both
 * lookups rebuild the list on each call and fall back to a meridian at 2π that marks "undefined".
 */
#include "geodesy/definitions/datum_meridian.h"

#include "core/StringUtilities.h"
#include "geodesy/definitions/angle_text.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{

// 180/π, used as a divisor to turn degrees into radians.
constexpr double degrees_per_radian = 57.29577951308232;

datum_meridian predefined_meridian(const char* name, const char* space, std::int32_t code,
                                   double radians, const unit_of_measure& unit)
{
    datum_meridian item(name, radians);
    item.set_authority(authority(space, code));
    // Replaces the degree that the constructor has just set, so complete_unit has to run again for
    // the new unit.
    item.set_unit(unit);
    item.complete_unit();
    return item;
}

/// A meridian the EPSG dataset defines in packed DDD.MMSS.
datum_meridian sexagesimal(const char* name, std::int32_t code, double packed,
                           const char* space = "EPSG")
{
    // Packed values read as DDD.MMSS with further digits as decimals of a second. Lisbon's
    // -9.0754862 is -9°07'54.862", which is -9.131906° or about -0.159382 rad.
    return predefined_meridian(name, space, code, packed_dms_to_degrees(packed) / degrees_per_radian,
                               unit_of_measure::sexagesimal_dms());
}

} // namespace

bool prime_meridian::operator==(const prime_meridian& other) const
{
    // On an equator of radius 6378137 m this tolerance is about 0.1 mm. Full turns are not
    // reduced, so 0 and 2π differ, which keeps the undefined meridian distinct from Greenwich.
    return std::fabs(m_longitude - other.m_longitude) < 1.5696105811844188e-11;
}

datum_meridian::datum_meridian() : datum_meridian("Greenwich", 0.0)
{
    set_authority(Kve::geo2::authority("EPSG", 8901));
}

datum_meridian::datum_meridian(const std::string& name, double longitude)
    : prime_meridian(longitude), geodetic_item(name)
{
    // Sets the display unit to degrees; the longitude passed in is already in radians and stays
    // untouched.
    set_default_unit();
}

datum_meridian::datum_meridian(const std::string& name, const prime_meridian& meridian)
    : prime_meridian(meridian), geodetic_item(name)
{
    set_default_unit();
}

datum_meridian datum_meridian::construct_undefined(const std::string& name)
{
    // 2π lies outside the -π to π range of ordinary longitudes, so it can serve as a marker. Code
    // that computes with it would treat it as Greenwich, so test for it first.
    return datum_meridian(name, 2 * std::numbers::pi);
}

void datum_meridian::set_default_unit()
{
    unit_ref() = unit_of_measure::degree();
    complete_unit();
}

void datum_meridian::set_default_area()
{
    area_ref() = world_area();
    check_area();
}

// clang-format off
datum_meridian datum_meridian::greenwich() { return datum_meridian(); }
datum_meridian datum_meridian::lisbon() { return sexagesimal("Lisbon", 8902, -9.0754862); }
// Defined in grads, hence given directly in radians: 2.5969213 grads times π/200. It differs from
// Paris RGS by about 3.6e-7 rad, so the two do not compare equal.
datum_meridian datum_meridian::paris() { return predefined_meridian("Paris", "EPSG", 8903, 0.04079234439015428, unit_of_measure::grad()); }
datum_meridian datum_meridian::bogota() { return sexagesimal("Bogota", 8904, -74.04513); }
// The EPSG register revised Madrid to -3°41'14.55" (formerly -3°41'16.58"); records do not
// store the meridian, so the predefined one must be the register's.
datum_meridian datum_meridian::madrid() { return sexagesimal("Madrid", 8905, -3.411455); }
datum_meridian datum_meridian::rome() { return sexagesimal("Rome", 8906, 12.27084); }
datum_meridian datum_meridian::bern() { return sexagesimal("Bern", 8907, 7.26225); }
datum_meridian datum_meridian::jakarta() { return sexagesimal("Jakarta", 8908, 106.482779); }
// Packed, not decimal: -17.4 means 17°40' west, because the digits after the point are read as
// "40" minutes.
datum_meridian datum_meridian::ferro() { return sexagesimal("Ferro", 8909, -17.4); }
datum_meridian datum_meridian::brussels() { return sexagesimal("Brussels", 8910, 4.220471); }
datum_meridian datum_meridian::stockholm() { return sexagesimal("Stockholm", 8911, 18.03298); }
datum_meridian datum_meridian::athens() { return sexagesimal("Athens", 8912, 23.4258815); }
datum_meridian datum_meridian::oslo() { return sexagesimal("Oslo", 8913, 10.43225); }
datum_meridian datum_meridian::paris_rgs() { return sexagesimal("Paris RGS", 8914, 2.201395); }
datum_meridian datum_meridian::amsterdam() { return sexagesimal("Amsterdam", 8920, 4.530195, "KVE"); }
// clang-format on

std::vector<datum_meridian> datum_meridian::predefined()
{
    return {greenwich(), lisbon(),    paris(),    bogota(), madrid(),
            rome(),      bern(),      jakarta(),  ferro(),  brussels(),
            stockholm(), athens(),    oslo(),     paris_rgs(), amsterdam()};
}

datum_meridian datum_meridian::construct_from_code(std::int32_t code)
{
    // The range test avoids building the list for codes that cannot match. 8915 to 8919 pass it
    // but have no entry, so they too end in the undefined meridian.
    if (code >= 8901 && code <= 8920)
        for (datum_meridian& item : predefined())
            if (item.code() == code)
                return std::move(item);
    return construct_undefined("");
}

datum_meridian datum_meridian::construct_from_name(const std::string& name)
{
    if (name.empty())
        return construct_undefined("");
    // The search is for the predefined name inside the given one, so list order decides when
    // several names occur.
    for (datum_meridian& item : predefined())
        if (Kve::string_contains(name, item.name_ref(), true))
            return std::move(item);
    return construct_undefined(name);
}

std::string datum_meridian::parameter_text(std::int32_t id) const
{
    switch (id)
    {
    case 2: return authority_ref().name();
    case 3: return Kve::int_to_string(code());
    case 12: return name();
    // Printed in radians even when id 14 names degrees or grads as the unit.
    case 13: return Kve::double_to_string(longitude(), 10);
    case 14: return unit().name();
    case 15: return Kve::double_to_string(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

bool datum_meridian::is_greenwich(double tolerance) const
{
    // The comparison is strict, so a tolerance of 0 gives false even for Greenwich itself.
    return std::fabs(longitude()) < tolerance;
}

} // namespace Kve::geo2
