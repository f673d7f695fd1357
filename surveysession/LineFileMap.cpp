/*
 * Keeps file times in a plain vector in insertion order and works out the bucket order only in
 * Ordered, so lookups are linear scans and the hash takes no part in finding a key.
 */
#include "surveysession/LineFileMap.h"

#include <algorithm>

std::uint32_t LineFileMap::Bucket(const std::string& fileName)
{
    // The class library's string hash: h = h * 33 + c over the (signed) characters.
    std::uint32_t hash = 0;
    // For "ab" the hash is 97 * 33 + 98 = 3299, and 3299 % 17 gives bucket 1. The signed step
    // makes bytes above 127 count as negative, which can move a name to another bucket.
    for (char c : fileName)
        hash = (hash << 5) + hash + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return hash % 17;
}

void LineFileMap::Set(const std::string& fileName, std::int64_t time)
{
    for (Entry& e : m_entries)
        if (e.FileName == fileName)
        {
            e.Time = time;
            return;
        }
    m_entries.push_back({fileName, time});
}

bool LineFileMap::Remove(const std::string& fileName)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.FileName == fileName; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

// The pointer leads into the vector: do not keep it across a Set that adds a file, a Remove or a
// Clear.
const std::int64_t* LineFileMap::Find(const std::string& fileName) const
{
    for (const Entry& e : m_entries)
        if (e.FileName == fileName)
            return &e.Time;
    return nullptr;
}

std::vector<LineFileMap::Entry> LineFileMap::Ordered() const
{
    std::vector<Entry> ordered;
    ordered.reserve(m_entries.size());
    for (std::uint32_t bucket = 0; bucket < 17; ++bucket)
        for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e)
            if (Bucket(e->FileName) == bucket)
                ordered.push_back(*e);
    return ordered;
}
