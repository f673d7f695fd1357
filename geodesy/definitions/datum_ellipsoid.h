#pragma once
// An ellipsoid of the geodesy definitions: name, semi-major axis in its
// length unit, inverse flattening, and the authority's code space and code.
// So far only what the process-wide default needs.

#include <string>

namespace Kve::geo2
{

class datum_ellipsoid
{
public:
    /// "WGS 84": 6378137 m, 1/f 298.257223563, EPSG 7030.
    datum_ellipsoid();

    const std::string& name() const { return m_name; }
    /// In the length unit.
    double semi_major_axis() const { return m_semiMajorAxis; }
    double inverse_flattening() const { return m_inverseFlattening; }
    double semi_minor_axis() const { return m_semiMajorAxis * (1.0 - 1.0 / m_inverseFlattening); }
    const std::string& length_unit() const { return m_lengthUnit; }
    const std::string& authority() const { return m_authority; }
    int code() const { return m_code; }

private:
    std::string m_name;
    double m_semiMajorAxis;
    double m_inverseFlattening;
    std::string m_lengthUnit;
    std::string m_authority;
    int m_code;
};

} // namespace Kve::geo2
