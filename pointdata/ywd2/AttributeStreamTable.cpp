/*
 * Keeps track of which stream of a file holds which attribute, and for which system and
 * transducer. Entries come from a file's index and metadata or are added for new streams, and both
 * ways go through Insert. Lookups use separate indexes over the same entries, and the pointers
 * they return refer to the table's own elements, not to copies.
 */
#include "pointdata/ywd2/AttributeStreamTable.h"

#include "pointdata/genbin2/File.h"
#include "pointdata/ywd2/AttributeCatalogue.h"

#include <boost/tuple/tuple.hpp>

namespace Kve::YWD2
{

void AttributeStreamTable::ReadFromFile(GenBin2::File& file)
{
    Clear();
    for (const GenBin2::StreamEntry& e : file.Index().ListAll())
    {
        // Only streams whose first key part is 3000 or more are taken as attribute streams.
        if (e.key.part1 <= 2999)
            continue;
        const Json::Value* meta = file.Meta().Find(e.key);
        if (!meta || !meta->isObject())
            continue;
        try
        {
            const Attribute a = Attribute::FromJson(*meta);
            // The table keeps the catalogue's attribute, since the one parsed here is a local that
            // ends with this pass. The type and size stored in the file are therefore not used,
            // and names not in the catalogue are skipped.
            if (const Attribute* known = AttributeCatalogue::Get().Find(a.name))
                Insert(e.slot, e.key.part1, static_cast<std::int32_t>(e.key.part2),
                       static_cast<std::int32_t>(e.key.part3), known);
        }
        catch (const Json::Exception&)
        {
            // A malformed description names no attribute; the stream is left out.
        }
    }
}

std::pair<const AttributeStreamEntry*, bool>
AttributeStreamTable::Insert(std::uint32_t slot, std::uint32_t kind, std::int32_t systemId,
                             std::int32_t transducerId, const Attribute* attribute)
{
    auto [it, inserted] = entries_.insert(Entry{slot, kind, systemId, transducerId, attribute});
    // An occupied slot keeps its present entry, which is returned with false. Finding it by slot
    // relies on the slot being what refused the insertion.
    if (!inserted)
        return {&*entries_.get<BySlot>().find(slot), false};
    return {&*it, true};
}

const AttributeStreamEntry* AttributeStreamTable::Add(std::uint32_t kind, std::int32_t systemId,
                                                      std::int32_t transducerId,
                                                      const Attribute* attribute)
{
    // Gaps are not filled: with slots 2 and 7 in use the new one is 8. An empty table starts at 1,
    // because its maximum counts as 0.
    return Insert(GetMaxSlot() + 1, kind, systemId, transducerId, attribute).first;
}

std::uint32_t AttributeStreamTable::GetMaxSlot() const
{
    const auto& idx = entries_.get<BySlot>();
    return idx.empty() ? 0 : idx.rbegin()->slot;
}

const AttributeStreamEntry* AttributeStreamTable::FindBySlot(std::uint32_t slot) const
{
    const auto& idx = entries_.get<BySlot>();
    auto it = idx.find(slot);
    return it == idx.end() ? nullptr : &*it;
}

std::int32_t AttributeStreamTable::CountByOwner(std::int32_t systemId,
                                                std::int32_t transducerId) const
{
    // A transducer number of -1 means every transducer of the system. FindByOwner treats it the
    // same way, so the count agrees with the list.
    if (transducerId == -1)
        return static_cast<std::int32_t>(entries_.get<BySystem>().count(systemId));
    return static_cast<std::int32_t>(
        entries_.get<ByOwner>().count(boost::make_tuple(systemId, transducerId)));
}

std::vector<const AttributeStreamEntry*>
AttributeStreamTable::FindByOwner(std::int32_t systemId, std::int32_t transducerId) const
{
    std::vector<const AttributeStreamEntry*> out;
    if (transducerId == -1)
    {
        auto [lo, hi] = entries_.get<BySystem>().equal_range(systemId);
        for (; lo != hi; ++lo)
            out.push_back(&*lo);
        return out;
    }
    auto [lo, hi] = entries_.get<ByOwner>().equal_range(boost::make_tuple(systemId, transducerId));
    for (; lo != hi; ++lo)
        out.push_back(&*lo);
    return out;
}

std::vector<const AttributeStreamEntry*>
AttributeStreamTable::FindByAttribute(const Attribute* attribute) const
{
    std::vector<const AttributeStreamEntry*> out;
    // Matches by address, so the argument must be the catalogue's own pointer; a copy with the
    // same name finds nothing.
    auto [lo, hi] = entries_.get<ByAttribute>().equal_range(attribute);
    for (; lo != hi; ++lo)
        out.push_back(&*lo);
    return out;
}

std::vector<const AttributeStreamEntry*> AttributeStreamTable::ListAll() const
{
    std::vector<const AttributeStreamEntry*> out;
    // Walking the slot index gives the entries in ascending slot order.
    for (const Entry& e : entries_.get<BySlot>())
        out.push_back(&e);
    return out;
}

} // namespace Kve::YWD2
