// Stream index and stream metadata: what is loaded, what is dropped.

#include "pointdata/genbin2/StreamIndex.h"
#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "core/SerializeBytes.h"
#include "pointdata/genbin2/StreamMeta.h"

#include <gtest/gtest.h>

using namespace Kve::GenBin2;

namespace
{

void PutEntry(std::vector<char>& payload, const StreamEntry& e)
{
    const auto b = e.ToBytes();
    payload.insert(payload.end(), b.begin(), b.end());
}

// Builds a payload from a 32-bit version, a 32-bit count at offset 4 and then the entries back to
// back. Nothing is filtered, so a test can pass in entries that the index has to drop.
std::vector<char> IndexPayload(std::int32_t version, const std::vector<StreamEntry>& entries)
{
    std::vector<char> p(8);
    const std::int32_t n = static_cast<std::int32_t>(entries.size());
    std::memcpy(p.data(), &version, 4);
    std::memcpy(p.data() + 4, &n, 4);
    for (const auto& e : entries)
        PutEntry(p, e);
    return p;
}

StreamEntry Entry(std::uint32_t slot, StreamKey key, std::uint32_t first = 100)
{
    StreamEntry e;
    e.slot = slot;
    e.key = key;
    e.first = e.last = first;
    e.count = 1;
    return e;
}

} // namespace

TEST(StreamIndex, WritesFixedSizeAndReadsBack)
{
    StreamIndex index;
    for (std::uint32_t k : {3000u, 1000u, 2000u})
        index.AddStream({k, 0, 0});
    std::vector<char> bytes;
    Kve::SerializeToBytes(bytes, index, 1024);
    ASSERT_EQ(bytes.size(), StreamIndex::kPayloadSize);
    // The header takes 8 bytes and each entry 56, so three entries end at byte 176 and the rest of
    // the fixed-size payload must be zero.
    EXPECT_TRUE(
        std::all_of(bytes.begin() + 8 + 3 * 56, bytes.end(), [](char c) { return c == 0; }));
    StreamIndex back;
    Kve::DeserializeFromBytes(back, bytes);
    EXPECT_EQ(back.ListAll(), index.ListAll());
    // Slots follow the order of the AddStream calls, not of the keys: 3000 got slot 1 and 1000 got
    // slot 2.
    EXPECT_EQ(back.FindBySlot(2)->key.part1, 1000u);
}

TEST(StreamIndex, SkipsInvalidAndDuplicateEntriesAndKeepsKindOrder)
{
    const auto payload =
        IndexPayload(1, {
                            Entry(5, {2010, 0, 0}), Entry(0, {2011, 0, 0}), // slot 0
                            Entry(7, {0, 1, 1}),                            // kind 0
                            Entry(3, {2010, 1, 0}), Entry(8, {2010, 0, 0}), // duplicate key
                            Entry(3, {2012, 0, 0}),                         // duplicate slot
                        });
    StreamIndex index;
    Kve::DeserializeFromBytes(index, payload);
    // Slots 5 and 3 survive, as the earlier entry wins over a later one with the same key or slot.
    // Slot 8 repeats the key of slot 5, and the entry for 2012 repeats slot 3.
    EXPECT_EQ(index.Count(), 2);
    const auto kind = index.ListOfKind(2010);
    ASSERT_EQ(kind.size(), 2u);
    EXPECT_EQ(kind[0].slot, 5u); // insertion order within a kind
    EXPECT_EQ(kind[1].slot, 3u);
    EXPECT_EQ(index.FindFirstOfKind(2010)->slot, 5u);
    EXPECT_EQ(index.MaxSlot(), 5u);
}

TEST(StreamIndex, RefusesUnknownVersionsAndShortPayloads)
{
    StreamIndex index;
    // Caught by hand because the test also looks at the error's code and message.
    try
    {
        Kve::DeserializeFromBytes(index, IndexPayload(2, {}));
        FAIL() << "version 2 accepted";
    }
    catch (const Kve::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("STREAM INDEX"), std::string::npos);
    }
    auto shortPayload = IndexPayload(1, {Entry(1, {1000, 0, 0})});
    // Claims 1000 entries over a payload that holds one, so the reader must run out of bytes.
    std::int32_t many = 1000;
    std::memcpy(shortPayload.data() + 4, &many, 4);
    EXPECT_THROW(Kve::DeserializeFromBytes(index, shortPayload), Kve::IArchiveException);
}

TEST(StreamIndex, SlotsAreReusedOnlyAtTheTopAndCappedAt256)
{
    StreamIndex index;
    EXPECT_EQ(index.AddStream({1000, 0, 0})->slot, 1u);
    for (std::uint32_t i = 1; i < 4; ++i)
        index.AddStream({1000, i, 0});
    // Slot 4 is the highest in use, so erasing it lets the next new stream take 4 again.
    EXPECT_TRUE(index.EraseBySlot(4));
    EXPECT_EQ(index.AddStream({1001, 0, 0})->slot, 4u);
    EXPECT_EQ(index.AddStream({1001, 0, 0}), nullptr); // key present
    // Four streams are present here, since the refused duplicate added none; the 252 turns of this
    // loop fill the index to 256.
    for (std::uint32_t i = 5; i <= 256; ++i)
        ASSERT_NE(index.AddStream({2000, i, 0}), nullptr);
    EXPECT_EQ(index.AddStream({3000, 0, 0}), nullptr);
    EXPECT_EQ(index.Count(), 256);
}

TEST(StreamIndex, LayoutOneIndexIgnoresUnusedAndMissingEntries)
{
    // Room for a 4-byte count and two 72-byte entries. The first entry stays all zero and counts
    // as unused; the second is filled in from offset 76.
    std::vector<char> p(4 + 2 * 72, 0);
    const std::uint32_t n = 5; // more than the payload holds
    std::memcpy(p.data(), &n, 4);
    const std::uint32_t part2 = 7, part3 = 9;
    const std::uint64_t first = 0x1'0000'0400ull;
    std::memcpy(p.data() + 4 + 72, &part2, 4);
    std::memcpy(p.data() + 4 + 72 + 4, &part3, 4);
    std::memcpy(p.data() + 4 + 72 + 8, &first, 8);
    StreamIndex index;
    EXPECT_TRUE(index.ReadLayout1(p));
    ASSERT_EQ(index.Count(), 1);
    const StreamEntry e = index.ListAll()[0];
    // The slot comes from the entry's place in the table, so the unused first entry still uses up
    // slot 1.
    EXPECT_EQ(e.slot, 2u);
    EXPECT_EQ(e.key, (StreamKey{9999999, 7, 9}));
    // Of the stored 64-bit 0x100000400, the low 32 bits remain.
    EXPECT_EQ(e.first, 0x400u);
}

TEST(StreamMeta, SkipsTextThatIsNotJson)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    // The count of 2 includes the entry with broken text, which must be read to its end for the
    // second entry to be found at the right place.
    out.WriteInt32(0).WriteUInt16(2);
    out.WriteUInt32(2010).WriteUInt32(0).WriteUInt32(0).WriteString("{not json");
    out.WriteUInt32(3000).WriteUInt32(1).WriteUInt32(0).WriteString(
        "{\"attribute_name\":\"Tide\"}");
    StreamMeta meta;
    Kve::DeserializeFromBytes(meta, bytes);
    EXPECT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta.at({3000, 1, 0})["attribute_name"].asString(), "Tide");
    EXPECT_THROW(meta.at({2010, 0, 0}), std::out_of_range);

    // The dropped entry is not stored again, so the check compares values rather than the bytes of
    // the two payloads.
    std::vector<char> again;
    Kve::SerializeToBytes(again, meta, 1024);
    StreamMeta back;
    Kve::DeserializeFromBytes(back, again);
    EXPECT_EQ(back.at({3000, 1, 0}), meta.at({3000, 1, 0}));
}
