#pragma once
// The operation of a grid transformation between two geocentric ends. The
// grid's own operation works on geographic (or, with a source and a target
// projection around it, on projected) coordinates: the point is brought
// there through the owner's geodetic datum operations, shifted, and brought
// back. Without projections the grid operation gets the point as it comes.
// It owns its three children; `pre` and `post` exist together or not at all.

#include "geodesy/operations/transformation_operation.h"

#include <array>
#include <memory>

namespace Kve::geo2
{

class transformation_grid_operation : public transformation_operation
{
public:
    /// Takes over the grid operation (may be null).
    explicit transformation_grid_operation(operation* grid);
    /// Takes over all three; `pre` and `post` only when both are given
    /// (a lone one is deleted).
    transformation_grid_operation(operation* pre, operation* grid, operation* post);
    transformation_grid_operation(const transformation_grid_operation& other);

    const operation* pre_operation() const { return m_pre.get(); }
    const operation* grid_operation() const { return m_grid.get(); }
    const operation* post_operation() const { return m_post.get(); }
    /// Deletes the old grid operation and takes over `grid`.
    void set_grid(operation* grid);
    /// Deletes both; takes over the new pair only when both are given.
    void set_pre_and_post(operation* pre, operation* post);

    void release() override;
    operation* clone() const override { return new transformation_grid_operation(*this); }
    bool set_point(const coordinate& c) override;
    /// Geographic points at the grid's own ends, without projections around
    /// it, go to the grid as they are: no geocentric round trip.
    bool takes_directly(const coordinate& c) const override;
    coordinate apply(const coordinate& c) override;
    void apply_into(coordinate& c) override;
    bool apply_directly(coordinate& c) override;
    void set_owner(operation_owner* o) override;
    operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) override;
    operation* find(std::int32_t op_kind, coordinate_kind k,
                    const std::string& datum_name) override;
    operation* find_end(coordinate_kind k, std::int32_t datum) override;
    operation* find_end(coordinate_kind k, const std::string& datum_name) override;
    operation* find_end_number(std::int32_t n) override;
    operation* find_datum(std::int32_t op_kind, std::int32_t datum) override;
    std::int32_t number_ends(std::int32_t first) override;
    bool step_after(coordinate& c, std::int32_t position, std::int32_t datum,
                    coordinate_kind k) override;
    bool step_after(coordinate& c, std::int32_t position, const std::string& datum_name,
                    coordinate_kind k) override;
    /// Throws invalid_transformation without a grid operation.
    coordinate apply_forward(const coordinate& c) override;
    bool step_before(coordinate& c, std::int32_t position, std::int32_t datum,
                     coordinate_kind k) override;
    bool step_before(coordinate& c, std::int32_t position, const std::string& datum_name,
                     coordinate_kind k) override;
    coordinate apply_reverse(const coordinate& c) override;
    bool has_result(std::int32_t datum, coordinate_kind k) const override;
    bool has_result(const std::string& datum_name, coordinate_kind k) const override;
    bool has_end(std::int32_t datum, coordinate_kind k) const override;
    bool has_end(const std::string& datum_name, coordinate_kind k) const override;
    void clear_results() override;
    std::int32_t result_end_numbers(std::vector<std::int32_t>& list) const override;
    /// Throws undefined_result when neither this operation nor a child has it.
    coordinate get_result(std::int32_t datum, coordinate_kind k) const override;
    /// Its own record first, then the first child's that has one.
    const coordinate* find_result(std::int32_t datum, coordinate_kind k) const override;
    bool is_oriented(const geodetic_datum* a, const geodetic_datum* b) const override;
    bool is_reversed(const geodetic_datum* a, const geodetic_datum* b) const override;

protected:
    std::array<datum_child, 2> datum_children(bool source_side) const override;

private:
    /// pre, grid, post in that order (absent ones as null).
    std::array<operation*, 3> children() const { return {m_pre.get(), m_grid.get(), m_post.get()}; }
    /// takes_directly's tests before it asks the grid's ends. Ends without
    /// a datum index would match any unnamed point.
    bool may_take_directly(const coordinate& c) const
    {
        return !m_pre && !m_post && m_grid && (c.kind & kind_bits::geographic) && c.datum >= 0 &&
               m_grid->source.datum >= 0 && m_grid->target.datum >= 0;
    }
    /// 1 the grid takes c forward, −1 in reverse, 0 not directly.
    int direct_direction(const coordinate& c) const;
    /// The geocentric road of a point the grid itself does not hold.
    coordinate outside_road(const coordinate& c, bool forward);
    template <class Lookup> operation* first_found(Lookup lookup);
    template <class Answer> bool any_child(Answer answer) const;
    template <class Want> bool run_after(coordinate& c, std::int32_t position, Want matches);
    template <class Want> bool run_before(coordinate& c, std::int32_t position, Want matches);

    std::unique_ptr<operation> m_pre;
    std::unique_ptr<operation> m_grid;
    std::unique_ptr<operation> m_post;
};

} // namespace Kve::geo2
