/*
 * Stores a small object in numbered blocks of a named IPC buffer, reads it back, and checks which
 * calls are refused. The fixture fills four blocks, and each test then works on them through a
 * wrapper that pairs the buffer with an owner flag. The object calls count blocks from 1 while the
 * buffer's own accessors count from 0, so a write to block 1 is inspected at index 0.
 */
#include "core/ObjectBlocks.h"

#include "core/tests/SampleObject.h"

#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kve;

namespace
{

using Sample = KveTest::SampleObject;

// Stored form: int32 and a one-byte counted name, 10 bytes for "Kp 12".
Sample TenBytes()
{
    Sample s;
    s.number = 42;
    s.name = "Kp 12";
    return s;
}

// The shape of the survey database's block buffer: an owner flag and the buffer.
struct BlockBuffer
{
    // The flag records the role only. A second instance with the same name reaches the same
    // blocks, whatever its flag.
    BlockBuffer(const std::string& name, bool owner) : owner(owner), buffer(name) {}
    bool IsOwner() const { return owner; }
    MultiIPCBuffer& Buffer() { return buffer; }
    bool owner;
    MultiIPCBuffer buffer;
};

class ObjectBlocksTest : public ::testing::Test
{
protected:
    // Declared before `owner`, whose initialiser uses it.
    std::string name = KveTest::UniqueIpcName("objects");
    BlockBuffer owner{name, true};

    void SetUp() override
    {
        ASSERT_TRUE(owner.buffer.LockExclusive(-1));
        // Sizes 100, 4, 8 and 0 give a block larger than the 10-byte object, a smaller one, one
        // that has to move when its predecessor grows, and an empty one.
        owner.buffer.AddBlock(1, 100, 0);
        owner.buffer.AddBlock(2, 4, 0);
        owner.buffer.AddBlock(3, 8, 0);
        owner.buffer.AddBlock(4, 0, 0);
        // Known fills tell bytes that were kept or moved from bytes the write put there.
        std::memset(owner.buffer.GetBlockData(0), 0xAB, 100);
        std::memset(owner.buffer.GetBlockData(2), 0xCD, 8);
    }
    void TearDown() override
    {
        owner.buffer.Unlock();
        ResizableIPCBuffer::RemoveAll(name);
    }
    const std::uint8_t* Data(std::uint32_t index) const
    {
        return static_cast<const std::uint8_t*>(std::as_const(owner.buffer).GetBlockData(index));
    }
};

} // namespace

TEST_F(ObjectBlocksTest, LargerBlockKeepsItsSizeAndTail)
{
    const std::int32_t before = owner.buffer.GetBlockModCount(0);
    ASSERT_TRUE(WriteObjectToBlock(TenBytes(), owner, 1, 4096));
    EXPECT_EQ(owner.buffer.GetBlockSize(0), 100u);
    // The object takes bytes 0 to 9, starting with the low byte of 42, so byte 10 is the first
    // that must keep its fill.
    EXPECT_EQ(Data(0)[0], 42);
    EXPECT_EQ(Data(0)[10], 0xAB);
    EXPECT_EQ(Data(0)[99], 0xAB);
    EXPECT_GT(owner.buffer.GetBlockModCount(0), before);

    Sample back;
    ASSERT_TRUE(ReadObjectFromBlock(back, owner, 1));
    EXPECT_EQ(back.number, 42);
    EXPECT_EQ(back.name, "Kp 12");
}

TEST_F(ObjectBlocksTest, SmallBlockGrowsToTheObjectAndLaterBlocksMove)
{
    const std::uint32_t offset3 = owner.buffer.GetDescriptor(2)->dataOffset;
    ASSERT_TRUE(WriteObjectToBlock(TenBytes(), owner, 2, 0));
    EXPECT_EQ(owner.buffer.GetBlockSize(1), 10u);
    // Growing from 4 to 10 bytes pushes the next block back by the 6 added, and its content has to
    // move along.
    EXPECT_EQ(owner.buffer.GetDescriptor(2)->dataOffset, offset3 + 6);
    EXPECT_EQ(Data(2)[0], 0xCD);
    EXPECT_EQ(Data(2)[7], 0xCD);
    Sample back;
    ASSERT_TRUE(ReadObjectFromBlock(back, owner, 2));
    EXPECT_EQ(back.name, "Kp 12");
}

TEST_F(ObjectBlocksTest, RefusedCallsChangeNothing)
{
    // Block numbers count from 1 up to the block count.
    EXPECT_FALSE(WriteObjectToBlock(TenBytes(), owner, 0, 0));
    EXPECT_FALSE(WriteObjectToBlock(TenBytes(), owner, 5, 0));
    EXPECT_TRUE(WriteObjectToBlock(TenBytes(), owner, 4, 0)); // the last block, grown from 0
    // The refused write to number 5 must not have appended a block.
    EXPECT_EQ(owner.buffer.GetBlockCount(), 4);

    Sample untouched;
    untouched.number = 7;
    EXPECT_FALSE(ReadObjectFromBlock(untouched, owner, 0));
    EXPECT_FALSE(ReadObjectFromBlock(untouched, owner, 5));
    // Number 5 exists from here on, so the next refusal comes from its size of zero and not from
    // the range.
    owner.buffer.AddBlock(5, 0, 0);
    EXPECT_FALSE(ReadObjectFromBlock(untouched, owner, 5)); // an empty block
    EXPECT_EQ(untouched.number, 7);

    // A reader may read but never write, also while it holds a lock.
    ASSERT_TRUE(owner.buffer.Unlock());
    BlockBuffer reader(name, false);
    EXPECT_FALSE(ReadObjectFromBlock(untouched, reader, 4)); // not locked
    ASSERT_TRUE(reader.buffer.LockShared(-1));
    EXPECT_FALSE(WriteObjectToBlock(TenBytes(), reader, 1, 0));
    // Block 4 holds 42 from the write that grew it above.
    EXPECT_TRUE(ReadObjectFromBlock(untouched, reader, 4));
    EXPECT_EQ(untouched.number, 42);
    const std::int32_t seen = reader.buffer.GetBlockModCount(3);
    ASSERT_TRUE(ReadObjectFromBlock(untouched, reader, 4));
    EXPECT_EQ(reader.buffer.GetBlockModCount(3), seen); // shared readers count nothing
    reader.buffer.Unlock();
    EXPECT_FALSE(WriteObjectToBlock(TenBytes(), owner, 1, 0)); // the owner, unlocked
    // TearDown unlocks, so the test ends with the lock held, as SetUp left it.
    ASSERT_TRUE(owner.buffer.LockExclusive(-1));
}
