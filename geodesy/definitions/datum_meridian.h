#pragma once
// Prime meridians: the bare longitude east of Greenwich (always radians),
// and the meridian item with name, authority, status, angular unit (the
// unit it is defined and shown in, by default "degree") and area of use.
// Fifteen meridians are predefined.

#include "geodesy/definitions/geodetic_item.h"

#include <string>
#include <vector>

namespace Kve::geo2
{

class prime_meridian
{
public:
    prime_meridian() = default;
    explicit prime_meridian(double longitude) : m_longitude(longitude) {}
    virtual ~prime_meridian() = default;
    prime_meridian(const prime_meridian&) = default;
    prime_meridian& operator=(const prime_meridian&) = default;

    /// Radians.
    double longitude() const { return m_longitude; }
    /// Longitudes within 1.5696105811844188e-11 rad.
    bool operator==(const prime_meridian& other) const;
    bool operator!=(const prime_meridian& other) const { return !(*this == other); }

private:
    double m_longitude = 0.0;
};

class datum_meridian : public prime_meridian, public geodetic_item
{
public:
    /// "Greenwich" at longitude 0, EPSG 8901.
    datum_meridian();
    datum_meridian(const std::string& name, double longitude);
    datum_meridian(const std::string& name, const prime_meridian& meridian);
    datum_meridian(const datum_meridian&) = default;
    datum_meridian& operator=(const datum_meridian&) = default;

    static datum_meridian construct_named(const std::string& name, double longitude)
    {
        return datum_meridian(name, longitude);
    }
    /// The longitude 2π under the name.
    static datum_meridian construct_undefined(const std::string& name);

    static datum_meridian greenwich();
    static datum_meridian lisbon();
    static datum_meridian paris();
    static datum_meridian bogota();
    static datum_meridian madrid();
    static datum_meridian rome();
    static datum_meridian bern();
    static datum_meridian jakarta();
    static datum_meridian ferro();
    static datum_meridian brussels();
    static datum_meridian stockholm();
    static datum_meridian athens();
    static datum_meridian oslo();
    static datum_meridian paris_rgs();
    static datum_meridian amsterdam();
    /// The fifteen above, in this order.
    static std::vector<datum_meridian> predefined();

    /// 8901..8920 when predefined (the code space is not compared, so 8920
    /// gives the system's own Amsterdam); else the undefined one unnamed.
    static datum_meridian construct_from_code(std::int32_t code);
    /// The first predefined meridian whose name occurs in the name, ignoring
    /// case; else the undefined one under the name.
    static datum_meridian construct_from_name(const std::string& name);

    bool operator==(const datum_meridian& other) const { return prime_meridian::operator==(other); }
    /// |longitude| strictly below the tolerance.
    bool is_greenwich(double tolerance) const;
    bool operator!=(const datum_meridian& other) const { return !(*this == other); }

    /// 2 code space, 3 code, 12 name, 13 longitude (rad), 14 unit name, 15 unit factor.
    std::string parameter_text(std::int32_t id) const;

    void set_default_unit() override;
    void set_default_area() override;
};

} // namespace Kve::geo2
