/*
 * Exercises a block buffer shared between processes, where an owner lays out blocks and saves
 * lists into them and a reader locks the buffer and loads them back. Two tests fork a writer and
 * let it end or kill it before the reader goes on. The others play both sides in one process and
 * overwrite sizes and counts to see how loading reacts. Calls on the buffer number blocks from
 * one, while the inner object from Buffer() counts from zero, so block 2 is index 1 there. Blocks
 * have to be added before a list can be saved or a reader's lock can succeed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/tests/MutationSupport.h"
#include "platform/tests/IpcCleanup.h"
#include "surveydb/CFiltDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CObsFiltDefList.h"
#include "surveydb/CSnippetSettings.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/tests/ChildProcess.h"

using namespace surveydb_test;

namespace {

// Shared memory names are visible to the whole system, so each test takes its own and cannot meet
// another run's blocks.
std::string UniqueName(const char* what) {
  return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_") + what);
}

struct Lists {
  CHdrList header;
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CObjDefList objects;
};

// The contents are fixed, so the writer and the reader can each build the same lists and nothing
// but the buffer has to pass between them.
void Fill(Lists& l) {
  l.header.SetVersion(700, 18);
  const std::uint8_t odd[5] = {1, 2, 3, 4, 5};
  // Five bytes is no multiple of four, so a save or load that rounds sizes would be noticed.
  l.header.AddRecord(300, 5, odd, 44);
  sSysDef s{};
  s.nSystemId = 3;
  s.nSystemType = 12;
  std::strcpy(s.szName, "GNSS");
  l.systems.Append(s);
  for (int i = 1; i <= 3; ++i) {
    sObsDef o{};
    o.nObsId = 30000000 + i;
    o.nSystemId = 3;
    o.bySelected = 1;  // transient: not sent
    l.observations.Append(o);
  }
  sNodeDef n{};
  n.nNodeId = 40001;
  n.byAttr1 = 1;
  l.nodes.Append(n);
  sObjDef ob{};
  CObjDefList::SetDefaults(ob);
  ob.nObjectId = 1;
  l.objects.Append(ob);
}

// Blocks as the controller lays them out: 4 observations, 5 nodes,
// 19 systems, 20 objects, 23 header records.
void Publish(CIpcBlockBuffer& buffer, Lists& l) {
  std::int32_t ids[23];
  std::uint32_t sizes[23], items[23];
  for (int i = 0; i < 23; ++i) {
    // Ids equal block numbers here, which lets the saves below use the numbers from the layout.
    ids[i] = i + 1;
    sizes[i] = 16;
    items[i] = 16;
  }
  items[3] = 240;
  items[4] = 128;
  items[18] = 776;
  items[19] = 384;
  // This has to follow the four item sizes above. Block 4, for example, becomes 240 * 8 = 1920
  // bytes, and an earlier pass would have given it 128.
  for (int i = 0; i < 23; ++i) sizes[i] = items[i] * 8;  // room for 8 records
  buffer.AddBlocks(23, ids, sizes, items);
  l.observations.SaveToIpc(buffer, 4);
  l.nodes.SaveToIpc(buffer, 5);
  l.systems.SaveToIpc(buffer, 19);
  l.objects.SaveToIpc(buffer, 20);
  l.header.SaveToIpc(buffer, 23);
}

}  // namespace

TEST(IpcBlockBuffer, WriterProcessPublishesListsReaderComparesEqual) {
  const std::string name = UniqueName("lists");
  // The reader opens the name before there is an owner, and the same object must later see the
  // blocks that the writer adds.
  CIpcBlockBuffer reader(name, 0);
  EXPECT_FALSE(reader.Lock());  // nobody has added blocks yet
  EXPECT_FALSE(reader.HasBlocks());

  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    try {
      CIpcBlockBuffer owner(name, 1);
      Lists l;
      Fill(l);
      // The exit status tells which step failed: 2 for the lock, 4 for an exception. Nothing may
      // leave the child's branch, or a second copy of the test program would run on.
      if (!owner.Lock()) _exit(2);
      Publish(owner, l);
      owner.Unlock();
    } catch (...) {
      _exit(4);
    }
    // The owner has been destroyed by now, at the end of the try block. _exit skips the exit
    // handlers and the destructors of objects copied from the parent, which are the parent's to
    // run.
    _exit(0);
  }
  ASSERT_EQ(WaitBounded(writer, 20), 0);

  ASSERT_TRUE(reader.Lock());
  Lists got, expected;
  Fill(expected);
  // The selection mark is not published, so the expected lists must drop it before they are
  // compared.
  for (auto& o : expected.observations) o->bySelected = 0;
  EXPECT_TRUE(got.observations.LoadFromIpc(reader, 4));
  EXPECT_TRUE(got.nodes.LoadFromIpc(reader, 5));
  EXPECT_TRUE(got.systems.LoadFromIpc(reader, 19));
  EXPECT_TRUE(got.objects.LoadFromIpc(reader, 20));
  EXPECT_TRUE(got.header.LoadFromIpc(reader, 23)) << got.header.GetLastError();
  reader.Unlock();
  EXPECT_EQ(got.observations.Compare(expected.observations), 0);
  EXPECT_EQ(got.nodes.Compare(expected.nodes), 0);
  EXPECT_EQ(got.systems.Compare(expected.systems), 0);
  EXPECT_EQ(got.objects.Compare(expected.objects), 0);
  // Fill adds one record by hand; the other entry carries the version, where 700 and 18 read as
  // 7.00.0018.
  ASSERT_EQ(got.header.GetCount(), 2u);
  EXPECT_EQ(got.header.GetVersionText(), "7.00.0018");
  EXPECT_EQ(got.header.FindEntry(300, 1)->nLink, 44);
  EXPECT_EQ(got.header.FindEntry(300, 1)->nSize, 5);
}

TEST(IpcBlockBuffer, ReaderDoesNotHangWhenWriterDiesHoldingTheLock) {
  const std::string name = UniqueName("dead");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    CIpcBlockBuffer owner(name, 1);
    owner.Lock();
    const std::int32_t id = 1;
    const std::uint32_t size = 8;
    owner.AddBlocks(1, &id, &size, &size);
    owner.Unlock();
    // The blocks are in place before this second lock, because a reader's Lock fails without them
    // and the test could not tell that from a lock left behind.
    owner.Lock();  // and die holding it
    (void)!write(ready[1], "x", 1);
    // Waiting here keeps the owner alive, so its destructor cannot give the lock back.
    pause();
    _exit(0);
  }
  char c;
  // The byte arrives only once the writer holds the lock. Killing it sooner could miss the case
  // being tested.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // SIGKILL cannot be caught, so no code in the writer runs to release the lock. The wait that
  // follows makes sure the process is gone before the reader starts.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);

  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  // The lock is tried in a child because a hang there can be ended by the bounded wait, while one
  // in this process would stop the whole run.
  if (reader == 0) {
    CIpcBlockBuffer r(name, 0);
    const bool ok = r.Lock();
    _exit(ok ? 0 : 3);
  }
  EXPECT_EQ(WaitBounded(reader, 20), 0) << "reader hung or failed after the writer died";
  close(ready[0]);
  close(ready[1]);
}

TEST(IpcBlockBuffer, BlocksItemsTimesAndDamagedPeers) {
  const std::string name = UniqueName("blocks");
  CIpcBlockBuffer owner(name, 1);
  ASSERT_TRUE(owner.Lock());  // an owner needs no blocks
  const std::int32_t ids[2] = {85, 2};
  const std::uint32_t sizes[2] = {12, 16}, items[2] = {4, 4};
  EXPECT_EQ(owner.AddBlocks(2, ids, sizes, items), 2);
  EXPECT_THROW(owner.GetItemCount(0), std::out_of_range);
  EXPECT_THROW(owner.GetItemCount(3), std::out_of_range);
  // Block 1 has no record count yet and still reports its full 12 bytes. Block 2 reports count
  // times item size, 2 * 4 = 8.
  EXPECT_EQ(owner.GetBlockDataSize(1), 12);  // block id 85 counts whole
  const std::int32_t v = 7;
  owner.WriteItem(2, 2, &v);
  owner.Buffer().SetRecordCount(1, 2);
  EXPECT_EQ(owner.GetBlockDataSize(2), 8);
  const char big[20] = "0123456789abcdefghi";
  owner.WriteBlock(2, big, sizeof big);  // cut to the block size
  // Block 2 has 16 / 4 = 4 slots, so growing them to 6 bytes makes the block 4 * 6 = 24 bytes.
  owner.WriteSizedItem(2, 1, big, 6);     // grows every item slot to 6
  EXPECT_EQ(owner.Buffer().GetRecordSize(1), 6u);
  EXPECT_EQ(owner.Buffer().GetBlockSize(1), 24u);
  // Bytes 20 to 27 would pass the end at 24. This call throws, unlike WriteBlock, which cuts 20
  // bytes to the 16 that fit.
  EXPECT_THROW(owner.WriteBlockAt(2, 20, big, 8), std::out_of_range);

  SYSTEMTIME late{2024, 5, 0, 3, 12, 0, 0, 0}, early{2024, 5, 0, 3, 11, 0, 0, 0};
  owner.SetBlockTime(1, late);
  // The earlier time is stored last, so the 12 below shows that the buffer time is not just the
  // latest write.
  owner.SetBlockTime(2, early);
  SYSTEMTIME got{};
  owner.GetBufferTime(got);
  EXPECT_EQ(got.wHour, 12);
  owner.GetBlockTime(2, got);
  EXPECT_EQ(got.wHour, 11);

  // A peer that claims a payload bigger than the block is refused.
  CHdrList list;
  list.AddRecord(300, 4, big, -1);
  const std::int32_t hid = 23;
  const std::uint32_t hsize = 4, hitem = 0;
  owner.AddBlocks(1, &hid, &hsize, &hitem);
  // The block begins with 4 bytes and saving enlarges it, otherwise the write at byte 8 would be
  // out of range.
  list.SaveToIpc(owner, 3);
  std::int32_t lie = 1 << 20;
  owner.WriteBlockAt(3, 8, &lie, 4);
  CHdrList back;
  EXPECT_FALSE(back.LoadFromIpc(owner, 3));
  EXPECT_NE(back.GetLastError().find("more than its block holds"), std::string::npos);

  // A sub-list whose peer states items larger than their block is refused
  // before an item is allocated.
  const std::int32_t sid = 24;
  const std::uint32_t ssize = 16, sitem = 16;
  owner.AddBlocks(1, &sid, &ssize, &sitem);
  // Items of 64 MiB are stated for a block of 16 bytes.
  owner.Buffer().SetRecordSize(3, 1u << 26);
  owner.Buffer().SetRecordCount(3, 1);
  CHdrSubList subList;
  // The guard notes the largest allocation from here on. The limit is worked out from the real
  // block size, so a load that allocates first and checks later fails even though it throws.
  KveTest::AllocationGuard guard;
  EXPECT_THROW(subList.LoadFromIpc(owner, 4), std::out_of_range);
  EXPECT_LE(guard.Largest(), KveTest::AllocationLimit(ssize));
  EXPECT_EQ(subList.GetCount(), 0u);

  // Items of no bytes: a sub-list reads none, whatever the count, and an
  // item read leaves the record as it was.
  owner.Buffer().SetRecordSize(3, 0);
  // With items of no bytes, any count fits the block, so a size check cannot stop it. The larger
  // count would mean over four billion empty items.
  for (const std::uint32_t count : {3u, 0xFFFFFFFFu}) {
    owner.Buffer().SetRecordCount(3, count);
    CHdrSubList none;
    EXPECT_TRUE(none.LoadFromIpc(owner, 4));
    EXPECT_EQ(none.GetCount(), 0u) << count;
  }
  std::int32_t untouched = 42;
  IpcReadItem(owner, 4, 1, &untouched, sizeof untouched);
  EXPECT_EQ(untouched, 42);

  // An item read whose peer states items larger than their block is refused
  // before the scratch copy of the peer's size is made.
  owner.Buffer().SetRecordSize(3, 0xFFFFFFFFu);
  owner.Buffer().SetRecordCount(3, 1);
  {
    KveTest::AllocationGuard itemGuard;
    EXPECT_THROW(IpcReadItem(owner, 4, 1, &untouched, sizeof untouched), std::out_of_range);
    EXPECT_LE(itemGuard.Largest(), KveTest::AllocationLimit(ssize));
    EXPECT_EQ(untouched, 42);
  }

  // A count beyond the block's capacity cannot make the list read outside it.
  owner.Buffer().SetRecordCount(1, 1000);
  CObsDefList obs;
  EXPECT_THROW(obs.LoadFromIpc(owner, 2), std::out_of_range);
  owner.RemoveBlocksFrom(1);
  EXPECT_FALSE(owner.HasBlocks());
  owner.Unlock();
  EXPECT_FALSE(CIpcBlockBuffer::Exists(UniqueName("nobody")));
}

// Every list read item by item from a peer's block: a block of items of no
// bytes reads as empty, whatever count the peer states.
namespace {
// Gives every list type the same function signature, so one table of function pointers can hold
// them all.
template <typename List>
std::size_t CountAfterLoad(CIpcBlockBuffer& buffer) {
  List list;
  list.LoadFromIpc(buffer, 1);
  return list.GetCount();
}
}  // namespace

TEST(IpcBlockBuffer, ListsReadNoItemsFromABlockOfEmptyItems) {
  const std::string name = UniqueName("empty_items");
  CIpcBlockBuffer owner(name, 1);
  ASSERT_TRUE(owner.Lock());
  const std::int32_t id = 7;
  const std::uint32_t size = 64, item = 16;
  owner.AddBlocks(1, &id, &size, &item);
  // The size is cleared after the block was added, so the block keeps its 64 bytes and only the
  // stated item size is 0.
  owner.Buffer().SetRecordSize(0, 0);
  const struct {
    const char* list;
    std::size_t (*load)(CIpcBlockBuffer&);
  } loaders[] = {
      {"definition list", CountAfterLoad<CObsDefList>},
      {"snippet settings", CountAfterLoad<CSnippetSettingsArray>},
      {"observation filters", CountAfterLoad<CObsFiltDefList>},
      {"filters", CountAfterLoad<CFiltDefList>},
  };
  // Three items would have fitted at the original size of 16, since 64 / 16 = 4; 1000 would not,
  // and the last is the largest 32-bit count.
  for (const std::uint32_t count : {3u, 1000u, 0xFFFFFFFFu}) {
    owner.Buffer().SetRecordCount(0, count);
    for (const auto& l : loaders) {
      // All loads share one check, so the trace is what names the list and the count when it
      // fails.
      SCOPED_TRACE(std::string(l.list) + ", " + std::to_string(count) + " items stated");
      EXPECT_EQ(l.load(owner), 0u);
    }
  }
  owner.RemoveBlocksFrom(1);
  owner.Unlock();
}
