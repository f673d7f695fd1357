#pragma once
// The abstract two-ended coordinate operation. It knows the systems of its
// source and target ends, converts forward and back, and keeps the last
// point seen or produced at each end as a cache that the concrete classes
// consult (forward_needed / reverse_needed) before recomputing. An operation
// and its owner are used by one thread at a time: even the reading calls
// write the end caches.

#include "geodesy/operations/coordinate.h"
#include "geodesy/operations/error_policy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::geo2
{

class operation_owner;
class geodetic_datum;

/// The classes of operations; kind_name gives their texts.
namespace operation_kinds
{
inline constexpr std::int32_t null_operation = 0;
inline constexpr std::int32_t geodetic_datum = 1;
inline constexpr std::int32_t vertical_datum = 2;
inline constexpr std::int32_t engineering_datum = 3;
inline constexpr std::int32_t transformation_matrix = 4;
inline constexpr std::int32_t transformation_poly = 5;
inline constexpr std::int32_t transformation_grid = 6;
inline constexpr std::int32_t transformation_geo = 7;
inline constexpr std::int32_t map_projection = 8;
inline constexpr std::int32_t grid_position = 9;
inline constexpr std::int32_t grid_height = 10;
inline constexpr std::int32_t tin_position = 11;
inline constexpr std::int32_t tin_height = 12;
inline constexpr std::int32_t fixed_shift = 13;
inline constexpr std::int32_t norway_offshore = 14;
} // namespace operation_kinds

class operation
{
public:
    std::int32_t kind;
    operation_owner* owner = nullptr; // not owned
    std::int32_t source_number = -1;
    std::int32_t target_number = -1;
    coordinate source;
    coordinate target;
    coordinate work;
    coordinate work2;
    error_policy area_policy{error_policy::pass};
    error_policy input_policy{error_policy::pass};

    operation(coordinate_kind source_kind, coordinate_kind target_kind,
              const std::string& source_name, const std::string& target_name,
              std::int32_t operation_kind);
    operation(const operation& other);
    operation& operator=(const operation& other);
    virtual ~operation() = default;

    virtual void release() = 0;
    virtual operation* clone() const = 0;

    virtual bool set_point(const coordinate& c);
    void set_point(const xyz& p, std::int32_t datum, coordinate_kind k);
    void set_point(const xyz& p, const std::string& datum_name, coordinate_kind k);
    xyz get_point(std::int32_t datum, coordinate_kind k);
    xyz get_point(const std::string& datum_name, coordinate_kind k);
    virtual void set_owner(operation_owner* o) { owner = o; }

    virtual operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum);
    virtual operation* find(std::int32_t op_kind, coordinate_kind k, const std::string& datum_name);
    virtual operation* find_end(coordinate_kind k, std::int32_t datum);
    virtual operation* find_end(coordinate_kind k, const std::string& datum_name);
    virtual operation* find_end_number(std::int32_t n);
    virtual operation* find_datum(std::int32_t op_kind, std::int32_t datum);
    bool is_linked(const operation* other) const;
    virtual std::int32_t number_ends(std::int32_t first);
    std::int32_t end_numbers(std::int32_t datum, coordinate_kind k, std::vector<std::int32_t>& list) const;
    std::int32_t end_numbers(const std::string& datum_name, coordinate_kind k,
                             std::vector<std::int32_t>& list) const;
    virtual coordinate apply(const coordinate& c);
    /// apply, apply_forward and apply_reverse for a caller that keeps only
    /// the result's values (take_values) in c: an operation that can give
    /// them without copying its record overrides these.
    virtual void apply_into(coordinate& c) { c.take_values(apply(c)); }
    virtual void forward_into(coordinate& c) { c.take_values(apply_forward(c)); }
    virtual void reverse_into(coordinate& c) { c.take_values(apply_reverse(c)); }
    /// Whether apply takes c as it stands where its ends would want it in
    /// another kind: a chain then skips the conversion in front of it.
    virtual bool takes_directly(const coordinate&) const { return false; }
    /// apply_into where takes_directly(c) holds; false, with c untouched, where not.
    virtual bool apply_directly(coordinate&) { return false; }
    virtual bool step_after(coordinate& c, std::int32_t position, std::int32_t datum, coordinate_kind k);
    virtual bool step_after(coordinate& c, std::int32_t position, const std::string& datum_name,
                            coordinate_kind k);
    virtual coordinate apply_forward(const coordinate& c) = 0;
    virtual bool step_before(coordinate& c, std::int32_t position, std::int32_t datum, coordinate_kind k);
    virtual bool step_before(coordinate& c, std::int32_t position, const std::string& datum_name,
                             coordinate_kind k);
    virtual coordinate apply_reverse(const coordinate& c) = 0;
    virtual bool has_result(std::int32_t datum, coordinate_kind k) const;
    virtual bool has_result(const std::string& datum_name, coordinate_kind k) const;
    bool has_any_result() const;
    virtual bool has_end(std::int32_t datum, coordinate_kind k) const;
    virtual bool has_end(const std::string& datum_name, coordinate_kind k) const;
    virtual void clear_results();
    virtual std::int32_t result_end_numbers(std::vector<std::int32_t>& list) const;
    virtual coordinate get_result(std::int32_t datum, coordinate_kind k) const;
    /// The record get_result would copy, or null where has_result is false:
    /// a chain asks once and copies nothing.
    virtual const coordinate* find_result(std::int32_t datum, coordinate_kind k) const;
    bool forward_needed(const xyz& p) const;
    bool reverse_needed(const xyz& p) const;
    /// Whether a definition from a to b needs its ends swapped (is_reversed).
    virtual bool is_oriented(const geodetic_datum* a, const geodetic_datum* b) const;
    virtual bool is_reversed(const geodetic_datum* a, const geodetic_datum* b) const;
    virtual void set_datum_name(const std::string& name);
    virtual void set_datum_index(std::int32_t index);
    virtual void set_source_datum_index(std::int32_t index) { source.datum = index; }
    virtual void set_source_datum_name(const std::string& name) { source.name = name; }
    virtual void set_target_datum_index(std::int32_t index) { target.datum = index; }
    virtual void set_target_datum_name(const std::string& name) { target.name = name; }
    virtual bool matches_source(const coordinate& c) const { return coordinate::matches(source, c); }
    virtual bool matches_target(const coordinate& c) const { return coordinate::matches(target, c); }
    bool accepts(const coordinate& c, const coordinate& s) const { return coordinate::matches(s, c); }
    bool prepare_input(coordinate& c, const coordinate& s);

    static std::string kind_name(std::int32_t op_kind);
    std::int32_t datum_index() const;
    std::string datum_name() const;
    const coordinate& source_result() const;
    const coordinate& target_result() const;
    xyz apply_area_policy(const xyz& p, bool height_only) const;
    xyz apply_input_policy(const xyz& p, bool height_only) const;
    bool adapt_to_geographic(coordinate& c, const coordinate& s);
    bool adapt_to_geocentric(coordinate& c, const coordinate& s);

    operation* owner_find_operation(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) const;
    operation* owner_find_operation(std::int32_t op_kind, coordinate_kind k,
                                    const std::string& datum_name) const;
    operation* owner_find_any_operation(coordinate_kind k, std::int32_t datum) const;
    operation* owner_find_any_operation(coordinate_kind k, const std::string& datum_name) const;
    operation* owner_find_datum_operation(std::int32_t op_kind, std::int32_t datum) const;

protected:
    /// Step 2 of the apply contract: input that fits neither end. Records
    /// the message (expecting `end`), applies input_policy and stores the
    /// fallback at `end`.
    const coordinate& reject_input(const coordinate& c, coordinate& end);

private:
    /// The owner's geodetic-datum operation for s, or null.
    operation* datum_operation_for(const coordinate& s) const;
    bool step(coordinate& c, bool skip, std::int32_t datum, coordinate_kind k);
    bool step(coordinate& c, bool skip, const std::string& datum_name, coordinate_kind k);
};

} // namespace Kve::geo2
