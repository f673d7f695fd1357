#pragma once
// The table of streams of one record file, searchable by slot, by key and by
// stream kind, stored as the payload of the stream index record:
//
// | offset | type                  | field                                  |
// |--------|-----------------------|----------------------------------------|
// | 0      | int32                 | index version, 1                       |
// | 4      | int32                 | number of streams N (0..256)           |
// | 8      | 256 x StreamEntry(56) | the N streams by slot, then zero pads  |

#include "core/ISerializable.h"
#include "pointdata/genbin2/StreamEntry.h"

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <vector>

namespace Kve::GenBin2
{

class StreamIndex : public ISerializable
{
public:
    static constexpr std::uint32_t kMaxStreams = 256;
    static constexpr std::uint32_t kPayloadSize = 8 + kMaxStreams * StreamEntry::kSize;
    // Key part 1 given to every stream of an old layout-1 file.
    static constexpr std::uint32_t kLayout1Kind = 9999999;

    void Clear() { entries_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }

    // New stream with slot MaxSlot() + 1; null when the key is present or the
    // index is full (the index record holds 256 entries).
    const StreamEntry* AddStream(const StreamKey& key);
    // Inserts the entry unless its slot or key is present.
    bool Insert(const StreamEntry& entry);

    const StreamEntry* FindByKey(const StreamKey& key) const;
    const StreamEntry* FindBySlot(std::uint32_t slot) const;
    const StreamEntry* FindFirstOfKind(std::uint32_t kind) const;
    std::vector<StreamEntry> ListAll() const;
    std::vector<StreamEntry> ListOfKind(std::uint32_t kind) const;
    std::uint32_t MaxSlot() const;

    void SetPositions(const StreamEntry* entry, std::uint32_t first, std::uint32_t last,
                      std::uint32_t count);
    bool EraseByKey(const StreamKey& key);
    bool EraseBySlot(std::uint32_t slot);

    // Fills the index from a layout-1 index payload; true when it then holds
    // a stream. A count beyond the whole entries present is ignored.
    bool ReadLayout1(const std::vector<char>& payload);

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;

private:
    struct BySlot
    {
    };
    struct ByKey
    {
    };
    struct ByKind
    {
    };
    struct KindOf
    {
        using result_type = std::uint32_t;
        std::uint32_t operator()(const StreamEntry& e) const { return e.key.part1; }
    };
    using Container = boost::multi_index_container<
        StreamEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<BySlot>,
                boost::multi_index::member<StreamEntry, std::uint32_t, &StreamEntry::slot>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByKey>,
                boost::multi_index::member<StreamEntry, StreamKey, &StreamEntry::key>>,
            boost::multi_index::ordered_non_unique<boost::multi_index::tag<ByKind>, KindOf>>>;

    Container entries_;
};

} // namespace Kve::GenBin2
