// Exports beside a program that holds the survey database exclusively and
// saves it again and again: each export reads the definitions as one save
// or the next left them, never half-saved, and writes what an export of
// the quiet database writes.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "programs/export/tests/TestSupport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CKVEDatabase.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

// A child that resaves `database` exclusively (read all, write all) until
// `stop` closes; it tells `ready` after its first save and exits with the
// number of saves that failed (at most 100).
pid_t StartResaving(const std::string& database, int ready, int stop, int stopping) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::close(stopping);
  int failed = 0;
  for (bool first = true;; first = false) {
    if (!CKVEDatabase::Resave(database, nullptr)) failed = std::min(failed + 1, 100);
    if (first) (void)!::write(ready, "y", 1);
    pollfd p{stop, POLLIN, 0};
    if (::poll(&p, 1, 0) != 0) ::_exit(failed);
  }
}

// Adds node records no layout names, so that reading and writing the
// header takes a while (as in a long survey's database).
bool AddSpareNodeRecords(const std::string& database) {
  AllDatabaseLists l;
  CKVEDatabase db;
  if (!db.Load(database, false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes,
               l.Definitions(), 0))
    return false;
  for (std::int32_t number = 100001; number <= 101000; ++number) {
    std::uint8_t node[56] = {};
    std::memcpy(node, &number, 4);
    std::memcpy(node + 4, &number, 4);
    l.header.AddRecord(201, sizeof node, node, -1);
  }
  CKVEDatabase writer;
  return writer.Save(database, true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes,
                     l.Definitions());
}

// The child's exit code, or -1 when it did not end within `seconds` (it is
// killed then).
int WaitFor(pid_t child, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

}  // namespace

TEST(ExportBesideASave, ExportsDuringExclusiveSavesSucceedAndWriteTheQuietOutput) {
  TempDir home;
  const fs::path project = home / "project";
  ASSERT_TRUE(MakeSampleProject(home.path(), project));
  const std::string layout = (project / "Layouts" / "SampleExport.xml").string();
  const std::string database = (project / "Database" / "Sample.db").string();
  const fs::path output = project / "Export" / "Sample_20261217.txt";
  ASSERT_TRUE(AddSpareNodeRecords(database));
  std::string err;
  ASSERT_EQ(RunTarnik({layout, database}, home.path(), &err), 0) << err;
  const std::string quiet = ReadFile(output);
  ASSERT_FALSE(quiet.empty());

  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t saver = StartResaving(database, ready[1], stop[0], stop[1]);
  ASSERT_GE(saver, 0);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  for (int round = 0; round < 12; ++round) {
    fs::remove(output);  // an export appends to a file it finds
    EXPECT_EQ(RunTarnik({layout, database}, home.path(), &err), 0) << "round " << round << ": " << err;
    EXPECT_TRUE(ReadFile(output) == quiet) << "round " << round << ": the export differs from the quiet one";
  }
  ::close(stop[1]);
  EXPECT_EQ(WaitFor(saver, 120), 0) << "saves failed";
  for (int fd : {ready[0], ready[1], stop[0]}) ::close(fd);
  fs::remove(output);
  EXPECT_EQ(RunTarnik({layout, database}, home.path(), &err), 0) << err;
  EXPECT_TRUE(ReadFile(output) == quiet);
}
