#include "geodesy/definitions/datum_ellipsoid.h"

namespace Kve::geo2
{

datum_ellipsoid::datum_ellipsoid()
    : m_name("WGS 84"), m_semiMajorAxis(6378137.0), m_inverseFlattening(298.257223563), m_lengthUnit("metre"),
      m_authority("EPSG"), m_code(7030)
{
}

} // namespace Kve::geo2
