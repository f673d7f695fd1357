// The tarnik program as a user runs it: exit statuses, messages naming the
// file at fault, and output files that a failure, a stop or a kill never
// leaves damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "core/DmsValue.h"
#include "platform/IpcName.h"
#include "platform/tests/LoadedLibraries.h"
#include "programs/export/tests/TestSupport.h"
#include "session/CMonitorResults.h"
#include "session/MonitorCollections.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/SerializedResultBuffers.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

class Tarnik {
 public:
  // Starts tarnik; `fileLimit` > 0 sets RLIMIT_FSIZE (bytes). A run still
  // going after `alarmSeconds` is ended: an order of magnitude above what
  // the run's work takes on a loaded machine.
  //
  // With `heldList`, the bytes a whole run of the same export writes to
  // standard output up to a line of its list, the run is held right after
  // that line: its list's pipe is shrunk to one page and filled in front
  // (a line of its own, left out of the result) so that those bytes fill it
  // exactly; the next line waits for the room that only the test's read
  // makes. Until then the run cannot get past the record that line leads.
  Tarnik(const std::vector<std::string>& args, const fs::path& home, rlim_t fileLimit = 0,
         const char* extraEnv = nullptr, unsigned alarmSeconds = 120, const std::string& heldList = "") {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    if (!heldList.empty()) HoldList(out[1], heldList.size());
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      if (fileLimit > 0) {
        rlimit limit{fileLimit, fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::alarm(alarmSeconds);  // a run that never ends is a failure, not a hung test (the timer outlives exec)
      ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
      ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
      if (extraEnv) ::putenv(const_cast<char*>(extraEnv));
      std::vector<char*> argv{const_cast<char*>(TARNIK_PATH)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TARNIK_PATH, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
  }

  // Until the run held by `heldList` has filled its list's pipe; false when
  // the run ended first. (Nothing of the pipe is read.)
  bool WaitUntilHeld() {
    for (;;) {
      int queued = 0;
      if (::ioctl(m_out, FIONREAD, &queued) == 0 && queued == m_capacity) return true;
      if (!Running()) return false;
      ::sched_yield();
    }
  }

  // Reads stdout until a line equal to `line` has been seen.
  bool WaitForLine(const std::string& line) {
    std::string buffer;
    char c;
    while (::read(m_out, &c, 1) == 1) {
      if (m_filler > 0) {
        --m_filler;
        continue;
      }
      m_result.out += c;
      if (c != '\n') {
        buffer += c;
        continue;
      }
      if (buffer == line) return true;
      buffer.clear();
    }
    return false;
  }

  // Reads stderr until it holds `text`; false when it closed first.
  bool WaitForError(const std::string& text) {
    char block[512];
    while (m_result.err.find(text) == std::string::npos) {
      const ssize_t n = ::read(m_err, block, sizeof block);
      if (n <= 0) return false;
      m_result.err.append(block, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Signal(int signal) { ::kill(m_pid, signal); }

  // Waits until the program catches the signal (its handler is installed),
  // as /proc tells; false when it ended first.
  bool WaitForHandler(int signal) { return WaitUntilCatching(m_pid, signal); }

  Result Wait() {
    // Both pipes at once: a child blocked on a full stderr never closes stdout.
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    std::string* sinks[2] = {&m_result.out, &m_result.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char block[4096];
        const ssize_t n = ::read(fds[i].fd, block, sizeof block);
        if (n > 0) {
          std::size_t skipped = 0;
          if (i == 0) {
            skipped = std::min(m_filler, static_cast<std::size_t>(n));
            m_filler -= skipped;
          }
          sinks[i]->append(block + skipped, static_cast<std::size_t>(n) - skipped);
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    ::close(m_out);
    ::close(m_err);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_result;
  }

 private:
  // One page of pipe, holding the filler and then `held` bytes of the run's.
  void HoldList(int fd, std::size_t held) {
    m_capacity = ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(::sysconf(_SC_PAGESIZE)));
    ASSERT_GT(m_capacity, 0) << std::strerror(errno);
    ASSERT_LT(held, static_cast<std::size_t>(m_capacity));
    m_filler = static_cast<std::size_t>(m_capacity) - held;
    const std::string filler = std::string(m_filler - 1, '#') + "\n";
    ASSERT_EQ(::write(fd, filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  }

  // The lines of /proc's status of the program; `running` false when it
  // has ended (or is gone).
  std::vector<std::string> StatusLines(bool& running) const {
    std::vector<std::string> lines;
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
    running = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) running = false;
      lines.push_back(line);
    }
    return lines;
  }
  bool Running() const {
    bool running = true;
    StatusLines(running);
    return running;
  }

  pid_t m_pid = -1;
  int m_out = -1, m_err = -1;
  int m_capacity = 0;
  std::size_t m_filler = 0;  // bytes in front of the run's output still to be left out
  Result m_result;
};

class CommandLine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    // The geoid the sample's chart datum names, in a shared folder of the
    // suite's own that every run of it reads.
    ::setenv("KVE_COMMON_HOME", (s_dir->path() / "common").c_str(), 1);
    const std::string command = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid " + KVE_SOURCE_DIR +
                                "/layout/samples/SampleExport.xml " + (s_dir->path() / "project").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    fs::remove_all(Export());
    fs::create_directories(Export());
  }

  static fs::path Project() { return s_dir->path() / "project"; }
  static fs::path Export() { return Project() / "Export"; }
  static std::string Database() { return (Project() / "Database" / "Sample.db").string(); }
  static std::string Ascii() { return (Project() / "Layouts" / "SampleExport.xml").string(); }
  static std::string Kml() { return (Project() / "Layouts" / "SampleTrack.xml").string(); }
  static fs::path AsciiOutput() { return Export() / "Sample_20261217.txt"; }
  static fs::path KmlOutput() { return Export() / "Sample_track.kml"; }
  Result Run(const std::vector<std::string>& args, rlim_t fileLimit = 0, unsigned alarmSeconds = 120) {
    return Tarnik(args, m_home.path(), fileLimit, nullptr, alarmSeconds).Wait();
  }

  // A copy of a layout with its output folder replaced.
  std::string WithFolder(const std::string& layout, const fs::path& folder) {
    const std::string text = std::regex_replace(ReadFile(layout), std::regex("Folder=\"[^\"]*\""),
                                                "Folder=\"" + folder.string() + "\"");
    const fs::path copy = m_home / fs::path(layout).filename();
    WriteFile(copy, text);
    return copy.string();
  }

  // A copy of a layout that overwrites its output, or with `overwrite`
  // false one that appends to it.
  std::string WithOverwrite(const std::string& layout, bool overwrite = true) {
    const std::string kept = std::regex_replace(ReadFile(layout), std::regex(" Overwrite=\"[^\"]*\""), "");
    const std::string text =
        overwrite ? std::regex_replace(kept, std::regex("<Output "), "<Output Overwrite=\"1\" ") : kept;
    const fs::path copy = m_home / ((overwrite ? "Overwrite" : "Append") + fs::path(layout).filename().string());
    WriteFile(copy, text);
    return copy.string();
  }

  // A time-triggered ASCII layout `name`.xml in the test's home writing
  // `file` into the Export folder; `output` adds attributes to its output.
  fs::path TimeLayout(const std::string& name, const std::string& rate, const std::string& file,
                      const std::string& items, const std::string& output = "") {
    const fs::path layout = m_home / (name + ".xml");
    WriteFile(layout, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n<Layout Name=\"" + name +
                          "\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
                          "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"" + rate + "\" " + output +
                          "Delimited=\"44\" Filename=\"" + file + "\" Folder=\"" + Export().string() +
                          "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n" + items +
                          "</Items>\n</Layout>\n</tbl_Generic>\n");
    return layout;
  }

  static TempDir* s_dir;
  TempDir m_home;
};

TempDir* CommandLine::s_dir = nullptr;

}  // namespace

TEST_F(CommandLine, HelpAndRefusedCommandLines) {
  EXPECT_EQ(Run({"--help"}).status, 0);
  EXPECT_EQ(Run({}).status, 2);
  WriteFile(m_home / "bad.db", std::string(300, 'x'));
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{(m_home / "missing.xml").string(), Database()}, "missing.xml"},
      {{Ascii(), (m_home / "bad.db").string()}, "bad.db"},
      {{Ascii()}, "a layout file and a survey database are both needed"},
      {{Ascii(), Database(), "--bogus"}, "--bogus"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // Nobody asked for the wizard.
    EXPECT_EQ(r.err.find("wizard"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_empty(Export()));
}

// The command line loads neither Qt (the wizard's and the progress
// window's) nor GDAL: loading their library trees cost more than a run's
// work. Help and a whole export, as the loader reports them.
TEST_F(CommandLine, LoadsNeitherQtNorGdal) {
  const std::string environment = "KVE_CONFIG_HOME='" + (m_home / "config").string() + "' KVE_DATA_HOME='" +
                                  (m_home / "data").string() + "' ";
  const std::string program = environment + "'" + TARNIK_PATH + "' ";
  for (const std::string& arguments : {std::string("--help"), "'" + Ascii() + "' '" + Database() + "'"}) {
    const std::vector<std::string> loaded = KveTest::LoadedLibraries(program + arguments);
    ASSERT_FALSE(KveTest::LibrariesNamed(loaded, {"libc.so"}).empty()) << "the loader reported nothing";
    EXPECT_EQ(KveTest::LibrariesNamed(loaded, {"libQt", "libgdal"}), std::vector<std::string>()) << arguments;
  }
  EXPECT_TRUE(fs::exists(AsciiOutput()));
}

TEST_F(CommandLine, ExportsAndAppendsOnASecondRun) {
  const std::string appending = WithOverwrite(Ascii(), false);
  const Result r = Run({appending, Database()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Finished\t(Duration"), std::string::npos);
  EXPECT_NE(r.out.find("\tSize:\t"), std::string::npos);
  const std::string first = ReadFile(AsciiOutput());
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3601);
  ASSERT_EQ(Run({appending, Database()}).status, 0);
  EXPECT_EQ(ReadFile(AsciiOutput()), first + first);  // without "overwrite" a run appends
}

TEST_F(CommandLine, BatchValuesFromTheDatabaseHeader) {
  const fs::path layout =
      TimeLayout("Static", "600.00", "static.txt",
                 "<Item Id=\"Project Identifier\" Format=\"\"/>\n<Item Id=\"Project Name\" Format=\"\"/>\n"
                 "<Item Id=\"Client\" Format=\"\"/>\n<Item Id=\"UTM Zone Number\" Format=\"\"/>\n"
                 "<Item Id=\"Vessel\" Format=\"\">\n<SubItem Id=\"Vessel Name\" Format=\"\"/>\n</Item>\n"
                 "<Item Id=\"Counter\" Format=\"\"/>\n<Item Id=\"Fix Status\" Format=\"\"/>\n");
  const Result r = Run({layout.string(), Database()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ReadFile(Export() / "static.txt");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "KVE-DEMO,Sample,KVE Demo Client,31,Survey Ship,1,Normal\r\n") << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);  // 10:00 to 11:00 every 10 minutes
}

// A whole KML run: one document (one XML declaration: the common header
// clears the pending flag), its name written where the header put it even
// with a two-digit pen width before it, and its end after the track.
TEST_F(CommandLine, AKmlDocumentWithAWidePen) {
  const fs::path layout = m_home / "WideTrack.xml";
  WriteFile(layout, std::regex_replace(ReadFile(Kml()), std::regex("<Export"), "<Export PenWidth=\"12\""));
  const Result r = Run({layout.string(), Database()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string kml = ReadFile(KmlOutput());
  EXPECT_EQ(kml.find("<?xml", 1), std::string::npos);
  EXPECT_NE(kml.find("<width>12</width>"), std::string::npos) << kml.substr(0, 400);
  EXPECT_NE(kml.find("<name>Sample_track</name>" + std::string(38, ' ')), std::string::npos) << kml.substr(0, 400);
  EXPECT_EQ(kml.substr(kml.size() - 6), "</kml>");
  const std::string check = "xmllint --noout " + KmlOutput().string();
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// Names longer than the file system takes are reported, not a crash: on
// the command line (refused) and as a static output's file name.
TEST_F(CommandLine, OverlongNamesAreReported) {
  const std::string longName = std::string(300, 'x');
  const Result refused = Run({(m_home / (longName + ".xml")).string(), Database()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(longName), std::string::npos) << refused.err;
  const fs::path layout = m_home / "Long.xml";
  WriteFile(layout,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n"
            "<Layout Name=\"Long\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
            "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"600.00\" Delimited=\"44\" "
            "Filename=\"" + longName + ".txt\" Filetime=\"Static\" Folder=\"" + Export().string() +
            "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n<Items>\n<Item Id=\"Counter\" Format=\"\"/>\n"
            "</Items>\n</Layout>\n</tbl_Generic>\n");
  const Result r = Run({layout.string(), Database()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(longName + ".txt"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(Export()));
}

// An output name that the file system takes is written in either mode: the
// name that overwriting writes aside fits wherever the output's does.
TEST_F(CommandLine, ALongOutputNameIsWrittenByOverwritingAsByAppending) {
  for (const std::size_t length : {240u, 241u, 250u, 255u}) {
    for (const bool overwrite : {false, true}) {
      fs::remove_all(Export());
      fs::create_directories(Export());
      const std::string name = std::string(length - 4, 'n') + ".txt";
      const fs::path layout = TimeLayout("Names", "600.00", name, "<Item Id=\"Counter\" Format=\"\"/>\n",
                                         overwrite ? "Overwrite=\"1\" " : "");
      const Result r = Run({layout.string(), Database()});
      EXPECT_EQ(r.status, 0) << length << " " << overwrite << ": " << r.err;
      const std::string text = ReadFile(Export() / name);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << length << " " << overwrite;
      for (const auto& e : fs::directory_iterator(Export())) EXPECT_EQ(e.path().filename(), name);
    }
  }
}

// A time step too small to count would never end, a negative one or one
// longer than the trigger arithmetic holds would export nothing: all are
// refused before anything is written, as a rate that is not a number is.
TEST_F(CommandLine, AnUnsetUpdateRateIsRefused) {
  const auto withRate = [&](const std::string& rate) {
    const fs::path layout = m_home / "Rate.xml";
    WriteFile(layout,
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n"
              "<Layout Name=\"Rate\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
              "<Output Enabled=\"1\" Trigger=\"Time\" Update=\"1\" UpdateRate=\"" + rate + "\" Delimited=\"44\" "
              "Filename=\"rate.txt\" Folder=\"" + Export().string() + "\" Type=\"ASCII\"/>\n<Export/>\n</Header>\n"
              "<Items>\n<Item Id=\"Counter\" Format=\"\"/>\n</Items>\n</Layout>\n</tbl_Generic>\n");
    return layout.string();
  };
  for (const std::string rate : {"1e-320", "1e-9", "0.005", "0", "-1", "NaN", "nan", "1e10", "1e19", "1e308", "inf"}) {
    const Result r = Run({withRate(rate), Database()});
    EXPECT_EQ(r.status, 2) << rate;
    EXPECT_NE(r.err.find("Rate.xml"), std::string::npos) << rate << ": " << r.err;
    EXPECT_NE(r.err.find("update rate"), std::string::npos) << rate << ": " << r.err;
    EXPECT_TRUE(fs::is_empty(Export())) << rate;
  }
  // 360,001 records: some 20 s of work under the sanitizers on a loaded
  // machine, where the other runs take one.
  const Result r = Run({withRate("0.01"), Database()}, 0, 600);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = ReadFile(Export() / "rate.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 360001);  // one hour every hundredth of a second
}

TEST_F(CommandLine, AnUnwritableFolderIsReportedWithStatusOne) {
  // A folder that exists but takes no files (tests run as root: modes would not stop them).
  const Result r = Run({WithFolder(Ascii(), "/proc"), Database()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/proc/Sample_20261217.txt"), std::string::npos) << r.err;
}

TEST_F(CommandLine, AMissingExportFolderIsRefusedWithoutWritingElsewhere) {
  // No project is configured here: the reader's fallback would be "/Export".
  const bool rootExportBefore = fs::exists("/Export");
  const fs::path missing = m_home / "no-such-folder";
  const Result r = Run({WithFolder(Ascii(), missing), Database()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("SampleExport.xml"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("export folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(fs::exists("/Export"), rootExportBefore);
  EXPECT_TRUE(fs::is_empty(Export()));
}

TEST_F(CommandLine, AnExportFolderThatIsAFileIsSaidToBeOne) {
  const fs::path file = m_home / "a-file";
  WriteFile(file, "not a folder\n");
  const Result r = Run({WithFolder(Ascii(), file), Database()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"" + file.string() + "\" of layout Sample Position Export is a file, not a folder"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(file), "not a folder\n");
  EXPECT_TRUE(fs::is_empty(Export()));
}

TEST_F(CommandLine, ADamagedResultsFileIsNamedWithStatusOne) {
  const fs::path results = Project() / "Database" / "Sample.res";
  const std::string good = ReadFile(results);  // the sample's, for the tests after this one
  WriteFile(results, std::string(500, '\x7f'));
  const Result r = Run({Ascii(), Database()});
  WriteFile(results, good);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Sample.res"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(AsciiOutput()));  // the recorded data are still exported
}

namespace {

// The payload offset in the file of the first block with id `id` (-1: none).
std::int64_t BlockPayload(const std::string& bytes, std::int32_t id) {
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  std::size_t at = 4;
  for (std::int32_t i = 0; i < count && at + 8 <= bytes.size(); ++i) {
    std::int32_t blockId = 0;
    std::uint32_t size = 0;
    std::memcpy(&blockId, bytes.data() + at, 4);
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (blockId == id) return static_cast<std::int64_t>(at + 8);
    at += 8 + size;
  }
  return -1;
}

}  // namespace

// Record chains cut by damaged links shorten the export: the run names the
// file, the block and the place, once per chain however often it is read.
TEST_F(CommandLine, RecordChainsCutByDamageAreToldOnceEach) {
  std::string bytes = ReadFile(Database());
  const std::int64_t payload = BlockPayload(bytes, 7);
  ASSERT_GT(payload, 0);
  std::uint32_t blockSize = 0;
  std::memcpy(&blockSize, bytes.data() + payload - 4, 4);
  const auto link = [&](std::int64_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + payload + offset, 4);
    return value;
  };
  // The chains start before the second record of the first one; a start is
  // an offset from which twenty links lead forward inside the block.
  std::vector<std::int64_t> starts;
  for (std::int64_t o = 0; o < link(0); o += 4) {
    std::int64_t at = o;
    int steps = 0;
    for (; steps < 20; ++steps) {
      const std::int32_t next = link(at);
      if (next <= at || next >= static_cast<std::int64_t>(blockSize)) break;
      at = next;
    }
    if (steps == 20) starts.push_back(o);
  }
  ASSERT_GE(starts.size(), 3u);
  const std::int32_t outside = 0x7ffffff0;
  std::size_t told = 0;
  for (std::int64_t o : starts) {
    std::string damagedBytes = bytes;
    std::memcpy(damagedBytes.data() + payload + o, &outside, 4);  // its first record links out of the block
    const fs::path damaged = m_home / "Damaged.db";
    WriteFile(damaged, damagedBytes);
    const Result r = Run({Ascii(), damaged.string()});
    const std::string text = "Damaged.db: block 7: the record at offset " + std::to_string(o) + " links to offset " +
                             std::to_string(outside);
    const std::size_t first = r.err.find(text);
    if (first == std::string::npos) continue;  // a chain the layout does not read
    ++told;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.find(text, first + 1), std::string::npos) << r.err;
  }
  EXPECT_GE(told, 2u);  // the chains the layout reads
}

// A results file cut inside its last record keeps every result before the
// cut; the run says so and ends with status one.
TEST_F(CommandLine, AResultsFileCutShortKeepsTheResultsBeforeTheCut) {
  const std::string layout = (Project() / "Layouts" / "Sample.p1.xml").string();
  const auto exported = [&] {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Export())) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    const std::string text = files.empty() ? std::string() : ReadFile(files.front());
    fs::remove_all(Export());
    fs::create_directories(Export());
    return text;
  };
  const Result whole = Run({"P111", layout, Database()});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string wholeText = exported();
  const fs::path results = Project() / "Database" / "Sample.res";
  const std::string bytes = ReadFile(results);
  WriteFile(results, bytes.substr(0, bytes.size() - 4));
  const Result cut = Run({"P111", layout, Database()});
  WriteFile(results, bytes);
  EXPECT_EQ(cut.status, 1) << cut.err;
  EXPECT_NE(cut.err.find("Sample.res: the results file is cut short"), std::string::npos) << cut.err;
  // The P1/11 position records hold the node results: the cut loses at most
  // the one record it lies in, met by the last two triggers.
  const auto positions = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("P1,", 0) == 0) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> before = positions(wholeText), after = positions(exported());
  ASSERT_GT(before.size(), 100u);
  ASSERT_EQ(after.size(), before.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
  EXPECT_LE(differing, 2u);
}

TEST_F(CommandLine, AFullDiskKeepsTheOldFiles) {
  WriteFile(AsciiOutput(), "OLD\r\n");
  WriteFile(KmlOutput(), "OLD KML");
  for (const std::string& layout : {Ascii(), Kml()}) {
    const Result r = Run({layout, Database()}, 64 * 1024);
    EXPECT_EQ(r.status, 1) << layout;
    EXPECT_NE(r.err.find("Export/Sample_"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(AsciiOutput()), "OLD\r\n");  // appended bytes cut back
  EXPECT_EQ(ReadFile(KmlOutput()), "OLD KML");    // written aside, never renamed
  for (const auto& e : fs::directory_iterator(Export()))
    EXPECT_EQ(e.path().filename().string().find(".tarnik-"), std::string::npos) << e.path();
}

// The first write error ends the run with one message naming the file and
// the system's reason; no record after it is evaluated or reported.
TEST_F(CommandLine, AWriteErrorStopsTheRunWithOneMessage) {
  for (const bool overwrite : {false, true}) {
    fs::remove_all(Export());
    fs::create_directories(Export());
    const std::string layout = WithOverwrite(Ascii(), overwrite);
    const Result r = Run({layout, Database()}, 64 * 1024);
    EXPECT_EQ(r.status, 1) << overwrite;
    const auto count = [](const std::string& text, const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(r.err, "tarnik: "), 1u) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(AsciiOutput().string() + ": cannot be written: " + std::strerror(EFBIG)), std::string::npos)
        << r.err.substr(0, 2000);
    EXPECT_EQ(count(r.out, "ERROR:"), 1u) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("Finished"), std::string::npos);
    // The run created the file: a failed run leaves none, not even an empty one.
    EXPECT_TRUE(fs::is_empty(Export())) << overwrite;
  }
}

// The stop comes while the run is held after its "Start" line: a run of
// this small sample is over in a few milliseconds, sooner than a loaded
// machine may give the test its turn to send it.
TEST_F(CommandLine, StopRequestEndsWithStatusThreeAndAValidKml) {
  const Result whole = Run({Kml(), Database()});
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  const std::size_t start = whole.out.find("\nStart\n");
  ASSERT_NE(start, std::string::npos) << whole.out;
  const std::string wholeKml = ReadFile(KmlOutput());
  fs::remove(KmlOutput());
  Tarnik t({Kml(), Database()}, m_home.path(), 0, nullptr, 120, whole.out.substr(0, start + 7));
  ASSERT_TRUE(t.WaitUntilHeld()) << "the run ended before it was held: " << t.Wait().out;
  t.Signal(SIGINT);
  const Result r = t.Wait();
  ASSERT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_EQ(r.out.substr(0, start + 7), whole.out.substr(0, start + 7));
  EXPECT_NE(r.out.find("Export cancelled after"), std::string::npos);
  const std::string check = "xmllint --noout " + KmlOutput().string();
  EXPECT_EQ(std::system(check.c_str()), 0);
  const std::string kml = ReadFile(KmlOutput());
  EXPECT_NE(kml.find("<name>Sample_track</name>"), std::string::npos);
  EXPECT_LT(kml.size(), wholeKml.size());  // the stop cut the track short
}

// A run killed after its start leaves the old bytes, or, if the kill came
// after the new file was renamed into place (a fast run of a small export),
// the whole new file: never a part of either.
TEST_F(CommandLine, AKilledRunLeavesOldBytesIntact) {
  ASSERT_EQ(Run({Ascii(), Database()}).status, 0);
  ASSERT_EQ(Run({Kml(), Database()}).status, 0);
  const std::string wholeAscii = ReadFile(AsciiOutput());
  const std::string wholeKml = ReadFile(KmlOutput());
  WriteFile(AsciiOutput(), "OLD\r\n");
  WriteFile(KmlOutput(), "OLD KML");
  for (const std::string& layout : {Ascii(), Kml()}) {
    Tarnik t({layout, Database()}, m_home.path());
    ASSERT_TRUE(t.WaitForLine("Start"));
    t.Signal(SIGKILL);
    EXPECT_EQ(t.Wait().status, 128 + SIGKILL);
  }
  const std::string ascii = ReadFile(AsciiOutput());
  const std::string kml = ReadFile(KmlOutput());
  EXPECT_TRUE(ascii == "OLD\r\n" || ascii == wholeAscii) << ascii.size() << " bytes: " << ascii.substr(0, 200);
  EXPECT_TRUE(kml == "OLD KML" || kml == wholeKml) << kml.size() << " bytes: " << kml.substr(0, 200);
}

// What an overwriting run writes aside dies with it, even with kill -9.
TEST_F(CommandLine, AKilledOverwritingRunLeavesNoTemporaryFile) {
  WriteFile(AsciiOutput(), "OLD\r\n");
  Tarnik t({WithOverwrite(Ascii()), Database()}, m_home.path());
  ASSERT_TRUE(t.WaitForLine("\tOutput:\t" + AsciiOutput().filename().string()));  // the output is open
  t.Signal(SIGKILL);
  EXPECT_EQ(t.Wait().status, 128 + SIGKILL);
  EXPECT_EQ(ReadFile(AsciiOutput()), "OLD\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Export())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{AsciiOutput().filename().string()});
}

TEST_F(CommandLine, ACrashEndsWithoutSuccess) {
  const Result r = Tarnik({}, m_home.path(), 0, const_cast<char*>("KVE_TARNIK_CRASH_TEST=1")).Wait();
  EXPECT_NE(r.status, 0);
}

// A KML file of its own (a name pattern with the layout's name, as every
// run of layouts with different files has) keeps its first track point.
TEST_F(CommandLine, AKmlTrackOfItsOwnFileKeepsItsFirstPoint) {
  const fs::path layout = m_home / "OwnTrack.xml";
  WriteFile(layout, std::regex_replace(ReadFile(Kml()), std::regex("Filename=\"[^\"]*\""), "Filename=\"#X.kml\""));
  const Result r = Run({layout.string(), Database()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string kml = ReadFile(Export() / "OwnTrack.kml");
  const std::regex point("-?[0-9.]+,-?[0-9.]+,-?[0-9.]+\r\n");
  const auto points = std::distance(std::sregex_iterator(kml.begin(), kml.end(), point), std::sregex_iterator());
  EXPECT_EQ(points, 3601) << kml.substr(0, 600);
  EXPECT_EQ(kml.rfind("<?xml", 0), 0u);
  EXPECT_NE(kml.find("<name>OwnTrack</name>"), std::string::npos);
  const std::string check = "xmllint --noout " + (Export() / "OwnTrack.kml").string();
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// An error the run lists (here a trigger node the database does not hold)
// ends the run with the status of a reported error.
TEST_F(CommandLine, AListedErrorEndsWithStatusOne) {
  const fs::path layout = m_home / "UnknownNode.xml";
  WriteFile(layout,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_Generic>\n"
            "<Layout Name=\"UnknownNode\" Version=\"2026.12.17.1\" Information=\"\">\n<Header Mode=\"Export\">\n"
            "<Output Enabled=\"1\" Trigger=\"Node\" NodeId1=\"99999\" AdjId1=\"1\" Update=\"1\" UpdateRate=\"1.00\" "
            "Delimited=\"44\" Filename=\"node.txt\" Folder=\"" + Export().string() + "\" Type=\"ASCII\"/>\n<Export/>\n"
            "</Header>\n<Items>\n<Item Id=\"Counter\" Format=\"\"/>\n</Items>\n</Layout>\n</tbl_Generic>\n");
  const Result r = Run({layout.string(), Database()});
  EXPECT_NE(r.out.find("Trigger node not defined in database"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1) << r.out << r.err;
}

// The P1/11 header names the recording program's version (the sample's
// header record 233) in its format records and this program's file version
// in its comment records.
TEST_F(CommandLine, OgpVersionTextsOfTheRecordingAndOfTheProgram) {
  const std::string layout = WithFolder((Project() / "Layouts" / "Sample.p1.xml").string(), Export());
  const Result r = Run({"P111", layout, Database()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string text = ReadFile(Export() / "Sample.p111");
  const auto line = [&](const std::string& start) {
    const std::size_t at = text.find("\n" + start);
    return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\r', at + 1) - at - 1);
  };
  EXPECT_NE(line("H1,0,0,0,").find(",Output by Tarnik v9.0.0.18"), std::string::npos) << line("H1,0,0,0,");
  EXPECT_NE(line("H1,0,1,0,").find(",Computed in Real Time by Tarnik v9.0.0.18"), std::string::npos);
  const std::string version = line("CC,1,0,0,TARNIK VERSION");
  EXPECT_TRUE(std::regex_search(version, std::regex("TARNIK RELEASE VERSION: [0-9]+(\\.[0-9]+)+$"))) << version;
}

// A P1/11 position record's error fields are the horizontal error ellipse
// (semi-major axis, semi-minor axis, orientation) and the vertical error, at
// 95 % for three dimensions, as numpy and scipy give them from the sample's
// node covariance, whose vertical error is the largest.
TEST_F(CommandLine, OgpPositionsCarryTheHorizontalEllipseAndTheVerticalError) {
  const std::string layout = WithFolder((Project() / "Layouts" / "Sample.p1.xml").string(), Export());
  const Result r = Run({"P111", layout, Database()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string oracle =
      "/usr/bin/python3 -c 'import json,sys,numpy,math; from scipy.stats import chi2\n"
      "c=json.load(open(sys.argv[1]))[\"node_covariance\"]; k=chi2.ppf(0.95,3)**0.5\n"
      "w,v=numpy.linalg.eigh(numpy.array([[c[0],c[1]],[c[1],c[2]]]))\n"
      "a=math.degrees(math.atan2(v[0][1],v[1][1]))%180\n"
      "print(\"%.6f %.6f %.6f %.6f\"%(k*w[1]**0.5,k*w[0]**0.5,a,k*c[5]**0.5))' '" +
      (Project() / "manifest.json").string() + "'";
  FILE* pipe = ::popen(oracle.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  double major = 0, minor = 0, orientation = 0, vertical = 0;
  ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf %lf", &major, &minor, &orientation, &vertical), 4);
  ASSERT_EQ(::pclose(pipe), 0);
  ASSERT_GT(vertical, major);  // the case where the 3-D reading goes wrong
  std::istringstream in(ReadFile(Export() / "Sample.p111"));
  int records = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("P1,", 0) != 0) continue;
    ++records;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    ASSERT_GE(f.size(), 25u) << line;
    EXPECT_NEAR(std::stod(f[21]), major, 0.0051) << line;
    EXPECT_NEAR(std::stod(f[22]), minor, 0.0051) << line;
    EXPECT_NEAR(std::fmod(std::stod(f[23]), 180.0), orientation, 0.0051) << line;
    EXPECT_NEAR(std::stod(f[24]), vertical, 0.0051) << line;
  }
  EXPECT_GT(records, 0);
}

namespace {

// The offsets (in the recorded-data block) of the records of a database's
// chain of header record `recordId` (149 the heartbeats, 215 the fixes).
std::vector<std::int32_t> ChainOffsets(const fs::path& database, std::int32_t recordId) {
  CKVEDatabase db;
  CHdrList header;
  EXPECT_TRUE(db.ReadHeaderList(database.string(), &header, 0));
  const sHdrEntry* entry = header.FindEntry(recordId, 1);
  std::vector<std::int32_t> offsets;
  if (!entry) return offsets;
  CKVEFile f;
  f.Open(database, CKVEFile::modeRead);
  f.SeekBlock(7);
  const std::uint64_t payload = f.GetPosition() + 8;
  // The first record may lie at offset 0; a link of 0 or -1 ends the chain.
  for (std::int32_t at = entry->nLink; at >= 0 && offsets.size() < 100000;) {
    offsets.push_back(at);
    f.Seek(payload + static_cast<std::uint64_t>(at));
    std::int32_t next = -1;
    if (!f.ReadValue(next) || next <= 0) break;
    at = next;
  }
  return offsets;
}

void PatchLinkAt(const fs::path& database, std::int32_t offset, std::int32_t link) {
  CKVEFile f;
  f.Open(database, CKVEFile::modeReadWrite);
  f.SeekBlock(7);
  f.Seek(f.GetPosition() + 8 + static_cast<std::uint64_t>(offset));
  f.WriteValue(link);
}

}  // namespace

// A damaged link in the heartbeat chain: the run names the file and the
// place, exports the whole recording by the fix chain's range and ends with
// status one.
TEST_F(CommandLine, ADamagedHeartbeatLinkIsReportedAndTheFixRangeExported) {
  const fs::path layout =
      TimeLayout("Seconds", "1.00", "seconds.txt", "<Item Id=\"Counter\" Format=\"\"/>\n", "Overwrite=\"1\" ");
  const fs::path database = Database();
  const std::string bytes = ReadFile(database);
  const std::vector<std::int32_t> beats = ChainOffsets(database, 149);
  ASSERT_EQ(beats.size(), 3601u);
  struct Case {
    const char* what;
    std::size_t record;
    std::int32_t link;
  };
  for (const Case& c : {Case{"first link -7", 0, -7}, Case{"record 1800 linked backwards", 1800, beats[0]}}) {
    SCOPED_TRACE(c.what);
    PatchLinkAt(database, beats[c.record], c.link);
    const Result r = Run({layout.string(), database.string()});
    WriteFile(database, bytes);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string place = "Sample.db: the heartbeat chain is damaged (block 7, the record at offset " +
                              std::to_string(beats[c.record]) + " has a bad link)";
    EXPECT_NE((r.out + r.err).find(place), std::string::npos) << r.out << r.err;
    const std::string text = ReadFile(Export() / "seconds.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3601) << c.what;
  }
}

// A fix-triggered run reads the recorded range beside its trigger count:
// each chain's damage is told once, where a run has always told it (the
// heartbeat's before the analysis, the cut trigger chain's in it), and the
// fixes up to the cut are exported.
TEST_F(CommandLine, AFixTriggeredRunTellsItsChainsDamageWhereItDid) {
  const fs::path layout =
      TimeLayout("Fixes", "1.00", "fixes.txt", "<Item Id=\"Counter\" Format=\"\"/>\n", "Overwrite=\"1\" ");
  WriteFile(layout, std::regex_replace(ReadFile(layout), std::regex("Trigger=\"Time\""), "Trigger=\"Fix\""));
  const fs::path database = Database();
  const std::string bytes = ReadFile(database);
  const std::vector<std::int32_t> beats = ChainOffsets(database, 149), fixes = ChainOffsets(database, 215);
  ASSERT_EQ(beats.size(), 3601u);
  ASSERT_GT(fixes.size(), 200u);
  const std::int32_t outside = 0x7ffffff0;
  PatchLinkAt(database, beats[1800], beats[0]);
  PatchLinkAt(database, fixes[100], outside);
  const Result r = Run({layout.string(), database.string()});
  WriteFile(database, bytes);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string beat = "Sample.db: the heartbeat chain is damaged (block 7, the record at offset " +
                           std::to_string(beats[1800]) + " has a bad link)";
  const std::string cut = "Sample.db: block 7: the record at offset " + std::to_string(fixes[100]) +
                          " links to offset " + std::to_string(outside);
  const std::size_t analysis = r.out.find("\tAnalyzing"), start = r.out.find("\nStart");
  const std::size_t beatAt = r.out.find(beat), cutAt = r.out.find(cut);
  ASSERT_NE(analysis, std::string::npos) << r.out;
  ASSERT_NE(beatAt, std::string::npos) << r.out;
  ASSERT_NE(cutAt, std::string::npos) << r.out;
  EXPECT_LT(beatAt, analysis) << r.out;
  EXPECT_GT(cutAt, analysis) << r.out;
  EXPECT_LT(cutAt, start) << r.out;
  EXPECT_EQ(r.out.find(cut, cutAt + 1), std::string::npos) << r.out;
  const std::string text = ReadFile(Export() / "fixes.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
}

// A stop signal at any moment stops the run, also one that comes before the
// run has started (here as soon as the handler is in place): the run ends
// cancelled and the previous output stays as it was.
TEST_F(CommandLine, AStopSignalBeforeTheRunStartsIsNotLost) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    WriteFile(AsciiOutput(), "OLD\r\n");
    Tarnik t({WithOverwrite(Ascii()), Database()}, m_home.path());
    ASSERT_TRUE(t.WaitForHandler(signal));
    t.Signal(signal);
    const Result r = t.Wait();
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_EQ(ReadFile(AsciiOutput()), "OLD\r\n");
  }
}

// An appending run whose output name is a FIFO refuses it instead of
// waiting for a reader for ever.
TEST_F(CommandLine, AFifoAsOutputIsRefused) {
  fs::remove(AsciiOutput());
  ASSERT_EQ(::mkfifo(AsciiOutput().c_str(), 0644), 0);
  const Result r = Run({WithOverwrite(Ascii(), false), Database()});
  fs::remove(AsciiOutput());
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find(AsciiOutput().filename().string() + ": is not a regular file"), std::string::npos)
      << r.out << r.err;
}

namespace {

// The P1/11 records' fields.
std::vector<std::vector<std::string>> PositionRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("P1,", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    records.push_back(fields);
  }
  return records;
}

}  // namespace

// A sample project with its geoid registered, and the geoid grid as a user
// may damage it: missing, cut short, or without values in the cells around
// the survey (52 N, 3 E).
class CommandLineGeoid : public ::testing::Test {
 protected:
  struct Case {
    const char* what;
    std::optional<std::string> grid;  // none: the file is missing
    bool Intact() const { return std::string(what) == "intact"; }
  };

  void SetUp() override {
    const std::string sample = "KVE_COMMON_HOME='" + common.string() + "' KVE_CONFIG_HOME='" +
                               (dir / "config").string() + "' KVE_DATA_HOME='" + (dir / "data").string() + "' " +
                               TARNIK_SAMPLE_PATH + " --register-geoid " + KVE_SOURCE_DIR +
                               "/layout/samples/SampleExport.xml '" + project.string() + "' >/dev/null";
    ASSERT_EQ(std::system(sample.c_str()), 0);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(grid)));
    bytes = ReadFile(grid);
    ASSERT_GT(bytes.size(), 40u);
    std::string holes = bytes;
    const auto big = [&](std::size_t at, int size) {
      std::uint64_t v = 0;
      for (int k = 0; k < size; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
      return v;
    };
    const auto real = [&](std::size_t at) {
      const std::uint64_t v = big(at, 8);
      double d;
      std::memcpy(&d, &v, 8);
      return d;
    };
    const double lat0 = real(0), lon0 = real(8), dlat = real(16), dlon = real(24);
    const auto rows = static_cast<int>(big(32, 4)), cols = static_cast<int>(big(36, 4));
    const char nan[4] = {'\x7f', '\xc0', 0, 0};
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j)
        if (std::abs(lat0 + i * dlat - 52.0) < 1.0 && std::abs(lon0 + j * dlon - 3.0) < 1.0)
          std::memcpy(&holes[40 + 4 * (static_cast<std::size_t>(i) * cols + j)], nan, 4);
    cases = {{"intact", bytes}, {"missing", std::nullopt}, {"cut short", bytes.substr(0, 1000000)},
             {"no values at the survey", holes}};
  }

  // Tarnik with the grid of `c` in place (the intact one put back after).
  Result Run(const Case& c, const std::vector<std::string>& args) {
    // The grid is a link into the system's PROJ data: never write through it.
    fs::remove(grid);
    if (c.grid) WriteFile(grid, *c.grid);
    const Result r = Tarnik(args, dir.path(), 0, env.c_str()).Wait();
    fs::remove(grid);
    WriteFile(grid, bytes);
    return r;
  }

  // How often the run's standard error says a chart height is missing.
  static std::size_t ChartHeightMessages(const Result& r) {
    std::size_t n = 0;
    for (std::size_t at = r.err.find("chart height"); at != std::string::npos; at = r.err.find("chart height", at + 1))
      ++n;
    return n;
  }

  fs::path Database() const { return project / "Database" / "Sample.db"; }

  TempDir dir;
  const fs::path common = dir / "common", project = dir / "project";
  const std::string env = "KVE_COMMON_HOME=" + common.string();
  const fs::path grid = common / "Documents/KVE/Shared/Geo/Geoid/egm96_15.gtx";
  std::string bytes;
  std::vector<Case> cases;
};

// A chart height needs its geoid: with the grid missing, cut short or
// without values at the survey, the P1/11 chart heights (the survey CRSs'
// heights) are no data, never the ellipsoidal height or "nan", and the run
// says so once and ends with status one. The WGS 84 height stays.
// (The sample's survey datum is WGS 84 and the geoid EGM96, so with an
// intact grid the chart height is the one PROJ's cct gives, checked by the
// demo's checker.)
TEST_F(CommandLineGeoid, AChartHeightWithoutItsGeoidIsNoData) {
  const fs::path exported = project / "Export" / "Sample.p111";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(exported);
    const Result r = Run(c, {"P111", (project / "Layouts" / "Sample.p1.xml").string(), Database().string()});
    const bool intact = c.Intact();
    EXPECT_EQ(r.status, intact ? 0 : 1) << r.out << r.err;
    EXPECT_EQ(ChartHeightMessages(r), intact ? 0u : 1u) << r.err;
    const auto records = PositionRecords(ReadFile(exported));
    ASSERT_FALSE(records.empty());
    for (const auto& f : records) {
      ASSERT_GE(f.size(), 21u);
      for (std::size_t at : {14u, 17u}) EXPECT_EQ(f[at].empty(), !intact) << f[at];
      EXPECT_FALSE(f[20].empty());  // the WGS 84 height
    }
  }
}

namespace {

// A reference station the survey defined in grid coordinates, 10 m above
// the survey datum: a fixed node (id 20001) in the database's header.
void AddReferenceStation(const fs::path& database) {
  AllDatabaseLists lists;
  CKVEDatabase db;
  ASSERT_TRUE(db.Load(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                      &lists.observations, &lists.nodes, lists.Definitions(), 0));
  std::uint8_t record[688] = {};
  const std::int32_t number = 1;
  const double northing = 5762000.0, easting = 500000.0, height = 10.0;
  std::memcpy(record, &number, 4);
  std::memcpy(record + 4, "Reference", 9);
  record[24] = 1;  // grid coordinates
  std::memcpy(record + 640, &northing, 8);
  std::memcpy(record + 648, &easting, 8);
  std::memcpy(record + 656, &height, 8);
  lists.header.AddRecord(204, sizeof record, record, -1);
  ASSERT_TRUE(db.Save(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                      &lists.observations, &lists.nodes, lists.Definitions()));
}

// The fields of the first line of `text` that starts with `start`.
std::vector<std::string> FieldsOfLine(const std::string& text, const std::string& start) {
  std::istringstream in(text);
  std::vector<std::string> fields;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream split(line);
      for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
      if (line.back() == ',') fields.emplace_back();
      break;
    }
  return fields;
}

}  // namespace

// A fixed node's chart height needs the geoid as much as a moving node's:
// the P2/11 header's reference station and a Fixed Node item's chart height
// are no data when the grid is missing, cut short or without values there
// (they were its survey height, exit 0), and the run says so once. With the
// intact grid the height is PROJ's: the survey height less EGM96 at the
// station.
TEST_F(CommandLineGeoid, AFixedNodesChartHeightWithoutItsGeoidIsNoData) {
  ASSERT_NO_FATAL_FAILURE(AddReferenceStation(Database()));
  FILE* pipe = ::popen("printf '500000 5762000 10 0\\n' | cct -d 10 +proj=pipeline +step +inv +proj=utm +zone=31 "
                       "+ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +multiplier=-1", "r");
  ASSERT_NE(pipe, nullptr);
  double longitude = 0, latitude = 0, chart = 0;
  ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf", &longitude, &latitude, &chart), 3);
  ASSERT_EQ(::pclose(pipe), 0);
  const fs::path station = project / "Station.xml", listed = project / "Export" / "Station.txt";
  WriteFile(station, R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
  <Layout Name="Station" Version="1">
    <Header Mode="Export">
      <Output Enabled="1" Trigger="Time" Update="600" UpdateRate="600.00" Delimited="44" Overwrite="1" Filename="Station.txt" Folder=")" +
                         (project / "Export").string() + R"(" Type="ASCII"/>
      <Export/>
    </Header>
    <Items>
      <Item Id="Time" Order="1" uid="1" StrategyId="-1" Format="UD" FormatSpecifier="%H:%M:%S"/>
      <Item Id="Fixed Node" uid="2" NodeId1="20001" StrategyId="-1" Format="">
        <SubItem Id="Fixed Node Height" Order="2" uid="3" Datum="Chart" NoData="-" StrategyId="-1" Format="2"/>
      </Item>
    </Items>
  </Layout>
</tbl_Generic>
)");
  const fs::path ogp = project / "Export" / "Sample.p211";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.2f", chart);
    const std::string expected = c.Intact() ? rounded : "";
    fs::remove(ogp);
    const Result p2 = Run(c, {"P211", (project / "Layouts" / "Sample.p2t.xml").string(), Database().string()});
    EXPECT_EQ(p2.status, c.Intact() ? 0 : 1) << p2.out << p2.err;
    EXPECT_EQ(ChartHeightMessages(p2), c.Intact() ? 0u : 1u) << p2.err;
    const std::vector<std::string> header = FieldsOfLine(ReadFile(ogp), "H2,5,2,0,");
    ASSERT_EQ(header.size(), 11u);
    EXPECT_EQ(header[6], "20001");
    EXPECT_NEAR(std::stod(header[8]), latitude, 1e-9);
    EXPECT_NEAR(std::stod(header[9]), longitude, 1e-9);
    EXPECT_EQ(header[10], expected);

    const Result r = Run(c, {station.string(), Database().string()});
    EXPECT_EQ(r.status, c.Intact() ? 0 : 1) << r.out << r.err;
    EXPECT_EQ(ChartHeightMessages(r), c.Intact() ? 0u : 1u) << r.err;
    const std::string lines = ReadFile(listed);
    ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 7) << lines;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_EQ(line.substr(line.find(',') + 1), c.Intact() ? expected : "-") << line;
    }
  }
}

namespace {

// Fixed nodes 20001, 20002 … in latitude and longitude on the survey datum
// (the sample's: WGS 84) at ellipsoidal height `height`.
void AddGeographicStations(const fs::path& database, const std::vector<std::array<double, 2>>& at, double height) {
  AllDatabaseLists lists;
  CKVEDatabase db;
  ASSERT_TRUE(db.Load(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                      &lists.observations, &lists.nodes, lists.Definitions(), 0));
  for (std::size_t k = 0; k < at.size(); ++k) {
    std::uint8_t record[688] = {};
    const std::int32_t number = static_cast<std::int32_t>(k + 1);
    std::memcpy(record, &number, 4);
    std::memcpy(record + 4, "Station", 7);
    record[24] = 0;  // latitude and longitude
    DmsValue latitude, longitude;
    DegreesToDms(at[k][0], true, latitude, 59.999996f);
    DegreesToDms(at[k][1], false, longitude, 59.999996f);
    std::memcpy(record + 608, &latitude, sizeof latitude);
    std::memcpy(record + 624, &longitude, sizeof longitude);
    std::memcpy(record + 656, &height, 8);
    lists.header.AddRecord(204, sizeof record, record, -1);
  }
  ASSERT_TRUE(db.Save(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                      &lists.observations, &lists.nodes, lists.Definitions()));
}

}  // namespace

// EGM96 goes round the earth (its last column at 179.75 E, one spacing
// short of its first at 180 W plus a turn): the chart heights of fixed
// nodes between 179.70 E and 179.70 W, at three latitudes, are PROJ's
// within 1 mm. Past the last column the node took that column's height
// (0.26 m off at 34.5 S 179.774 E), and from 179.775 E on it had none and
// the run ended with status one.
TEST_F(CommandLineGeoid, AGeoidRoundTheEarthGivesChartHeightsAcrossTheAntimeridian) {
  const double longitudes[] = {179.70, 179.75, 179.774, 179.80, 179.875, 179.99, -180.0, -179.9, -179.8, -179.70};
  const double latitudes[] = {-34.5, -16.4997, 52.25};
  const double height = 2000.0;
  std::vector<std::array<double, 2>> at;
  std::string input;
  for (const double lat : latitudes)
    for (const double lon : longitudes) {
      at.push_back({lat, lon});
      char line[80];
      std::snprintf(line, sizeof line, "%.6f %.6f %.1f 0\\n", lon, lat, height);
      input += line;
    }
  ASSERT_NO_FATAL_FAILURE(AddGeographicStations(Database(), at, height));
  FILE* pipe = ::popen(("printf '" + input + "' | cct -d 6 +proj=vgridshift +grids=egm96_15.gtx +multiplier=-1").c_str(),
                       "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<double> chart;
  for (double lon = 0, lat = 0, h = 0, t = 0; std::fscanf(pipe, "%lf %lf %lf %lf", &lon, &lat, &h, &t) == 4;)
    chart.push_back(h);
  ::pclose(pipe);
  ASSERT_EQ(chart.size(), at.size());
  const fs::path layout = project / "Stations.xml", listed = project / "Export" / "Stations.txt";
  std::string items;
  for (std::size_t k = 0; k < at.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    items += "<Item Id=\"Fixed Node\" uid=\"" + std::to_string(100 + k) + "\" NodeId1=\"" +
             std::to_string(20001 + k) + "\" StrategyId=\"-1\" Format=\"\"><SubItem Id=\"Fixed Node Height\" Order=\"" + n +
             "\" uid=\"" + std::to_string(200 + k) + "\" Datum=\"Chart\" NoData=\"-\" StrategyId=\"-1\" Format=\"3\"/></Item>\n";
  }
  WriteFile(layout, R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
  <Layout Name="Stations" Version="1">
    <Header Mode="Export">
      <Output Enabled="1" Trigger="Time" Update="3600" UpdateRate="3600.00" Delimited="44" Overwrite="1" Filename="Stations.txt" Folder=")" +
                        (project / "Export").string() + R"(" Type="ASCII"/>
      <Export/>
    </Header>
    <Items>
)" + items + R"(    </Items>
  </Layout>
</tbl_Generic>
)");
  const Result r = Run(cases.front(), {layout.string(), Database().string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string text = ReadFile(listed);
  std::istringstream in(text);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << r.err;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> fields;
  std::istringstream split(line);
  for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
  ASSERT_EQ(fields.size(), at.size()) << line;
  for (std::size_t k = 0; k < at.size(); ++k) {
    char* end = nullptr;
    const double printed = std::strtod(fields[k].c_str(), &end);
    EXPECT_TRUE(end != fields[k].c_str() && !*end && std::fabs(printed - chart[k]) <= 1e-3 + 5e-4)
        << at[k][0] << " " << at[k][1] << ": printed " << fields[k] << ", PROJ " << chart[k];
  }
}

// Position Height in each height reference, as a node's height is: the
// recorded height, the WGS 84 height, the height above chart datum (the
// sample's: EGM96, PROJ's vgridshift at the printed position); the water
// levels and the geoid model level, which a position record cannot give, are
// no data, said once with status one. Every form printed the recorded
// height, status 0.
TEST_F(CommandLineGeoid, APositionHeightIsGivenInTheReferenceAsked) {
  const fs::path layout = project / "Heights.xml", listed = project / "Export" / "Heights.txt";
  std::string items =
      "<Item Id=\"System Position\" uid=\"1\" SysId1=\"1\" StrategyId=\"-1\" Format=\"\">\n"
      "<SubItem Id=\"Position Latitude\" Order=\"1\" uid=\"2\" NoData=\"-\" Format=\"DDD\"/>\n"
      "<SubItem Id=\"Position Longitude\" Order=\"2\" uid=\"3\" NoData=\"-\" Format=\"DDD\"/>\n";
  const char* const references[] = {"", "WGS84", "Chart", "Geoid Model Level", "Actual Water Level",
                                    "Mean Water Level"};
  int order = 3;
  for (const char* reference : references) {
    items += "<SubItem Id=\"Position Height\" Order=\"" + std::to_string(order) + "\" uid=\"" +
             std::to_string(order + 1) + "\" NoData=\"-\" Format=\"3\"" +
             (*reference ? std::string(" Datum=\"") + reference + "\"" : std::string()) + "/>\n";
    ++order;
  }
  items += "</Item>\n";
  WriteFile(layout, R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
  <Layout Name="Heights" Version="1">
    <Header Mode="Export">
      <Output Enabled="1" Trigger="Time" Update="600" UpdateRate="600.00" Delimited="44" Overwrite="1" Filename="Heights.txt" Folder=")" +
                        (project / "Export").string() + R"(" Type="ASCII"/>
      <Export/>
    </Header>
    <Items>
)" + items + R"(    </Items>
  </Layout>
</tbl_Generic>
)");
  const Result r = Run(cases.front(), {layout.string(), Database().string()});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("no height in the reference \"Geoid Model Level\""), std::string::npos) << r.err;
  std::istringstream in(ReadFile(listed));
  int lines = 0;
  for (std::string line; std::getline(in, line) && lines < 3; ++lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) f.push_back(field);
    if (!line.empty() && line.back() == ',') f.emplace_back();
    ASSERT_EQ(f.size(), 8u) << line;
    // The sample's survey datum is WGS 84: one height on both.
    EXPECT_EQ(f[3], f[2]) << line;
    const std::string command = "printf '" + f[1] + " " + f[0] + " " + f[2] +
                                " 0\\n' | cct -d 6 +proj=vgridshift +grids=egm96_15.gtx +multiplier=-1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    double lon = 0, lat = 0, chart = 0;
    ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf", &lon, &lat, &chart), 3);
    ::pclose(pipe);
    EXPECT_NEAR(std::stod(f[4]), chart, 1.5e-3) << line;
    for (std::size_t k = 5; k < 8; ++k) EXPECT_EQ(f[k], "-") << line;
  }
  EXPECT_EQ(lines, 3);
}

// A database cut short in its tail loses what the cut blocks held (the
// echosounder definitions and so every depth, 801 bytes before the end):
// the run names the file and the block once and ends with status one. (A
// cut further in takes the header with it, and the database is refused.)
TEST_F(CommandLine, ADatabaseCutShortIsReportedOnce) {
  const fs::path database = Database();
  const std::string bytes = ReadFile(database);
  for (const std::size_t keep : {bytes.size() - 801, bytes.size() - 1}) {
    SCOPED_TRACE(keep);
    WriteFile(database, bytes.substr(0, keep));
    const Result r = Run({Ascii(), database.string()});
    WriteFile(database, bytes);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string said = "Sample.db: the survey database is cut short: ";
    const std::size_t at = r.err.find(said);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the file at " + std::to_string(keep) + ")", at), std::string::npos) << r.err;
  }
}

// A program that stalls inside its save of the database holds the save
// lock: the export waits for it, says after some seconds which file is
// locked and by whom, and a stop signal ends the wait at once with the
// cancelled status.
TEST_F(CommandLine, AStopSignalEndsTheWaitForAStalledSave) {
  const std::string database = Database();
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
      ::close(held[0]);
      ::close(release[1]);
      // What an exclusive save holds while it changes the file.
      const int fd = ::open(database.c_str(), O_RDWR);
      struct flock save = {};
      save.l_type = F_WRLCK;
      save.l_whence = SEEK_SET;
      save.l_start = off_t{1} << 62;
      save.l_len = 1;
      const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &save) == 0;
      (void)!::write(held[1], locked ? "y" : "n", 1);
      char c;
      (void)!::read(release[0], &c, 1);
      ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    Tarnik t({Ascii(), database}, m_home.path());
    const bool said = t.WaitForError(" is locked: ");
    t.Signal(signal);
    const Result r = t.Wait();
    ::close(release[1]);
    ::close(held[0]);
    int status = 0;
    ::waitpid(saver, &status, 0);
    ASSERT_TRUE(said) << r.err;
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(database + " is locked: process " + std::to_string(saver)), std::string::npos) << r.err;
    std::size_t told = 0;
    for (std::size_t at = r.err.find(" is locked: "); at != std::string::npos; at = r.err.find(" is locked: ", at + 1))
      ++told;
    EXPECT_EQ(told, 1u) << r.err;
  }
}

// A tail overwritten with zeros (the file's length kept) loses what its
// blocks held as a cut one does: named once with the run's status one. The
// zeroed blocks read as empty blocks of id 0, which a whole database has
// too (the sample's fifth block is one): the sample itself has no report.
TEST_F(CommandLine, ADatabaseWithAZeroedTailIsReportedAsACutOne) {
  const fs::path database = Database();
  const std::string bytes = ReadFile(database);
  const Result whole = Run({Ascii(), database.string()});
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err.find("Sample.db"), std::string::npos) << whole.err;
  for (const std::size_t zeroed : {std::size_t{801}, std::size_t{852}, std::size_t{900}}) {
    SCOPED_TRACE(zeroed);
    WriteFile(database, bytes.substr(0, bytes.size() - zeroed) + std::string(zeroed, '\0'));
    const Result r = Run({Ascii(), database.string()});
    WriteFile(database, bytes);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string said = "Sample.db: the survey database is cut short: ";
    const std::size_t at = r.err.find(said);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("only zeros from byte ", at), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("to its end at " + std::to_string(bytes.size()) + ")", at), std::string::npos) << r.err;
  }
}

namespace {

// The named objects of /dev/shm in name space `space` (one run's).
std::vector<std::string> NamedObjectsIn(const std::string& space) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("/dev/shm"))
    if (e.path().filename().string().find("." + space + ".") != std::string::npos)
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The export's items read the results the online programs publish in
// named buffers; where there are none (no controller runs) a run of such a
// layout leaves no named object behind in the system's name space (the
// console's settings event that it only watches among them).
TEST_F(CommandLine, ARunLeavesNoNamedObjectBehind) {
  struct Case {
    const char* what;
    const char* items;  // empty: the sample layout
    const char* line;   // the first line the items write, up to its CR LF
  };
  const Case cases[] = {
      {"the sample layout", "", ""},
      {"monitoring", "<Item Id=\"Monitoring \" MonitorId=\"1\" Format=\"\">\n<SubItem Id=\"Monitor Id\" "
                     "NoData=\"ND\"/>\n<SubItem Id=\"Monitor Name\" NoData=\"ND\"/>\n</Item>\n",
       "ND,ND"},
      {"bargetrack", "<Item Id=\"Bargetrack Result\" Format=\"\">\n<SubItem Id=\"Bargetrack Status\" "
                     "NoData=\"ND\"/>\n<SubItem Id=\"Touchdown Method\" NoData=\"ND\"/>\n</Item>\n",
       "0,[None]"},
      {"catenary", "<Item Id=\"Catenary Result\" AnchorId=\"1\" Format=\"\">\n<SubItem Id=\"Catenary Method\" "
                   "NoData=\"ND\"/>\n</Item>\n", "[None]"},
      {"ADCP", "<Item Id=\"ADCP Result\" SysId1=\"5\" Format=\"\">\n<SubItem Id=\"ADCP Result Name\" "
               "NoData=\"ND\"/>\n</Item>\n", "ND"},
  };
  for (const Case& c : cases) {
    const std::string space = "t75run" + std::to_string(::getpid());
    const std::string env = "KVE_IPC_NAMESPACE=" + space;
    const std::string layout =
        *c.items ? TimeLayout("Results", "600.00", "results.txt", c.items, "Overwrite=\"1\" ").string() : Ascii();
    const Result r = Tarnik({layout, Database()}, m_home.path(), 0, env.c_str()).Wait();
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    if (*c.items) {
      std::istringstream lines(ReadFile(Export() / "results.txt"));
      std::string first;
      EXPECT_TRUE(std::getline(lines, first)) << c.what;
      EXPECT_EQ(first, std::string(c.line) + "\r") << c.what;  // lines end in CR LF
    }
    const std::vector<std::string> left = NamedObjectsIn(space);
    for (const std::string& name : left) fs::remove(fs::path("/dev/shm") / name);
    EXPECT_EQ(left, std::vector<std::string>()) << c.what;
  }
}

namespace {

// This process's named objects in name space `space` while it lives, as an
// online writer beside the export makes them; every object of the space is
// removed at its end, a failed test's too.
class InIpcSpace {
 public:
  explicit InIpcSpace(const std::string& space) {
    if (const char* old = std::getenv("KVE_IPC_NAMESPACE")) m_old = old;
    ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
  }
  ~InIpcSpace() {
    Kve::Platform::RemoveIpcObjectsWithPrefix("");
    if (m_old)
      ::setenv("KVE_IPC_NAMESPACE", m_old->c_str(), 1);
    else
      ::unsetenv("KVE_IPC_NAMESPACE");
  }
  InIpcSpace(const InIpcSpace&) = delete;
  InIpcSpace& operator=(const InIpcSpace&) = delete;

 private:
  std::optional<std::string> m_old;
};

}  // namespace

// Where the online writers' buffers exist (a controller runs beside the
// export), the export reads them and leaves every one of them in place:
// the writers keep publishing to their readers after the run.
TEST_F(CommandLine, ARunLeavesTheWritersBuffersInPlace) {
  const std::string space = "t75live" + std::to_string(::getpid());
  const InIpcSpace inSpace(space);
  CSerializedIpcBuffer results = CSerializedIpcBuffer::MonitorResults();
  CSerializedIpcBuffer settings = CSerializedIpcBuffer::MonitorSettings();
  CPipeResultBuffer pipe;
  ASSERT_TRUE(results.Create());
  ASSERT_TRUE(settings.Create());
  ASSERT_TRUE(pipe.Create());
  const auto Published = [](std::int32_t monitorId) {
    Kve::Monitor::CMonitorResultsCollection collection;
    auto result = std::make_unique<Kve::Monitor::CDynamicMoonPoolResults>();
    result->SetMonitorId(monitorId);
    result->SetValid(true);
    collection.Add(std::move(result));
    return collection;
  };
  ASSERT_TRUE(results.Write(Published(7), CKVETime::FromSystemClockUtc()));
  const std::vector<std::string> before = NamedObjectsIn(space);
  ASSERT_EQ(before.size(), 18u);  // three buffers of six objects each

  const fs::path layout = TimeLayout(
      "Live", "600.00", "live.txt",
      "<Item Id=\"Monitoring \" MonitorId=\"7\" Format=\"\">\n<SubItem Id=\"Monitor Id\" NoData=\"ND\"/>\n</Item>\n"
      "<Item Id=\"Bargetrack Result\" Format=\"\">\n<SubItem Id=\"Bargetrack Status\" NoData=\"ND\"/>\n</Item>\n",
      "Overwrite=\"1\" ");
  const std::string env = "KVE_IPC_NAMESPACE=" + space;
  const Result r = Tarnik({layout.string(), Database()}, m_home.path(), 0, env.c_str()).Wait();
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(ReadFile(Export() / "live.txt"));
  std::string first;
  ASSERT_TRUE(std::getline(lines, first));
  EXPECT_EQ(first.substr(0, first.find(',')), "7") << "the writer's result read: " << first;

  EXPECT_EQ(NamedObjectsIn(space), before);
  ASSERT_TRUE(results.Write(Published(8), CKVETime::FromSystemClockUtc()));
  CSerializedIpcBuffer reader = CSerializedIpcBuffer::MonitorResults();
  ASSERT_TRUE(reader.Open());
  Kve::Monitor::CMonitorResultsCollection read;
  bool changed = false;
  ASSERT_TRUE(reader.Read(read, changed));
  EXPECT_NE(read.FindResult(8), nullptr);
}
