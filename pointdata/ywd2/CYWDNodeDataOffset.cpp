// The position setters of the node record live with the scaled-offset
// conversion of the geometry library, which other records share.
#include "geometry/ScaledOffset.h"
#include "pointdata/ywd2/CYWDNodeData.h"

namespace Kve::YWD2
{

void CYWDNodeData::SetOffsetPosition(std::uint8_t selector, const Position& p)
{
    SetOffsetPosition(selector, p.x, p.y, p.z);
}

void CYWDNodeData::SetOffsetPosition(std::uint8_t selector, double x, double y, double z)
{
    Kve::YWD2::SetOffsetPosition(&status, rawPosition, validatedPosition, selector, x, y, z);
}

} // namespace Kve::YWD2
