/*
 * Adds a constant offset going forward and subtracts it going back, keeping the last pair of
 * points in the inherited source and target records, which also serve as a cache for the next
 * call. The owner gives operations a way to find each other without a full manager: it asks the
 * listed operations in turn and returns the first match, or null. Its conversions do nothing.
 */
#pragma once
// Small concrete operations and an owner for the tests: a shift by a fixed
// offset that counts its computations, following the apply contract.

#include "geodesy/operations/operation.h"
#include "geodesy/operations/operation_owner.h"

#include <vector>

namespace Kve::geo2::test
{

// Both directions keep the same order: refuse input of the wrong form, reuse the stored result if
// the point needs no new computation, and only then compute and store both ends.
class shift_stub : public operation
{
public:
    shift_stub(coordinate_kind source_kind, coordinate_kind target_kind, const std::string& source_name,
               const std::string& target_name, std::int32_t op_kind, xyz offset = {10, 20, 0})
        : operation(source_kind, target_kind, source_name, target_name, op_kind), offset_(offset)
    {
    }

    // Rises only when a shift is really computed, not for refused input or a reused result. A
    // clone starts with the count reached so far.
    int computations = 0;

    // The offset is held by value, so there is nothing to give up and the stub still works
    // afterwards.
    void release() override {}
    operation* clone() const override { return new shift_stub(*this); }

    coordinate apply_forward(const coordinate& c) override
    {
        if (!matches_source(c))
            return reject_input(c, target);
        // The stored target is returned as it is, so the records must always hold a matching pair.
        if (!forward_needed(c.point))
            return target;
        source.point = c.point;
        // The flag is added with an or, which leaves the other state bits alone.
        source.state |= state_point;
        ++computations;
        // With the default offset, (1, 2, 3) becomes (11, 22, 3).
        target.point = {c.point.x + offset_.x, c.point.y + offset_.y, c.point.z + offset_.z};
        target.state |= state_point;
        return target;
    }

    coordinate apply_reverse(const coordinate& c) override
    {
        if (!matches_target(c))
            return reject_input(c, source);
        if (!reverse_needed(c.point))
            return source;
        // In reverse the input goes into target and the result into source, so the pair reads the
        // same as after a forward call.
        target.point = c.point;
        target.state |= state_point;
        ++computations;
        source.point = {c.point.x - offset_.x, c.point.y - offset_.y, c.point.z - offset_.z};
        source.state |= state_point;
        return source;
    }

private:
    xyz offset_;
};

/// An owner over a plain list of operations, searched in order.
class stub_owner : public operation_owner
{
public:
    // Not owned: the listed operations must stay alive as long as the owner is asked.
    std::vector<operation*> operations;
    error_policy area{error_policy::not_set};
    error_policy input{error_policy::not_set};

    operation* find_operation(std::int32_t t, coordinate_kind k, std::int32_t d) override
    {
        for (operation* op : operations)
            if (operation* found = op->find(t, k, d))
                return found;
        return nullptr;
    }
    operation* find_operation(std::int32_t t, coordinate_kind k, const std::string& n) override
    {
        for (operation* op : operations)
            if (operation* found = op->find(t, k, n))
                return found;
        return nullptr;
    }
    // Goes through find_end, which takes no operation kind, so an operation of whatever kind
    // matches if one of its ends fits.
    operation* find_any_operation(coordinate_kind k, std::int32_t d) override
    {
        for (operation* op : operations)
            if (operation* found = op->find_end(k, d))
                return found;
        return nullptr;
    }
    operation* find_any_operation(coordinate_kind k, const std::string& n) override
    {
        for (operation* op : operations)
            if (operation* found = op->find_end(k, n))
                return found;
        return nullptr;
    }
    operation* find_datum_operation(std::int32_t t, std::int32_t d) override
    {
        for (operation* op : operations)
            if (operation* found = op->find_datum(t, d))
                return found;
        return nullptr;
    }
    // Finds nothing by datum name; only the overload with an index searches the list.
    operation* find_datum_operation(std::int32_t, const std::string&) override { return nullptr; }
    void convert(coordinate&, std::int32_t, coordinate_kind) override {}
    void convert(coordinate&, const std::string&, coordinate_kind) override {}
    void set_area_policy(std::int32_t mode) override { area.set_mode(mode); }
    error_policy& area_policy() override { return area; }
    void set_input_policy(std::int32_t mode) override { input.set_mode(mode); }
    error_policy& input_policy() override { return input; }
};

} // namespace Kve::geo2::test
