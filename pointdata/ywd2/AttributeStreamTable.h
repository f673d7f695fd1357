/*
 * Keeps the streams' entries in one Boost multi-index container, so the same set can be searched
 * by slot, by owner (systemId with transducerId), by system or by attribute with no separate maps
 * to hold in step. Slots are unique; the other keys may repeat. The container is node based:
 * inserting leaves the entries already there at their addresses, so a pointer to one lasts until
 * that entry is removed or the table is cleared or destroyed.
 */
#pragma once
// The attribute streams of one open point-data file (kinds 3000 and up): slot,
// key and the catalogue attribute each one holds.

#include "pointdata/ywd2/Attribute.h"

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace Kve::GenBin2
{
class File;
}

namespace Kve::YWD2
{

struct AttributeStreamEntry
{
    std::uint32_t slot = 0;
    std::uint32_t kind = 0;
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    // Not owned: the Attribute must outlive the entry's use.
    const Attribute* attribute = nullptr;
};

class AttributeStreamTable
{
public:
    // Destroys the entries, so pointers to them obtained earlier dangle afterwards.
    void Clear() { entries_.clear(); }
    // Streams of damaged files whose description is missing or malformed are
    // left out: the file still opens.
    void ReadFromFile(GenBin2::File& file);
    std::pair<const AttributeStreamEntry*, bool> Insert(std::uint32_t slot, std::uint32_t kind,
                                                        std::int32_t systemId,
                                                        std::int32_t transducerId,
                                                        const Attribute* attribute);
    const AttributeStreamEntry* Add(std::uint32_t kind, std::int32_t systemId,
                                    std::int32_t transducerId, const Attribute* attribute);
    std::uint32_t GetMaxSlot() const;
    const AttributeStreamEntry* FindBySlot(std::uint32_t slot) const;
    std::int32_t CountByOwner(std::int32_t systemId, std::int32_t transducerId) const;
    std::vector<const AttributeStreamEntry*> FindByOwner(std::int32_t systemId,
                                                         std::int32_t transducerId) const;
    std::vector<const AttributeStreamEntry*> FindByAttribute(const Attribute* attribute) const;
    std::vector<const AttributeStreamEntry*> ListAll() const;
    std::size_t Size() const { return entries_.size(); }

private:
    // Empty tag types: they name the container's indexes, so code selects one by tag and not by
    // its position in the list.
    struct ByOwner
    {
    };
    struct BySystem
    {
    };
    struct ByAttribute
    {
    };
    struct BySlot
    {
    };
    using Entry = AttributeStreamEntry;
    using Container = boost::multi_index_container<
        Entry, boost::multi_index::indexed_by<
                   boost::multi_index::ordered_non_unique<
                       boost::multi_index::tag<ByOwner>,
                       boost::multi_index::composite_key<
                           Entry, boost::multi_index::member<Entry, std::int32_t, &Entry::systemId>,
                           boost::multi_index::member<Entry, std::int32_t, &Entry::transducerId>>>,
                   boost::multi_index::ordered_non_unique<
                       boost::multi_index::tag<BySystem>,
                       boost::multi_index::member<Entry, std::int32_t, &Entry::systemId>>,
                   boost::multi_index::ordered_non_unique<
                       boost::multi_index::tag<ByAttribute>,
                       boost::multi_index::member<Entry, const Attribute*, &Entry::attribute>>,
                   boost::multi_index::ordered_unique<
                       boost::multi_index::tag<BySlot>,
                       boost::multi_index::member<Entry, std::uint32_t, &Entry::slot>>>>;
    // The owner key compares systemId first, then transducerId: (1, 5) sorts before (2, 0), and
    // systemId alone also works as a search prefix. Attributes are compared by address, so two
    // equal Attribute objects are different keys. An insert whose slot is taken is refused as a
    // whole, leaving every index unchanged.
    Container entries_;
};

} // namespace Kve::YWD2
