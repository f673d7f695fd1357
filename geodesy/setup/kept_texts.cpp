/*
 * Looks texts up in a map and returns pointers into it, which die when clear runs or keep empties
 * a full map.
 */
#include "geodesy/setup/kept_texts.h"

namespace Kve::geo2
{

const kept_texts::answer* kept_texts::find(const question& q) const
{
    const auto found = m_answers.find(q);
    return found == m_answers.end() ? nullptr : &found->second;
}

void kept_texts::keep(const question& q, answer a)
{
    if (m_answers.size() >= most_kept)
        m_answers.clear();
    m_answers.insert_or_assign(q, std::move(a));
}

} // namespace Kve::geo2
