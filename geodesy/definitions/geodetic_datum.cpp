/*
 * Pairs an ellipsoid with a prime meridian and decides whether the pair counts as a well-known
 * datum. The recognition methods build a reference datum, the token methods work out the name
 * result, and one private method combines that with the geometric checks the mode asks for.
 * Assignment clones the attached operation, so each datum owns its own.
 */
#include "geodesy/definitions/geodetic_datum.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/geodetic_datum_operation.h"

#include <cmath>

namespace Kve::geo2
{
geodetic_datum::geodetic_datum()
{
    set_default_unit();
}

geodetic_datum::geodetic_datum(const std::string& name, const datum_ellipsoid& e, const datum_meridian& m)
    : geodetic_item(name), datum_item(name), m_ellipsoid(e), m_meridian(m)
{
    set_default_unit();
}

geodetic_datum::geodetic_datum(const datum_ellipsoid& e, const datum_meridian& m)
    : geodetic_datum(e.name(), e, m)
{
}

geodetic_datum::geodetic_datum(const geodetic_datum& other)
    : operation_builder(), geodetic_item(other), datum_item(other), m_ellipsoid(other.m_ellipsoid),
      m_meridian(other.m_meridian), m_attached(other.m_attached ? other.m_attached->clone() : nullptr)
{
}

operation* geodetic_datum::create_operation() const { return new geodetic_datum_operation(*this); }

geodetic_datum& geodetic_datum::assign(const geodetic_datum& other)
{
    if (this == &other)
        return *this;
    operation_builder::operator=(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    m_ellipsoid = other.m_ellipsoid;
    m_meridian = other.m_meridian;
    m_attached.reset(other.m_attached ? other.m_attached->clone() : nullptr);
    return *this;
}

bool geodetic_datum::same_definition(const geodetic_datum& other) const
{
    return m_ellipsoid == other.m_ellipsoid && m_meridian == other.m_meridian;
}

// The reference's meridian counts only in mode 0; modes outside 0 to 3 test this datum's own
// meridian against Greenwich. In mode 4 a failed name ends the test before the axes are compared,
// while in mode 2 the name is ignored and axes within the tolerance are enough.
bool geodetic_datum::matches(bool name_passes, const geodetic_datum& reference, datum_match mode,
                             double tolerance) const
{
    if (mode == 0)
        return same_definition(reference);
    if (mode == 1)
        return name_passes;
    if (mode != 2 && !name_passes)
        return false;
    if (!m_ellipsoid.within_tolerance(reference.m_ellipsoid, tolerance))
        return false;
    return mode == 2 || mode == 3 || m_meridian.is_greenwich(1.5696105811844188e-11);
}

bool geodetic_datum::matches_token(const std::string& token, const geodetic_datum& reference, datum_match mode,
                                   double tolerance) const
{
    // Modes 0 and 2 do not use the name result, so the search is skipped and the false passed on
    // has no effect.
    const bool name = mode != 0 && mode != 2 && Kve::string_contains(name_ref(), token, true);
    return matches(name, reference, mode, tolerance);
}

bool geodetic_datum::matches_all_tokens(const std::vector<std::string>& tokens, const geodetic_datum& reference,
                                        datum_match mode, double tolerance) const
{
    bool name = mode != 0 && mode != 2;
    // All tokens must be found: an ellipsoid named "WGS 72" contains "WGS" but not "84", so the
    // WGS 84 test fails in mode 1 whatever the axes are.
    for (const std::string& token : tokens)
        name = name && Kve::string_contains(m_ellipsoid.name_ref(), token, true);
    return matches(name, reference, mode, tolerance);
}

bool geodetic_datum::is_wgs84(datum_match mode, double tolerance) const
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    return matches_all_tokens({"WGS", "84"}, wgs84, mode, tolerance);
}

bool geodetic_datum::is_grs80(datum_match mode, double tolerance) const
{
    return matches_all_tokens({"GRS", "80"}, make_grs80_datum(), mode, tolerance);
}

bool geodetic_datum::is_itrf(datum_match mode, double tolerance) const
{
    // In mode 3 a datum name containing "ITRF" must come with axes close to those of GRS 1980.
    return matches_token("ITRF", make_grs80_datum(), mode, tolerance);
}

void geodetic_datum::set_default_unit()
{
    set_unit(unit_of_measure::degree());
    complete_unit();
}

void geodetic_datum::set_default_area()
{
    set_area(world_area());
    check_area();
}

void make_wgs84_datum(geodetic_datum& datum)
{
    geodetic_datum wgs84("WGS 84", datum_ellipsoid::construct_wgs84(), datum_meridian::greenwich());
    wgs84.geodetic_item::set_authority(authority("EPSG", 4326));
    // The constructor gave "WGS 84" to both the item and the datum, so the datum's name has to be
    // replaced separately.
    wgs84.datum_identity().set_name("World Geodetic System 1984");
    wgs84.datum_item::set_authority("EPSG", "6326");
    // The local datum has no attached operation, so assigning it also drops the one the target
    // held.
    datum.assign(wgs84);
}

geodetic_datum make_grs80_datum()
{
    geodetic_datum grs80("GRS 1980", datum_ellipsoid::grs_1980(), datum_meridian::greenwich());
    grs80.geodetic_item::set_authority(authority("EPSG", 4019));
    grs80.datum_identity().set_name("Geodetic Reference System 1980");
    grs80.datum_item::set_authority("EPSG", "6019");
    return grs80;
}

} // namespace Kve::geo2
