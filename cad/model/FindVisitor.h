#pragma once
// Collects the paths (child indexes from the root) of every object of a
// tree for which a predicate holds, in pre-order. The root's path is empty.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <vector>

#include "cad/model/FunctionVisitor.h"

namespace Kve::cad
{
class find_visitor : public function_visitor
{
public:
    using path_type = std::vector<std::int32_t>;

    explicit find_visitor(std::function<bool(const primitive&)> p) : predicate(std::move(p)) {}

    void visit(const primitive& object) override;
    bool enter_group(const group& g) override;
    void leave_group(const group& g) override;

    std::function<bool(const primitive&)> predicate;
    std::deque<std::int32_t> path;
    std::list<path_type> matches;

private:
    void record_if_match(const primitive& object);
};
} // namespace Kve::cad
