/*
 * Checks how a session's line history is changed, stored and shared between processes. Histories
 * are filled through AddLineEvent with runs from MakeRun, serialized through CArchive and loaded
 * again: whole, under another version number, damaged, or by way of a shared buffer. A separate
 * Python script reads and writes the same format, so a mistake made alike in storing and loading
 * still shows. The tests that patch bytes rely on the stored order and size of the fields, so a
 * change of layout must be carried into their offsets.
 */
#include <unistd.h>
#include "online/SessionHistory.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "core/CArchive.h"
#include "core/MessageNotifier.h"
#include "core/tests/MutationSupport.h"
#include "geometry/CSurveyLine.h"
#include "online/SessionBuffers.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"

using namespace SessionHistory;

namespace {

// Returns what the script prints. The pipe's deleter is pclose, which waits for the script, so a
// file written by "write" is complete once this returns. The arguments pass through the shell
// unquoted and must hold no spaces of their own beyond the separators.
std::string Python(const std::string& arguments) {
  const std::string command =
      "/usr/bin/python3 " + std::string(KVE_TEST_DATA_DIR) + "/session_history.py " + arguments;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, got);
  return out;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The end lies 30 and 40 from the start, so the distance is 50 by the 3-4-5 triangle. With kT0 and
// kT1 that makes 10 seconds and a speed of 5.
CMetaData MakeRun(std::int32_t kind, SYSTEMTIME start, SYSTEMTIME end, double x = 100, double y = 200) {
  CMetaData run;
  run.Kind = kind;
  run.Start.Time = start;
  run.End.Time = end;
  run.Start.Coordinate1 = x;
  run.Start.Coordinate2 = y;
  run.End.Coordinate1 = x + 30;
  run.End.Coordinate2 = y + 40;
  return run;
}

const SYSTEMTIME kT0{2024, 3, 0, 5, 6, 7, 0, 0};
const SYSTEMTIME kT1{2024, 3, 0, 5, 6, 7, 10, 0};

// Collects messages instead of showing them. The handler captures this, so TearDown must put the
// previous one back before the fixture goes.
class QuietMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Kve::SetMessageHandler([this](const std::string& text, const std::string&, int) {
      m_messages.push_back(text);
      return 1;
    });
    // A version mismatch is reported once only. Without the reset, a report made by an earlier
    // test would leave this one with no message to count.
    ResetVersionMismatchReport();
  }
  void TearDown() override { Kve::SetMessageHandler(m_previous); }
  Kve::MessageHandler m_previous;
  std::vector<std::string> m_messages;
};

TEST(SessionHistory, AgreesWithAnIndependentReaderAndWriter) {
  const std::string path = ::testing::TempDir() + "history_python_" + std::to_string(getpid()) + ".bin";
  Python("write " + path);
  const auto bytes = ReadFile(path);
  CHistory history;
  CArchive in(bytes, path);
  history.Serialize(in);
  ASSERT_EQ(history.Lines.size(), 2u);
  const CLineHistory& line = history.Lines.at("8 F L2");
  EXPECT_EQ(line.Runs.size(), 2u);
  EXPECT_EQ(line.Runs[1].Kind, RePlanned);
  EXPECT_EQ(line.Runs[1].Texts[5], "last");
  EXPECT_EQ(history.Colors.Values[2], 3);
  EXPECT_EQ(history.Stats.Selector, 1);
  // Stored again, the independent reader sees the same history.
  CArchive out;
  history.Serialize(out);
  const std::string again = ::testing::TempDir() + "history_cpp_" + std::to_string(getpid()) + ".bin";
  std::ofstream(again, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.GetBytes().data()), static_cast<std::streamsize>(out.GetBytes().size()));
  // The two files are compared as the script prints them, not byte by byte.
  EXPECT_EQ(Python("read " + again), Python("read " + path));
}

TEST(SessionHistory, LineKeysAndRuns) {
  CSurveyLine a("lines.lin", "A", 1, 7, 0);
  CSurveyLine b("B", "A", 1, 7, 0);
  CLine line;
  line.FromSurveyLine(&b);
  // The key joins the number, the first name and the second name, and the history's map is looked
  // up by it.
  EXPECT_EQ(line.GetKey(), "7 B A");
  CSurveyLine bfz("x.bfz", "L", 1, 3, static_cast<std::int32_t>(0xFF0000FFu));  // opaque red
  line.FromSurveyLine(&bfz);
  EXPECT_EQ(line.Colour, 4);  // the EGA red (170, 0, 0) is nearer than light red

  CHistory history;
  history.AddLineEvent(&b, MakeRun(RePlanned, kT0, kT1));
  EXPECT_EQ(history.Lines.at("7 B A").Line.Flags, 4);
  history.AddLineEvent(&b, MakeRun(Surveyed, kT0, kT1));
  const CLineHistory& h = history.Lines.at("7 B A");
  ASSERT_EQ(h.Runs.size(), 1u);  // the Re-Planned run was replaced
  EXPECT_EQ(h.Line.Flags, 1);
  EXPECT_EQ(history.ChangeFlags, 1);
  double duration, distance, speed;
  h.GetSurveyedTotals(duration, distance, speed);
  EXPECT_DOUBLE_EQ(duration, 10);
  EXPECT_DOUBLE_EQ(distance, 50);
  EXPECT_DOUBLE_EQ(speed, 5);
  CMetaData found;
  EXPECT_TRUE(h.FindLastSurveyed(found));

  CLineHistory kinds;
  // Order decides here. After 1, 4, 2 the re-planned run (4) hides the older run of kind 1; after
  // 4, 1, 2 nothing hides it, and the newer run of kind 2 is passed over.
  for (int k : {1, 4, 2}) kinds.Runs.push_back(MakeRun(k, kT0, kT1));
  EXPECT_FALSE(kinds.FindLastSurveyed(found));
  kinds.Runs = {MakeRun(4, kT0, kT1), MakeRun(1, kT0, kT1), MakeRun(2, kT0, kT1)};
  EXPECT_TRUE(kinds.FindLastSurveyed(found));
  EXPECT_EQ(found.Kind, 1);
  kinds.UpdateFlags();
  kinds.GetSurveyedTotals(duration, distance, speed);
  EXPECT_EQ(duration + distance + speed, 0);
  // Three runs have the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(kinds.RemoveAt(3), std::invalid_argument);

  // An all-zero start time counts as not set and gives neither duration nor distance.
  MakeRun(Surveyed, SYSTEMTIME{}, kT1).GetDurationDistanceSpeed(duration, distance, speed);
  EXPECT_EQ(duration + distance, 0);
  // A first start coordinate of 0 counts as no position: the 10 seconds remain, but the distance
  // is 0.
  MakeRun(Surveyed, kT0, kT1, 0, 5).GetDurationDistanceSpeed(duration, distance, speed);
  EXPECT_EQ(duration, 10);
  EXPECT_EQ(distance, 0);

  EXPECT_FALSE(history.RemoveEntry(&b, 1));
  // Removing the last run of a line takes the line's entry out of the map as well.
  EXPECT_TRUE(history.RemoveEntry(&b, 0));
  EXPECT_TRUE(history.Lines.empty());
  EXPECT_FALSE(history.RemoveEntry(nullptr, 0));
}

TEST(SessionHistory, StatisticsAndTexts) {
  CStats stats;
  stats.Rows[1] = {100, 40, 60, 0, 0};
  // No time has passed, so there is no speed to divide by, and the time row stays at 0.
  stats.Update(0, 50);
  EXPECT_EQ(stats.MeasuredSpeed, 0);
  EXPECT_EQ(stats.Rows[2][0], 0);
  EXPECT_EQ(stats.Rows[2][3], 0);
  EXPECT_EQ(stats.Rows[1][3], 40);
  // The speed is 50 / 10 = 5. The whole 100 then takes 20 and the remaining 60 takes 12.
  stats.Update(10, 50);
  EXPECT_EQ(stats.Rows[2][0], 20);
  EXPECT_EQ(stats.Rows[2][2], 12);
  EXPECT_EQ(stats.Rows[2][3], 50);
  EXPECT_FALSE(stats.FormatEstimatedTime(0).empty());
  EXPECT_TRUE(CStats().FormatEstimatedTime(0).empty());
  EXPECT_EQ(GetMetaDataTypeName(3), "Replayed");
  EXPECT_EQ(GetMetaDataTypeName(4), "Re-Planned");
  EXPECT_EQ(GetMetaDataTypeName(9), "");
  EXPECT_EQ(GetMetaDataBackColour(1), 250 | 242 << 8 | 242 << 16);
  EXPECT_EQ(GetMetaDataTextColour(0), -1);
}

TEST_F(QuietMessages, AnotherVersionLoadsEmptyAndIsReportedOnce) {
  CHistory good;
  CSurveyLine b("B", "A", 1, 7, 0);
  good.AddLineEvent(&b, MakeRun(Surveyed, kT0, kT1));
  CArchive out;
  good.Serialize(out);
  auto bytes = out.GetBytes();
  bytes[0] = 1;
  // Starts as a filled copy, so the empty result proves that a refused load clears what was there.
  CHistory loaded = good;
  CArchive in(bytes, "");
  loaded.Serialize(in);
  EXPECT_TRUE(loaded.Lines.empty());
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_NE(m_messages[0].find("Class CSessionHistory::CHistory expects v0, but v1 was serialized"), std::string::npos);
  CArchive again(bytes, "");
  loaded.Serialize(again);
  EXPECT_EQ(m_messages.size(), 1u);
  // A nested record of another version ends the whole load: the line
  // history after version, flags, statistics (144), colours (20), count
  // and the key "7 B A".
  bytes = out.GetBytes();
  // The key takes six bytes, one for its length and five characters, which puts the nested version
  // at offset 182.
  bytes[4 + 4 + 144 + 20 + 4 + 6] = 1;
  ResetVersionMismatchReport();
  CArchive nested(bytes, "");
  CHistory copy;
  copy.Serialize(nested);
  EXPECT_TRUE(copy.Lines.empty());
  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_NE(m_messages[1].find("CLineHistory expects v0, but v1"), std::string::npos);
  // The same object that failed now loads the undamaged bytes, so a failed load leaves nothing
  // behind that disturbs the next.
  CArchive whole(out.GetBytes(), "");
  copy.Serialize(whole);
  EXPECT_EQ(copy, good);
}

TEST_F(QuietMessages, DamagedArchivesNeverCrashOrOverAllocate) {
  CHistory good;
  for (int i = 0; i < 3; ++i) {
    CSurveyLine line("F" + std::to_string(i), "L", 1, i, 0);
    good.AddLineEvent(&line, MakeRun(Surveyed, kT0, kT1));
    good.AddLineEvent(&line, MakeRun(Replayed, kT0, kT1));
  }
  CArchive out;
  good.Serialize(out);
  const std::string bytes(out.GetBytes().begin(), out.GetBytes().end());
  // The fixed seed makes a failing mutation repeatable.
  KveTest::Mutator mutator(212);
  KveTest::AllocationGuard guard;
  auto load = [&](const std::string& damaged) {
    // Reset for each load, so the largest allocation is measured against the size of this one
    // input. A damaged count must fail before it is used to reserve memory.
    guard.Reset();
    CHistory h;
    try {
      CArchive in(std::vector<std::uint8_t>(damaged.begin(), damaged.end()), "");
      h.Serialize(in);
    } catch (const CArchiveException&) {
    }
    ASSERT_LE(guard.Largest(), KveTest::AllocationLimit(damaged.size()));
  };
  for (int i = 0; i < 2000; ++i) load(mutator.Mutate(bytes));
  for (const auto& damaged : KveTest::CountsAtEveryOffset(bytes)) load(damaged);
}

TEST(SessionBuffers, ReadOnlyWhenChangedAndKeepTheLastWholeObject) {
  const std::string name = KveTest::UniqueIpcName("history");
  struct Cleanup {
    std::string n;
    // Declared ahead of the buffers and so destroyed after them: the shared objects are removed
    // once both sides are done.
    ~Cleanup() { Kve::Platform::RemoveIpcObjectsWithPrefix(n); }
  } cleanup{name};
  CChangeStampedBuffer writer(name);
  CChangeStampedBuffer reader(name);
  CHistory history, read;
  bool changed = true;
  EXPECT_FALSE(ReadChangedObject(reader, read, &changed));  // no block yet
  ASSERT_TRUE(writer.Open(true));
  CSurveyLine b("B", "A", 1, 7, 0);
  history.AddLineEvent(&b, MakeRun(Surveyed, kT0, kT1));
  CArchive out;
  history.Serialize(out);
  // Each later write gets a higher millisecond, because the reader tells new contents from old by
  // the stamp.
  SYSTEMTIME stamp{2024, 1, 0, 1, 0, 0, 0, 1};
  ASSERT_TRUE(writer.WriteBytes(out.GetBytes(), &stamp));
  ASSERT_TRUE(ReadChangedObject(reader, read, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(read, history);
  // Nothing was written in between: the read succeeds, but changed turns false and the object is
  // left as it was.
  ASSERT_TRUE(ReadChangedObject(reader, read, &changed));
  EXPECT_FALSE(changed);
  // Damaged contents: the object stays the last whole one.
  std::vector<std::uint8_t> damaged = out.GetBytes();
  damaged.resize(damaged.size() / 2);
  stamp.wMilliseconds = 2;
  ASSERT_TRUE(writer.WriteBytes(damaged, &stamp));
  // The block keeps its older bytes behind the cut; overwrite them with a huge count.
  std::vector<std::uint8_t> huge(200, 0);
  const std::int32_t count = 0x7FFFFFF0;
  // The sum is 172, the offset of the line count: version 4, flags 4, statistics 144 and colours
  // 20, here split into their own fields.
  std::memcpy(huge.data() + 4 + 4 + 4 + 15 * 8 + 16 + 4 + 4 + 16, &count, 4);
  stamp.wMilliseconds = 3;
  ASSERT_TRUE(writer.WriteBytes(huge, &stamp));
  EXPECT_FALSE(ReadChangedObject(reader, read, &changed));
  EXPECT_EQ(read, history);
  // A large history grows the block beyond its first size.
  for (int i = 0; i < 400; ++i) {
    // The long names alone come to more than 24,000 bytes. The size check below fails the test if
    // that no longer exceeds the first block.
    CSurveyLine line(std::string(60, 'f') + std::to_string(i), "L", 1, i, 0);
    history.AddLineEvent(&line, MakeRun(Surveyed, kT0, kT1));
  }
  CArchive big;
  history.Serialize(big);
  ASSERT_GT(big.GetBytes().size(), CChangeStampedBuffer::kBlockSize);
  stamp.wMilliseconds = 4;
  ASSERT_TRUE(writer.WriteBytes(big.GetBytes(), &stamp));
  // The reader was attached to the smaller block and must follow the writer to the grown one.
  ASSERT_TRUE(ReadChangedObject(reader, read, &changed));
  EXPECT_EQ(read, history);
}

}  // namespace
