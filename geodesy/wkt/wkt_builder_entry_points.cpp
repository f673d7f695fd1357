// Reading a WKT text or a parsed tree into a transform manager: the text is
// read into a manager of its own, and a copy of it joins the transform
// manager only when the reading succeeded.

#include "geodesy/wkt/wkt_builder.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/transform_manager.h"

namespace Kve::geo2::wkt
{

bool wkt_builder::read_into_transform_manager(std::string_view text, transform_manager& managers,
                                              bool build_operations)
{
    return read_tree_into_transform_manager(wkt_object(text), managers, build_operations);
}

bool wkt_builder::read_tree_into_transform_manager(const wkt_object& tree,
                                                   transform_manager& managers,
                                                   bool build_operations)
{
    if (!tree.keyword().empty())
        return false;
    coordinate_manager manager;
    const bool read_ok = read(tree, manager, build_operations);
    if (read_ok)
        managers.add_manager(manager);
    return read_ok;
}

} // namespace Kve::geo2::wkt
