/*
 * Holds the stream entries in one container with three orders, by slot, by key and by kind, and
 * sends each lookup through the order that fits it. New entries pass a size check first, and then
 * the container itself refuses a repeated slot or key. Both readers empty the table and feed
 * Insert, so loaded streams meet the same limits as added ones. Writing walks the slot order and
 * pads the rest of the table with zeros.
 */
#include "pointdata/genbin2/StreamIndex.h"

#include "core/IArchive.h"
#include "core/LittleEndian.h"

namespace Kve::GenBin2
{

const StreamEntry* StreamIndex::AddStream(const StreamKey& key)
{
    if (entries_.size() >= kMaxStreams)
        return nullptr;
    StreamEntry e;
    // An empty table gives MaxSlot 0, so the first slot is 1. Gaps stay open: slots 1 and 5 lead
    // to 6. Only erasing the highest slot frees its number for the next stream.
    e.slot = MaxSlot() + 1;
    e.key = key;
    auto [it, inserted] = entries_.insert(e);
    return inserted ? &*it : nullptr;
}

bool StreamIndex::Insert(const StreamEntry& entry)
{
    if (entries_.size() >= kMaxStreams)
        return false;
    return entries_.insert(entry).second;
}

const StreamEntry* StreamIndex::FindByKey(const StreamKey& key) const
{
    const auto& idx = entries_.get<ByKey>();
    auto it = idx.find(key);
    return it == idx.end() ? nullptr : &*it;
}

const StreamEntry* StreamIndex::FindBySlot(std::uint32_t slot) const
{
    const auto& idx = entries_.get<BySlot>();
    auto it = idx.find(slot);
    return it == idx.end() ? nullptr : &*it;
}

const StreamEntry* StreamIndex::FindFirstOfKind(std::uint32_t kind) const
{
    const auto& idx = entries_.get<ByKind>();
    auto it = idx.find(kind);
    return it == idx.end() ? nullptr : &*it;
}

std::vector<StreamEntry> StreamIndex::ListAll() const
{
    const auto& idx = entries_.get<BySlot>();
    return {idx.begin(), idx.end()};
}

std::vector<StreamEntry> StreamIndex::ListOfKind(std::uint32_t kind) const
{
    // A kind without streams gives two equal iterators and so an empty vector.
    auto [lo, hi] = entries_.get<ByKind>().equal_range(kind);
    return {lo, hi};
}

std::uint32_t StreamIndex::MaxSlot() const
{
    const auto& idx = entries_.get<BySlot>();
    return idx.empty() ? 0 : idx.rbegin()->slot;
}

void StreamIndex::SetPositions(const StreamEntry* entry, std::uint32_t first, std::uint32_t last,
                               std::uint32_t count)
{
    if (!entry)
        return;
    auto& idx = entries_.get<BySlot>();
    auto it = idx.find(entry->slot);
    if (it == idx.end())
        return;
    // Elements are const through the iterators, so a change must go through modify. The three
    // fields are in no sort key, so the entry keeps its place in all orders and pointers to it
    // stay valid.
    idx.modify(it,
               [&](StreamEntry& e)
               {
                   e.first = first;
                   e.last = last;
                   e.count = count;
               });
}

bool StreamIndex::EraseByKey(const StreamKey& key)
{
    return entries_.get<ByKey>().erase(key) > 0;
}

bool StreamIndex::EraseBySlot(std::uint32_t slot)
{
    return entries_.get<BySlot>().erase(slot) > 0;
}

bool StreamIndex::ReadLayout1(const std::vector<char>& payload)
{
    Clear();
    constexpr std::size_t kEntry = 72;
    if (payload.size() < 4)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    const std::uint64_t stored = GetLE<std::uint32_t>(p, 0);
    // Only whole entries count: a payload of 154 bytes has 150 / 72 = 2 of them, so a stored count
    // of 5 is cut to 2.
    const std::uint64_t whole = (payload.size() - 4) / kEntry;
    const std::uint64_t n = std::min(stored, whole);
    for (std::uint64_t i = 0; i < n; ++i)
    {
        const unsigned char* e = p + 4 + i * kEntry;
        const auto part2 = GetLE<std::uint32_t>(e, 0);
        // An entry with zero here is unused. It still takes up its position, so the stream after
        // it keeps its own slot: the second entry gets slot 2 even when the first is skipped.
        if (part2 == 0)
            continue;
        StreamEntry entry;
        entry.slot = static_cast<std::uint32_t>(i + 1);
        entry.key = {kLayout1Kind, part2, GetLE<std::uint32_t>(e, 4)};
        entry.first = static_cast<std::uint32_t>(GetLE<std::uint64_t>(e, 8));
        entry.last = static_cast<std::uint32_t>(GetLE<std::uint64_t>(e, 16));
        Insert(entry);
    }
    return !IsEmpty();
}

void StreamIndex::serialize_to(IArchive& archive, unsigned) const
{
    archive.WriteInt32(1);
    archive.WriteInt32(Count());
    std::uint32_t written = 0;
    for (const StreamEntry& e : entries_.get<BySlot>())
    {
        if (written == kMaxStreams)
            break;
        const auto bytes = e.ToBytes();
        archive.WriteBytes(bytes.data(), bytes.size());
        ++written;
    }
    // With 3 streams, 253 zero blocks follow, so the payload is kPayloadSize bytes long whatever
    // the count.
    const std::array<unsigned char, StreamEntry::kSize> zero{};
    for (; written < kMaxStreams; ++written)
        archive.WriteBytes(zero.data(), zero.size());
}

void StreamIndex::serialize_from(IArchive& archive)
{
    Clear();
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version != 1)
        archive.ReportError(7, "STREAM INDEX");
    std::int32_t n = 0;
    archive.ReadInt32(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        std::array<unsigned char, StreamEntry::kSize> bytes;
        archive.ReadBytes(bytes.data(), bytes.size());
        const StreamEntry e = StreamEntry::FromBytes(bytes.data());
        // Slot 0 or kind 0 marks an unused entry. When two entries share a slot or key, the first
        // one read stays.
        if (e.slot == 0 || e.key.part1 == 0)
            continue;
        Insert(e);
    }
}

} // namespace Kve::GenBin2
