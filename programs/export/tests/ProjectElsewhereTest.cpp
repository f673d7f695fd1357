// The sample project as users carry it about: copied to another machine
// (settings and data folders of its own, a shared folder without the
// survey's geoid), copied beside the original, exported into a folder it
// cannot write. Tarnik runs as a user runs it, each "machine" its own set
// of folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "core/CKVERegistry.h"
#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

// A machine: its own settings, data and shared folders.
struct Machine {
  fs::path root;
  fs::path Common() const { return root / "common"; }
  std::string Environment() const {
    return "KVE_COMMON_HOME='" + Common().string() + "' KVE_CONFIG_HOME='" + (root / "config").string() +
           "' KVE_DATA_HOME='" + (root / "data").string() + "' ";
  }
  Ran Run(const std::string& program, const std::vector<std::string>& args) const {
    std::string command = Environment() + "'" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    fs::create_directories(root);
    const fs::path errors = root / "stderr.txt";
    command += " 2>'" + errors.string() + "'";
    Ran run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
      const int status = ::pclose(pipe);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.err = ReadFile(errors);
    return run;
  }
  // Makes `project` the current project of this machine's settings, as
  // the survey console does.
  void Register(const fs::path& project) const {
    const char* before = std::getenv("KVE_CONFIG_HOME");
    const std::string kept = before ? before : "";
    ::setenv("KVE_CONFIG_HOME", (root / "config").c_str(), 1);
    const bool written = Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (project / "Sample.kvp").string());
    if (before)
      ::setenv("KVE_CONFIG_HOME", kept.c_str(), 1);
    else
      ::unsetenv("KVE_CONFIG_HOME");
    ASSERT_TRUE(written);
  }
};

// The sample project's layouts and the mode each is exported in.
struct Export {
  const char* mode;  // "" or P111 / P211
  const char* layout;
};
constexpr Export kExports[] = {{"", "SampleExport.xml"},    {"", "SampleTrack.xml"},    {"", "SampleSession.xml"},
                               {"", "SampleBeams.xml"},     {"", "SampleSurvey.xml"},   {"P111", "Sample.p1.xml"},
                               {"P211", "Sample.p2t.xml"}, {"P211", "Sample.p2e.xml"}};

Ran ExportOne(const Machine& machine, const fs::path& project, const Export& e) {
  std::vector<std::string> args;
  if (*e.mode) args.emplace_back(e.mode);
  args.push_back((project / "Layouts" / e.layout).string());
  args.push_back((project / "Database" / "Sample.db").string());
  return machine.Run(TARNIK_PATH, args);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::vector<std::string>> Records(const std::string& text, const std::string& start) {
  std::vector<std::vector<std::string>> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(start, 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (line.back() == ',') fields.emplace_back();
    records.push_back(fields);
  }
  return records;
}

// Every file of a folder with its bytes and time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = {ReadFile(entry.path()), fs::last_write_time(entry.path())};
  return files;
}

std::string MakeSample(const Machine& machine, const fs::path& project, std::vector<std::string> options) {
  options.push_back(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml");
  options.push_back(project.string());
  const Ran made = machine.Run(TARNIK_SAMPLE_PATH, options);
  return made.status == 0 ? std::string() : made.out + made.err;
}

}  // namespace

// The sample project made on machine A (its geoid registered there) and
// copied to machine B, whose shared folder lacks the geoid: on B every
// chart height of the survey lines and the P1/11 records is no data, the
// run says so naming the database and the model and ends with status one.
// They were the ellipsoidal heights (45.0 m where A gives 0.94 m), status 0.
TEST(ProjectElsewhere, ChartHeightsOnAMachineWithoutTheGeoidAreNoData) {
  TempDir dir;
  const Machine a{dir / "a"}, b{dir / "b"};
  const fs::path onA = a.root / "Sample Project", onB = b.root / "Sample Project";
  ASSERT_EQ(MakeSample(a, onA, {"--register-geoid", "--register-project"}), "");
  fs::create_directories(b.Common());
  fs::create_directories(b.root);
  fs::copy(onA, onB, fs::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(b.Register(onB));
  const std::string message = (onB / "Database" / "Sample.db").string() +
                              ": the chart datum's height model cannot be opened (the geoid model 998, which this "
                              "machine's model registry does not hold); chart heights are left empty";
  for (const Export& e : {kExports[4], kExports[5]}) {
    SCOPED_TRACE(e.layout);
    const Ran onMachineA = ExportOne(a, onA, e);
    EXPECT_EQ(onMachineA.status, 0) << onMachineA.out << onMachineA.err;
    const Ran onMachineB = ExportOne(b, onB, e);
    EXPECT_EQ(onMachineB.status, 1) << onMachineB.out << onMachineB.err;
    // Once on the list and once among the run's errors.
    EXPECT_EQ(Count(onMachineB.out, message), 1u) << onMachineB.out;
    EXPECT_EQ(Count(onMachineB.err, message), 1u) << onMachineB.err;
    EXPECT_EQ(Count(onMachineB.err, "chart height"), 1u) << onMachineB.err;
  }
  // The survey lines: the chart height is the one field A and B differ in,
  // a number on A, empty on B.
  const auto survey = [](const fs::path& project) {
    return Records(ReadFile(project / "Export" / "Sample_Main Line_survey.txt"), "$KVSRV,");
  };
  const auto linesA = survey(onA), linesB = survey(onB);
  ASSERT_EQ(linesA.size(), 7u);
  ASSERT_EQ(linesB.size(), linesA.size());
  for (std::size_t i = 0; i < linesA.size(); ++i) {
    ASSERT_EQ(linesB[i].size(), linesA[i].size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < linesA[i].size(); ++k) {
      if (linesA[i][k] == linesB[i][k]) continue;
      ++differing;
      EXPECT_EQ(linesB[i][k], "") << "line " << i << " field " << k << " is " << linesB[i][k] << " on B, "
                                  << linesA[i][k] << " on A";
      EXPECT_NO_THROW(std::stod(linesA[i][k])) << linesA[i][k];
    }
    EXPECT_EQ(differing, 1u) << "line " << i;
  }
  // P1/11: the survey CRSs' heights (chart heights) are no data on B; the
  // WGS 84 height stays.
  const auto positions = [](const fs::path& project) {
    return Records(ReadFile(project / "Export" / "Sample.p111"), "P1,");
  };
  const auto recordsA = positions(onA), recordsB = positions(onB);
  ASSERT_FALSE(recordsB.empty());
  ASSERT_EQ(recordsB.size(), recordsA.size());
  for (std::size_t i = 0; i < recordsB.size(); ++i) {
    ASSERT_GE(recordsB[i].size(), 21u);
    for (std::size_t k : {14u, 17u}) {
      EXPECT_FALSE(recordsA[i][k].empty());
      EXPECT_EQ(recordsB[i][k], "") << "record " << i << " field " << k;
    }
    EXPECT_EQ(recordsB[i][20], recordsA[i][20]);
  }
}

// Made as the current project, the sample's layouts keep no Folder: a copy
// beside the original, made the current project, writes its files into
// its own Export folder and leaves the original's as they were (every
// layout rewrote the original's files, status 0).
TEST(ProjectElsewhere, ACopyBesideTheOriginalExportsIntoItself) {
  TempDir dir;
  const Machine machine{dir / "machine"};
  const fs::path original = dir / "Hafen" / "Original", copy = dir / "Hafen" / "Copy";
  ASSERT_EQ(MakeSample(machine, original, {"--register-geoid", "--register-project"}), "");
  for (const auto& entry : fs::directory_iterator(original / "Layouts"))
    EXPECT_EQ(ReadFile(entry.path()).find("Folder="), std::string::npos) << entry.path();
  for (const Export& e : kExports) {
    const Ran r = ExportOne(machine, original, e);
    EXPECT_EQ(r.status, 0) << e.layout << ": " << r.out;
  }
  const auto before = Snapshot(original / "Export");
  ASSERT_EQ(before.size(), 8u);
  fs::copy(original, copy, fs::copy_options::recursive);
  fs::remove_all(copy / "Export");
  fs::create_directories(copy / "Export");
  ASSERT_NO_FATAL_FAILURE(machine.Register(copy));
  for (const Export& e : kExports) {
    const Ran r = ExportOne(machine, copy, e);
    EXPECT_EQ(r.status, 0) << e.layout << ": " << r.out;
  }
  const auto copied = Snapshot(copy / "Export");
  EXPECT_EQ(copied.size(), 8u);
  for (const auto& [name, file] : before) EXPECT_EQ(copied.count(name), 1u) << name;
  EXPECT_TRUE(Snapshot(original / "Export") == before) << "the original's files were written";
}

// A layout whose Folder lies in another project (a sample made before it
// was a project, copied beside the original): the run says so once, with
// the layout's file and line, and the files go where the layout says.
TEST(ProjectElsewhere, AFolderInAnotherProjectIsSaidOnce) {
  TempDir dir;
  const Machine machine{dir / "machine"};
  const fs::path original = dir / "Original", copy = dir / "Copy";
  ASSERT_EQ(MakeSample(machine, original, {}), "");
  fs::copy(original, copy, fs::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(machine.Register(copy));
  const Ran r = ExportOne(machine, copy, kExports[0]);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string layout = (copy / "Layouts" / "SampleExport.xml").string();
  const std::string warning = "the Folder \"" + (original / "Export").string() + "\" lies in the project \"" +
                              original.string() + "\", not in the current project \"" + copy.string() + "\"";
  EXPECT_EQ(Count(r.out, warning), 1u) << r.out;
  const std::size_t at = r.out.find(warning);
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = r.out.rfind(layout + ", line ", at);
  EXPECT_NE(start, std::string::npos) << r.out;
  EXPECT_FALSE(fs::is_empty(original / "Export"));
  EXPECT_TRUE(fs::is_empty(copy / "Export"));
  // A layout of the current project's own says nothing.
  ASSERT_NO_FATAL_FAILURE(machine.Register(original));
  const Ran own = ExportOne(machine, original, kExports[0]);
  EXPECT_EQ(own.out.find("lies in the project"), std::string::npos) << own.out;
}

namespace {

// A folder not even root can write into (immutable), writable again when
// the test ends, whatever way it ends.
class Unwritable {
 public:
  explicit Unwritable(fs::path folder) : m_folder(std::move(folder)) {
    m_set = std::system(("chattr +i '" + m_folder.string() + "' 2>/dev/null").c_str()) == 0;
  }
  ~Unwritable() {
    if (m_set) std::system(("chattr -i '" + m_folder.string() + "'").c_str());
  }
  bool Set() const { return m_set; }

 private:
  fs::path m_folder;
  bool m_set = false;
};

}  // namespace

// A layout whose file cannot be written (the Export folder immutable):
// the list ends "Finished with errors" with the count of files not
// written, not "Finished", names the file once beside its error, and
// shows no folder the run wrote into; status one.
TEST(ProjectElsewhere, ARunThatWroteNothingEndsWithItsErrors) {
  TempDir dir;
  const Machine machine{dir / "machine"};
  const fs::path project = dir / "Project";
  ASSERT_EQ(MakeSample(machine, project, {}), "");
  const Unwritable locked(project / "Export");
  if (!locked.Set()) GTEST_SKIP() << "the file system takes no immutable flag";
  const std::pair<const char*, const char*> layouts[] = {{"SampleExport.xml", "Sample_20261217.txt"},
                                                         {"SampleTrack.xml", "Sample_track.kml"},
                                                         {"Sample.p1.xml", "Sample.p111"}};
  for (const auto& [layout, file] : layouts) {
    SCOPED_TRACE(layout);
    std::vector<std::string> args;
    if (std::string(layout) == "Sample.p1.xml") args.emplace_back("P111");
    args.push_back((project / "Layouts" / layout).string());
    args.push_back((project / "Database" / "Sample.db").string());
    const Ran r = machine.Run(TARNIK_PATH, args);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Finished with errors: 1 file not written\t(Duration ", 0), 0u) << r.out;
    EXPECT_EQ(Count(r.out, "Finished\t"), 0u) << r.out;
    EXPECT_EQ(Count(r.out, "Folder:"), 0u) << r.out;
    EXPECT_EQ(Count(r.out, "ERROR:\t" + (project / "Export" / file).string() + ": cannot be written: "), 1u)
        << r.out;
    EXPECT_EQ(Count(r.out, std::string("Output:\t") + file + "\n"), 1u) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(project / "Export"));
}
