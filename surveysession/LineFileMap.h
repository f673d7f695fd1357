#pragma once
// The loaded line files of a session with the modification time seen when
// each was last read. Iterated in the order of the class library's hash map
// of 17 buckets the session file was first written from: buckets in
// ascending order, the newest key first within a bucket. Keys compare
// exactly.

#include <cstdint>
#include <string>
#include <vector>

class LineFileMap
{
public:
    struct Entry
    {
        std::string FileName;
        std::int64_t Time; ///< seconds since 1970
    };

    /// Inserts or replaces the time of a file (a replaced key keeps its place).
    void Set(const std::string& fileName, std::int64_t time);
    bool Remove(const std::string& fileName);
    const std::int64_t* Find(const std::string& fileName) const;
    void Clear() { m_entries.clear(); }
    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    /// The entries in the map's iteration order.
    std::vector<Entry> Ordered() const;

    static std::uint32_t Bucket(const std::string& fileName);

private:
    std::vector<Entry> m_entries; ///< in insertion order
};
