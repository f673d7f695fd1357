#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "online/SessionBuffers.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveysession/CSession.h"

namespace {

struct BufferCleanup {
  std::string name;
  ~BufferCleanup() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
};

// A session that names only some of its parts still crosses the session
// buffer whole, and a session archive the session refuses keeps the last
// session that loaded.
TEST(SessionBufferParts, TheBufferCarriesEveryPartOfTheSession) {
  const std::string name = KveTest::UniqueIpcName("session");
  BufferCleanup cleanup{name};
  CChangeStampedBuffer writer(name);
  CChangeStampedBuffer reader(name);
  ASSERT_TRUE(writer.Open(true));

  CSession session;
  session.Blocks = CSession::BlockLines;  // the lines part only
  session.Options = 5;
  session.SequenceNr = 42;
  session.UserFormat = "run %d";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ArchiveWholeSession(session, bytes));
  std::uint32_t archivedParts = 0;
  ASSERT_GE(bytes.size(), 8u);
  std::memcpy(&archivedParts, bytes.data() + 4, 4);
  EXPECT_EQ(archivedParts, 0xFFFFu);

  SYSTEMTIME stamp{2024, 1, 0, 1, 0, 0, 0, 1};
  ASSERT_TRUE(writer.WriteBytes(bytes, &stamp));
  CSession read;
  read.Blocks = CSession::BlockLines;
  bool changed = false;
  ASSERT_TRUE(ReadChangedObject(reader, read, &changed, true));
  EXPECT_TRUE(changed);
  EXPECT_EQ(read.Options, 5);
  EXPECT_EQ(read.SequenceNr, 42);
  EXPECT_EQ(read.UserFormat, "run %d");

  // A version the session refuses: Serialize answers false or throws; the
  // session read before stays.
  std::vector<std::uint8_t> refused = bytes;
  const std::int32_t version = 99;
  std::memcpy(refused.data(), &version, 4);
  stamp.wMilliseconds = 2;
  ASSERT_TRUE(writer.WriteBytes(refused, &stamp));
  EXPECT_FALSE(ReadChangedObject(reader, read, &changed, true));
  EXPECT_FALSE(changed);
  EXPECT_EQ(read.Options, 5);
  EXPECT_EQ(read.UserFormat, "run %d");
}

}  // namespace
