#pragma once
// A transform that moves a point's position as another does and leaves its
// height as it came: a geographic 2D step between systems with heights,
// the way PROJ runs such a step inside a chain (the height set aside and
// restored about it).

#include "geodesy/projections/transform.h"

#include <memory>

namespace Kve::geo2
{

class height_kept : public transform
{
public:
    /// Takes over `inner`.
    explicit height_kept(transform* inner) : m_inner(inner) {}
    height_kept(const height_kept& other) : transform(other), m_inner(other.m_inner->clone()) {}

    vertex3d apply(const vertex3d& p) const override
    {
        vertex3d q = m_inner->apply(p);
        q.z = p.z;
        return q;
    }
    transform* clone() const override { return new height_kept(*this); }
    transform* create_inverse() const override
    {
        transform* inverse = m_inner->create_inverse();
        return inverse ? new height_kept(inverse) : nullptr;
    }
    point_kind input_kind() const override { return m_inner->input_kind(); }
    point_kind output_kind() const override { return m_inner->output_kind(); }
    std::uint32_t tag() const override { return make_tag("hkep"); }

private:
    std::unique_ptr<transform> m_inner;
};

} // namespace Kve::geo2
