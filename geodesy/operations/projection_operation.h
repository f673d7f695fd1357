#pragma once
// A map projection as an operation inside one datum: geographic radians at
// the source end, projected metres at the target end. An optional
// correction operation (normally a correction grid of the projected system)
// works on the projected side: after projecting, before projecting back.

#include "geodesy/operations/transformation_operation.h"

#include <memory>

namespace Kve::geo2
{

class map_projection;

class projection_operation : public transform_operation
{
public:
    /// Works on a clone of the projection (may be null) and of the correction.
    explicit projection_operation(const map_projection* projection, const operation* correction = nullptr);
    projection_operation(const projection_operation& other);

    /// Clones the projection unless it is the one held already.
    void set_projection(const map_projection* projection);
    /// Clones the correction unless it is the one held already.
    void set_correction(const operation* correction);
    const operation* correction() const { return m_correction.get(); }

    void release() override;
    operation* clone() const override { return new projection_operation(*this); }
    void set_owner(operation_owner* o) override;
    /// Geographic points in degrees are taken in radians.
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;
    void clear_results() override;
    void set_datum_name(const std::string& name) override;
    void set_datum_index(std::int32_t index) override;
    /// Any geographic kind of the same datum (index when both are known, else name).
    bool matches_source(const coordinate& c) const override;
    /// Any projected kind of the same datum.
    bool matches_target(const coordinate& c) const override;

private:
    std::unique_ptr<operation> m_correction;
};

} // namespace Kve::geo2
