#pragma once
// Spheres for spherical projections and computations: the bare radius, and
// the sphere item with name, authority, status, length unit and area of
// use. The radius is always in metres, also where the unit names another
// length unit ("Nautical" is shown in nautical miles). Four are predefined.

#include "geodesy/definitions/geodetic_item.h"

#include <string>
#include <vector>

namespace Kve::geo2
{

class sphere
{
public:
    sphere() = default;
    explicit sphere(double radius) : m_radius(radius) {}
    virtual ~sphere() = default;
    sphere(const sphere&) = default;
    sphere& operator=(const sphere&) = default;

    double radius() const { return m_radius; }
    /// Radii within 1e-4.
    bool operator==(const sphere& other) const;
    bool operator!=(const sphere& other) const { return !(*this == other); }

private:
    double m_radius = -1.0;
};

class datum_sphere : public sphere, public geodetic_item
{
public:
    datum_sphere(const std::string& name, double radius);
    datum_sphere(const std::string& name, const sphere& value);
    datum_sphere(const datum_sphere&) = default;
    datum_sphere& operator=(const datum_sphere&) = default;

    static datum_sphere construct_with_radius(const std::string& name, double radius)
    {
        return datum_sphere(name, radius);
    }
    /// Radius -1 under the name.
    static datum_sphere construct_undefined(const std::string& name);

    static datum_sphere earth();
    static datum_sphere grs_1980();
    static datum_sphere wgs_1984();
    static datum_sphere nautical();
    static std::vector<datum_sphere> predefined();

    static datum_sphere construct_from_code(std::int32_t code);
    static datum_sphere construct_from_name(const std::string& name);

    bool operator==(const datum_sphere& other) const { return sphere::operator==(other); }
    bool operator!=(const datum_sphere& other) const { return !(*this == other); }

    /// The numbering of the ellipsoid: 6 and 7 the radius, 8..11 "0.0".
    std::string parameter_text(std::int32_t id) const;

    void set_default_unit() override;
    void set_default_area() override;
};

} // namespace Kve::geo2
