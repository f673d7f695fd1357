#pragma once
// A prime meridian of the geodesy definitions: name, longitude from
// Greenwich in its angle unit, and the authority's code space and code.
// So far only what the process-wide default needs.

#include <string>

namespace Kve::geo2
{

class datum_meridian
{
public:
    /// "Greenwich" at longitude 0 (degrees), EPSG 8901.
    datum_meridian();

    const std::string& name() const { return m_name; }
    double longitude() const { return m_longitude; }
    const std::string& angle_unit() const { return m_angleUnit; }
    const std::string& authority() const { return m_authority; }
    int code() const { return m_code; }

private:
    std::string m_name;
    double m_longitude;
    std::string m_angleUnit;
    std::string m_authority;
    int m_code;
};

} // namespace Kve::geo2
