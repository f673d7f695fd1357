#pragma once
// A prime meridian of the geodesy definitions: name, longitude east of
// Greenwich (always radians, whatever unit the meridian is shown in), the
// unit, and the authority's code space and code. So far the process-wide
// default and the predefined meridians found by their EPSG code.

#include <string>

namespace Kve::geo2
{

class datum_meridian
{
public:
    /// "Greenwich" at longitude 0 (degrees), EPSG 8901.
    datum_meridian();

    /// The predefined meridian of an EPSG code (8901 to 8914, and 8920
    /// Amsterdam); otherwise the undefined meridian (longitude 2π) with an
    /// empty name.
    static datum_meridian construct_from_code(int code);
    /// A meridian with no predefined longitude.
    static datum_meridian construct_undefined(const std::string& name);

    const std::string& name() const { return m_name; }
    double longitude() const { return m_longitude; }
    const std::string& angle_unit() const { return m_angleUnit; }
    const std::string& authority() const { return m_authority; }
    int code() const { return m_code; }

private:
    datum_meridian(std::string name, double longitude, std::string unit, std::string authority,
                   int code);

    std::string m_name;
    double m_longitude;
    std::string m_angleUnit;
    std::string m_authority;
    int m_code;
};

} // namespace Kve::geo2
