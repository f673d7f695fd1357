/*
 * Stores a datum's authority given as text, parsing the code to an integer first.
 */
#include "geodesy/definitions/datum_item.h"

#include "core/StringUtilities.h"

namespace Kve::geo2
{

void datum_item::set_authority(const std::string& code_space, const std::string& code)
{
    m_datum.set_authority(Kve::geo2::authority(code_space, Kve::string_to_int(code, -1)));
}

} // namespace Kve::geo2
