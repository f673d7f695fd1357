#pragma once
// Datum-shift grids as a transformation definition: NADCON (variants 1 and
// 2, the latter a high-precision grid), NTv2 (3 and 13) and the Ordnance
// Survey OSTN02 (11) and OSTN15 (12). It owns one grid shift item (always
// held as a plain shift_grid copy) and, for shifts on projected
// coordinates, a source and a target map projection.
//
// `invert` only exchanges the ends (ellipsoids and end records): the shift
// and the projections stay where they are, and the operation applies the
// grid in the direction its ends ask for.

#include "geodesy/definitions/transformation.h"

#include <memory>

namespace Kve::geo2
{

class map_projection;
class shift;
class shift_grid;

class transformation_grid : public transformation
{
public:
    explicit transformation_grid(std::int32_t variant);
    transformation_grid(std::int32_t variant, const shift* item);
    transformation_grid(std::int32_t variant, const transform* source_projection, const shift* item,
                        const transform* target_projection);
    transformation_grid(const transformation_grid& other);
    ~transformation_grid() override;

    /// A clone of the transform when it is a map projection, else none.
    void set_source_projection(const transform* projection);
    void set_target_projection(const transform* projection);
    /// A shift_grid copy of the item; the coordinate kind follows it.
    void set_shift(const shift* item);
    const shift_grid* get_shift() const { return m_shift.get(); }
    const map_projection* source_projection() const { return m_source.get(); }
    const map_projection* target_projection() const { return m_target.get(); }

    /// Null without a shift, and for projected shifts without both projections.
    operation* create_operation() const override;
    std::int32_t get_type() const override { return m_shift ? 6 : 0; }
    transformation_grid* clone() const override { return new transformation_grid(*this); }
    /// An identity without a shift; otherwise none (the operation applies the grid).
    transform* create_transform() const override;
    bool is_identity() const override { return !m_shift; }
    std::int32_t get_method_code() const override;
    std::string get_method_name() const override;
    void on_parameter_changed() override {}

private:
    std::unique_ptr<map_projection> m_source;
    std::unique_ptr<shift_grid> m_shift;
    std::unique_ptr<map_projection> m_target;
};

/// OSTN02 (OSTN15) from the caller's projection: the projection on GRS 1980,
/// the grid, the projection on Airy 1830. Null for a null projection.
transformation_grid* make_ostn02_transformation(const transform* projection);
transformation_grid* make_ostn15_transformation(const transform* projection);
/// Variant 2 when the stem holds "hpgn" (any case), else 1; null for an empty stem.
transformation_grid* make_nadcon_transformation(const std::string& stem);
/// Null for an empty name.
transformation_grid* make_ntv2_transformation(const std::string& file_name);

} // namespace Kve::geo2
