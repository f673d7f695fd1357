#include "session/Geo2TransformationHelper.h"

namespace Kve
{

Geo2TransformationHelper::Geo2TransformationHelper(const std::string& coordinateSystemText)
    : m_text(coordinateSystemText)
{
}

} // namespace Kve
