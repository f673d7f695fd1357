#pragma once
// The Norwegian offshore transformations as a definition: the variant
// chooses the operation (0 interpolation and 1 North Sea polynomial with
// the 1991 parameter sets, 2 recommendation and 3 approximation with the
// 2001 sets). There is no point transform of the definition itself.

#include "geodesy/definitions/transformation.h"

namespace Kve::geo2
{

class norway_offshore_transformation : public transformation
{
public:
    explicit norway_offshore_transformation(std::int32_t variant);
    norway_offshore_transformation(const norway_offshore_transformation&) = default;

    /// Variants above 1 build the 2001 operation, the others the 1991 one.
    operation* create_operation() const override;
    std::int32_t get_type() const override { return 14; }
    norway_offshore_transformation* clone() const override { return new norway_offshore_transformation(*this); }
    transform* create_transform() const override { return nullptr; }
    bool is_identity() const override { return false; }
    std::int32_t get_method_code() const override { return -1; }
    std::string get_method_name() const override;
    void on_parameter_changed() override {}
};

} // namespace Kve::geo2
