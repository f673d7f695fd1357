/*
 * Exercises a named buffer, shared between processes, that holds several blocks behind a table of
 * descriptors. Adding, removing or resizing a block shifts the data of others, so the tests ask
 * for data pointers again after such a step. Work on the blocks happens between a lock and Unlock.
 * Counters then tell other users whether a block or the whole buffer has changed.
 */
#include "core/IpcBufferErrors.h"
#include "core/MultiIPCBuffer.h"

#include "platform/tests/ChildProcess.h"
#include "platform/tests/IpcNamesTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Kve;

namespace
{

using MultiIPCBufferTest = KveTest::IpcNamesTest;

std::vector<std::uint8_t> Bytes(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

} // namespace

TEST_F(MultiIPCBufferTest, BlocksAreLaidOutBehindTheTable)
{
    MultiIPCBuffer buf(Name("layout"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    EXPECT_EQ(buf.GetGeneration(), 1);
    EXPECT_EQ(buf.GetSize(), 24);
    EXPECT_EQ(buf.GetBlockCount(), 0);
    EXPECT_EQ(buf.GetBufferTime().seconds, -1.0);

    EXPECT_EQ(buf.AddBlock(7, 100, 0), 0u);
    EXPECT_EQ(buf.GetGeneration(), 2);
    // The size is a 24-byte header, 56 bytes per descriptor and the data: 24 + 56 + 100 = 180. The
    // second block makes it 24 + 2 * 56 + 140 = 276.
    EXPECT_EQ(buf.GetSize(), 180);
    EXPECT_EQ(buf.GetDescriptor(0)->dataOffset, 0u);
    // A record size of 0 on adding makes the whole block a single record.
    EXPECT_EQ(buf.GetRecordSize(0), 100u);
    std::memset(buf.GetBlockData(0), 0xAA, 100);

    EXPECT_EQ(buf.AddBlock(8, 40, 4), 1u);
    EXPECT_EQ(buf.GetSize(), 276);
    EXPECT_EQ(buf.GetDescriptor(1)->dataOffset, 100u);
    std::memset(buf.GetBlockData(1), 0xBB, 40);
    // The first block's data moved behind the grown table unharmed.
    EXPECT_EQ(Bytes(buf.GetBlockData(0), 100), std::vector<std::uint8_t>(100, 0xAA));

    // Removal closes the gap: the later block takes over index 0 and offset 0, so indexes held
    // from before are no longer valid.
    buf.RemoveBlock(0);
    EXPECT_EQ(buf.GetBlockCount(), 1);
    EXPECT_EQ(buf.GetBlockId(0), 8);
    EXPECT_EQ(buf.GetDescriptor(0)->dataOffset, 0u);
    EXPECT_EQ(Bytes(buf.GetBlockData(0), 40), std::vector<std::uint8_t>(40, 0xBB));
    EXPECT_EQ(buf.GetSize(), 24 + 56 + 40);

    // An unknown id gives the block count, one past the last index. Callers must compare before
    // using it, as the next line shows that this index throws.
    EXPECT_EQ(buf.FindBlock(99), 1u);
    EXPECT_THROW(buf.GetBlockId(1), std::out_of_range);
    buf.Unlock();
}

TEST_F(MultiIPCBufferTest, RingWrapsAndGrowsItsRecords)
{
    MultiIPCBuffer buf(Name("ring"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    const auto ring = buf.AddRingBlock(1, 80, 8);
    const auto tail = buf.AddBlock(2, 16, 0);
    std::memset(buf.GetBlockData(tail), 0x5A, 16);
    EXPECT_EQ(buf.GetNewestRecordIndex(ring), 10u); // empty: the capacity

    // 80 bytes hold ten records of 8. The eleventh overwrites slot 0, so the next slot is 1 and
    // the count stays at 10.
    for (std::uint64_t r = 0; r < 11; ++r)
        buf.AddRingRecord(ring, &r, 8);
    EXPECT_EQ(buf.GetDescriptor(ring)->nextSlot, 1u);
    EXPECT_EQ(buf.GetRecordCount(ring), 10u);
    EXPECT_EQ(buf.GetNewestRecordIndex(ring), 0u);

    // A longer record grows every slot to 12 + 12 / 10 bytes, keeping the old ones.
    const char longRecord[12] = "abcdefghijk";
    // The two pieces are joined into one 12-byte record. It lands in slot 1, and the returned 10
    // equals the record count, not the slot.
    EXPECT_EQ(buf.AddRingRecord(ring, longRecord, 8, longRecord + 8, 4), 10u);
    EXPECT_EQ(buf.GetRecordSize(ring), 13u);
    // Ten slots of 13 bytes are kept, so the ring grows from 80 to 130 bytes and pushes the
    // following block to offset 130.
    EXPECT_EQ(buf.GetBlockSize(ring), 130u);
    EXPECT_EQ(buf.GetRecordCapacity(ring), 10u);
    std::uint64_t r5 = 0;
    std::memcpy(&r5, buf.GetRecordData(ring, 5), 8);
    EXPECT_EQ(r5, 5u);
    EXPECT_EQ(std::memcmp(buf.GetRecordData(ring, 1), longRecord, 12), 0);
    EXPECT_EQ(buf.GetDescriptor(tail)->dataOffset, 130u);
    EXPECT_EQ(Bytes(buf.GetBlockData(tail), 16), std::vector<std::uint8_t>(16, 0x5A));
    buf.Unlock();
}

TEST_F(MultiIPCBufferTest, BlocksWithoutRecordRoomRefuseRingRecords)
{
    MultiIPCBuffer buf(Name("norecords"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    const auto empty = buf.AddRingBlock(1, 0, 0);
    EXPECT_EQ(buf.GetRecordSize(empty), 0u);
    EXPECT_EQ(buf.GetRecordCapacity(empty), 0u);
    const std::uint32_t word = 1;
    EXPECT_THROW(buf.AddRingRecord(empty, &word, 4), IpcBuffer::AddError);

    // A ring of 10 records shrunk to 5 bytes has record size 0, not a crash.
    const auto shrunk = buf.AddRingBlock(2, 80, 8);
    buf.AddRingRecord(shrunk, &word, 4);
    // Keeping ten records in 5 bytes leaves 5 / 10 = 0 bytes for each, so record size and capacity
    // must both read as 0 without a division by zero.
    buf.ResizeBlock(shrunk, 5, true);
    EXPECT_EQ(buf.GetRecordSize(shrunk), 0u);
    EXPECT_EQ(buf.GetRecordCapacity(shrunk), 0u);
    buf.ResizeBlock(shrunk, 50, true); // no capacity to keep: one record of the whole block
    EXPECT_EQ(buf.GetRecordCapacity(shrunk), 1u);
    EXPECT_EQ(buf.AddRingRecord(shrunk, &word, 4), 1u);
    EXPECT_EQ(buf.AddRingRecord(shrunk, nullptr, 4), buf.GetRecordCount(shrunk));
    buf.Unlock();
}

TEST_F(MultiIPCBufferTest, BlockTimesRaiseTheBufferTime)
{
    MultiIPCBuffer buf(Name("times"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    buf.AddBlock(1, 8, 0);
    buf.AddBlock(2, 8, 0);
    EXPECT_EQ(buf.GetBlockTime(1).seconds, -1.0);
    CKVETime later, earlier;
    later.SetDate(2024, 3, 21, 100.0);
    earlier.SetDate(2024, 3, 20, 100.0);
    buf.SetBlockTime(0, later);
    // An older time is stored for its own block but does not pull the buffer time back.
    buf.SetBlockTime(1, earlier);
    EXPECT_EQ(buf.GetBlockTime(1).day, earlier.ToTimeRecord().day);
    EXPECT_EQ(buf.GetBufferTime().day, later.ToTimeRecord().day);
    buf.SetBlockTime(1, CKVETime()); // an invalid time is stored as all zero
    EXPECT_EQ(buf.GetBlockTime(1).seconds, 0.0);
    buf.Unlock();
}

TEST_F(MultiIPCBufferTest, CountersShowChangesOnly)
{
    MultiIPCBuffer buf(Name("counters"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    buf.AddBlock(1, 8, 0);
    buf.AddBlock(2, 8, 0);
    buf.Unlock();
    const auto changes = buf.GetChangeCounter();

    // Taking the exclusive lock alone is no change, so readers that watch the counter are not
    // woken for nothing.
    ASSERT_TRUE(buf.LockExclusive(-1));
    buf.Unlock();
    EXPECT_EQ(buf.GetChangeCounter(), changes);

    ASSERT_TRUE(buf.LockShared(-1));
    const auto mods = buf.GetBlockModCount(1);
    // The const overload only reads. The non-const one counts as a change, but only under the
    // exclusive lock, as the next part shows.
    std::as_const(buf).GetBlockData(1);
    buf.GetBlockData(1); // a writable access without the exclusive lock counts nothing
    EXPECT_EQ(buf.GetBlockModCount(1), mods);
    buf.Unlock();
    EXPECT_EQ(buf.GetChangeCounter(), changes);

    ASSERT_TRUE(buf.LockExclusive(-1));
    // Asking for the writable pointer counts as a change even though nothing is written, so code
    // that only reads should go through the const overload. Unlock then raises the buffer's
    // counter once.
    buf.GetBlockData(1);
    EXPECT_EQ(buf.GetBlockModCount(1), mods + 1);
    buf.Unlock();
    EXPECT_EQ(buf.GetChangeCounter(), changes + 1);

    // Removing the last block is a change too.
    ASSERT_TRUE(buf.LockExclusive(-1));
    buf.RemoveBlock(1);
    buf.Unlock();
    EXPECT_EQ(buf.GetChangeCounter(), changes + 2);
}

TEST_F(MultiIPCBufferTest, ResizeKeepsRecordsAndMovesFollowingBlocks)
{
    MultiIPCBuffer buf(Name("resize"));
    ASSERT_TRUE(buf.LockExclusive(-1));
    const auto a = buf.AddBlock(1, 12, 4);
    const auto b = buf.AddBlock(2, 6, 0);
    // The record count tells a later resize how many records to carry over; the block itself has
    // room for three.
    buf.SetRecordCount(a, 3);
    std::memcpy(buf.GetBlockData(a), "AAAABBBBCCCC", 12);
    std::memcpy(buf.GetBlockData(b), "xyzxyz", 6);
    const auto modB = buf.GetBlockModCount(b);

    // With true the record size stays and the capacity follows: 20 / 4 = 5. The two new records
    // are zero.
    buf.ResizeBlock(a, 20, true); // keeps record size 4: capacity 5, three copied
    EXPECT_EQ(buf.GetRecordSize(a), 4u);
    EXPECT_EQ(std::memcmp(buf.GetBlockData(a), "AAAABBBBCCCC\0\0\0\0\0\0\0\0", 20), 0);
    EXPECT_EQ(buf.GetDescriptor(b)->dataOffset, 20u);
    // The second block was only moved, yet its counter rises, since its data is now at another
    // place.
    EXPECT_GT(buf.GetBlockModCount(b), modB);
    EXPECT_EQ(std::memcmp(buf.GetBlockData(b), "xyzxyz", 6), 0);

    // With false the capacity stays and the record size follows: 6 / 5 = 1, so records lose their
    // tails.
    buf.ResizeBlock(a, 6, false); // capacity 5 kept: record size 1, first byte of each
    EXPECT_EQ(buf.GetRecordSize(a), 1u);
    EXPECT_EQ(std::memcmp(buf.GetBlockData(a), "ABC\0\0\0", 6), 0);
    EXPECT_EQ(std::memcmp(buf.GetBlockData(b), "xyzxyz", 6), 0);
    buf.Unlock();
}

TEST_F(MultiIPCBufferTest, WriterAndReaderProcessesExchangeRecordsAndGrowingBlocks)
{
    const std::string name = Name("exchange");
    // Opened before the child writes, so the later lock has to notice that the buffer has grown.
    MultiIPCBuffer reader(name);
    KveTest::Child writer([&] {
        MultiIPCBuffer w(name);
        w.LockExclusive(-1);
        const auto ring = w.AddRingBlock(10, 4 * 8, 8);
        const auto grow = w.AddBlock(20, 4, 0);
        // Six records go into four slots, so 0 and 1 are overwritten and 5 is the newest.
        for (std::uint64_t r = 0; r < 6; ++r)
            w.AddRingRecord(ring, &r, 8);
        w.ResizeBlock(grow, 4096, true);
        std::memset(w.GetBlockData(grow), 0x77, 4096);
        w.Unlock();
        return 0;
    });
    // Waiting for the child to end means that the reader sees finished data. A result other than 0
    // stops the test here.
    ASSERT_EQ(writer.Wait(), 0);

    ASSERT_TRUE(reader.LockShared(-1));
    ASSERT_EQ(reader.GetBlockCount(), 2);
    const auto ring = reader.FindBlock(10);
    EXPECT_EQ(reader.GetRecordCount(ring), 4u);
    std::uint64_t newest = 0;
    std::memcpy(&newest, reader.GetRecordData(ring, reader.GetNewestRecordIndex(ring)), 8);
    EXPECT_EQ(newest, 5u);
    const auto grow = reader.FindBlock(20);
    ASSERT_EQ(reader.GetBlockSize(grow), 4096u);
    EXPECT_EQ(Bytes(std::as_const(reader).GetBlockData(grow), 4096), std::vector<std::uint8_t>(4096, 0x77));
    reader.Unlock();
}
