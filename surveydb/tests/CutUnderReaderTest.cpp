// A survey database cut while a program reads its header (a copy over it,
// a recorder rewriting it): the header walk read past the new end, its
// position stood still and each turn added an entry, for ever, deaf to a
// stop request. Each read now checks what it got: the walk ends at once,
// naming the file and the block, and a stop request ends it too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/ProgramStop.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/tests/ChildProcess.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;
namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 40;

// Raw data, then a header block of `kRecords` records of a raw-record id
// (any size), then systems and history.
std::uint64_t WriteSurvey(const fs::path& path) {
  Bytes header;
  for (int i = 0; i < kRecords; ++i)
    header.put<std::int32_t>(24).put<std::uint8_t>(0).put<std::int32_t>(300).zeros(24).put<std::int32_t>(-1);
  // The count (4), then block 7 of 64 zero bytes.
  std::uint8_t start[4 + 8 + 64] = {4, 0, 0, 0, 7, 0, 0, 0, 64};
  Bytes none;
  Bytes file;
  file.raw(start, sizeof start);
  const std::uint64_t headerAt = file.size();
  file.block(33, header).block(43, none).block(35, none);
  file.writeTo(path);
  return headerAt;
}

// Runs `body` in a child: its exit code, 99 when it hung (killed after
// `seconds`, before a walk that adds an entry each turn has grown far).
template <typename Body>
int InChild(int seconds, Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return WaitBounded(pid, seconds);
}

}  // namespace

// The file cut inside the header block at every read of the header walk in
// turn (before the walk, the cut shows as a header block past the end of
// the file): each read ends within a second with a message naming the
// file, never with more entries than the file held.
TEST(CutUnderReader, TheHeaderWalkEndsAtACutNamingTheFileAndBlock) {
  TempDir dir;
  const fs::path path = dir / "Cut.db";
  const std::uint64_t headerAt = WriteSurvey(path);
  const std::uintmax_t whole = fs::file_size(path);
  const std::uint64_t cutAt = headerAt + 8 + 37 * 19 + 11;  // inside the 20th record of 37 bytes
  int cutsInTheWalk = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    WriteSurvey(path);
    const auto started = std::chrono::steady_clock::now();
    // 0: refused with the file named; 1: read whole; 2: more entries than
    // the file holds; 3: a message without the file; 4: the walk's cut.
    const int outcome = InChild(10, [&] {
      CKVEFile f;
      if (!f.Open(path, CKVEFile::modeRead)) return 5;
      f.CutFileOnRead(n, cutAt);
      CHdrList list;
      try {
        if (list.ReadBlock(f, 0, 0)) return fs::file_size(path) == whole ? 1 : 6;
        if (list.GetCount() > kRecords) return 2;
        return list.GetLastError().find("Cut.db") != std::string::npos ? 0 : 3;
      } catch (const CKVEFileException& e) {
        if (list.GetCount() > kRecords) return 2;
        return std::string(e.what()) == path.string() + ": the file ended inside block 33" ? 4 : 3;
      }
    });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    if (outcome == 1) break;  // the walk ended before the n-th read
    ASSERT_TRUE(outcome == 0 || outcome == 4) << "outcome " << outcome;
    cutsInTheWalk += outcome == 4;
  }
  EXPECT_GT(cutsInTheWalk, 50);
}

// The export's first read of a survey (header, systems, history) over a
// file cut under it fails, its message naming the file and the block.
TEST(CutUnderReader, TheHeaderReadOfADatabaseFailsNamingTheFile) {
  TempDir dir;
  const fs::path path = dir / "Cut.db";
  const std::uint64_t headerAt = WriteSurvey(path);
  const int outcome = InChild(10, [&] {
    CKVEDatabase db;
    if (!db.Open(path.string(), true, false, 0)) return 5;
    // The walk's reads come after the lookups of blocks 7 and 33.
    db.CutFileOnRead(20, headerAt + 8 + 100);
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    if (db.ReadHeader(0, &header, &history, &systems, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, 0))
      return 1;
    return db.GetLastMessage().find(path.string() + ": the file ended inside block 33") != std::string::npos ? 0 : 3;
  });
  EXPECT_EQ(outcome, 0);
}

// A program asked to stop (its SIGINT or SIGTERM handler) reads no more of
// a header: the walk ends at its next read.
TEST(CutUnderReader, AStopRequestEndsTheHeaderWalk) {
  TempDir dir;
  const fs::path path = dir / "Whole.db";
  WriteSurvey(path);
  const int outcome = InChild(10, [&] {
    CKVEDatabase db;
    CHdrList header;
    if (!db.ReadHeader(path.string(), false, 0, &header, nullptr, nullptr, nullptr, 0)) return 1;
    if (header.GetCount() != kRecords) return 2;
    Kve::Platform::RequestStop();
    CHdrList stopped;
    if (db.ReadHeader(path.string(), false, 0, &stopped, nullptr, nullptr, nullptr, 0)) return 3;
    return db.GetLastMessage().find("the program was asked to stop") != std::string::npos ? 0 : 4;
  });
  EXPECT_EQ(outcome, 0);
}
