// A layout written by hand, with the mistakes a first-day user makes, run
// through tarnik on the sample survey: each mistake is named on standard
// error (file, fault and what is used in its place); a lost export fails
// the run; every other mistake exports what the fallback exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "programs/export/tests/TestSupport.h"

namespace fs = std::filesystem;
using namespace export_test;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;
using RecordCheck = std::function<void(const std::vector<std::string>& records, const std::string& err)>;

// One row of the table. Rows are brace-initialised by position up to records, while files,
// withoutResults and absent keep their defaults unless a row sets them by name afterwards. An
// empty fallback skips the comparison run and a null records skips the record check, so a row with
// neither is judged by status, messages and absent texts, plus the warning checks where its status
// is 0.
struct Mistake {
  const char* name;
  const char* layout;  // of the sample project
  // Applied in order to the text of the sample layout; each pair replaces one place.
  Edits edits;
  // The exit status expected of tarnik. 0 also switches on the checks for a warning: a "tarnik:
  // warning:" line, no "ERROR", and the number of files.
  int status;
  // Each is looked for as a part of the log, so a message that holds a path of the temporary
  // folder is given in pieces around it.
  std::vector<std::string> messages;  // each on standard error
  // The same layout with the fallback written out: exports the same bytes.
  Edits fallback;
  // Or a check of the records the mistake exports.
  RecordCheck records;
  // The files it writes (a warning's run).
  std::size_t files = 1;
  // Run without the survey's results file.
  bool withoutResults = false;
  // Texts the run's list and messages must not hold.
  std::vector<std::string> absent = {};
};

// Replaces the first place of each pair's text, in the text the pairs before it left. The same
// pair given twice therefore changes two places: with AdjId1 "1" to "7" listed twice, the second
// search no longer finds the first place and goes on to the next. A pair that replaces a text with
// itself changes nothing, but keeps the list from being empty.
std::string Apply(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    // An empty result means that the sample no longer holds the text to edit. The test asserts on
    // it, as otherwise an unedited layout would run as the mistake.
    if (at == std::string::npos) return {};
    text.replace(at, from.size(), to);
  }
  return text;
}

// The fields of a record before its checksum, empty ones included.
std::vector<std::string> Fields(const std::string& record) {
  // Without a '*' find gives npos and the whole record is kept.
  const std::string body = record.substr(0, record.find('*'));
  std::vector<std::string> fields;
  // Ends only by the return at the last comma, so even an empty record gives one empty field and a
  // trailing comma gives an empty last one: "a,,b,*5C" gives "a", "", "b", "". A split by getline
  // would lose that last field, and the unknown item row counts on it.
  for (std::size_t from = 0;;) {
    const std::size_t to = body.find(',', from);
    fields.push_back(body.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return fields;
    from = to + 1;
  }
}

// Blank lines are dropped, so a count of records does not include them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    // getline takes off the '\n' only; the '\r' of a CRLF line end would otherwise stay in the
    // last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The files' texts without an OGP file's creation record, which holds the
// time it was written.
std::vector<std::string> WithoutCreationRecord(std::vector<std::string> files) {
  // The files come by value, so the caller's contents keep their record.
  for (std::string& file : files) {
    // The leading line end ties the match to the start of a line. Run puts the file name and a
    // line end before each content, so a record at the very top of a file is found too.
    const std::size_t at = file.find("\nOGP,");
    // Erases from the 'O' through the line end and leaves the line end before it. In "a\nOGP,x\nb"
    // at is 1 and the next line end is at 7, so 6 characters go from 2 on and "a\nb" is left. With
    // no line end after the record the length is past the end, and erase stops at the end of the
    // text.
    if (at != std::string::npos) file.erase(at + 1, file.find('\n', at + 1) - at);
  }
  return files;
}

// The search goes on one character after each hit, so overlapping hits would count as well.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The tests share one sample project, made once for the suite. Run reuses the same layout file,
// log and export folder each time, so runs must follow one another, and a test must leave the
// project's own layouts and database as it found them.
class LayoutMistakes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must be set before Project() or Export() is called, as both read the folder through this
    // pointer.
    s_dir = new TempDir;
    ASSERT_TRUE(MakeSampleProject(s_dir->path(), Project()));
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  // Valid only between the suite's set-up and tear-down, while s_dir is not null.
  static fs::path Project() { return s_dir->path() / "project"; }
  static fs::path Export() { return Project() / "Export"; }

  // Writes the layout, runs it and gives the files it wrote (their
  // contents) and the exit status; the export folder is emptied first.
  static std::vector<std::string> Run(const std::string& text, const char* mode, int& status, std::string& err) {
    // Files left by the run before would be counted and compared as this run's. The folder itself
    // goes too, so it is made again for tarnik and for the directory listing below.
    fs::remove_all(Export());
    fs::create_directories(Export());
    // The messages in the table name this file, so every layout runs under this name, the unedited
    // samples included.
    const fs::path layout = Project() / "Layouts" / "Mistake.xml";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // tarnik opens the file.
    std::ofstream(layout, std::ios::binary) << text;
    std::vector<std::string> args;
    // An empty mode must add nothing, since '' would reach tarnik as an argument of its own. A
    // mode stands before the layout and the database.
    if (*mode) args.emplace_back(mode);
    args.push_back(layout.string());
    args.push_back((Project() / "Database" / "Sample.db").string());
    // The run's list (standard output) and its messages (standard error)
    // together: a trigger's error is a line of the list.
    std::string command = "KVE_CONFIG_HOME='" + (s_dir->path() / "config").string() + "' KVE_DATA_HOME='" +
                          (s_dir->path() / "data").string() + "' " + TARNIK_PATH;
    // The quotes keep a path with blanks one argument in the shell.
    for (const std::string& a : args) command += " '" + a + "'";
    // Outside the export folder, so the log is not taken for an exported file.
    const fs::path log = s_dir->path() / "run.log";
    // The order of the redirections matters: standard error is sent where standard output already
    // goes. The other way round it would miss the log.
    const int raw = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    // system gives a wait status, not the exit code. A run ended by a signal becomes -1, which no
    // row of the table expects.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    err = ReadFile(log);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Export())) files.push_back(entry.path());
    // A directory is listed in no set order; the contents of two runs are compared one by one, so
    // both need the same order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> contents;
    // The name goes in front as a line of its own, so comparing contents compares file names as
    // well. Whoever reads the records has to drop that line first.
    for (const fs::path& file : files) contents.push_back(file.filename().string() + "\n" + ReadFile(file));
    return contents;
  }

  static TempDir* s_dir;
};

TempDir* LayoutMistakes::s_dir = nullptr;

// Every record of the hour holds `text` in field `index`.
RecordCheck EveryRecordHolds(std::size_t index, std::string text) {
  // Captured by value, as the function is called long after this one has returned.
  return [index, text](const std::vector<std::string>& records, const std::string&) {
    // A record each second over an hour with both ends counted: 3600 + 1. A failed assertion
    // leaves only this lambda, not the test that calls it.
    ASSERT_EQ(records.size(), 3601u);
    // at() throws on a record with too few fields, which fails the test instead of reading past
    // the end.
    for (const std::string& r : records) EXPECT_EQ(Fields(r).at(index), text) << r;
  };
}

// Has to match the sample layout character for character, or Apply finds no place for it.
const std::string kPattern = "Filename=\"#S_%Y%m%d.txt\"";

// Moves a file of the sample project aside for the scope.
class ResultsAway {
 public:
  // An empty path makes the object do nothing, so the test can create one for each row whether or
  // not the row needs it.
  explicit ResultsAway(fs::path file) : m_file(std::move(file)) {
    if (!m_file.empty()) fs::rename(m_file, Aside());
  }
  // Runs on an early return from a failed assertion too, so the rows and tests after it find the
  // results file in place.
  ~ResultsAway() {
    if (!m_file.empty()) fs::rename(Aside(), m_file);
  }
  // A copy would move the file back a second time, and that rename, finding nothing, would throw
  // out of a destructor and end the program.
  ResultsAway(const ResultsAway&) = delete;
  ResultsAway& operator=(const ResultsAway&) = delete;

 private:
  // Beside the file itself, so the rename stays within one file system.
  fs::path Aside() const { return m_file.string() + ".away"; }
  fs::path m_file;
};

// Declared here because Mistakes() calls them ahead of their definitions. Each appends its rows to
// the one table.
void AddSourceMistakes(std::vector<Mistake>& table);
void AddWordMistakes(std::vector<Mistake>& table);
void AddItemWordMistakes(std::vector<Mistake>& table);
void AddOutputMistakes(std::vector<Mistake>& table);

// The ASCII sample's fields: time, latitude, longitude, easting,
// northing, depth.
std::vector<Mistake> Mistakes() {
  // A field's index in these checks equals the item's Order in the layout: 1 is the time, 4 the
  // easting, 6 the depth. An item added with Order 7 comes after them.
  std::vector<Mistake> table;
  // The test looks for the row name "pattern" and then also asserts that no file was written, so
  // the name is more than a label.
  for (const char* pattern : {"#S_%Q.txt", "#S_100%.txt", "#S_%%.txt", "#S_%E.txt", "#S_%H%M%S.txt"})
    table.push_back({"pattern", "SampleExport.xml", {{kPattern, std::string("Filename=\"") + pattern + "\""}}, 1,
                     {"Mistake.xml, line 7: the file name pattern", std::string("\"") + pattern + "\"",
                      "gives no file name"},
                     {}, nullptr});
  // Two items carry the same unknown name, to show that it is reported once for both and not once
  // for each.
  table.push_back({"unknown item", "SampleExport.xml",
                   {{"</Items>", "<Item Id=\"Fix Numbr\" Order=\"7\" uid=\"20\"/>\n<Item Id=\"Fix Numbr\" Order=\"8\" uid=\"21\"/>\n</Items>"}},
                   0,
                   {"Mistake.xml, line 21: unknown item name \"Fix Numbr\" (did you mean \"Fix Number\"?)"},
                   {},
                   [](const std::vector<std::string>& records, const std::string& err) {
                     // Once in the run's list, once on standard error.
                     EXPECT_EQ(Count(err, "\"Fix Numbr\""), 2u) << err;
                     // Together with the count of 2 this places one mention in the run's list and
                     // leaves the other for the message on standard error.
                     EXPECT_EQ(Count(err, "WARNING:\t"), 1u) << err;
                     ASSERT_EQ(records.size(), 3601u);
                     for (const std::string& r : records) {
                       // The sample's 7 fields and the 2 added ones: unknown items keep their
                       // places in the record, with nothing in them.
                       ASSERT_EQ(Fields(r).size(), 9u) << r;
                       EXPECT_EQ(Fields(r)[7] + Fields(r)[8], "") << r;
                     }
                   }});
  // The field stays in the record but is empty, so northing and depth do not move up by one.
  table.push_back({"unknown sub-item", "SampleExport.xml",
                   {{"Id=\"Position Easting\"", "Id=\"Position Eastng\""}},
                   0,
                   {"Mistake.xml, line 15: unknown item name \"Position Eastng\" (did you mean \"Position Easting\"?)"},
                   {},
                   EveryRecordHolds(4, "")});
  table.push_back({"unknown geographic format", "SampleExport.xml",
                   {{"Id=\"Position Latitude\" Order=\"2\" uid=\"3\" StrategyId=\"-1\" Format=\"DDD\"",
                     "Id=\"Position Latitude\" Order=\"2\" uid=\"3\" StrategyId=\"-1\" Format=\"DMX\""}},
                   0,
                   {"item \"Position Latitude\" has an unknown format \"DMX\"",
                    "it falls back to the default, which writes \"52"},
                   // The fallback writes the value, as DMS does (not an empty field).
                   {{"Id=\"Position Latitude\" Order=\"2\" uid=\"3\" StrategyId=\"-1\" Format=\"DDD\"",
                     "Id=\"Position Latitude\" Order=\"2\" uid=\"3\" StrategyId=\"-1\" Format=\"DMS\""}},
                   nullptr});
  // The expected time is not written down here: the value quoted in the message has to be the one
  // the first record really holds.
  table.push_back({"unknown time format", "SampleExport.xml",
                   {{"Format=\"UD\" FormatSpecifier=\"%Y-%m-%d %H:%M:%S.%ss\"", "Format=\"ZZ\""}},
                   0,
                   {"item \"Time\" has an unknown format \"ZZ\""},
                   {},
                   [](const std::vector<std::string>& records, const std::string& err) {
                     // The survey starts at the sample time the message formats.
                     ASSERT_FALSE(records.empty());
                     const std::string first = Fields(records.front()).at(1);
                     EXPECT_NE(err.find("writes \"" + first + "\""), std::string::npos) << first << "\n" << err;
                   }});
  // The mask is refused as a whole, and the field holds the error text in every record rather than
  // only where a value is odd.
  table.push_back({"mask that cannot be applied", "SampleExport.xml",
                   {{"Id=\"Position Easting\" Order=\"4\" uid=\"5\" StrategyId=\"-1\" Format=\"2\"",
                     "Id=\"Position Easting\" Order=\"4\" uid=\"5\" StrategyId=\"-1\" Format=\"UD\" FormatSpecifier=\"%8.3q\""}},
                   0,
                   {"item \"Position Easting\": the format mask \"%8.3q\" cannot be applied", "\"#error\""},
                   {},
                   EveryRecordHolds(4, "#error")});
  table.push_back({"misspelt checksum", "SampleExport.xml", {{"Checksum=\"NMEA\"", "Checksum=\"NEMA\""}}, 0,
                   {"unknown Checksum \"NEMA\" (did you mean \"NMEA\"?)", "no checksum is written"},
                   {{"Checksum=\"NMEA\"", ""}}, nullptr});
  // The fallback replaces a text with itself. That runs the untouched sample for the comparison,
  // while an empty list would skip it.
  table.push_back({"misspelt trigger", "SampleExport.xml", {{"Trigger=\"Time\"", "Trigger=\"Fixes\""}}, 0,
                   {"unknown Trigger \"Fixes\"", "the trigger stays Time (a record every 1 s)"},
                   {{"Trigger=\"Time\"", "Trigger=\"Time\""}}, nullptr});
  // The misspelt attribute is ignored, so the output is as if no pattern were given; hence the
  // fallback takes the attribute out.
  table.push_back({"misspelt attribute", "SampleExport.xml", {{"Filename=", "Filname="}}, 0,
                   {"unknown attribute Filname in <Output> (did you mean \"Filename\"?)", "\"#S.txt\""},
                   {{kPattern, ""}}, nullptr});
  table.push_back({"JSON on an export", "SampleExport.xml", {{"Type=\"ASCII\"", "Type=\"JSON\""}}, 0,
                   {"Type \"JSON\" is not written by an export"}, {{"Type=\"ASCII\"", ""}}, nullptr});
  table.push_back({"no folder", "SampleExport.xml", {{"Folder=\"", "Fol=\""}}, 2,
                   {"Mistake.xml, line 7: layout Sample Position Export has no Folder in its <Output>",
                    "a relative Folder is taken from the directory"},
                   {}, nullptr});
  // Both edits are needed: the trigger has to be by distance before its node is looked at, and 999
  // is no node of the survey.
  table.push_back({"distance trigger without its node", "SampleExport.xml",
                   {{"Trigger=\"Time\"", "Trigger=\"Distance\""}, {"NodeId1=\"0\"", "NodeId1=\"999\""}},
                   1, {"Trigger node not defined in database (NodeId1 of Mistake.xml is 999)"}, {}, nullptr});
  // No fallback is compared here; the row checks the warning, the exit status and that one file is
  // still written.
  table.push_back({"missing CRS file", "Sample.p1.xml",
                   {{"<Output ", "<Output UseCRSFile=\"1\" CRSFilename=\"/no/such/crs.txt\" "}}, 0,
                   {"UseCRSFile is set but CRSFilename \"/no/such/crs.txt\" does not exist"}, {}, nullptr});
  AddSourceMistakes(table);
  AddWordMistakes(table);
  AddItemWordMistakes(table);
  AddOutputMistakes(table);
  return table;
}

// Ids the survey lacks: the item's fields are empty; an output that loses
// every position fails the run.
void AddSourceMistakes(std::vector<Mistake>& table) {
  // Id 0 names no node and raises no warning, which makes it the fallback for an id that does not
  // exist.
  table.push_back({"node the survey lacks", "Sample.p1.xml", {{"NodeId1=\"40001\"", "NodeId1=\"40009\""}}, 0,
                   {"Mistake.xml, line 21: NodeId1 40009 of item \"Node Result\" is no node of the database (its "
                    "nodes: 40001, 40002); the item's fields are written with no data."},
                   {{"NodeId1=\"40001\"", "NodeId1=\"0\""}}, nullptr});
  // The run fails, yet the fallback is still compared: the files must equal those of a layout with
  // both ids 0, whose own run ends with status 0. Only the ids the survey lacks turn the same
  // output into a failure.
  table.push_back({"nodes the survey lacks", "Sample.p1.xml",
                   {{"NodeId1=\"40001\"", "NodeId1=\"40009\""}, {"NodeId1=\"40002\"", "NodeId1=\"40009\""}}, 1,
                   {"Mistake.xml, line 21: NodeId1 40009", "Mistake.xml, line 53: NodeId1 40009",
                    "Mistake.xml: no position field of the output can be written: every item that gives one names an "
                    "id the survey does not have for it"},
                   {{"NodeId1=\"40001\"", "NodeId1=\"0\""}, {"NodeId1=\"40002\"", "NodeId1=\"0\""}}, nullptr});
  // The transducer's node is the system's own: the node a layout names on
  // these groups changes no byte.
  table.push_back({"node of a multibeam and of a current profiler", "SampleBeams.xml",
                   {{"SysId1=\"4\"", "SysId1=\"4\" NodeId1=\"40002\""}, {"SysId1=\"5\"", "SysId1=\"5\" NodeId1=\"-1\""}},
                   0,
                   {"Mistake.xml, line 12: item \"System MBE\" takes its transducer's node from the system's definition "
                    "in the survey; NodeId1 \"40002\" is not read.",
                    "Mistake.xml, line 19: item \"System ADCP\" takes its transducer's node from the system's "
                    "definition in the survey; NodeId1 \"-1\" is not read."},
                   {{"SysId1=\"4\"", "SysId1=\"4\""}}, nullptr});
  table.push_back({"node of a sounder", "SampleSurvey.xml",
                   {{"uid=\"16\" SysId1=\"2\"", "uid=\"16\" SysId1=\"2\" NodeId1=\"40002\""}}, 0,
                   {"Mistake.xml, line 30: item \"System SBE\" takes its transducer's node from the system's definition "
                    "in the survey; NodeId1 \"40002\" is not read."},
                   {{"uid=\"16\" SysId1=\"2\"", "uid=\"16\" SysId1=\"2\""}}, nullptr});
  // The pair stands twice because two items name the computation. With only one of them changed
  // the other would still give its positions.
  table.push_back({"computation the results file lacks", "Sample.p1.xml",
                   {{"AdjId1=\"1\"", "AdjId1=\"7\""}, {"AdjId1=\"1\"", "AdjId1=\"7\""}}, 1,
                   {"Mistake.xml, line 21: AdjId1 7 of item \"Node Result\" is no computation of the results file "
                    "(its computations: 1)",
                    "no position field of the output can be written"},
                   {}, nullptr});
  // System 7 exists but is of the wrong kind, which gets another message than an id with no system
  // behind it, such as 99 in the next row.
  table.push_back({"track of a system that gives no position", "SampleTrack.xml",
                   {{"uid=\"1\" SysId1=\"1\"", "uid=\"1\" SysId1=\"7\""}}, 1,
                   {"Mistake.xml, line 11: SysId1 7 of item \"System Position\" is a system of a kind the item "
                    "cannot read (its systems of that kind: 1)",
                    "no position field of the output can be written"},
                   {{"uid=\"1\" SysId1=\"1\"", "uid=\"1\" SysId1=\"0\""}}, nullptr});
  // Compared with SysId1 "0" and checked by value too: the depth's own NoData text "-" fills the
  // field.
  table.push_back({"echosounder the survey lacks", "SampleExport.xml",
                   {{"uid=\"7\" SysId1=\"2\"", "uid=\"7\" SysId1=\"99\""}}, 0,
                   {"Mistake.xml, line 18: SysId1 99 of item \"System SBE\" is no system of the database (its "
                    "systems of that kind: 2)"},
                   {{"uid=\"7\" SysId1=\"2\"", "uid=\"7\" SysId1=\"0\""}}, EveryRecordHolds(6, "-")});
  // The added item gives no NoData text, so its field 7 is empty, unlike the depth's "-".
  table.push_back({"observation the survey lacks", "SampleExport.xml",
                   {{"</Items>", "<Item Id=\"System Obs\" uid=\"20\" ObsId1=\"999\">\n<SubItem Id=\"Obs Value\" "
                                 "Order=\"7\" uid=\"21\"/>\n</Item>\n</Items>"}},
                   0, {"Mistake.xml, line 21: ObsId1 999 of item \"System Obs\" is no observation of the database"},
                   {{"</Items>", "<Item Id=\"System Obs\" uid=\"20\" ObsId1=\"0\">\n<SubItem Id=\"Obs Value\" "
                                 "Order=\"7\" uid=\"21\"/>\n</Item>\n</Items>"}},
                   EveryRecordHolds(7, "")});
  // The edit changes nothing, as the mistake is in the project and not in the layout. The message
  // is in two pieces because the path of the results file stands between them.
  Mistake results{"results file missing", "Sample.p1.xml", {{"<Output ", "<Output "}}, 1,
                  {"Mistake.xml, line 21: item \"Node Result\" takes its values from the results file, but ",
                   "Sample.res does not exist",
                   "Mistake.xml: no position field of the output can be written: every item that gives one names the "
                   "missing results file"},
                  {}, nullptr};
  results.withoutResults = true;
  table.push_back(results);
}

// Words the reader does not know: named with the nearest known one.
void AddWordMistakes(std::vector<Mistake>& table) {
  // The first Format "DDD" of the sample belongs to the latitude, so only that sub-item gets the
  // unknown word, and the message names its line.
  table.push_back({"datum word", "SampleExport.xml",
                   {{"Format=\"DDD\"", "Datum=\"WGS 84\" Format=\"DDD\""}}, 0,
                   {"Mistake.xml, line 13: unknown Datum \"WGS 84\" (did you mean \"WGS84\"?)",
                    "is written on the survey datum"},
                   {{"Format=\"DDD\"", "Format=\"DDD\""}}, nullptr});
  table.push_back({"unit name", "SampleExport.xml",
                   {{"Id=\"SBE Depth\" Order=\"6\"", "Id=\"SBE Depth\" Order=\"6\" Unit=\"Metres\""}}, 0,
                   {"Mistake.xml, line 19: unknown Unit \"Metres\" (did you mean \"Meters\"?)",
                    "is written in the survey's unit"},
                   {{"Order=\"6\"", "Order=\"6\""}}, nullptr});
  table.push_back({"mask taking the value twice", "SampleExport.xml",
                   {{"Id=\"Position Easting\" Order=\"4\" uid=\"5\" StrategyId=\"-1\" Format=\"2\"",
                     "Id=\"Position Easting\" Order=\"4\" uid=\"5\" StrategyId=\"-1\" Format=\"UD\" "
                     "FormatSpecifier=\"%f %f\""}},
                   0,
                   {"Mistake.xml, line 15: item \"Position Easting\": the format mask \"%f %f\" takes the value more "
                    "than once"},
                   {},
                   [](const std::vector<std::string>& records, const std::string&) {
                     ASSERT_EQ(records.size(), 3601u);
                     for (const std::string& r : records) {
                       const std::string field = Fields(r).at(4);
                       const std::size_t blank = field.find(' ');
                       ASSERT_NE(blank, std::string::npos) << r;
                       // Equal halves show that both places of the mask were given the same value,
                       // so the second did not read something undefined.
                       EXPECT_EQ(field.substr(0, blank), field.substr(blank + 1)) << r;
                     }
                   }});
  // A known name in the wrong group is treated as a value that is missing: the field keeps its
  // place and shows the NoData text.
  table.push_back({"sub-item of another group", "SampleExport.xml",
                   {{"SubItem Id=\"SBE Depth\"", "SubItem Id=\"Node Result Heading\""}}, 0,
                   {"Mistake.xml, line 19: sub-item \"Node Result Heading\" belongs to the group \"Node Result\", "
                    "not to \"System SBE\""},
                   {}, EveryRecordHolds(6, "-")});
}

// Operator lists and item option words the reader does not know: each
// named; the item is written as with the fallback spelt out.
void AddItemWordMistakes(std::vector<Mistake>& table) {
  // Texts that occur in the depth sub-item and in the time item; the rows below hang their
  // attributes on them.
  const std::string depth = "uid=\"8\" NoData=\"-\"";
  const std::string time = "uid=\"1\" StrategyId=\"-1\"";
  // Keeps the anchor and adds the attributes after it, on the same line: on(depth, Range="2D")
  // gives uid="8" NoData="-" Range="2D". No line is added, so the messages go on naming 19 for the
  // depth and 11 for the time.
  const auto on = [](const std::string& anchor, const std::string& attributes) {
    return Edits{{anchor, anchor + " " + attributes}};
  };
  // Not an empty list, which would skip the comparison: it runs the sample unchanged, for mistakes
  // that are dropped altogether.
  const Edits asIs = {{"Order=\"6\"", "Order=\"6\""}};
  table.push_back({"unknown operator", "SampleExport.xml", on(depth, "Operator=\"ADDD 1\""), 0,
                   {"Mistake.xml, line 19: unknown Operator \"ADDD\" in \"ADDD 1\" (did you mean \"ADD\"?)",
                    "item \"SBE Depth\" is written without it."},
                   asIs, nullptr});
  // The comma splits the text into "MUL 0" and "5". The second is unknown and dropped, the first
  // still applies, so every depth is multiplied by 0 and not by a half.
  table.push_back({"decimal comma in an operand", "SampleExport.xml", on(depth, "Operator=\"MUL 0,5\""), 0,
                   {"Mistake.xml, line 19: unknown Operator \"5\" in \"MUL 0,5\"",
                    "a comma separates operators, a decimal separator is a point"},
                   on(depth, "Operator=\"MUL 0\""), nullptr});
  // The operator is known in lower case as well, so what is wrong is only the operand: read as 0,
  // it makes a division by 0.
  table.push_back({"operator without its operand", "SampleExport.xml", on(depth, "Operator=\"div\""), 0,
                   {"Mistake.xml, line 19: Operator \"div\" of item \"SBE Depth\" has no operand; it is read as 0, "
                    "and every value is written as \"#invalid\"."},
                   on(depth, "Operator=\"DIV 0\""), EveryRecordHolds(6, "#invalid")});
  // The operand holds the letter O. The number is read up to it, so "1O0" gives 1.
  table.push_back({"operand that is no number", "SampleExport.xml", on(depth, "Operator=\"MUL 1O0\""), 0,
                   {"Mistake.xml, line 19: Operator \"MUL 1O0\" of item \"SBE Depth\": \"1O0\" is not a number; it "
                    "is read as 1."},
                   on(depth, "Operator=\"MUL 1\""), nullptr});
  table.push_back({"operand on an operator that takes none", "SampleExport.xml", on(depth, "Operator=\"ABS 2\""), 0,
                   {"Mistake.xml, line 19: Operator \"ABS 2\" of item \"SBE Depth\": ABS reads no operand; \"2\" and "
                    "what follows are ignored."},
                   on(depth, "Operator=\"ABS\""), nullptr});
  table.push_back({"operator on a time", "SampleExport.xml", on(time, "Operator=\"ADD 3600\""), 0,
                   {"Mistake.xml, line 11: item \"Time\" writes no number and takes no Operator; \"ADD 3600\" is "
                    "ignored."},
                   asIs, nullptr});
  table.push_back({"reference word", "SampleExport.xml", on(depth, "Reference=\"Tru\""), 0,
                   {"Mistake.xml, line 19: unknown Reference \"Tru\" (did you mean \"True\"?)",
                    "item \"SBE Depth\" takes the Grid reference."},
                   on(depth, "Reference=\"Grid\""), nullptr});
  table.push_back({"orientation word", "SampleExport.xml", on(depth, "Orientation=\"Heading\""), 0,
                   {"Mistake.xml, line 19: unknown Orientation \"Heading\" (known: Hdg, COG, Hdg+MRU, Line, Fixed)",
                    "takes the heading (Hdg)."},
                   on(depth, "Orientation=\"Hdg\""), nullptr});
  table.push_back({"rotation in lower case", "SampleExport.xml", on(depth, "Rotation=\"xyz\""), 0,
                   {"Mistake.xml, line 19: unknown Rotation \"xyz\" (did you mean \"XYZ\"?)", "with this case",
                    "takes the standard rotation."},
                   asIs, nullptr});
  table.push_back({"range word", "SampleExport.xml", on(depth, "Range=\"Slant\""), 0,
                   {"Mistake.xml, line 19: unknown Range \"Slant\" (known: 2D, 3D, with this case)",
                    "takes the horizontal range (2D)."},
                   on(depth, "Range=\"2D\""), nullptr});
  // Only the part without a colon is dropped; the rule before it still applies, as the fallback
  // shows.
  table.push_back({"translator rule without a colon", "SampleExport.xml",
                   on(depth, "Translator=\"0.00:zero,-1.00\""), 0,
                   {"Mistake.xml, line 19: Translator \"0.00:zero,-1.00\" of item \"SBE Depth\": \"-1.00\" holds no "
                    "':' between input and output; it is no rule and is left out."},
                   on(depth, "Translator=\"0.00:zero\""), nullptr});
  table.push_back({"zone word", "SampleExport.xml", on(time, "Zone=\"UTC+1\""), 0,
                   {"Mistake.xml, line 11: Zone \"UTC+1\" of item \"Time\" is none of Local, UD or a number; it is "
                    "read as 0."},
                   asIs, nullptr});
  // Zone "UD" is in the mistake and in the fallback, so the two layouts differ in nothing but the
  // "h" of the offset.
  table.push_back({"time offset with a unit", "SampleExport.xml", on(time, "Zone=\"UD\" TimeOffset=\"1.5h\""), 0,
                   {"Mistake.xml, line 11: TimeOffset \"1.5h\" of item \"Time\" is not a number; it is read as 1.5."},
                   on(time, "Zone=\"UD\" TimeOffset=\"1.5\""), nullptr});
}

// Output settings that write otherwise than they say, and the messages
// of a lost export.
void AddOutputMistakes(std::vector<Mistake>& table) {
  table.push_back({"delimiter as a word", "SampleExport.xml", {{"Delimited=\"44\"", "Delimited=\"comma\""}}, 0,
                   {"Mistake.xml, line 7: Delimited \"comma\" is not a list of character codes",
                    "no delimiter is written"},
                   {{"Delimited=\"44\" ", ""}}, nullptr});
  // One line more than the 3601 records: a header row is written, and it is empty before its
  // "*Checksum". No fallback is compared, only this row and the count.
  table.push_back({"header mode 9", "SampleExport.xml", {{"Overwrite=\"1\"", "Overwrite=\"1\" Header=\"9\""}}, 0,
                   {"Mistake.xml, line 7: Header \"9\" is no header mode"}, {},
                   [](const std::vector<std::string>& records, const std::string&) {
                     ASSERT_EQ(records.size(), 3602u);
                     EXPECT_EQ(records.front(), "*Checksum");
                   }});
  // The word Update after the id ties the edit to the SysId1 of the <Output>, as that is the
  // element the message names.
  table.push_back({"system list with commas", "SampleExport.xml", {{"SysId1=\"0\" Update", "SysId1=\"0,1\" Update"}},
                   0, {"Mistake.xml, line 7: SysId1 \"0,1\" is not a list of blank-separated numbers; it is read as \"0\"."},
                   {{"SysId1=\"0\" Update", "SysId1=\"0\" Update"}}, nullptr});
  table.push_back({"empty file name", "SampleExport.xml", {{kPattern, "Filename=\"\""}}, 0,
                   {"Mistake.xml, line 7: Filename is empty; the file-name pattern stays \"#S.txt\""},
                   {{kPattern, ""}}, nullptr});
  // A rate of 1e9 s is some 31 years, far beyond the hour of the survey. The value itself is
  // accepted, so this is a warning with status 0; 1e10 in a row below is refused with status 2.
  Mistake never{"update rate beyond the survey", "SampleExport.xml",
                {{"UpdateRate=\"1.00\"", "UpdateRate=\"1e9\""}}, 0,
                {"Mistake.xml, line 7: the output gets no trigger in the survey (Trigger Time, UpdateRate 1e+09); "
                 "nothing is written for it."},
                {}, nullptr};
  // A status of 0 would otherwise demand one file, and the run's list must not give a size for a
  // file that was not made.
  never.files = 0;
  never.absent = {"\tSize:\t"};
  table.push_back(never);
  table.push_back({"update rate refused", "SampleExport.xml", {{"UpdateRate=\"1.00\"", "UpdateRate=\"1e10\""}}, 2,
                   {"Mistake.xml, line 7: please set the trigger mode and update rate"}, {}, nullptr});
  // The edit puts the text in front of the real folder, so the message goes on with that path and
  // the expected piece has no closing quote.
  table.push_back({"folder that does not exist", "SampleExport.xml", {{"Folder=\"", "Folder=\"/no/such"}}, 2,
                   {"Mistake.xml, line 7: the export folder \"/no/such"}, {}, nullptr});
  table.push_back({"unknown layout kind", "SampleExport.xml", {{"Mode=\"Export\"", "Mode=\"Exprt\""}}, 2,
                   {"Mistake.xml, line 5: the layout is of an unknown layout kind \"Exprt\""}, {}, nullptr});
  table.push_back({"layout of another kind", "SampleExport.xml", {{"Mode=\"Export\"", "Mode=\"Display\""}}, 2,
                   {"Mistake.xml, line 5: not an export layout"}, {}, nullptr});
  // 300 characters and ".txt" are 304, more than the 255 bytes a file name may have on the usual
  // Linux file systems. The error comes from the system when the file is opened, after the layout
  // has been accepted.
  Mistake tooLong{"file name too long", "SampleExport.xml",
                  {{kPattern, "Filename=\"" + std::string(300, 'x') + ".txt\""}}, 1,
                  {"cannot be written: File name too long"}, {}, nullptr};
  tooLong.absent = {"\tSize:\t"};
  table.push_back(tooLong);
}

// Runs each row's edited layout and checks status and messages; then, where the row has them, runs
// the fallback for comparison and checks the records. The sample is read anew for each row, so no
// edit carries over to the next.
TEST_F(LayoutMistakes, EachIsNamedAndTheFallbackExportsAsBefore) {
  for (const Mistake& m : Mistakes()) {
    SCOPED_TRACE(m.name);
    const std::string base = ReadFile(Project() / "Layouts" / m.layout);
    ASSERT_FALSE(base.empty()) << m.layout;
    const std::string text = Apply(base, m.edits);
    ASSERT_FALSE(text.empty()) << "the edit does not fit the sample layout";
    // The layouts with ".p1." in their name are run with the P111 argument, the others with none.
    const char* mode = std::string(m.layout).find(".p1.") != std::string::npos ? "P111" : "";
    int status = -1;
    std::string err;
    // Lives to the end of this row, so the results file is also away during a fallback run.
    const ResultsAway away(m.withoutResults ? Project() / "Database" / "Sample.res" : fs::path());
    const std::vector<std::string> files = Run(text, mode, status, err);
    EXPECT_EQ(status, m.status) << err;
    for (const std::string& message : m.messages) EXPECT_NE(err.find(message), std::string::npos) << message << "\n" << err;
    for (const std::string& part : m.absent) EXPECT_EQ(err.find(part), std::string::npos) << part << "\n" << err;
    if (m.status == 0) {
      // A warning, not an error: named as one and said once.
      EXPECT_NE(err.find("tarnik: warning: " + (Project() / "Layouts" / "Mistake.xml").string()), std::string::npos) << err;
      EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;
      EXPECT_EQ(files.size(), m.files);
    } else if (m.status == 1 && std::string(m.name) == "pattern") {
      EXPECT_TRUE(files.empty());
    }
    if (!m.fallback.empty()) {
      int fallbackStatus = -1;
      std::string fallbackErr;
      const std::vector<std::string> expected = Run(Apply(base, m.fallback), mode, fallbackStatus, fallbackErr);
      EXPECT_EQ(fallbackStatus, 0) << fallbackErr;
      // A fallback that raised a warning itself would prove nothing about what a correct layout
      // writes.
      EXPECT_EQ(fallbackErr.find("warning"), std::string::npos) << fallbackErr;
      // Compared as a bool, so that a failure does not print the whole exports.
      EXPECT_TRUE(WithoutCreationRecord(files) == WithoutCreationRecord(expected))
          << "the mistake exports otherwise than its fallback";
    }
    if (m.records) {
      // Asserted, as files.front() below needs a file to be there.
      ASSERT_EQ(files.size(), 1u);
      std::vector<std::string> records = Lines(files.front());
      // Without this the first record would be the name Run put in front, and every count would be
      // one too high.
      records.erase(records.begin());  // the file name
      m.records(records, err);
    }
  }
}

// The layouts the demo exports through raise no warning: a warning means
// something in the layout is not used as written.
TEST_F(LayoutMistakes, TheSampleLayoutsLoadWithoutAWarning) {
  for (const auto& entry : fs::directory_iterator(Project() / "Layouts")) {
    const std::string name = entry.path().filename().string();
    // Run writes this file into the folder being listed, and the other test may have left one
    // there; it is no sample layout.
    if (name == "Mistake.xml") continue;
    const char* mode = name.find(".p1.") != std::string::npos ? "P111" : name.find(".p2") != std::string::npos ? "P211" : "";
    int status = -1;
    std::string err;
    Run(ReadFile(entry.path()), mode, status, err);
    EXPECT_EQ(status, 0) << name << ": " << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << name << ": " << err;
  }
}

// A track whose every position is missing writes no point: the run's list
// says so ("0 lines") instead of counting the records it left out.
TEST_F(LayoutMistakes, TheListCountsWhatReachedTheFile) {
  const std::string text = Apply(ReadFile(Project() / "Layouts" / "SampleTrack.xml"),
                                 {{"uid=\"1\" SysId1=\"1\"", "uid=\"1\" SysId1=\"9\""}});
  ASSERT_FALSE(text.empty());
  int status = -1;
  std::string log;
  const std::vector<std::string> files = Run(text, "", status, log);
  // The track's system gives no position: the run fails, and says so.
  EXPECT_EQ(status, 1) << log;
  // The run fails but its file stays, holding no points.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_LT(files.front().size(), 1024u) << "the header and closing only";
  EXPECT_NE(log.find("Invalid position found"), std::string::npos);
  const std::size_t size = log.find("\tSize:\t");
  ASSERT_NE(size, std::string::npos) << log;
  // The size is rounded to a tenth of a KB, so a longer header or closing of the track can change
  // the text expected here.
  EXPECT_EQ(log.substr(size, log.find('\n', size) - size), "\tSize:\t0.3KB, 0 lines");
}

// Outside the fixture, as the help needs no sample project.
TEST(TarnikHelp, SaysWhatAWarningIs) {
  const std::string command = std::string(TARNIK_PATH) + " --help";
  // Only standard output is read through the pipe, so the help has to be written there.
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  // Gives the wait status, which is 0 only if tarnik ended by itself with exit status 0. The text
  // is read to its end first, so tarnik is not cut off while it writes.
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(text.find("warnings alone keep the exit status 0"), std::string::npos) << text;
  EXPECT_NE(text.find("tarnik: warning:"), std::string::npos) << text;
}

}  // namespace
