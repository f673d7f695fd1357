// Tarnik where the machine runs short: a full /dev/shm (a tmpfs of a few
// pages in a mount name space of the test's own, never the machine's), a
// named segment its creator left unfinished, and the descriptor limit.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/IpcName.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

class ResourceLimits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    ASSERT_TRUE(MakeSampleProject(Home(), Project()));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    fs::remove_all(Export());
    fs::create_directories(Export());
  }

  static fs::path Home() { return s_dir->path() / "home"; }
  static fs::path Project() { return s_dir->path() / "project"; }
  static fs::path Export() { return Project() / "Export"; }
  static std::string Database() { return (Project() / "Database" / "Sample.db").string(); }
  static std::string Ascii() { return (Project() / "Layouts" / "SampleExport.xml").string(); }

  // Runs `script` with sh in a mount name space of its own (as root only);
  // its status, 77 where no such name space can be made.
  static int InOwnMounts(const std::string& script, std::string& err) {
    const fs::path errors = s_dir->path() / "sh.err";
    const std::string command = "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /dev/shm || exit 77; " + script +
                                "' >/dev/null 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    err = ReadFile(errors);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string TarnikCommand(const std::string& layout = Ascii()) {
    return "KVE_CONFIG_HOME=" + (Home() / "config").string() + " KVE_DATA_HOME=" + (Home() / "data").string() +
           " KVE_IPC_NAMESPACE=r107 " + TARNIK_PATH + " " + layout + " " + Database();
  }

  // A time layout writing a file per minute: the sample hour gives 61.
  static std::string MinuteLayout() { return TimeLayout("Minutes", Export(), "#S_min_%Y%m%d%H%M.txt"); }
  // A time layout of the second's time, one line a second, overwriting.
  static std::string TimeLayout(const std::string& name, const fs::path& folder, const std::string& file) {
    const fs::path layout = s_dir->path() / (name + ".xml");
    WriteFile(layout, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"" + name +
                      "\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n<Output "
                      "Enabled=\"1\" Overwrite=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"1.00\" "
                      "Delimited=\"44\" Filename=\"" + file + "\" Folder=\"" + folder.string() +
                      "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n"
                      "<Item Id=\"Time\" Order=\"1\" uid=\"1\" Format=\"UD\" FormatSpecifier=\"%H:%M:%S\"/>\n"
                      "</Items>\n</Layout>\n</tbl_Generic>\n");
    return layout.string();
  }
  // Tarnik under a descriptor limit (soft, hard); its status, 128 and the
  // signal where one ended it.
  static int WithDescriptors(rlim_t soft, rlim_t hard, const std::vector<std::string>& args, std::string& err) {
    return WithLimit(RLIMIT_NOFILE, soft, hard, args, err);
  }
  static int WithLimit(int resource, rlim_t soft, rlim_t hard, const std::vector<std::string>& args,
                       std::string& err) {
    const fs::path errors = s_dir->path() / "limit.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const rlimit limit{soft, hard};
      ::setrlimit(resource, &limit);
      ::setenv("KVE_CONFIG_HOME", (Home() / "config").c_str(), 1);
      ::setenv("KVE_DATA_HOME", (Home() / "data").c_str(), 1);
      (void)!::freopen("/dev/null", "w", stdout);
      (void)!::freopen(errors.c_str(), "w", stderr);
      ::alarm(120);
      std::vector<char*> argv{const_cast<char*>(TARNIK_PATH)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TARNIK_PATH, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    err = ReadFile(errors);
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }
  static std::size_t Files() {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(Export())) n += e.path().filename().string()[0] != '.';
    return n;
  }

  static TempDir* s_dir;
};

TempDir* ResourceLimits::s_dir = nullptr;

// A full /dev/shm killed the run at its start with SIGBUS (a sparse segment
// faults at its first write) and left an unfinished segment that broke
// every later run. Now the run says so with status one and leaves nothing.
TEST_F(ResourceLimits, AFullSharedMemoryFolderIsToldWithStatusOne) {
  std::string err;
  const int status =
      InOwnMounts("dd if=/dev/zero of=/dev/shm/fill bs=4k count=64 2>/dev/null; " + TarnikCommand() +
                      "; s=$?; rm /dev/shm/fill; [ -z \"$(ls /dev/shm)\" ] || exit 9; exit $s",
                  err);
  if (status == 77) GTEST_SKIP() << "no private mount name space (needs root)";
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("tarnik: no room for shared memory: "), std::string::npos) << err;
}

// A segment its creator left unfinished (the creator died before marking
// it ready) is made anew by the next run, which finishes as usual.
TEST_F(ResourceLimits, ASegmentLeftUnfinishedIsMadeAnew) {
  const char* outer = std::getenv("KVE_IPC_NAMESPACE");
  const std::string kept = outer ? outer : "";
  ::setenv("KVE_IPC_NAMESPACE", "r107", 1);
  const std::string file = "/dev/shm" + Kve::Platform::PosixIpcName("Console_Global_Settings");
  if (outer)
    ::setenv("KVE_IPC_NAMESPACE", kept.c_str(), 1);
  else
    ::unsetenv("KVE_IPC_NAMESPACE");
  std::string err;
  const int status = InOwnMounts("head -c 140 /dev/zero >" + file + "; " + TarnikCommand(), err);
  if (status == 77) GTEST_SKIP() << "no private mount name space (needs root)";
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err.find("never finished"), std::string::npos) << err;
}

// A file per minute of the sample hour at a soft descriptor limit of 40
// (the hard one higher): the run raises its limit and writes all 61.
TEST_F(ResourceLimits, ManyOutputsAtALowSoftLimitAreAllWritten) {
  std::string err;
  EXPECT_EQ(WithDescriptors(40, 4096, {MinuteLayout(), Database()}, err), 0) << err;
  EXPECT_EQ(Files(), 61u);
}

// Where the hard limit holds the run short of descriptors, the outputs it
// could not open are named with the reason, and the ones it finished are
// all in place under their names: none is lost at its rename.
TEST_F(ResourceLimits, AFinishedOutputIsNotLostWhenDescriptorsRunOut) {
  std::string err;
  ASSERT_EQ(WithDescriptors(4096, 4096, {MinuteLayout(), Database()}, err), 0) << err;
  const fs::path first = Export() / "Sample_min_202612171000.txt";
  const std::string whole = ReadFile(first);
  ASSERT_FALSE(whole.empty());
  fs::remove_all(Export());
  fs::create_directories(Export());
  EXPECT_EQ(WithDescriptors(40, 40, {MinuteLayout(), Database()}, err), 1) << err;
  EXPECT_NE(err.find("Too many open files"), std::string::npos) << err;
  EXPECT_EQ(err.find("cannot be replaced"), std::string::npos) << err;
  const std::size_t written = Files();
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, 61u);
  // The first minute's file, finished before the limit was reached.
  EXPECT_EQ(ReadFile(first), whole) << err;
}

// A full disk whose output folder has no room for one more name (a small
// ext4 file system on a loop device, in a mount name space of the test's
// own: tmpfs links an unnamed file without counting it, so it cannot show
// this). The finished output, with nowhere to take a hidden name, was lost
// ("cannot be replaced"); it now takes the place of the old file it
// replaces, whole.
TEST_F(ResourceLimits, AFinishedOutputInAFolderWithoutRoomTakesTheOldFilesPlace) {
  std::string err;
  ASSERT_EQ(WithDescriptors(4096, 4096, {TimeLayout("Hour", Export(), "Sample_all.txt"), Database()}, err), 0) << err;
  const std::string whole = ReadFile(Export() / "Sample_all.txt");
  ASSERT_GT(whole.size(), 1000u);
  const fs::path image = s_dir->path() / "disk.img", disk = s_dir->path() / "disk", after = s_dir->path() / "after";
  const std::string folder = (disk / "Export").string();
  const std::string layout = TimeLayout("FullDisk", disk / "Export", "Sample_all.txt");
  fs::remove(after);
  const std::string d = disk.string(), img = image.string(), sync = "sync -f " + d + "; ";
  const std::string script =
      "truncate -s 4M " + img + " && mkfs.ext4 -q -F -m 0 -b 1024 -O ^has_journal " + img + " >/dev/null 2>&1 && " +
      "mkdir -p " + d + " && mount -o loop " + img + " " + d + " 2>/dev/null || exit 77; " +
      "mkdir " + folder + " " + d + "/fill; printf OLD >" + folder + "/Sample_all.txt; " +
      // Room for the output's bytes kept aside, the rest of the disk filled,
      // then the folder filled with names until it can take no more.
      "head -c " + std::to_string(whole.size()) + " /dev/zero >" + d + "/fill/room; " + sync +
      "dd if=/dev/zero of=" + d + "/fill/rest bs=1k 2>/dev/null; " + sync +
      "i=0; while touch " + folder + "/n$i 2>/dev/null; do i=$((i+1)); done; " +
      "if touch " + folder + "/.Sample_all.txt.tarnik-abcdef 2>/dev/null; then umount " + d + "; exit 78; fi; " +
      "rm " + d + "/fill/room; " + sync + TarnikCommand(layout) + "; s=$?; " +
      "cp " + folder + "/Sample_all.txt " + after.string() + "; h=$(ls -a " + folder + " | grep -c tarnik-); " +
      "umount " + d + "; [ $h = 0 ] || exit 9; exit $s";
  const int status = InOwnMounts(script, err);
  fs::remove(image);
  if (status == 77) GTEST_SKIP() << "no loop-mounted file system here (needs root and a loop device)";
  ASSERT_NE(status, 78) << "the full folder still took a hidden name: the test shows nothing";
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(err.find("cannot be replaced"), std::string::npos) << err;
  const std::string kept = ReadFile(after);
  EXPECT_TRUE(kept == whole) << kept.size() << " bytes where " << whole.size() << " are due: "
                             << kept.substr(0, 40) << "\n" << err;
}

// A memory limit that leaves no room for a thread's stack ended the run
// with an uncaught exception (SIGABRT); one a little higher gave the
// allocation failure its message. Both now end the run with its message
// and status one, whatever the limit (the loader's own refusal aside).
TEST_F(ResourceLimits, AMemoryLimitEndsTheRunWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any limit here";
#else
  int stopped = 0;
  for (rlim_t megabytes = 24; megabytes <= 64; megabytes += 4) {
    SCOPED_TRACE(megabytes);
    std::string err;
    const int status = WithLimit(RLIMIT_AS, megabytes << 20, megabytes << 20, {Ascii(), Database()}, err);
    EXPECT_TRUE(status == 0 || status == 1 || status == 127) << status << ": " << err;
    if (status == 1) {
      EXPECT_NE(err.find("tarnik: the export stopped: "), std::string::npos) << err;
      ++stopped;
    }
  }
  EXPECT_GT(stopped, 0);
#endif
}

}  // namespace
