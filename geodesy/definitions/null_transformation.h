#pragma once
// The link between two datums that need no change of coordinates: its
// operation hands every point through and its transform is the identity.
// It counts as null-linked whatever its status.

#include "geodesy/definitions/transformation.h"

namespace Kve::geo2
{

class null_transformation : public transformation
{
public:
    /// The coordinate manager passes the geocentric kind 4113.
    explicit null_transformation(std::int32_t kind);
    null_transformation(const null_transformation&) = default;

    operation* create_operation() const override;
    std::int32_t get_type() const override { return 0; }
    null_transformation* clone() const override { return new null_transformation(*this); }
    transform* create_transform() const override;
    bool is_identity() const override { return true; }
    bool is_null_linked() const override { return true; }
    void on_parameter_changed() override {}
};

} // namespace Kve::geo2
