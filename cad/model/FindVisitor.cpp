#include "cad/model/FindVisitor.h"

namespace Kve::cad
{
void find_visitor::record_if_match(const primitive& object)
{
    if (predicate(object))
        matches.emplace_back(path.begin(), path.end());
}

void find_visitor::visit(const primitive& object)
{
    record_if_match(object);
    if (!path.empty())
        ++path.back();
}

bool find_visitor::enter_group(const group& g)
{
    record_if_match(g);
    path.push_back(0);
    return true;
}

void find_visitor::leave_group(const group&)
{
    path.pop_back();
    if (!path.empty())
        ++path.back();
}
} // namespace Kve::cad
