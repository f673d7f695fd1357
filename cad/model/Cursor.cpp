#include "cad/model/Cursor.h"

#include <stdexcept>

#include "cad/model/FindVisitor.h"

namespace Kve::cad
{
namespace
{
std::vector<std::int32_t> single_match(const primitive& root, std::function<bool(const primitive&)> p)
{
    find_visitor finder(std::move(p));
    root.accept(finder);
    if (finder.matches.empty())
        throw std::runtime_error("cad::cursor: id not found");
    if (finder.matches.size() > 1)
        throw std::runtime_error("cad::cursor: id found multiple times");
    return finder.matches.front();
}
} // namespace

cursor::cursor(const primitive& root, std::uint32_t id)
    : path(single_match(root, [id](const primitive& o) { return o.id == id; }))
{
}

cursor::cursor(const primitive& root, const primitive& target)
    : path(single_match(root, [&target](const primitive& o) { return &o == &target; }))
{
}

std::pair<group*, std::int32_t> cursor::find(primitive& root) const
{
    group* g = root.as_group();
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
    {
        const std::int32_t index = path[i];
        if (g && (index < 0 || static_cast<std::size_t>(index) >= g->children.size()))
            throw std::out_of_range("cad::cursor::find: index outside its group");
        g = g ? g->children[static_cast<std::size_t>(index)].as_group() : nullptr;
        if (!g)
            throw std::logic_error("cad::cursor::find: cursor does not point to a group");
    }
    if (!g && !path.empty())
        throw std::logic_error("cad::cursor::find: cursor does not point to a group");
    if (!path.empty() && path.back() != -1)
        return {g, path.back()};
    if (!g)
        return {nullptr, 0};
    return {g, static_cast<std::int32_t>(g->children.size())};
}

std::pair<const group*, std::int32_t> cursor::find(const primitive& root) const
{
    auto r = find(const_cast<primitive&>(root));
    return {r.first, r.second};
}
} // namespace Kve::cad
