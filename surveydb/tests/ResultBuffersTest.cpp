/*
 * Tests the named shared buffers through which one process publishes serialized results to
 * another. The main test forks a publisher and steps both sides with one-byte pipe messages, so
 * that a read does not overlap the publish it checks. The other tests keep writer and reader
 * objects in one process and look at the shared block through CIpcBlockBuffer. A writer's Create
 * has to come before a reader's Open, and the tests remove the named objects themselves because
 * these outlive their processes.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/ByteVectorArchive.h"
#include "platform/IpcName.h"
#include "session/CMonitorResults.h"
#include "session/MonitorCollections.h"
#include "session/TideResultsContainers.h"
#include "platform/tests/IpcCleanup.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/SerializedResultBuffers.h"
#include "surveydb/tests/ChildProcess.h"

using namespace surveydb_test;

namespace {

std::string UniqueName(const char* what) {
  return KveTest::UniqueIpcNameRemovedAtExit(std::string("KVE_TEST_") + what);
}

// One-byte messages between the two processes, with a bounded wait so a
// broken peer fails the test instead of hanging it.
struct Channel {
  // Index 0 of each pipe is the reading end and index 1 the writing end. The channel must be built
  // before the fork, so that both processes hold the same pipes.
  int toChild[2];
  int toParent[2];
  Channel() {
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
  }
  // Fails after 20 seconds without data, on a closed pipe and on an unexpected byte, so a step
  // taken out of order shows up as well as a missing one.
  static bool Receive(int fd, char expected) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{20, 0};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) != 1) return false;
    char c = 0;
    return read(fd, &c, 1) == 1 && c == expected;
  }
  // The negation uses the result of write, which a plain cast to void does not do for compilers
  // that warn about ignored results. A lost byte shows as a timeout on the other side.
  static void Send(int fd, char c) { (void)!write(fd, &c, 1); }
};

// Round 0 gives one result with a warning of 600 characters, round 1 two results with 1200 each.
// The count and the text length both tell the reader which round it got.
Kve::Monitor::CMonitorResultsCollection Monitors(int round) {
  Kve::Monitor::CMonitorResultsCollection c;
  for (int i = 0; i <= round; ++i) {
    auto r = std::make_unique<Kve::Monitor::CDynamicMoonPoolResults>();
    r->SetMonitorId(10 + i);
    r->SetValid(true);
    // Enough text to make the later rounds outgrow the 1024-byte block.
    r->AddWarning(std::string(600 * (round + 1), 'w'));
    c.Add(std::move(r));
  }
  return c;
}

// Round 0 holds node 5 with tide 1.25; round 1 holds nodes 5 and 6, both with 2.5.
std::vector<char> TideBytes(int round) {
  Kve::Tides::CTideStrategyResultsContainer c;
  for (int i = 0; i <= round; ++i) {
    auto r = std::make_unique<Kve::Tides::CTideStrategyResult>();
    r->SetNodeId(static_cast<std::uint32_t>(5 + i));
    r->SetStrategyId(2);
    r->SetTide(1.25 * (round + 1));
    c.Add(std::move(r));
  }
  std::vector<char> bytes;
  Kve::ByteVectorArchive a(bytes);
  c.serialize_to(a, 0);
  return bytes;
}

// The publisher: two rounds of monitoring results and tide results.
int Publish(const std::string& monitorName, const std::string& tideName, Channel& ch) {
  // Both buffers live until the function returns, which is after the reader has confirmed the last
  // round. Each failing step returns its own number, which becomes the exit status of the child.
  CSerializedIpcBuffer monitors(monitorName, 126);
  CTideResultsBuffer tides;
  if (!monitors.Create() || !tides.Create(tideName, 129)) return 1;
  Channel::Send(ch.toParent[1], 'c');  // created, nothing published yet
  if (!Channel::Receive(ch.toChild[0], 'g')) return 2;
  for (int round = 0; round < 2; ++round) {
    const CKVETime t = CKVETime::FromTimeRecord(TimeRecord{60000, 0, 100.0 + round});
    if (!monitors.Write(Monitors(round), t)) return 3;
    if (!tides.Write(TideBytes(round), t)) return 4;
    Channel::Send(ch.toParent[1], static_cast<char>('0' + round));
    // The next round must wait for this answer, or it would overwrite the data while the reader
    // still checks that a second read reports no change.
    if (!Channel::Receive(ch.toChild[0], 'n')) return 5;
  }
  return 0;
}

}  // namespace

TEST(ResultBuffers, PublisherAndReaderProcessesExchangeMonitorAndTideResults) {
  const std::string monitorName = UniqueName("MONITOR_RESULTS_BUFFER");
  const std::string tideName = UniqueName("TIDE_STRATEGY_RESULTS_BUFFER");
  Channel ch;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Leaving through _exit skips the exit handlers and static destructors copied by the fork, so
  // the child neither cleans up for the parent nor goes on into the other tests.
  if (child == 0) _exit(Publish(monitorName, tideName, ch));

  // Waiting for the creation is needed because Open fails on a name that no writer has made.
  ASSERT_TRUE(Channel::Receive(ch.toParent[0], 'c'));
  CSerializedIpcBuffer monitors(monitorName, 126);
  CTideResultsBuffer tides;
  ASSERT_TRUE(monitors.Open());
  ASSERT_TRUE(tides.Open(tideName));
  // Created but not yet published: nothing to read.
  Kve::Monitor::CMonitorResultsCollection got;
  // Starts as true so that the check below proves that a failed Read clears it.
  bool changed = true;
  EXPECT_FALSE(monitors.Read(got, changed));
  EXPECT_FALSE(changed);
  Channel::Send(ch.toChild[1], 'g');

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Channel::Receive(ch.toParent[0], static_cast<char>('0' + round)));
    // Asking does not use up the change: the Read that follows still reports it. Only after that
    // Read does HasChanged turn false.
    EXPECT_TRUE(monitors.HasChanged());
    ASSERT_TRUE(monitors.Read(got, changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(got.GetCount(), static_cast<std::size_t>(round + 1));
    std::vector<std::string> warnings;
    got.GetAt(0)->GetWarnings(warnings);
    EXPECT_EQ(warnings.at(0).size(), 600u * (round + 1));
    // Read again without a publish: the object again, changed false.
    ASSERT_TRUE(monitors.Read(got, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(monitors.HasChanged());

    std::vector<char> bytes;
    ASSERT_TRUE(tides.Read(bytes, changed));
    EXPECT_TRUE(changed);
    Kve::Tides::CTideStrategyResultsContainer tideResults;
    Kve::ByteVectorArchive a(bytes);
    tideResults.serialize_from(a);
    ASSERT_EQ(tideResults.Count(), static_cast<std::size_t>(round + 1));
    // Exact comparison is fine here, for 1.25 and 2.5 have exact binary forms.
    EXPECT_EQ(tideResults.FindResult(5, 2)->GetTide(), 1.25 * (round + 1));
    ASSERT_TRUE(tides.Read(bytes, changed));
    EXPECT_FALSE(changed);
    Channel::Send(ch.toChild[1], 'n');
  }
  // The publisher ends by itself after the second 'n'. A status other than 0 is the number of the
  // step that failed in Publish.
  EXPECT_EQ(WaitBounded(child, 20), 0);
  Kve::Platform::RemoveIpcObjectsWithPrefix(monitorName);
  Kve::Platform::RemoveIpcObjectsWithPrefix(tideName);
}

TEST(ResultBuffers, PublishedLengthBeyondTheBlockIsRefused) {
  const std::string name = UniqueName("MONITOR_SETTINGS_BUFFER");
  CSerializedIpcBuffer writer(name, 127);
  ASSERT_TRUE(writer.Create());
  // A proper publish comes first, so that the block has its id and data and the length is what
  // gets changed afterwards.
  ASSERT_TRUE(writer.WriteBytes(std::vector<char>(16, 'x'), CKVETime()));
  {
    // A damaged writer claims more bytes than the block holds.
    CIpcBlockBuffer owner(name, 1);
    ASSERT_TRUE(owner.Lock());
    owner.Buffer().SetRecordSize(0, 4096);
    owner.Unlock();
  }
  CSerializedIpcBuffer reader(name, 127);
  ASSERT_TRUE(reader.Open());
  Kve::Monitor::CMonitorSettingsCollection settings;
  bool changed = false;
  EXPECT_FALSE(reader.Read(settings, changed));

  // Wrong block id: a reader of another buffer kind reads nothing.
  CSerializedIpcBuffer other(name, 130);
  // Open succeeds with id 130 on a buffer made with 127, so a wrong id is not noticed at this
  // point.
  ASSERT_TRUE(other.Open());
  EXPECT_FALSE(other.Read(settings, changed));

  // Wrong states.
  CSerializedIpcBuffer closed(name, 127);
  EXPECT_FALSE(closed.WriteBytes({'a'}, CKVETime()));
  EXPECT_FALSE(closed.Read(settings, changed));
  // A buffer joined through Open is for reading; writing needs the object that called Create.
  EXPECT_FALSE(reader.WriteBytes({'a'}, CKVETime()));
  // No writer: Open fails and reads fail.
  CSerializedIpcBuffer none(UniqueName("NONE"), 127);
  EXPECT_FALSE(none.Open());
  EXPECT_FALSE(none.Read(settings, changed));
  Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}

TEST(ResultBuffers, AnchorBufferKeepsItsItemSize) {
  const std::string name = UniqueName("ANCHOR_RES_BUFFER");
  CAnchorResultBuffer reader(name);
  EXPECT_FALSE(reader.Open());
  CAnchorResultBuffer writer(name);
  ASSERT_TRUE(writer.Create());
  ASSERT_TRUE(writer.WriteBytes(std::vector<char>(10, 'a'), CKVETime()));
  // The same object failed to open before the writer existed; that failure does not keep it from
  // opening now.
  ASSERT_TRUE(reader.Open());
  EXPECT_TRUE(reader.HasChanged());
  CIpcBlockBuffer peek(name, 0);
  ASSERT_TRUE(peek.Lock());
  // The record size stays 1000 although 10 bytes were written, so it does not tell a reader how
  // much was published.
  EXPECT_EQ(peek.Buffer().GetRecordSize(0), 1000u);
  EXPECT_EQ(peek.Buffer().GetBlockId(0), 118);
  peek.Unlock();
  Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}

namespace {

// How many named objects of buffer `name` there are (all are name + "_...").
std::size_t ObjectsOf(const std::string& name) {
  // The names in the directory lack the leading slash of the POSIX name, so it is cut off. The
  // added underscore keeps a longer name that merely starts with this one from being counted.
  const std::string file = Kve::Platform::PosixIpcName(name + "_").substr(1);
  std::size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    if (e.path().filename().string().rfind(file, 0) == 0) ++count;
  return count;
}

}  // namespace

// Named objects outlive their processes here: a reader opens only a buffer
// a writer made. On a name nobody made every kind of reader fails and
// leaves nothing behind, as the probe for a buffer does; a writer's buffer
// opens and stays whole after its reader has gone.
TEST(ResultBuffers, ReadersOpenOnlyWhatAWriterMade) {
  // Both functions use a temporary buffer that is gone when they return, so whatever is counted
  // afterwards has outlived the object that made it.
  struct Kind {
    const char* stem;
    std::function<bool(const std::string&)> write, read;
  };
  const Kind kinds[] = {
      {"MONITOR_RESULTS_BUFFER", [](const std::string& n) { return CSerializedIpcBuffer(n, 126).Create(); },
       [](const std::string& n) { return CSerializedIpcBuffer(n, 126).Open(); }},
      {"ANCHOR_RES_BUFFER", [](const std::string& n) { return CAnchorResultBuffer(n).Create(); },
       [](const std::string& n) { return CAnchorResultBuffer(n).Open(); }},
      {"PIPE_RES_BUFFER", [](const std::string& n) { return CPipeResultBuffer(n).Create(); },
       [](const std::string& n) { return CPipeResultBuffer(n).Open(); }},
      {"TIDE_STRATEGY_RESULTS_BUFFER", [](const std::string& n) { return CTideResultsBuffer().Create(n, 129); },
       [](const std::string& n) { return CTideResultsBuffer().Open(n); }},
      {"PROBED_BUFFER", [](const std::string& n) { return CSerializedIpcBuffer(n, 127).Create(); },
       [](const std::string& n) { return CIpcBlockBuffer::Exists(n); }},
  };
  for (const Kind& kind : kinds) {
    const std::string name = UniqueName(kind.stem);
    // Reading has to come before writing here: a reader that created the objects itself would go
    // unnoticed once the writer had made them.
    EXPECT_FALSE(kind.read(name)) << kind.stem;
    EXPECT_EQ(ObjectsOf(name), 0u) << kind.stem;
    EXPECT_FALSE(CIpcBlockBuffer::IsPresent(name)) << kind.stem;
    ASSERT_TRUE(kind.write(name)) << kind.stem;
    const std::size_t made = ObjectsOf(name);
    EXPECT_GT(made, 0u) << kind.stem;
    EXPECT_TRUE(CIpcBlockBuffer::IsPresent(name)) << kind.stem;
    EXPECT_TRUE(kind.read(name)) << kind.stem;
    // An equal count shows that the reader neither added objects nor took any away when it was
    // destroyed.
    EXPECT_EQ(ObjectsOf(name), made) << kind.stem;
    Kve::Platform::RemoveIpcObjectsWithPrefix(name + "_");
  }
}

TEST(ResultBuffers, ReaderSeesTheBlockGrow) {
  const std::string name = UniqueName("TIDE_SETTINGS_BUFFER");
  CSerializedIpcBuffer writer(name, 130);
  ASSERT_TRUE(writer.Create());
  // The reader attaches before the large write, while the block still has its first size.
  CSerializedIpcBuffer reader(name, 130);
  ASSERT_TRUE(reader.Open());
  std::vector<char> big(5000);
  // A period of 251 does not divide powers of two, so bytes taken from a wrong offset would
  // differ: at offset 1024 the value is 20, not 0.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
  ASSERT_TRUE(writer.WriteBytes(big, CKVETime()));
  CIpcBlockBuffer peek(name, 0);
  ASSERT_TRUE(peek.Lock());
  EXPECT_GE(peek.Buffer().GetBlockSize(0), 5000u);
  peek.Unlock();
  // The reader's copy of the published bytes through its own block read.
  ASSERT_TRUE(peek.Lock());
  // The size is asked for under the same lock as the copy. The block may be larger than the 5000
  // bytes written, so the copy is cut to that length before comparing.
  std::vector<char> out(peek.Buffer().GetBlockSize(0));
  std::memcpy(out.data(), static_cast<const Kve::MultiIPCBuffer&>(peek.Buffer()).GetBlockData(0), big.size());
  peek.Unlock();
  out.resize(big.size());
  EXPECT_EQ(out, big);
  Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}
