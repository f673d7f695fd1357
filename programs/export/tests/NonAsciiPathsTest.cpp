// Layouts, projects and databases whose names hold letters outside ASCII,
// exported through the command line as a user runs it; and the encoding of
// what the export writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "programs/export/tests/TestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// `program` with `environment` (assignments for the shell) in front, its
// standard output kept.
Ran RunProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& home,
               const std::string& environment) {
  std::string command = environment + " KVE_CONFIG_HOME='" + (home / "config").string() + "' KVE_DATA_HOME='" +
                        (home / "data").string() + "' " + program;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  Ran run;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

Ran Tarnik(const std::vector<std::string>& args, const fs::path& home, const std::string& environment = "") {
  return RunProgram(TARNIK_PATH, args, home, environment);
}

// The one file of the folder, read and removed ("" when there is not
// exactly one).
std::string TakeOnlyFile(const fs::path& folder, fs::path* name = nullptr) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  if (files.size() != 1) return {};
  if (name) *name = files.front();
  const std::string bytes = ReadFile(files.front());
  fs::remove(files.front());
  return bytes;
}

bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size() || (length == 2 && lead < 0xC2)) return false;
    for (std::size_t next = 1; next < length; ++next)
      if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

class NonAsciiPaths : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    // tarnik-sample writes the project into a folder named outside ASCII.
    const std::string command = "KVE_CONFIG_HOME='" + (Home() / "config").string() + "' KVE_DATA_HOME='" +
                                (Home() / "data").string() + "' " + TARNIK_SAMPLE_PATH + " " + KVE_SOURCE_DIR +
                                "/layout/samples/SampleExport.xml '" + Project().string() + "' >/dev/null";
    s_made = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(s_made) << "tarnik-sample could not write into " << Project(); }

  // The shell's assignments of a German locale of ISO-8859-1, built for
  // the run; empty when it cannot be built.
  static std::string Latin1Locale() {
    const fs::path locales = s_dir->path() / "locale-latin1";
    fs::create_directories(locales);
    if (std::system(("localedef -i de_DE -f ISO-8859-1 '" + (locales / "de_DE.ISO-8859-1").string() +
                     "' >/dev/null 2>&1").c_str()) != 0)
      return {};
    return "env -u LANGUAGE LOCPATH='" + locales.string() + "' LC_ALL=de_DE.ISO-8859-1";
  }
  static fs::path Project() { return s_dir->path() / "K\xC3\xBCste Projekt"; }
  static fs::path Home() { return s_dir->path() / "home"; }
  static fs::path Layouts() { return Project() / "Layouts"; }
  static fs::path Export() { return Project() / "Export"; }
  static std::string Database() { return (Project() / "Database" / "Sample.db").string(); }

  static TempDir* s_dir;
  static bool s_made;
};

TempDir* NonAsciiPaths::s_dir = nullptr;
bool NonAsciiPaths::s_made = false;

// A layout named with a letter of the layouts' own character set (ü) and
// one with a letter outside it (Ł), in a project folder named with ü: each
// exports what its ASCII twin exports, and the run names its file as the
// disk does.
TEST_F(NonAsciiPaths, LayoutsNamedOutsideAsciiExportAsTheirAsciiTwin) {
  const std::string layout = ReadFile(Layouts() / "SampleExport.xml");
  ASSERT_FALSE(layout.empty());
  fs::remove_all(Export());
  fs::create_directories(Export());
  const Ran twin = Tarnik({(Layouts() / "SampleExport.xml").string(), Database()}, Home());
  ASSERT_EQ(twin.status, 0) << twin.out;
  fs::path twinFile;
  const std::string expected = TakeOnlyFile(Export(), &twinFile);
  ASSERT_GT(expected.size(), 1000u);
  for (const char* name : {"Neu" "K\xC3\xBCste.xml", "\xC5\x81" "eba.xml", "K\xC3\xBCste Ost \xC2\xB0" "1.xml"}) {
    SCOPED_TRACE(name);
    WriteFile(Layouts() / name, layout);
    const Ran run = Tarnik({(Layouts() / name).string(), Database()}, Home());
    EXPECT_EQ(run.status, 0) << run.out;
    fs::path file;
    EXPECT_EQ(TakeOnlyFile(Export(), &file), expected);
    EXPECT_EQ(file, twinFile);
    EXPECT_NE(run.out.find("Output file:\t" + twinFile.string() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string("Layout:\t") + name), std::string::npos) << run.out;
    fs::remove(Layouts() / name);
  }
}

// A typed "°" and "é" of the layout (its file keeps their 8-bit bytes) and
// the database's own path (named with ü) reach the file as UTF-8, the same
// bytes under C.UTF-8 and under a German locale.
TEST_F(NonAsciiPaths, FileContentsAreUtf8WhateverTheLocale) {
  std::string layout = ReadFile(Layouts() / "SampleExport.xml");
  layout = std::regex_replace(layout, std::regex("Prefix=\"\\$KVPOS,\""), "Prefix=\"$KV\xB0\xE9,\"");
  layout = std::regex_replace(layout, std::regex("Filename=\"[^\"]*\""), "Filename=\"Tiefe\xB0_%Y.txt\"");
  layout = std::regex_replace(layout, std::regex("<Items>"),
                              "<Items>\n<Item Id=\"Storage Db\" Order=\"7\" uid=\"90\" StrategyId=\"-1\" Format=\"\"/>");
  ASSERT_NE(layout.find("Storage Db"), std::string::npos);
  ASSERT_NE(layout.find("Tiefe\xB0"), std::string::npos);
  const fs::path path = Layouts() / "Zeichen.xml";
  WriteFile(path, layout);
  // The database under a name of its own with ü.
  const fs::path database = Project() / "Database" / "Br\xC3\xBC" "cke.db";
  fs::copy_file(Database(), database, fs::copy_options::overwrite_existing);
  if (fs::exists(Project() / "Database" / "Sample.res"))
    fs::copy_file(Project() / "Database" / "Sample.res", Project() / "Database" / "Br\xC3\xBC" "cke.res",
                  fs::copy_options::overwrite_existing);

  // A German locale built into the test's own folder (the system's are left
  // alone); without localedef the comparison runs under C.UTF-8 alone.
  const fs::path locales = s_dir->path() / "locale";
  fs::create_directories(locales);
  const bool german = std::system(("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() +
                                   "' >/dev/null 2>&1").c_str()) == 0;
  std::vector<std::string> environments = {"env -u LANGUAGE LC_ALL=C.UTF-8"};
  if (german) environments.push_back("env -u LANGUAGE LOCPATH='" + locales.string() + "' LC_ALL=de_DE.UTF-8");

  std::vector<std::string> contents;
  for (const std::string& environment : environments) {
    SCOPED_TRACE(environment);
    fs::remove_all(Export());
    fs::create_directories(Export());
    const Ran run = Tarnik({path.string(), database.string()}, Home(), environment);
    ASSERT_EQ(run.status, 0) << run.out;
    fs::path file;
    const std::string bytes = TakeOnlyFile(Export(), &file);
    EXPECT_EQ(file.filename().string().substr(0, 7), "Tiefe\xC2\xB0");
    EXPECT_NE(run.out.find("Output file:\t" + file.string() + "\n"), std::string::npos) << run.out;
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(IsUtf8(bytes));
    EXPECT_EQ(bytes.substr(0, 8), "$KV\xC2\xB0\xC3\xA9,");
    EXPECT_NE(bytes.find("Br\xC3\xBC" "cke.db"), std::string::npos) << bytes.substr(0, 200);
    // The NMEA checksum is the one of the bytes in the file.
    const std::string line = bytes.substr(0, bytes.find('\n'));
    const std::size_t star = line.rfind('*');
    ASSERT_NE(star, std::string::npos) << line;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    EXPECT_EQ(line.substr(star + 1, 2), hex) << line;
    contents.push_back(bytes);
  }
  if (german) {
    EXPECT_EQ(contents[0], contents[1]);
  }
  fs::remove(path);
}

// Messages naming a file or folder typed with "°" (one byte in the layout)
// print it as UTF-8, as a terminal of a UTF-8 locale shows it: an export
// Folder that does not exist, and an output that cannot be written (a
// folder stands where it goes).
TEST_F(NonAsciiPaths, MessagesNameTypedPathsInUtf8) {
  const std::string layout = ReadFile(Layouts() / "SampleExport.xml");
  struct Case {
    const char* what;
    std::string replaced;  // the Output element's attributes taken out
    std::string output;    // and those put in front
    std::string named;     // the path as the message must name it
  };
  const Case cases[] = {
      {"a Folder that does not exist", "Filename|Folder", "Folder=\"/nonexistent/Tiefe\xB0\" Filename=\"t.txt\" ",
       "/nonexistent/Tiefe\xC2\xB0\""},
      {"an output that cannot be written", "Filename", "Filename=\"Tiefe\xB0.txt\" ",
       (Export() / "Tiefe\xC2\xB0.txt").string() + ": cannot be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Export());
    fs::create_directories(Export() / "Tiefe\xC2\xB0.txt");
    std::string changed = std::regex_replace(layout, std::regex("(" + c.replaced + ")=\"[^\"]*\" "), "");
    changed = std::regex_replace(changed, std::regex("<Output "), "<Output " + c.output);
    const fs::path path = Layouts() / "Meldung.xml";
    WriteFile(path, changed);
    const Ran run = Tarnik({path.string(), Database()}, Home(), "env -u LANGUAGE LC_ALL=C.UTF-8");
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_TRUE(IsUtf8(run.out)) << ::testing::PrintToString(run.out);
    EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
    fs::remove(path);
  }
  fs::remove_all(Export());
}

// Under a locale of an 8-bit character set the terminal shows that set: the
// run names its output in ISO-8859-1 there ("ü" one byte), while the file
// on disk keeps its UTF-8 name.
TEST_F(NonAsciiPaths, TheConsoleNamesFilesInTheLocalesCharacterSet) {
  const std::string latin1Locale = Latin1Locale();
  if (latin1Locale.empty()) GTEST_SKIP() << "localedef cannot build de_DE.ISO-8859-1";
  fs::remove_all(Export());
  fs::create_directories(Export());
  const Ran run = Tarnik({(Layouts() / "SampleExport.xml").string(), Database()}, Home(),
                         latin1Locale);
  ASSERT_EQ(run.status, 0) << run.out;
  fs::path file;
  ASSERT_FALSE(TakeOnlyFile(Export(), &file).empty());
  std::string latin1 = file.string();
  latin1.replace(latin1.find("K\xC3\xBCste"), 6, "K\xFCste");
  EXPECT_NE(run.out.find("Output file:\t" + latin1 + "\n"), std::string::npos) << ::testing::PrintToString(run.out);
  EXPECT_EQ(run.out.find("K\xC3\xBCste"), std::string::npos) << ::testing::PrintToString(run.out);
}

// tarnik-sample names its project folder in the same character set, where
// it writes the project and where it refuses to write over one.
TEST_F(NonAsciiPaths, TheSampleNamesItsFolderInTheLocalesCharacterSet) {
  const std::string latin1Locale = Latin1Locale();
  if (latin1Locale.empty()) GTEST_SKIP() << "localedef cannot build de_DE.ISO-8859-1";
  const fs::path project = s_dir->path() / "Neue K\xC3\xBCste";
  std::string latin1 = project.string();
  latin1.replace(latin1.find("K\xC3\xBCste"), 6, "K\xFCste");
  struct Case {
    const char* what;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {"the project written", 0, latin1 + "\n"},
      {"the project refused", 2, "tarnik-sample: " + latin1 + " already holds files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ran run = RunProgram(TARNIK_SAMPLE_PATH, {KVE_SOURCE_DIR "/layout/samples/SampleExport.xml", project.string()},
                               Home(), latin1Locale);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << ::testing::PrintToString(run.out);
    EXPECT_EQ(run.out.find("K\xC3\xBCste"), std::string::npos) << ::testing::PrintToString(run.out);
  }
  EXPECT_TRUE(fs::exists(project / "Database" / "Sample.db")) << "the folder on disk keeps its UTF-8 name";
}


// The sample project moved into a folder named with letters of Windows-1252
// ("Ærø 2026") and with one outside it ("Łeba 2026"), made the current
// project there: "#P" names the file as the disk names the project, the
// Project and Storage Db items write the paths as the disk names them, the
// run lists its file so, and the place it came from is left alone.
TEST_F(NonAsciiPaths, AProjectNamedOutsideAsciiNamesItsFilesAndPathsAsTheDiskDoes) {
  std::string layout = ReadFile(Layouts() / "SampleExport.xml");
  layout = std::regex_replace(layout, std::regex("Folder=\"[^\"]*\" "), "");
  layout = std::regex_replace(layout, std::regex("Filename=\"[^\"]*\""), "Filename=\"#P_#S_pp.txt\"");
  layout = std::regex_replace(layout, std::regex("<Items>"),
                              "<Items>\n<Item Id=\"Project\" Order=\"7\" uid=\"90\" StrategyId=\"-1\" Format=\"\" "
                              "FullPath=\"1\"/>\n<Item Id=\"Storage Db\" Order=\"8\" uid=\"91\" StrategyId=\"-1\" "
                              "Format=\"\" FullPath=\"1\"/>");
  ASSERT_NE(layout.find("#P_#S_pp.txt"), std::string::npos);
  const auto count = [](const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  };
  fs::create_directories(Export());
  const auto originalExports = count(Export());
  // The project made the current one of a user's settings, as the console does.
  const fs::path registration = s_dir->path() / "register.py";
  WriteFile(registration, R"PY(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE IF NOT EXISTS registry_keys(root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY(root, key));
CREATE TABLE IF NOT EXISTS registry_values(root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(root, key, name));
""")
for key in ("Software", "Software\\KVE"):
    db.execute("INSERT OR IGNORE INTO registry_keys VALUES('HKEY_CURRENT_USER', ?)", (key,))
db.execute("INSERT OR REPLACE INTO registry_values VALUES('HKEY_CURRENT_USER', 'Software\\KVE', 'ProjectSettingsFile 9', 1, ?)",
           (sys.argv[2].encode("utf-8", "surrogateescape") + b"\0",))
db.commit()
)PY");
  const struct {
    const char* place;
    const char* name;
  } cases[] = {
      {"Hafen \xC3\x9C" "bersee", "\xC3\x86r\xC3\xB8 2026"},
      {"Hafen", "\xC5\x81" "eba 2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path project = s_dir->path() / c.place / c.name;
    fs::create_directories(project.parent_path());
    fs::copy(Project(), project, fs::copy_options::recursive);
    fs::remove_all(project / "Export");
    fs::create_directories(project / "Export");
    WriteFile(project / "Layouts" / "pp.xml", layout);
    const fs::path home = s_dir->path() / (std::string("home ") + c.name);
    fs::create_directories(home / "config");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + registration.string() + "' '" +
                           (home / "config" / "settings.sqlite").string() + "' '" + (project / "Sample.kvp").string() +
                           "'").c_str()),
              0);
    const Ran run = Tarnik({(project / "Layouts" / "pp.xml").string(), (project / "Database" / "Sample.db").string()},
                           home, "env -u LANGUAGE LC_ALL=C.UTF-8");
    ASSERT_EQ(run.status, 0) << run.out;
    const fs::path file = project / "Export" / (std::string(c.name) + "_Sample_pp.txt");
    EXPECT_NE(run.out.find("Output file:\t" + file.string() + "\n"), std::string::npos) << run.out;
    fs::path written;
    const std::string bytes = TakeOnlyFile(project / "Export", &written);
    EXPECT_EQ(written, file);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_TRUE(IsUtf8(bytes));
    const std::string firstLine = bytes.substr(0, bytes.find('\n'));
    EXPECT_NE(firstLine.find(project.string()), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find((project / "Database" / "Sample.db").string()), std::string::npos) << firstLine;
    EXPECT_EQ(firstLine.find('?'), std::string::npos) << firstLine;
    EXPECT_EQ(count(Export()), originalExports);
  }
}

}  // namespace
