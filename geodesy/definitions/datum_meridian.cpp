#include "geodesy/definitions/datum_meridian.h"

namespace Kve::geo2
{

datum_meridian::datum_meridian()
    : m_name("Greenwich"), m_longitude(0.0), m_angleUnit("degree"), m_authority("EPSG"), m_code(8901)
{
}

} // namespace Kve::geo2
