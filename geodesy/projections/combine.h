#pragma once
// A transform owning an ordered list of transforms and applying them in
// turn; its inverse is the reversed list of inverses.

#include "geodesy/projections/transform.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Kve::geo2
{

class combine : public transform
{
public:
    combine() = default;
    /// Clones every member.
    combine(const combine& other);
    combine& operator=(const combine& other);

    /// Clones of the given transforms, in argument order.
    template <typename... Ts> static combine construct_cloned(const Ts&... members)
    {
        combine c;
        (c.append(members), ...);
        return c;
    }
    /// Takes over the given pointers (not cloned).
    template <typename... Ts> static combine construct_owned(Ts*... members)
    {
        combine c;
        (c.append_owned(members), ...);
        return c;
    }

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new combine(*this); }
    /// Fails when a member cannot be inverted.
    transform* create_inverse() const override;
    point_kind input_kind() const override;
    point_kind output_kind() const override;
    std::uint32_t tag() const override { return make_tag("comb"); }

    void append(const transform& t) { append_owned(t.clone()); }
    void append_owned(transform* t) { m_members.emplace_back(t); }
    void insert(std::size_t position, const transform& t) { insert_owned(position, t.clone()); }
    void insert_owned(std::size_t position, transform* t);
    void erase(std::size_t position);
    void clear() { m_members.clear(); }
    void assign(const combine& other);
    /// Every member replaced by its inverse, then the order reversed.
    void invert();

    std::size_t size() const { return m_members.size(); }
    const transform& at(std::size_t i) const { return *m_members.at(i); }

private:
    std::vector<std::unique_ptr<transform>> m_members;
};

} // namespace Kve::geo2
