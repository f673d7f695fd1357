#pragma once
// The operation of an engineering datum: its local grid transform applied
// between the projected side and the engineering side. Without a transform
// points pass unchanged, but the kinds still switch sides.

#include "geodesy/operations/operation.h"
#include "geodesy/projections/transform.h"

#include <memory>

namespace Kve::geo2
{

class engineering_datum_operation : public operation
{
public:
    /// Clones the transform (may be null) and takes its inverse.
    explicit engineering_datum_operation(const transform* local_grid);
    engineering_datum_operation(const engineering_datum_operation& other);

    /// Replaces both transforms when the new one is a different object.
    void set_transform(const transform* local_grid);
    const transform* forward_transform() const { return m_forward.get(); }

    void release() override;
    operation* clone() const override { return new engineering_datum_operation(*this); }
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;
    bool matches_source(const coordinate& c) const override;
    bool matches_target(const coordinate& c) const override;

private:
    std::unique_ptr<transform> m_forward;
    std::unique_ptr<transform> m_reverse;
};

} // namespace Kve::geo2
