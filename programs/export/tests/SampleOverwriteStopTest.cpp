// `tarnik-sample --overwrite` wrote the new recording over the old database
// and results file in place: a stop during it left neither recording, and
// every export of the project was refused afterwards. The sample recorder
// of the next day's recording is killed (SIGKILL, the test build's seam,
// sample/SampleTestSeam.h) at each moment of its writing: tarnik then
// exports the old recording byte for byte as before, or, once both files
// are in place, the new one; and the next overwrite leaves nothing of the
// killed one behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

// A layout of the database's own records and one of the results file's
// positions.
constexpr Format kFormats[] = {
    {nullptr, "SampleSurvey.xml", "Sample_Main Line_survey.txt"},
    {"P111", "Sample.p1.xml", "Sample.p111"},
};

struct Moment {
  const char* name;
  bool newInPlace;  // whether the new recording is in place there
};

constexpr Moment kMoments[] = {
    {"recorded", false}, {"defined", false}, {"results", false}, {"written", false}, {"placed", true},
};

// The output without the OGP files' creation record (the clock of the run).
std::string Body(const fs::path& file) {
  std::string text = ReadFile(file);
  if (text.rfind("OGP,", 0) == 0) text.erase(0, text.find('\n') + 1);
  return text;
}

class SampleOverwriteStop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeSampleProject(m_home.path(), m_project));
    fs::copy_file(Database(), m_home / "A.db");
    fs::copy_file(Results(), m_home / "A.res");
  }

  fs::path Database() const { return m_project / "Database" / "Sample.db"; }
  fs::path Results() const { return m_project / "Database" / "Sample.res"; }

  // The next day's recording written over the project, killed at `moment`
  // (none: not killed); the program's exit status, -1 for a kill.
  int Overwrite(const char* moment) {
    // (exec'd by the shell: the status is the program's own)
    std::string command = "exec ";
    if (moment) command = std::string("KVE_SAMPLE_TEST_KILL_AT=") + moment + " exec ";
    command += SampleCommand() + " >/dev/null 2>'" + (m_home / "sample.err").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The sample recorder's command line of the overwrite.
  std::string SampleCommand() const {
    return std::string(TARNIK_SAMPLE_PATH) + " --overwrite --register-geoid --start 2026-12-18T10:00:00 " +
           KVE_SOURCE_DIR + "/layout/samples/SampleExport.xml '" + m_project.string() + "'";
  }

  // The project's recording as the old one: what a reader found before.
  void RestoreOld() {
    fs::copy_file(m_home / "A.db", Database(), fs::copy_options::overwrite_existing);
    fs::copy_file(m_home / "A.res", Results(), fs::copy_options::overwrite_existing);
  }

  int Export(const Format& f, std::string* err) {
    std::vector<std::string> args;
    if (f.mode) args.push_back(f.mode);
    args.push_back((m_project / "Layouts" / f.layout).string());
    args.push_back(Database().string());
    return RunTarnik(args, m_home.path(), err);
  }
  fs::path Output(const Format& f) const { return m_project / "Export" / f.output; }

  // Each format's export of the project as it is now.
  std::vector<std::string> Exports() {
    std::vector<std::string> bodies;
    for (const Format& f : kFormats) {
      std::string err;
      fs::remove(Output(f));
      EXPECT_EQ(Export(f, &err), 0) << f.layout << ": " << err;
      bodies.push_back(Body(Output(f)));
    }
    return bodies;
  }

  // What the recorder left in the database folder besides the two files.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_project / "Database")) {
      const std::string name = entry.path().filename().string();
      if (name != "Sample.db" && name != "Sample.res") names.push_back(name);
    }
    return names;
  }

  TempDir m_home;
  fs::path m_project = m_home / "project";
};

TEST_F(SampleOverwriteStop, AKillLeavesTheOldRecordingWholeOrTheNewOne) {
  const std::vector<std::string> before = Exports();
  ASSERT_EQ(Overwrite(nullptr), 0) << ReadFile(m_home / "sample.err");
  const std::vector<std::string> after = Exports();
  ASSERT_NE(before, after) << "the two recordings export alike: the test tells nothing";
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(std::string("killed when ") + m.name);
    RestoreOld();
    ASSERT_EQ(Overwrite(m.name), -1) << "the recorder was not killed: " << ReadFile(m_home / "sample.err");
    const std::vector<std::string> got = Exports();
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(got[i] == (m.newInPlace ? after : before)[i])
          << kFormats[i].layout << ": the export is not the " << (m.newInPlace ? "new" : "old")
          << " recording's";
  }
  // The next overwrite finishes and clears what the killed ones left.
  RestoreOld();
  ASSERT_EQ(Overwrite(nullptr), 0) << ReadFile(m_home / "sample.err");
  EXPECT_EQ(Exports(), after);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A database another program writes (under the writer lock every writer
// takes; here flock(1) holds it) is not replaced under it: the recorder
// says who writes it and leaves both files as they were.
TEST_F(SampleOverwriteStop, ADatabaseAnotherProgramWritesIsLeftAsItWas) {
  const std::string err = (m_home / "sample.err").string();
  const std::string command = "flock -x '" + Database().string() + "' " + SampleCommand() + " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadFile(err);
  EXPECT_NE(ReadFile(err).find(Database().string() + ": is being written by process "), std::string::npos)
      << ReadFile(err);
  EXPECT_EQ(ReadFile(Database()), ReadFile(m_home / "A.db"));
  EXPECT_EQ(ReadFile(Results()), ReadFile(m_home / "A.res"));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// The recorder writing the project again while an export reads it (at a
// chosen read of the database, the test build's seam of tarnik,
// app/ReadTestSeam.h) cut the files under the export and waited for the
// export's reads to finish ("is locked: another program is reading it"),
// which waited for the recorder. Now the recorder finishes beside the
// export, which reads the old files to their end: one recording whole at
// status 0, or refused keeping the previous output.
TEST_F(SampleOverwriteStop, AnExportBesideTheRecorderReadsTheOldFilesToTheirEnd) {
  const Format& f = kFormats[0];
  const std::string before = Exports()[0];
  ASSERT_EQ(Overwrite(nullptr), 0) << ReadFile(m_home / "sample.err");
  const std::string after = Exports()[0];
  const char* const previous = "the previous export\n";
  const fs::path recorded = m_home / "recorder.status";
  for (const long at : {1L, 150L, 450L}) {
    SCOPED_TRACE("the recorder started before read " + std::to_string(at));
    RestoreOld();
    WriteFile(Output(f), previous);
    fs::remove(recorded);
    ::setenv("KVE_TARNIK_TEST_READ_FILE", Database().c_str(), 1);
    ::setenv("KVE_TARNIK_TEST_AT_READ", std::to_string(at).c_str(), 1);
    // (bounded: a recorder that waits for the export is stopped)
    ::setenv("KVE_TARNIK_TEST_READ_RUN",
             ("timeout 20 " + SampleCommand() + " >/dev/null 2>&1; echo $? >'" + recorded.string() + "'").c_str(), 1);
    std::string err;
    const int status = Export(f, &err);
    ::unsetenv("KVE_TARNIK_TEST_READ_FILE");
    ::unsetenv("KVE_TARNIK_TEST_AT_READ");
    ::unsetenv("KVE_TARNIK_TEST_READ_RUN");
    EXPECT_EQ(ReadFile(recorded), "0\n") << "the recorder did not finish beside the export";
    if (status == 0) {
      const std::string got = Body(Output(f));
      EXPECT_TRUE(got == before || got == after) << "status 0 with neither recording whole";
      continue;
    }
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find(Database().string() + ": the survey database changed on disk during the export"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(Output(f)), previous) << "the previous output was not kept";
  }
}

}  // namespace
