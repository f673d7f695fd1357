// The console's settings event ("Console_Global_Settings", a small named
// segment) of a program killed -9 stayed behind, and every later program
// took it over for good. tarnik is killed at a chosen read of the survey
// (the test build's seam, app/ReadTestSeam.h), while its settings watch
// holds the event: the next run makes the event anew and, the last to hold
// it, removes it at its end. A run beside a live one keeps the live one's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/IpcName.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CProjectSettingsWatcher.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class KilledProgramEvent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeSampleProject(m_home.path(), m_project));
    // A name space of the test's own: nothing else of this test program
    // holds its event.
    const char* outer = std::getenv("KVE_IPC_NAMESPACE");
    m_outer = outer ? outer : "";
    ::setenv("KVE_IPC_NAMESPACE", (m_outer + (m_outer.empty() ? "" : ".") + "killed-event").c_str(), 1);
    m_segment = "/dev/shm" + Kve::Platform::PosixIpcName(CProjectSettingsWatcher::ConsoleEventName());
  }
  void TearDown() override {
    Kve::Platform::RemoveIpcObjectsWithPrefix("");
    if (m_outer.empty())
      ::unsetenv("KVE_IPC_NAMESPACE");
    else
      ::setenv("KVE_IPC_NAMESPACE", m_outer.c_str(), 1);
  }

  fs::path Database() const { return m_project / "Database" / "Sample.db"; }
  std::string TarnikCommand() const {
    // (a run of its own: the seam does not run again in it)
    return "KVE_TARNIK_TEST_AT_READ=0 KVE_CONFIG_HOME=" + Quoted(m_home / "config") + " KVE_DATA_HOME=" + Quoted(m_home / "data") + " " +
           TARNIK_PATH + " " + Quoted(m_project / "Layouts" / "SampleExport.xml") + " " + Quoted(Database());
  }

  // An export of the sample that runs `command` before its first read of
  // the database, its status.
  int ExportRunning(const std::string& command, std::string* err) {
    ::setenv("KVE_TARNIK_TEST_READ_FILE", Database().c_str(), 1);
    ::setenv("KVE_TARNIK_TEST_AT_READ", "1", 1);
    ::setenv("KVE_TARNIK_TEST_READ_RUN", command.c_str(), 1);
    const int status = RunTarnik({(m_project / "Layouts" / "SampleExport.xml").string(), Database().string()},
                                 m_home.path(), err);
    ::unsetenv("KVE_TARNIK_TEST_READ_FILE");
    ::unsetenv("KVE_TARNIK_TEST_AT_READ");
    ::unsetenv("KVE_TARNIK_TEST_READ_RUN");
    return status;
  }

  // The segment's inode, as `stat` tells it into `file` during a run.
  std::string StatInto(const fs::path& file) const {
    return "stat -c %i " + Quoted(m_segment) + " >" + Quoted(file);
  }
  std::string Inode(const fs::path& file) const {
    std::string text = ReadFile(file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  TempDir m_home;
  fs::path m_project = m_home / "project";
  std::string m_outer;
  fs::path m_segment;
};

TEST_F(KilledProgramEvent, TheNextRunMakesItAnewAndRemovesIt) {
  std::string err;
  const int killed = ExportRunning("kill -9 $PPID", &err);
  // (the shell that started tarnik tells the kill as 137, or tarnik's own
  // end is seen)
  EXPECT_TRUE(killed == 137 || killed == -1) << killed << ": " << err;
  ASSERT_TRUE(fs::exists(m_segment)) << "the killed run left no event behind: " << err;
  const fs::path leftInode = m_home / "left", runInode = m_home / "during";
  ASSERT_EQ(std::system(StatInto(leftInode).c_str()), 0);
  ASSERT_EQ(ExportRunning(StatInto(runInode), &err), 0) << err;
  EXPECT_FALSE(Inode(runInode).empty()) << "the run held no event";
  EXPECT_NE(Inode(runInode), Inode(leftInode)) << "the run took the killed run's event over";
  EXPECT_FALSE(fs::exists(m_segment)) << "the run's end left its event behind";
}

TEST_F(KilledProgramEvent, ARunBesideALiveOneKeepsTheLiveOnesEvent) {
  const fs::path before = m_home / "before", after = m_home / "after", inner = m_home / "inner";
  const std::string beside = StatInto(before) + "; " + TarnikCommand() + " >/dev/null 2>&1; echo $? >" +
                             Quoted(inner) + "; " + StatInto(after);
  std::string err;
  ASSERT_EQ(ExportRunning(beside, &err), 0) << err;
  EXPECT_EQ(Inode(inner), "0") << "the run beside the live one failed";
  EXPECT_FALSE(Inode(before).empty()) << "the live run held no event";
  EXPECT_EQ(Inode(after), Inode(before)) << "the run beside removed or replaced the live run's event";
  EXPECT_FALSE(fs::exists(m_segment)) << "the last run's end left the event behind";
}

}  // namespace
