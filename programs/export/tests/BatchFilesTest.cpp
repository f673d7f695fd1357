// Batches and the files that belong to them: the recording facts of the
// meta data record, the continued and excluded marks, the point-data file
// search and the batch list built from the user's database list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
using Kve::Export::CBatch;
namespace fs = std::filesystem;

namespace {

// The text goes in without a terminator, so it ends properly only because the record was filled
// with zeros first. Nothing checks the bounds: `at` plus the text's length must stay inside `r`.
void PutText(std::vector<std::uint8_t>& r, std::size_t at, const std::string& text) {
  std::memcpy(r.data() + at, text.data(), text.size());
}

void PutTime(std::vector<std::uint8_t>& r, std::size_t at, std::int32_t day, double seconds) {
  const TimeRecord t{day, 0, seconds};
  std::memcpy(r.data() + at, &t, sizeof t);
}

// Builds a header list whose single entry is record 233, at the offsets ReadRecordingMeta is
// expected to read: part count at 8, start at 16, end at 56, template path at 88 and recording
// name at 348. A path longer than 260 bytes would be overwritten by the name, which is put in
// after it.
CHdrList MetaHeader(std::int32_t day, double start, double end, std::int32_t parts) {
  std::vector<std::uint8_t> r(1280, 0);
  std::memcpy(r.data() + 8, &parts, 4);
  PutTime(r, 16, day, start);
  PutTime(r, 56, day, end);
  PutText(r, 88, "C:\\Project\\Database\\Template.db");
  PutText(r, 348, "Recording 7");
  CHdrList header;
  header.AddRecord(233, 1280, r.data(), -1);
  return header;
}

// The parent folders come first because an ofstream creates a file but no folders.
void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace

// The run-in is the recorded start less the first data, 130 - 100 = 30 s. A recorded end moves the
// last time only when it is later: 500 leaves 600 alone, 700 replaces it. In the cut-off day case
// the end of 700 is ignored together with the start. Part counts of 2 and 3 mark the batch as
// continued, 0 and 1 do not.
TEST(RecordingMeta, RunInLastTimeAndContinuedMark) {
  struct Case {
    const char* name;
    std::int32_t day;
    double start, end, lastData;
    std::int32_t parts;
    double runIn, expectedLast;
    bool continued;
  };
  // First data at 100 s of the day in every case.
  const Case cases[] = {
      {"recent start gives the run-in", 60000, 130, 500, 600, 1, 30, 600, false},
      {"recorded end after the last data moves it", 60000, 130, 700, 600, 2, 30, 700, true},
      {"start on the cut-off day is too early", 13505, 0, 700, 600, 3, 0, 600, true},
      {"end not after start gives nothing", 60000, 130, 130, 600, 0, 0, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CHdrList header = MetaHeader(c.day, c.start, c.end, c.parts);
    Kve::Export::RecordingMeta meta;
    ASSERT_TRUE(Kve::Export::ReadRecordingMeta(header, meta));
    EXPECT_EQ(meta.recordingName, "Recording 7");
    EXPECT_EQ(meta.partCount, c.parts);
    CBatch batch;
    const CKVETime first = CKVETime::FromTimeRecord(TimeRecord{c.day, 0, 100});
    // Not const, as ApplyRecordingMeta may move it; the check below reads it after the call.
    CKVETime last = CKVETime::FromTimeRecord(TimeRecord{c.day, 0, c.lastData});
    Kve::Export::ApplyRecordingMeta(meta, first, last, batch);
    EXPECT_NEAR(batch.runInSeconds, c.runIn, 1e-9);
    EXPECT_NEAR(last.Seconds(), c.expectedLast, 1e-9);
    EXPECT_EQ(batch.continuesPrevious, c.continued);
    EXPECT_EQ(batch.recordingName, "Recording 7");
    EXPECT_EQ(batch.templateDatabase.path, "C:\\Project\\Database\\Template.db");
  }
  Kve::Export::RecordingMeta meta;
  // A header list without the record gives false, which callers must tell apart from a record with
  // empty fields.
  EXPECT_FALSE(Kve::Export::ReadRecordingMeta(CHdrList(), meta));
}

TEST(BatchMarks, ContinuedNeedsTheSameSequenceAndOgpExcludesOtherTemplates) {
  const auto make = [](std::int32_t sequence, bool continued, const char* templ, double created) {
    CBatch b;
    b.sequenceNumber = sequence;
    b.continuesPrevious = continued;
    b.templateDatabase.path = templ;
    // The template's `end` carries its creation time, which the exclusion compares beside the
    // path.
    b.templateDatabase.end = At(created);
    return b;
  };
  std::vector<CBatch> batches = {make(4, false, "T.db", 10), make(4, true, "t.DB", 10), make(5, true, "T.db", 10),
                                 make(6, false, "Other.db", 10), make(6, false, "T.db", 20),
                                 make(6, true, "T.db", 30)};
  // Marking changes the vector in place, so the first pass works on a copy and the second starts
  // from the untouched batches.
  std::vector<CBatch> plain = batches;
  Kve::Export::MarkContinuedAndExcluded(plain, 0);
  const bool continued[] = {false, true, true, false, false, true};
  for (std::size_t k = 0; k < plain.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(plain[k].continuesPrevious, continued[k]);
    EXPECT_FALSE(plain[k].excludedFromExport);
  }
  // The last part keeps its continued mark (sequence 6 behind sequence 6),
  // but its template database was made at another time.
  Kve::Export::MarkContinuedAndExcluded(batches, 1);
  // Batch 1 stays because "t.DB" equals "T.db" when case is ignored, and batch 3 goes for its
  // other path. Batch 4 stays although its template dates from 20 and not 10: without the
  // continued mark, another creation time alone does not exclude it.
  const bool excluded[] = {false, false, false, true, false, true};
  for (std::size_t k = 0; k < batches.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(batches[k].excludedFromExport, excluded[k]);
  }
}

// Batch 2 is given no start, so its time is invalid and must sort ahead of 10 and 50. The paths
// only serve to recognise the batches after the sort.
TEST(BatchMarks, SortByStartPutsInvalidTimesFirst) {
  std::vector<CBatch> batches(3);
  batches[0].databaseFile.start = At(50);
  batches[1].databaseFile.start = At(10);
  batches[0].databaseFile.path = "b";
  batches[1].databaseFile.path = "a";
  batches[2].databaseFile.path = "none";
  Kve::Export::SortBatchesByStart(batches);
  EXPECT_EQ(batches[0].databaseFile.path, "none");
  EXPECT_EQ(batches[1].databaseFile.path, "a");
  EXPECT_EQ(batches[2].databaseFile.path, "b");
}

TEST(PointDataFile, FoundByTitleIgnoringCaseTopFolderFirst) {
  TempDir dir;
  const fs::path folder = dir / "DtmData";
  bool sub = true;
  // The folder does not exist yet; that gives an empty result, not an error. The database path
  // need not exist either, since only its title is used.
  EXPECT_EQ(Kve::Export::FindPointDataFile(folder.string(), "/x/Line1.db", sub), "");
  Touch(folder / "deep" / "LINE1.YWD");
  // Near misses: the title must match as a whole, so "Line10" is no hit for "Line1", and the
  // extension must match too.
  Touch(folder / "Line10.ywd");
  Touch(folder / "Line1.txt");
  EXPECT_EQ(Kve::Export::FindPointDataFile(folder.string(), "/x/Line1.db", sub), (folder / "deep" / "LINE1.YWD").string());
  EXPECT_TRUE(sub);
  // Now two files fit the title. The one directly in the folder wins over the one in "deep", and
  // `sub` turns false to say so.
  Touch(folder / "line1.ywd");
  EXPECT_EQ(Kve::Export::FindPointDataFile(folder.string(), "/x/Line1.db", sub), (folder / "line1.ywd").string());
  EXPECT_FALSE(sub);
  EXPECT_EQ(Kve::Export::FindPointDataFile(folder.string(), "/x/Line2.db", sub), "");
}

TEST(BatchList, LoadsReadableDatabasesSortedAndReportsTheOthers) {
  TempDir dir;
  const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                              "/layout/samples/SampleExport.xml " + (dir / "project").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const fs::path database = dir.path() / "project" / "Database";
  // A copy of a good database is a second readable entry, with a valid start time of its own.
  fs::copy_file(database / "Sample.db", database / "Second.db");
  std::ofstream(database / "Broken.db") << "not a survey database";
  {
    // The inner scope closes the stream, so the whole list is on disk before the app reads it.
    std::ofstream list(dir / "Batch.txt");
    list << "first line\n"
         << (database / "Sample.db").string() << "\n"
         << (database / "Broken.db").string() << "\n"
         << (database / "Second.db").string() << "\n";
  }
  CTarnikApp app;
  std::vector<std::pair<int, int>> steps;
  ASSERT_TRUE(app.AddBatchesFromList([&](int position, int range) { steps.emplace_back(position, range); },
                                     (dir / "Batch.txt").string()));
  ASSERT_EQ(app.batches.size(), 2u);
  for (const CBatch& b : app.batches) {
    EXPECT_TRUE(b.databaseFile.exists);
    EXPECT_TRUE(b.databaseFile.start.IsValid());
    EXPECT_FALSE(b.excludedFromExport);
  }
  // One report for four lines: "first line" is not taken for a database that failed to load. The
  // assertion also guards the index below.
  ASSERT_EQ(app.Reports().size(), 1u);
  EXPECT_NE(app.Reports()[0].find("Broken.db"), std::string::npos);
  ASSERT_FALSE(steps.empty());
  // Progress runs from 0 up to the full range, here 4, and reaches it although one database could
  // not be read.
  EXPECT_EQ(steps.front(), std::make_pair(0, 4));
  EXPECT_EQ(steps.back(), std::make_pair(4, 4));

  CTarnikApp none;
  // A list that cannot be opened gives false, and an empty progress callback is accepted on that
  // path.
  EXPECT_FALSE(none.AddBatchesFromList(nullptr, (dir / "missing.txt").string()));
}

// A point-data file whose meta data record is damaged has no summary: the
// batch table shows it unread, and the damage does not escape as an error.
TEST(PointDataFile, ADamagedMetaDataRecordGivesNoSummary) {
  Kve::Export::CBatch::YwdInfo info;
  EXPECT_FALSE(Kve::Export::ReadPointDataSummary(KVE_TEST_DATA_DIR "/damaged-metadata.ywd", info));
}
