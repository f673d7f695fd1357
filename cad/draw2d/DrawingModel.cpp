/*
 * Walks a group's subtree depth first; a visitor that refuses entry skips the children and gets no
 * leave_group call for that group.
 */
#include "cad/draw2d/DrawingModel.h"

namespace Kve::cad::draw2d
{
void group::accept(visitor& v) const
{
    if (!v.enter_group(*this))
        return;
    for (const primitive& child : children)
        child.accept(v);
    v.leave_group(*this);
}

void group::accept(modifying_visitor& v)
{
    if (!v.enter_group(*this))
        return;
    for (primitive& child : children)
        child.accept(v);
    v.leave_group(*this);
}
} // namespace Kve::cad::draw2d
