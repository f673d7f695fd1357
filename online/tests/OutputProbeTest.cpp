// The whole online output path under the test controller: a probe program
// runs the generic driver helper and an output list over five layouts
// (four checksum kinds and JSON) while the controller sends settings,
// record, pause, stop, fix update, raw records and exit, with fired events
// waiting in their ring. The transcript must equal the golden one, and an
// independent tool recomputes every checksum and finds the JSON members.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "layout/ControllerNodeResult.h"
#include "layout/CRynexXml.h"
#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionRecords.h"

namespace {

const CKVETime kTime = CKVETime::FromDateTime(2026, 12, 18, 1, 30, 0.0);

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Copies the object as it lies in memory, padding included, so T has to be a plain record without
// pointers or owning members.
template <typename T>
std::vector<std::uint8_t> BytesOf(const T& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return {p, p + sizeof record};
}

std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// The byte count is the size of the deduced T, which is why callers spell out types such as
// std::int32_t{130}: a wider type would run into the next field. The copy does not check the
// length, so at plus that size must stay within the record.
template <typename T>
void Put(std::vector<std::uint8_t>& record, std::size_t at, T value) {
  std::memcpy(record.data() + at, &value, sizeof value);
}

// Time at 0, observation id at 16 and value at 24, in 56 bytes; the rest stays zero. Id 130 has to
// match nObsId in Json() and the observation slot set in WriteLayout().
std::vector<std::uint8_t> ValueRecord(double value) {
  std::vector<std::uint8_t> record(56, 0);
  Put(record, 0, kTime.ToTimeRecord());
  Put(record, 16, std::int32_t{130});
  Put(record, 24, value);
  return record;
}

// The receiver's position record: 52.1 N, 4.3 E, 12.5 m, on WGS 84.
std::vector<std::uint8_t> PositionRecord() {
  std::vector<std::uint8_t> record(256, 0);
  Put(record, 0, kTime.ToTimeRecord());
  Put(record, 32, std::int32_t{150});
  Put(record, 40, 52.1);
  Put(record, 56, 4.3);
  Put(record, 72, 12.5);
  return record;
}

// The position filter's result of node 5 under computation 4: a 40-byte
// header (time, computation id at 32) and the controller's node record.
std::vector<std::uint8_t> NodeResultHeader() {
  std::vector<std::uint8_t> header(40, 0);
  Put(header, 0, kTime.ToTimeRecord());
  Put(header, 32, std::int32_t{4});
  return header;
}

// Fills the struct and lets WriteControllerNodeResult() place the fields, so no offsets are
// repeated here. Node 5 has to agree with the antenna definition and with the node slot in the
// layout; the computation id is set in the header above.
std::vector<std::uint8_t> NodeResultRecord() {
  ControllerNodeResult result;
  result.position.nodeId = 5;
  result.position.qualityState = 0;
  result.position.easting = 512345.25;
  result.position.northing = 5812345.75;
  result.position.roll = 1.5f;
  result.solutionMode = 4;
  result.hdop = 0.75f;
  result.priorities[ControllerNodeResult::PriorityHeading] = -1;
  result.gridCovariance[ControllerNodeResult::CovXX] = 0.04;
  result.gridCovariance[ControllerNodeResult::CovYY] = 0.01;
  std::vector<std::uint8_t> record(kControllerNodeResultSize, 0);
  WriteControllerNodeResult(result, record.data());
  return record;
}

// The header list as the controller lays it into its settings block.
void HeaderBlock(const CHdrList& list, std::vector<std::uint8_t>& bytes, std::int32_t& count) {
  // The results go out through reference parameters because a failing ASSERT_TRUE returns without
  // a value, which needs a void function.
  const std::string name = KveTest::UniqueIpcName("hdr");
  {
    CIpcBlockBuffer buffer(name, 1);
    ASSERT_TRUE(buffer.Lock());
    const std::int32_t id = 23;
    const std::uint32_t size = 16;
    buffer.AddBlocks(1, &id, &size, &size);
    list.SaveToIpc(buffer, 1);
    const auto index = 0u;
    // The size is read after SaveToIpc() instead of being taken from the 16 bytes asked for above,
    // so it follows whatever size the block has once the list is saved. Size, bytes and count are
    // all taken before Unlock(), so they describe the same state.
    bytes.resize(buffer.Buffer().GetBlockSize(index));
    std::memcpy(bytes.data(), buffer.Buffer().GetBlockData(index), bytes.size());
    count = static_cast<std::int32_t>(buffer.Buffer().GetRecordCount(index));
    buffer.Unlock();
  }
  Kve::Platform::RemoveIpcObjectsWithPrefix(name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One layout file of the probe: counter, recording status, fix number and
// the observation group.
std::string WriteLayout(const std::filesystem::path& dir, int n, int outputType, int checksum,
                        const std::string& prefix) {
  CRynexXml layout;
  layout.header.kind = LayoutKindDriver;
  layout.header.output.outputType = outputType;
  layout.header.output.prefix = prefix;
  layout.header.output.delimiter = ",";
  layout.header.output.checksumKind = checksum;
  layout.header.output.terminator = 1;
  layout.AddItem(std::make_unique<CRynexItem>(70));
  layout.AddItem(std::make_unique<CRynexItem>(74));
  layout.AddItem(std::make_unique<CRynexItem>(105));
  auto made = std::make_unique<CRynexItem>(166);
  // The reference is taken before the pointer is moved into the layout. The move hands over
  // ownership but does not change the object's address, so group stays valid for the sub-items
  // while the layout keeps the item.
  CRynexItem& group = *made;
  group.sourceIds[CRynexItem::SlotSystem1] = 13;
  group.sourceIds[CRynexItem::SlotObservation1] = 130;
  layout.AddItem(std::move(made));
  for (int sub : {168, 172, 173}) layout.AddSubItem(group, std::make_unique<CRynexItem>(sub));
  auto position = std::make_unique<CRynexItem>(241);
  CRynexItem& gnss = *position;
  gnss.sourceIds[CRynexItem::SlotSystem1] = 15;
  layout.AddItem(std::move(position));
  for (int sub : {246, 247, 250}) {
    auto field = std::make_unique<CRynexItem>(sub);
    if (field->property.nrFormat) field->property.nrFormat->type = CRynexNrFormat::TypeDecimals4;
    layout.AddSubItem(gnss, std::move(field));
  }
  auto nodeResult = std::make_unique<CRynexItem>(343);
  CRynexItem& node = *nodeResult;
  // Node 5 under adjustment 4 is the pair carried by NodeResultRecord() and NodeResultHeader().
  // Changing either number here means changing it there too, or the sub-items below have no
  // matching result.
  node.sourceIds[CRynexItem::SlotNode1] = 5;
  node.sourceIds[CRynexItem::SlotAdjustment1] = 4;
  layout.AddItem(std::move(nodeResult));
  for (int sub : {345, 355, 364, 370, 371, 377, 381}) layout.AddSubItem(node, std::make_unique<CRynexItem>(sub));
  const std::string path = (dir / ("probe" + std::to_string(n) + ".xml")).string();
  EXPECT_TRUE(layout.Save(path));
  return path;
}

struct Scenario {
  std::string names;  // prefix of every buffer name of this run
  std::string transcript;
  std::vector<std::string> layouts;

  // Builds the definitions and raw records first, then prints them in one pass. The strings go in
  // without JSON escaping, so names and paths must not hold quotes or backslashes, and the three
  // members must be filled before the call.
  std::string Json() const {
    sSysDef system{};
    system.nSystemId = 13;
    system.nSystemType = 5;
    std::strcpy(system.szName, "Gyro");
    sObsDef observation{};
    observation.nObsId = 130;
    observation.nSystemId = 13;
    observation.nObsType = 0;  // a length in the survey unit
    observation.nUnitKind = 0;
    std::strcpy(observation.szName, "Heading");
    // The tag is the same text as the suffix of the buffer that holds this observation's records,
    // names + "OBS" below; the GNSS observation uses "POS" the same way.
    std::strcpy(observation.szTag3, "OBS");

    sSysDef gnss{};
    gnss.nSystemId = 15;
    gnss.nSystemType = 12;
    gnss.nKey1 = 7;
    gnss.nKey2 = 8;
    gnss.nKey3 = 9;
    std::strcpy(gnss.szName, "Gnss");
    sObsDef gnssObservation{};
    gnssObservation.nObsId = 150;
    gnssObservation.nSystemId = 15;
    gnssObservation.nObsType = 1;
    std::strcpy(gnssObservation.szTag3, "POS");

    // WGS 84 and UTM zone 31 north; the receiver's datum record keyed to
    // the system.
    legacy_survey_test::HeaderListBuilder survey;
    survey.Datum(1, "WGS84", "WGS84", 6378137.0, 298.257223563);
    survey.TransverseMercator(1, 3.0);
    std::vector<std::uint8_t> datumRecord(712, 0);
    Put(datumRecord, 8, gnss.nKey1);
    Put(datumRecord, 12, gnss.nKey2);
    Put(datumRecord, 16, gnss.nKey3);
    survey.list.AddRecord(258, 712, datumRecord.data(), -1);
    std::vector<std::uint8_t> headerBlock;
    std::int32_t headerCount = 0;
    HeaderBlock(survey.list, headerBlock, headerCount);

    std::vector<std::uint8_t> fix(100, 0);
    // Eight 16-bit fields in SYSTEMTIME order, with the day of the week third: 5 is Friday, then
    // day 18, 01:30:00.000. This is the same moment as kTime and has to be changed with it.
    const std::uint16_t date[8] = {2026, 12, 5, 18, 1, 30, 0, 0};
    std::memcpy(fix.data(), date, sizeof date);
    Put(fix, 16, std::int32_t{1042});
    std::vector<std::uint8_t> lineOffset(5520, 0);
    Put(lineOffset, 32, std::int32_t{1});
    Put(lineOffset, 36, std::int32_t{0});
    std::vector<std::uint8_t> line(464, 0);
    // Six characters are copied without a terminator; the zeros already in the record end the
    // text.
    std::memcpy(line.data(), "Main A", 6);
    sNodeDef antenna{};
    antenna.nNodeId = 5;
    antenna.nNodeType = 3;
    std::strcpy(antenna.szName, "Antenna");
    const CAdjustDef computation(4, "Main");

    std::ostringstream s;
    s << "{ \"child\": [\"" << KVE_OUTPUT_PROBE << "\", \"" << transcript << "\", \"" << names << "\"";
    for (const auto& l : layouts) s << ", \"" << l << "\"";
    s << "],\n  \"link\": 1,\n  \"settings_blocks\": [";
    // Buffer blocks 2 to 38 (block 1 is the command block).
    for (int block = 2; block <= 38; ++block) {
      std::uint32_t size = 4;
      std::uint32_t item = 4;
      if (block == 6 || block == 7 || block == 11 || block == 14 || block == 3) size = item = 260;
      // The comma operator keeps both assignments under the if. The item size is set first because
      // the block size is computed from it: room for two observations, sent below as the entry
      // without an item number and as item 2.
      if (block == 13) item = sizeof observation, size = 2 * item;
      if (block == 19) item = sizeof system, size = 2 * item;
      // The header list travels as one item as large as the block, so its real number of records
      // is sent separately as "count" in the settings item.
      if (block == 23) size = item = static_cast<std::uint32_t>(headerBlock.size());
      if (block == 5) size = item = sizeof antenna;
      if (block == 37) size = item = sizeof(sAdjSetup);
      if (block == 32) size = item = 28;
      s << (block == 2 ? "" : ",") << "\n    {\"id\": " << block << ", \"size\": " << size << ", \"item_size\": " << item
        << "}";
    }
    // The four texts in blocks 6, 7, 11 and 14 are the suffixes of the buffers created further
    // down, so a renamed buffer needs its settings text renamed as well.
    s << " ],\n  \"settings_items\": [\n"
      << "    {\"block\": 6, \"hex\": \"" << Hex(TextBytes("POSFILTER")) << "\"},\n"
      << "    {\"block\": 7, \"hex\": \"" << Hex(TextBytes("ADJUSTMENT")) << "\"},\n"
      << "    {\"block\": 11, \"hex\": \"" << Hex(TextBytes("FIXGEN")) << "\"},\n"
      << "    {\"block\": 14, \"hex\": \"" << Hex(TextBytes("LINE_OFFSET")) << "\"},\n"
      << "    {\"block\": 13, \"hex\": \"" << Hex(BytesOf(observation)) << "\"},\n"
      << "    {\"block\": 13, \"item\": 2, \"hex\": \"" << Hex(BytesOf(gnssObservation)) << "\"},\n"
      << "    {\"block\": 19, \"hex\": \"" << Hex(BytesOf(system)) << "\"},\n"
      << "    {\"block\": 19, \"item\": 2, \"hex\": \"" << Hex(BytesOf(gnss)) << "\"},\n"
      << "    {\"block\": 5, \"hex\": \"" << Hex(BytesOf(antenna)) << "\"},\n"
      << "    {\"block\": 37, \"hex\": \"" << Hex(BytesOf(computation.Setup())) << "\"},\n"
      << "    {\"block\": 23, \"count\": " << headerCount << ", \"hex\": \"" << Hex(headerBlock) << "\"} ],\n";
    // Each record_size has to equal the length of the vector printed beside it, for example 496
    // for kControllerNodeResultSize. FIXGEN gets capacity but no records, because its fix arrives
    // later with a command.
    s << "  \"buffers\": [\n"
      << "    {\"name\": \"" << names << "OBS\", \"blocks\": [{\"id\": 11, \"record_size\": 56, \"records\": [\""
      << Hex(ValueRecord(12.5)) << "\"]}]},\n"
      << "    {\"name\": \"" << names << "POS\", \"blocks\": [{\"id\": 35, \"record_size\": 256, \"records\": [\""
      << Hex(PositionRecord()) << "\"]}]},\n"
      << "    {\"name\": \"" << names << "FIXGEN\", \"blocks\": [{\"id\": 1, \"record_size\": 100, \"capacity\": 1}, "
      << "{\"id\": 64, \"record_size\": 28, \"capacity\": 1}]},\n"
      << "    {\"name\": \"" << names << "POSFILTER\", \"blocks\": [{\"id\": 1, \"record_size\": 40, \"records\": [\""
      << Hex(NodeResultHeader()) << "\"]}, {\"id\": 2, \"record_size\": 496, \"records\": [\"" << Hex(NodeResultRecord())
      << "\"]}]},\n"
      << "    {\"name\": \"" << names << "ADJUSTMENT\", \"blocks\": []},\n"
      << "    {\"name\": \"" << names << "LINE_OFFSET\", \"blocks\": [\n"
      << "      {\"id\": 1, \"record_size\": 5520, \"records\": [\"" << Hex(lineOffset) << "\"]},\n"
      << "      {\"id\": 2, \"record_size\": 464, \"records\": [\"" << Hex(line) << "\"]}]} ],\n";
    s << "  \"fired_events\": { \"buffer\": \"" << names << "QEvt_Fired_Events\", \"capacity\": 4,\n"
      << "    \"events\": [ {\"event_id\": 5, \"event_number\": 1, \"comment\": \"abc\"} ] },\n";
    // The order matters, since the transcript records the run step by step. Code 11 puts the fix
    // into the still empty FIXGEN block, and code 9 replaces the 12.5 in OBS by -3.25. The block
    // number in a write is a position counted from one: the block of OBS has id 11 but is
    // addressed as 1.
    s << "  \"commands\": [\n"
      << "    {\"code\": 0},\n    {\"code\": 4},\n    {\"code\": 13},\n    {\"code\": 10},\n    {\"code\": 6},\n"
      << "    {\"code\": 5},\n"
      << "    {\"code\": 11, \"writes\": [{\"buffer\": \"" << names << "FIXGEN\", \"block\": 1, \"item\": 1, \"hex\": \""
      << Hex(fix) << "\"}]},\n"
      << "    {\"code\": 9, \"writes\": [{\"buffer\": \"" << names << "OBS\", \"block\": 1, \"item\": 1, \"hex\": \""
      << Hex(ValueRecord(-3.25)) << "\"}]},\n"
      << "    {\"code\": 7} ] }\n";
    return s.str();
  }
};

// Removes the IPC objects when the test scope ends, also after a failed check. The name works as a
// prefix, so it covers the buffers the scenario names with a further "_" and suffix.
struct RemovedAfterwards {
  explicit RemovedAfterwards(std::string n) : name(std::move(n)) {}
  ~RemovedAfterwards() { Kve::Platform::RemoveIpcObjectsWithPrefix(name); }
  std::string name;
};

// Gives the command's exit code, or -1 when the shell was ended by a signal or could not be
// started. The text goes through the shell without quoting, so paths in it must not contain
// spaces.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(OutputProbe, ScriptedRunMatchesTheGoldenTranscript) {
  const std::string pid = std::to_string(::getpid());
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("kve_output_probe_" + pid);
  std::filesystem::create_directories(dir);
  const RemovedAfterwards buffers(KveTest::UniqueIpcName("op"));
  Scenario scenario;
  scenario.names = buffers.name + "_";
  scenario.transcript = (dir / "transcript.txt").string();
  // The first four layouts share output type 0 and take checksum kinds 1 to 4, each with its own
  // prefix to tell the lines apart. The fifth is the JSON one: output type 1, no checksum and no
  // prefix.
  scenario.layouts = {WriteLayout(dir, 0, 0, 1, "$PRB,"), WriteLayout(dir, 1, 0, 2, "MOD,"),
                      WriteLayout(dir, 2, 0, 3, "@CRC,"), WriteLayout(dir, 3, 0, 4, "#CRC,"),
                      WriteLayout(dir, 4, 1, 0, "")};
  const std::string scenarioPath = (dir / "scenario.json").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the controller is started on it.
  std::ofstream(scenarioPath) << scenario.Json();

  const std::string log = (dir / "controller.log").string();
  const int exitCode = RunCommand(std::string(KVE_TEST_CONTROLLER) + " " + scenarioPath + " > " + log + " 2>&1");
  // A non-fatal check, so the transcript is still compared after a bad exit and the message shows
  // how far the run came.
  EXPECT_EQ(exitCode, 0) << ReadFile(log);
  const std::string transcript = ReadFile(scenario.transcript);
  EXPECT_EQ(transcript, ReadFile(std::string(KVE_TEST_DATA_DIR) + "/output_probe.golden")) << transcript;

  // Checksums by crcmod and the JSON members by jq, when the tools are there.
  const std::string check = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/check_output_probe.py " +
                            scenario.transcript + " > " + (dir / "check.log").string() + " 2>&1";
  if (std::filesystem::exists("/usr/bin/python3") && std::filesystem::exists("/usr/bin/jq")) {
    EXPECT_EQ(RunCommand(check), 0) << ReadFile((dir / "check.log").string());
  }
  // Setting KVE_KEEP to any value, even an empty one, keeps the layouts, scenario, transcript and
  // logs for a look after the run.
  if (!std::getenv("KVE_KEEP")) std::filesystem::remove_all(dir);
}
