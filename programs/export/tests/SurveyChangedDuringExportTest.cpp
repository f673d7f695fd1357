// A second recording of the set-up (a day later, the same size) copied over
// the survey's database or results file while tarnik reads it, as a copy
// from the acquisition computer does: the copy is made at a chosen read of
// the export (the test build's seam, app/ReadTestSeam.h), by cp and by a
// cp that keeps the old file's times. Each run writes one recording whole
// with status 0, or is refused with status 1 naming the database and keeps
// the previous output as it was; never a mix of the two at status 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Format {
  const char* mode;  // tarnik's mode word, or none
  const char* layout;
  const char* output;
};

constexpr Format kFormats[] = {
    {nullptr, "SampleSurvey.xml", "Sample_Main Line_survey.txt"},
    {nullptr, "SampleTrack.xml", "Sample_track.kml"},
    {"P111", "Sample.p1.xml", "Sample.p111"},
    {"P211", "Sample.p2t.xml", "Sample.p211"},
};

// Reads of the database an export of the sample makes: about 540, the
// header's first, the recorded data's last.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kReads[] = {1, 250, 535};
#else
constexpr long kReads[] = {1, 40, 150, 300, 450, 520, 535};
#endif

const char* const kPrevious = "the previous export\n";

// The output without the OGP files' creation record (the clock of the run).
std::string Body(const fs::path& file) {
  std::string text = ReadFile(file);
  if (text.rfind("OGP,", 0) == 0) text.erase(0, text.find('\n') + 1);
  return text;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class SurveyChangedDuringExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KVE_COMMON_HOME", (m_home / "common").c_str(), 1);
    ASSERT_TRUE(MakeSampleProject(m_home.path(), m_project));
    const std::string second = std::string(TARNIK_SAMPLE_PATH) + " --start 2026-12-18T10:00:00 " + KVE_SOURCE_DIR +
                               "/layout/samples/SampleExport.xml " + (m_home / "second").string() + " >/dev/null";
    ASSERT_EQ(std::system(second.c_str()), 0);
    fs::copy_file(Database(), m_home / "A.db");
    fs::copy_file(Results(), m_home / "A.res");
    fs::copy_file(m_home / "second" / "Database" / "Sample.db", m_home / "B.db");
    fs::copy_file(m_home / "second" / "Database" / "Sample.res", m_home / "B.res");
    ASSERT_EQ(fs::file_size(m_home / "A.db"), fs::file_size(m_home / "B.db"));
  }

  fs::path Database() const { return m_project / "Database" / "Sample.db"; }
  fs::path Results() const { return m_project / "Database" / "Sample.res"; }
  fs::path Output(const Format& f) const { return m_project / "Export" / f.output; }

  int Export(const Format& f, std::string* err) {
    std::vector<std::string> args;
    if (f.mode) args.push_back(f.mode);
    args.push_back((m_project / "Layouts" / f.layout).string());
    args.push_back(Database().string());
    return RunTarnik(args, m_home.path(), err);
  }

  // The survey as recording `name` ("A" or "B") wrote it.
  void Restore(const std::string& name) {
    fs::copy_file(m_home / (name + ".db"), Database(), fs::copy_options::overwrite_existing);
    fs::copy_file(m_home / (name + ".res"), Results(), fs::copy_options::overwrite_existing);
  }

  // The export of recording `name` alone.
  std::string Reference(const Format& f, const std::string& name) {
    Restore(name);
    std::string err;
    EXPECT_EQ(Export(f, &err), 0) << f.layout << " of " << name << ": " << err;
    return Body(Output(f));
  }

  // One export with `command` run before read `at` of `file`: a whole
  // recording at status 0, or refused keeping the previous output.
  void ExportChangedAt(const Format& f, const fs::path& file, long at, const std::string& command,
                       const std::string& a, const std::string& b) {
    SCOPED_TRACE(std::string(f.layout) + ", " + command + " before read " + std::to_string(at));
    Restore("A");
    // The copy that keeps the times then changes the file's change time
    // alone (same size, inode and modification time).
    fs::last_write_time(m_home / "B.db", fs::last_write_time(Database()));
    fs::last_write_time(m_home / "B.res", fs::last_write_time(Results()));
    WriteFile(Output(f), kPrevious);
    const fs::path mark = m_home / "copied";
    fs::remove(mark);
    ::setenv("KVE_TARNIK_TEST_READ_FILE", file.c_str(), 1);
    ::setenv("KVE_TARNIK_TEST_AT_READ", std::to_string(at).c_str(), 1);
    ::setenv("KVE_TARNIK_TEST_READ_RUN", (command + " && touch " + Quoted(mark)).c_str(), 1);
    std::string err;
    const int status = Export(f, &err);
    ::unsetenv("KVE_TARNIK_TEST_READ_FILE");
    ::unsetenv("KVE_TARNIK_TEST_AT_READ");
    ::unsetenv("KVE_TARNIK_TEST_READ_RUN");
    ASSERT_TRUE(fs::exists(mark)) << "the copy was not made during the export: " << err;
    if (status == 0) {
      const std::string got = Body(Output(f));
      EXPECT_TRUE(got == a || got == b) << "status 0 with neither recording whole";
      return;
    }
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find(Database().string() + ": the survey database changed on disk during the export"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(Output(f)), kPrevious) << "the previous output was not kept";
  }

  TempDir m_home;
  fs::path m_project = m_home / "project";
};

TEST_F(SurveyChangedDuringExport, EachRunGivesOneRecordingWholeOrIsRefused) {
  for (const Format& f : kFormats) {
    const std::string a = Reference(f, "A"), b = Reference(f, "B");
    for (const char* copy : {"cp ", "cp --preserve=timestamps "}) {
      const std::string command = copy + Quoted(m_home / "B.db") + " " + Quoted(Database());
      for (const long at : kReads) ExportChangedAt(f, Database(), at, command, a, b);
    }
  }
}

// The positions of P1/11 come from the results file beside the database.
TEST_F(SurveyChangedDuringExport, ResultsFileCopiedOverIsRefused) {
  const Format& f = kFormats[2];
  const std::string a = Reference(f, "A"), b = Reference(f, "B");
  for (const char* copy : {"cp ", "cp --preserve=timestamps "}) {
    const std::string command = copy + Quoted(m_home / "B.res") + " " + Quoted(Results());
    for (const long at : {1L, 5L, 20L}) ExportChangedAt(f, Results(), at, command, a, b);
  }
}

// A copy tool that truncates the database first (cp, the sample recorder's
// old overwrite) cuts it under the read: the run ends, naming the database,
// and keeps the previous output, instead of reading the end of the file
// again and again.
TEST_F(SurveyChangedDuringExport, ADatabaseCutUnderTheReadEndsTheRun) {
  struct Cut {
    long at;
    long size;
  };
  constexpr Cut kCuts[] = {{1, 1800000}, {1, 0}, {40, 1800000}, {150, 100000}, {300, 4096}};
  for (const Format& f : {kFormats[0], kFormats[3]}) {
    const std::string a = Reference(f, "A");
    for (const Cut& cut : kCuts) {
      SCOPED_TRACE(std::string(f.layout) + ", cut to " + std::to_string(cut.size) + " before read " +
                   std::to_string(cut.at));
      Restore("A");
      WriteFile(Output(f), kPrevious);
      ::setenv("KVE_TARNIK_TEST_READ_FILE", Database().c_str(), 1);
      ::setenv("KVE_TARNIK_TEST_AT_READ", std::to_string(cut.at).c_str(), 1);
      ::setenv("KVE_TARNIK_TEST_READ_RUN",
               ("truncate -s " + std::to_string(cut.size) + " " + Quoted(Database())).c_str(), 1);
      std::string err;
      const int status = Export(f, &err);
      ::unsetenv("KVE_TARNIK_TEST_READ_FILE");
      ::unsetenv("KVE_TARNIK_TEST_AT_READ");
      ::unsetenv("KVE_TARNIK_TEST_READ_RUN");
      ASSERT_EQ(fs::file_size(Database()), static_cast<std::uintmax_t>(cut.size)) << "the cut was not made";
      EXPECT_NE(status, 0) << "a cut database exported at status 0";
      // (cut before the header's first read, the file is what it looks:
      // no survey)
      bool named = false;
      for (const char* said : {": the file ended inside block", ": the survey database changed on disk during the export",
                               ": not a survey database"})
        named = named || err.find(Database().string() + said) != std::string::npos;
      EXPECT_TRUE(named) << err;
      EXPECT_EQ(ReadFile(Output(f)), kPrevious) << "the previous output was not kept";
    }
  }
}

}  // namespace
