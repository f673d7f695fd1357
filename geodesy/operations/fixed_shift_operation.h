#pragma once
// Adds a constant (dX, dY, dZ) to a point of one named system, whatever the
// kind of its coordinates; a constant vertical model builds one with
// (0, 0, -offset) to turn ellipsoidal heights into heights of its datum.

#include "geodesy/operations/operation.h"

namespace Kve::geo2
{

class fixed_shift_operation : public operation
{
public:
    fixed_shift_operation(const xyz& shift, const std::string& name, std::int32_t index);
    fixed_shift_operation(const xyz& shift, const std::string& source_name, const std::string& target_name,
                          std::int32_t source_index, std::int32_t target_index);

    const xyz& shift_vector() const { return m_shift; }

    void release() override { m_shift = {}; }
    operation* clone() const override { return new fixed_shift_operation(*this); }
    operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) override;
    operation* find(std::int32_t op_kind, coordinate_kind k, const std::string& datum_name) override;
    operation* find_datum(std::int32_t op_kind, std::int32_t datum) override;
    /// No cache test: every call computes.
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;
    /// Same datum (index when both are known, else name); the kind is not compared.
    bool matches_source(const coordinate& c) const override { return c.same_datum(source); }
    bool matches_target(const coordinate& c) const override { return c.same_datum(target); }

private:
    xyz m_shift;
};

} // namespace Kve::geo2
