#pragma once
// The operation of a grid transformation: a shift operation alone, or a
// source projection, the shift and a target projection applied in turn
// (reversed in the reverse direction). It owns the operations.

#include "geodesy/operations/transformation_operation.h"

#include <memory>
#include <vector>

namespace Kve::geo2
{

class transformation_grid_operation : public transformation_operation
{
public:
    /// Takes over the shift operation (may be null).
    explicit transformation_grid_operation(operation* shift);
    /// Takes over all three (any may be null).
    transformation_grid_operation(operation* source_projection, operation* shift, operation* target_projection);
    transformation_grid_operation(const transformation_grid_operation& other);

    std::size_t step_count() const { return m_steps.size(); }
    const operation* step(std::size_t i) const { return m_steps.at(i).get(); }

    void release() override { m_steps.clear(); }
    operation* clone() const override { return new transformation_grid_operation(*this); }
    /// Throws undefined_result when a step is missing.
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;

private:
    std::vector<std::unique_ptr<operation>> m_steps;
};

} // namespace Kve::geo2
