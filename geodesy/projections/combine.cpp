/*
 * Runs a point through a chain of owned transforms, the result of one being the input of the next.
 * Copies clone the members, so two chains share none, and inversion walks the list backwards
 * because the last step has to be undone first.
 */
#include "geodesy/projections/combine.h"

#include <algorithm>

namespace Kve::geo2
{

combine::combine(const combine& other) : transform(other) { assign(other); }

combine& combine::operator=(const combine& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void combine::assign(const combine& other)
{
    if (this == &other)
        return;
    std::vector<std::unique_ptr<transform>> members;
    // With the room reserved, emplace_back cannot fail between clone and ownership. The old
    // members stay until all clones exist.
    members.reserve(other.m_members.size());
    for (const auto& m : other.m_members)
        members.emplace_back(m->clone());
    m_members = std::move(members);
}

vertex3d combine::apply(const vertex3d& p) const
{
    // An empty chain returns the point unchanged.
    vertex3d result = p;
    for (const auto& m : m_members)
        result = m->apply(result);
    return result;
}

transform* combine::create_inverse() const
{
    // Frees the partly built chain if a member throws; release hands the finished one to the
    // caller.
    auto inverse = std::make_unique<combine>();
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
        inverse->append_owned((*it)->create_inverse());
    return inverse.release();
}

point_kind combine::input_kind() const { return m_members.empty() ? kind_none : m_members.front()->input_kind(); }
point_kind combine::output_kind() const { return m_members.empty() ? kind_none : m_members.back()->output_kind(); }

void combine::insert_owned(std::size_t position, transform* t)
{
    // Owned first, so that a failing insert frees it. A position past the end appends: 10 in a
    // chain of 3 becomes 3.
    std::unique_ptr<transform> owned(t);
    m_members.insert(m_members.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_members.size())),
                     std::move(owned));
}

// A position outside the chain is ignored.
void combine::erase(std::size_t position)
{
    if (position < m_members.size())
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(position));
}

void combine::invert()
{
    // Every inverse is made before any member is replaced: a failing
    // member leaves the chain as it was.
    std::vector<std::unique_ptr<transform>> inverses;
    inverses.reserve(m_members.size());
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
        inverses.emplace_back((*it)->create_inverse());
    m_members = std::move(inverses);
}

} // namespace Kve::geo2
