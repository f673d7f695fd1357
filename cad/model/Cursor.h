#pragma once
// The position of an object in a tree as its path of child indexes from the
// root: the last entry is the object's index in its parent group (-1: the
// place after the last child); an empty path is the root itself. A cursor
// is meaningful only on the unchanged tree it was made from.

#include <cstdint>
#include <utility>
#include <vector>

#include "cad/model/Objects.h"

namespace Kve::cad
{
class cursor
{
public:
    /// Throws std::runtime_error "cad::cursor: id not found" or "cad::cursor:
    /// id found multiple times".
    cursor(const primitive& root, std::uint32_t id);
    /// The object itself (identity); the same errors.
    cursor(const primitive& root, const primitive& target);
    explicit cursor(std::vector<std::int32_t> p) : path(std::move(p)) {}

    /// (parent group, index) of the designated object; (root, child count)
    /// for the root's own cursor. Throws std::logic_error
    /// "cad::cursor::find: cursor does not point to a group" when a step
    /// does not lead to a group, std::out_of_range when an index lies
    /// outside its group.
    std::pair<const group*, std::int32_t> find(const primitive& root) const;
    std::pair<group*, std::int32_t> find(primitive& root) const;

    std::vector<std::int32_t> path;
};
} // namespace Kve::cad
