#pragma once
// The operation of a null transformation: every point passes unchanged,
// and both ends keep it so that the same point is not asked for again.

#include "geodesy/operations/transformation_operation.h"

namespace Kve::geo2
{

class null_transformation_operation : public transformation_operation
{
public:
    explicit null_transformation_operation(coordinate_kind kind)
        : transformation_operation(operation_kinds::null_operation, kind, "", "")
    {
    }

    void release() override {}
    operation* clone() const override { return new null_transformation_operation(*this); }
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;

private:
    void keep(const coordinate& c);
};

} // namespace Kve::geo2
