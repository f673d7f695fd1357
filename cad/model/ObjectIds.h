#pragma once
// Object ids of a tree: making them unique after reading and giving ids to
// objects that have none. Both keep the next free id in the root's integer
// attribute 1500.
//
// New ids are the highest id + 1, + 2 ... As long as those stay below
// 0xFFFFFFFF; when the count would wrap, the smallest ids not used in the
// tree are handed out instead, so the result is unique all the same.

#include <cstdint>
#include <unordered_set>

#include "cad/model/FunctionVisitor.h"

namespace Kve::cad
{
class find_highest_id : public function_visitor
{
public:
    void visit(const primitive& object) override;
    std::uint32_t highest = 0;
};

/// Source of new ids: next_id + 1 while it does not wrap, then the
/// smallest unused ids (from `used`).
class id_source
{
public:
    id_source(std::uint32_t last, const std::unordered_set<std::uint32_t>* used) : next_id(last), used_(used) {}
    std::uint32_t take();
    std::uint32_t next_id;
    /// The value for attribute 1500: one above the last id handed out by
    /// counting (0 after a wrap, as there is no id above).
    std::uint32_t next_free() const { return wrapped_ ? 0 : next_id + 1; }

private:
    const std::unordered_set<std::uint32_t>* used_;
    bool wrapped_ = false;
    std::uint32_t probe_ = 1;
};

class fix_duplicate_ids : public modifying_function_visitor
{
public:
    fix_duplicate_ids(std::uint32_t last, const std::unordered_set<std::uint32_t>* allIds);
    void visit(primitive& object) override;

    std::unordered_set<std::uint32_t> seen;
    id_source ids;
    std::uint32_t changed = 0;
};

class fill_unassigned_ids : public modifying_function_visitor
{
public:
    fill_unassigned_ids(std::uint32_t last, const std::unordered_set<std::uint32_t>* allIds) : ids(last, allIds) {}
    void visit(primitive& object) override;
    id_source ids;
};

/// Gives every later holder of an id a new one; sets 1500 on the root and
/// returns the number of ids changed.
std::uint32_t repair_duplicate_ids(primitive& root);
/// Gives every object with id 0 a new one; sets 1500 on the root and
/// returns the last id handed out (the highest id when none was needed).
std::uint32_t assign_missing_ids(primitive& root);
} // namespace Kve::cad
