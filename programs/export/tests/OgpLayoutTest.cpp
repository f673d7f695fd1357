// The generated OGP layouts: which nodes and systems get records, the
// records' items, and the user's choices restored from a stored layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "programs/export/engine/COGPLayout.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

using namespace export_test;

namespace {

// Holds the definition lists that the layout constructors and the header input work from, empty at
// first. A test adds records before it builds a layout or list, since BuildNodeList,
// BuildSystemList and the COGPLayout constructor derive their entries when called.
struct Definitions {
  CObjDefList objects;
  CNodeDefList nodes;
  CSysDefList systems;
  CObsDefList observations;
  CAdjDefList computations;

  // A name must be shorter than szName: strncpy writes no terminator when the text fills the
  // array.
  void Object(std::int32_t id, std::int32_t kind, const char* name = "Object") {
    sObjDef o{};
    o.nObjectId = id;
    o.nObjectType = kind;
    std::strncpy(o.szName, name, sizeof o.szName);
    objects.Append(o);
  }
  // The id serves as node number too, so both number columns of a node's header line show the same
  // value. An object of 0 stands for a node that belongs to no object, as the fixed nodes here do.
  void Node(std::int32_t id, std::int32_t kind, std::int32_t object, double x = 0, double y = 0, double z = 0) {
    sNodeDef n{};
    n.nNodeId = id;
    n.nNodeNumber = id;
    n.nNodeType = kind;
    n.nObjectId = object;
    n.dOffsetX = x;
    n.dOffsetY = y;
    n.dOffsetZ = z;
    std::snprintf(n.szName, sizeof n.szName, "Node %d", id);
    nodes.Append(n);
  }
  void System(std::int32_t id, std::int32_t type) {
    sSysDef s{};
    s.nSystemId = id;
    s.nSystemType = type;
    std::snprintf(s.szName, sizeof s.szName, "System %d", id);
    systems.Append(s);
  }
  // The defaults, type 1 and number 0, give an observation that BuildSystemList keeps. A negative
  // number or a height-aiding type makes one that it drops. toNode ties the observation to the
  // node it observes, which the acoustic records and the node lines of the P2 header need.
  void Observation(std::int32_t id, std::int32_t system, std::int32_t type = 1, std::int32_t number = 0,
                   std::int32_t toNode = 0) {
    sObsDef o{};
    o.nObsId = id;
    o.nObsNumber = number;
    o.nSystemId = system;
    o.nObsType = type;
    o.nToNodeId = toNode;
    std::snprintf(o.szName, sizeof o.szName, "Obs %d", id);
    observations.Append(o);
  }
  void Computation(std::int32_t id, std::int32_t state) {
    // The state is set before the move, because the list owns the set-up afterwards and the local
    // pointer is empty.
    auto setup = std::make_unique<CAdjustDef>(id, "C");
    setup->Setup().nState = state;
    computations.Append(std::move(setup));
  }
};

// Searches the top-level items and does not go into subItems, so sizes compared with it count
// top-level items. The pointers come in layout order and still belong to the layout: they are
// valid no longer than its items.
std::vector<const CRynexItem*> ItemsWithId(const CRynex& layout, std::int32_t id) {
  std::vector<const CRynexItem*> found;
  for (const auto& item : layout.items)
    if (item->itemId == id) found.push_back(item.get());
  return found;
}

}  // namespace

TEST(OgpLayout, NodeEntriesTakeTheirRecordTypeFromTheObject) {
  Definitions d;
  d.Object(1, 0);  // the main vessel
  d.Object(2, 10);
  d.Object(3, 1);
  d.Object(4, 2);  // a gun array
  d.Object(5, 7);
  struct Case {
    std::int32_t node, kind, object;
    double x;
    std::int32_t expected;  // 0: no entry
  };
  // Objects of kind 0 and 7 give 20, kinds 10 and 1 give 22. On the gun array the node's offset
  // decides as well: node 14 at x = 0 gives 21, while node 15 at x = 0.5 gives 20.
  const Case cases[] = {
      {11, 4, 1, 0, 20}, {12, 4, 2, 0, 22}, {13, 4, 3, 0, 22}, {14, 4, 4, 0, 21}, {15, 4, 4, 0.5, 20},
      {16, 4, 5, 0, 20}, {17, 1, 1, 0, 0},  {18, 4, 9, 0, 0},  // a fixed node; a node without its object
  };
  for (const Case& c : cases) d.Node(c.node, c.kind, c.object, c.x);
  const std::vector<OgpNodeEntry> list = BuildNodeList(d.objects, d.nodes, nullptr);
  for (const Case& c : cases) {
    // Looked up by id, not by position: the nodes without an entry shift the ones after them.
    const auto it = std::find_if(list.begin(), list.end(), [&](const OgpNodeEntry& e) { return e.nodeId == c.node; });
    if (c.expected == 0) {
      EXPECT_EQ(it, list.end()) << c.node;
      continue;
    }
    ASSERT_NE(it, list.end()) << c.node;
    EXPECT_EQ(it->recordType, c.expected) << c.node;
    EXPECT_FALSE(it->selected);
    // No computation list was passed, so there is no default to put into the entry.
    EXPECT_EQ(it->computationId, 0);
  }
}

TEST(OgpLayout, TheDefaultComputationIsTheOnlyOneInUse) {
  struct Case {
    std::vector<std::int32_t> states;  // set-ups 7, 8, ... in list order
    std::int32_t expected;
  };
  // One set-up of state 0 or 1 is the default, while one of state 2 alone gives none. Two set-ups
  // of state 0 give 0 as well, because neither is the only candidate.
  const Case cases[] = {{{}, 0}, {{0}, 7}, {{1}, 7}, {{2}, 0}, {{0, 0}, 0}, {{2, 0}, 7}};
  for (const Case& c : cases) {
    Definitions d;
    d.Object(1, 0);
    d.Node(11, 4, 1);
    for (std::size_t i = 0; i < c.states.size(); ++i) d.Computation(7 + static_cast<std::int32_t>(i), c.states[i]);
    EXPECT_EQ(OgpDefaultComputation(&d.computations), c.expected) << c.states.size();
    // The constructor already fills nodeList and puts the default computation into the entry;
    // Generate is not needed for that.
    const COGPLayout p1(0, 0, d.objects, d.nodes, d.systems, d.observations, "/tmp", &d.computations);
    ASSERT_EQ(p1.nodeList.size(), 1u);
    EXPECT_EQ(p1.nodeList[0].computationId, c.expected);
  }
}

TEST(OgpLayout, SystemEntriesLeaveOutNegativeAndHeightAidingObservations) {
  Definitions d;
  d.System(1, 5);    // observations
  d.System(2, 2);    // acoustic positioning
  d.System(3, 12);   // position
  d.System(4, 99);   // no records
  d.System(5, 1);    // only height aiding
  d.Observation(101, 1);
  d.Observation(102, 1, 1, -1);  // negative second field
  d.Observation(103, 1, 71);
  d.Observation(201, 2);
  d.Observation(301, 3);
  d.Observation(401, 4);
  d.Observation(501, 5, 40);
  d.Observation(502, 5, 72);
  const std::vector<OgpSystemEntry> list = BuildSystemList(d.systems, d.observations);
  // Systems 4 and 5 drop out: type 99 has no records, and system 5 loses both of its observations
  // (types 40 and 72) and so has nothing left to export.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].systemId, 1);
  // The entry's kind is not the system type: here type 5 becomes kind 1, type 2 becomes kind 3 and
  // type 12 becomes kind 5.
  EXPECT_EQ(list[0].kind, 1);
  ASSERT_EQ(list[0].observations.size(), 1u);
  EXPECT_EQ(list[0].observations[0].nObsId, 101);
  EXPECT_EQ(list[1].kind, 3);
  EXPECT_EQ(list[2].kind, 5);
  EXPECT_TRUE(list[2].enabled);
  EXPECT_STREQ(list[2].system.szName, "System 3");
}

TEST(OgpLayout, PositionRecordsOfTheSelectedNodes) {
  TempDir dir;
  Definitions d;
  COGPLayout p1(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  // An entry reads selected, node, computation, record type. Nodes 11 and 12 get records. Node 13
  // is not selected, 14 has record type 0 and the last entry has node 0, so those three are passed
  // over.
  p1.nodeList = {{true, 11, 3, 20}, {true, 12, 3, 22}, {false, 13, 3, 20}, {true, 14, 3, 0}, {true, 0, 3, 21}};
  ASSERT_TRUE(p1.Generate((dir / "p1.xml").string()));
  EXPECT_EQ(p1.header.name, "P1/11 NODE EXPORT");
  EXPECT_EQ(p1.header.output.headerMode, 4);
  EXPECT_EQ(p1.header.output.fileNamePattern, "#S.p111");
  EXPECT_EQ(p1.header.output.delimiter, ",");
  // Twelve top-level items a record; only the selected nodes with a record type.
  ASSERT_EQ(p1.items.size(), 24u);
  const auto results = ItemsWithId(p1, 343);
  ASSERT_EQ(results.size(), 2u);
  // Record type 20 writes the code P1 and leaves the field empty; type 22 writes R1 and a 0 there.
  const struct {
    const char* code;
    const char* field12;
  } expected[] = {{"P1", ""}, {"R1", "0"}};
  for (std::size_t r = 0; r < 2; ++r) {
    // A record's code is its first item, so the second record starts at index 12. The size check
    // above keeps this index within the list.
    EXPECT_EQ(p1.items[r * 12]->valueText, expected[r].code);
    const CRynexItem& result = *results[r];
    EXPECT_EQ(result.sourceIds[CRynexItem::SlotAdjustment1], 3);
    EXPECT_TRUE(result.property.flags & CRynexProperty::FlagDeskew);
    ASSERT_EQ(result.subItems.size(), 17u);
    EXPECT_EQ(result.subItems[2]->valueText, "1");
    EXPECT_EQ(result.subItems[3]->valueText, expected[r].field12);
  }
  EXPECT_EQ(results[0]->subItems[0]->valueText, "11");
  // Grid, survey-datum geographic and WGS 84 coordinates.
  EXPECT_FALSE(results[0]->subItems[7]->property.flags & CRynexProperty::FlagHeightWgs84);
  EXPECT_TRUE(results[0]->subItems[10]->property.flags & CRynexProperty::FlagHeightWgs84);
  EXPECT_TRUE(results[0]->subItems[12]->property.flags & CRynexProperty::FlagHeightWgs84);
  // No node selected: no records, but the layout and its settings are written.
  COGPLayout empty(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  ASSERT_TRUE(empty.Generate((dir / "empty.xml").string()));
  EXPECT_TRUE(empty.items.empty());
  // Read back from disk, so the header mode is shown to be in the file and not just in the object
  // that generated it.
  CRynexXml stored;
  ASSERT_TRUE(stored.Load((dir / "empty.xml").string(), -1));
  EXPECT_EQ(stored.header.output.headerMode, 4);
}

TEST(OgpLayout, TimeRelatedEventRecordsPerSystemKind) {
  TempDir dir;
  Definitions d;
  d.System(1, 5);
  d.System(2, 2);  // 4 observations: no record
  d.System(3, 2);  // 6 observations: two records
  d.System(4, 3);
  d.System(5, 12);
  d.System(6, 1);
  d.Observation(101, 1);
  d.Observation(102, 1);
  for (int i = 0; i < 4; ++i) d.Observation(201 + i, 2, 1, 0, 20 + i);
  // Observations 301 to 306 observe nodes 30 to 35, one each, so the node id in a record tells
  // which observation it starts with.
  for (int i = 0; i < 6; ++i) d.Observation(301 + i, 3, 1, 0, 30 + i);
  d.Observation(401, 4);
  d.Observation(501, 5);
  d.Observation(601, 6);
  // The first two arguments choose the layout: 0, 0 is the P1/11 one, 1, 2 the time-related events
  // and 1, 1 the general events. The pair 1, 3 names no layout, and Generate refuses it.
  COGPLayout p2(1, 2, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  // The six systems each have an entry, in the order they were added, so index 5 is system 6. The
  // choice must be made before Generate, which reads it.
  p2.systemList[5].enabled = false;  // system 6
  ASSERT_TRUE(p2.Generate((dir / "p2t.xml").string()));
  EXPECT_EQ(p2.header.output.headerMode, 5);
  EXPECT_EQ(p2.header.output.triggerKind, 2);
  EXPECT_EQ(p2.header.output.fileNamePattern, "#S.p211");
  EXPECT_EQ(ItemsWithId(p2, 166).size(), 2u);
  const auto acoustic = ItemsWithId(p2, 282);
  // Six observations make two records of three: the first begins with observation 301 at node 30,
  // the second with 304 at node 33. The number is right-aligned to eight characters, hence the
  // five spaces before 304.
  ASSERT_EQ(acoustic.size(), 2u);
  EXPECT_EQ(acoustic[0]->sourceIds[CRynexItem::SlotNode1], 30);
  EXPECT_EQ(acoustic[1]->sourceIds[CRynexItem::SlotNode1], 33);
  EXPECT_EQ(acoustic[1]->subItems[1]->valueText, "     304");
  EXPECT_EQ(ItemsWithId(p2, 266).size(), 1u);
  const auto position = ItemsWithId(p2, 241);
  ASSERT_EQ(position.size(), 1u);
  EXPECT_EQ(position[0]->subItems[0]->valueText, "T2,5,5,0");
  EXPECT_EQ(ItemsWithId(p2, 166)[0]->subItems[0]->valueText, "T2,5,4,0");
  EXPECT_TRUE(ItemsWithId(p2, 179).empty());  // disabled
  // The layout triggers on each exported system.
  const std::vector<std::int32_t> triggers = {1, 2, 3, 4, 5};
  // System 2 is among the triggers although its four observations gave no record; the disabled
  // system 6 is not.
  EXPECT_EQ(p2.header.output.systemIds, triggers);
  // The general event layout holds its one record whatever the systems.
  COGPLayout events(1, 1, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  ASSERT_TRUE(events.Generate((dir / "p2e.xml").string()));
  EXPECT_EQ(events.header.output.headerMode, 0);
  ASSERT_FALSE(events.items.empty());
  EXPECT_EQ(events.items[0]->valueText, "E2,1,0,0");
  EXPECT_EQ(ItemsWithId(events, 105).size(), 2u);
  COGPLayout unknown(1, 3, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  // Generate reports failure and leaves no file behind, which the next check confirms.
  EXPECT_FALSE(unknown.Generate((dir / "unknown.xml").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "unknown.xml"));
}

TEST(OgpLayout, AStoredLayoutGivesBackTheUsersChoices) {
  TempDir dir;
  Definitions d;
  d.Object(1, 0);
  d.Node(11, 4, 1);
  d.Node(12, 4, 1);
  const std::string file = (dir / "p1.xml").string();
  {
    // This layout is gone before the next one loads, so the choices found later can have come only
    // from the file.
    COGPLayout p1(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
    p1.nodeList[1].selected = true;
    p1.nodeList[1].computationId = 5;
    // The vessel's node would get 20 by default; 22 shows that the stored value wins over the
    // derived one.
    p1.nodeList[1].recordType = 22;
    ASSERT_TRUE(p1.Generate(file));
  }
  COGPLayout loaded(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  // The result tells whether the stored layout was taken over: true here, false in the two cases
  // below, where a new layout is generated.
  ASSERT_TRUE(loaded.LoadOrCreate(file, true));
  ASSERT_EQ(loaded.nodeList.size(), 2u);
  EXPECT_FALSE(loaded.nodeList[0].selected);
  EXPECT_TRUE(loaded.nodeList[1].selected);
  EXPECT_EQ(loaded.nodeList[1].computationId, 5);
  EXPECT_EQ(loaded.nodeList[1].recordType, 22);
  // Not asked to load, or a damaged file: generated afresh over the file.
  COGPLayout fresh(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  EXPECT_FALSE(fresh.LoadOrCreate(file, false));
  EXPECT_FALSE(fresh.nodeList[1].selected);
  // The temporary stream closes at the end of this statement, so the damaged text is on disk
  // before LoadOrCreate reads it.
  std::ofstream(file, std::ios::trunc) << "<damaged";
  COGPLayout repaired(0, 0, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  EXPECT_FALSE(repaired.LoadOrCreate(file, true));
  // The file loads again, so the damaged text was replaced by a complete layout.
  CRynexXml stored;
  EXPECT_TRUE(stored.Load(file, -1));
}

namespace {

// Writes the value's bytes in the machine's own order at a byte offset; memcpy makes alignment
// irrelevant. The vector does not grow, so at + sizeof(T) must lie within it. Callers name T where
// the width matters, since a literal's type would otherwise decide how many bytes are written.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Copies no terminator: the text ends at the zeros the buffer was filled with, so it must be
// shorter than its field.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const char* text) {
  std::memcpy(bytes.data() + at, text, std::strlen(text));
}

// A line counts only once its "\r\n" is found; text after the last one is dropped. "a\r\nb" gives
// just "a", and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Pads to the 50-character description column: "Project Name" has 12 characters and gets 38
// spaces. The text may not exceed 50, as the unsigned subtraction would wrap to a huge count.
std::string Padded(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

}  // namespace

TEST(OgpHeader, P1HeaderOfAVesselAndAGunArray) {
  TempDir dir;
  Definitions d;
  d.Object(1, 0, "Ship, One");
  d.Object(4, 2, "Guns");
  // FindObject gives the stored object, so this changes the list itself. It puts "Node 11" into
  // the vessel's line; the gun array has no reference node and leaves that field empty.
  d.objects.FindObject(1)->nRefNodeId = 11;
  d.Node(11, 4, 1);
  d.Node(14, 4, 4);
  CHdrList header;
  std::vector<std::uint8_t> project(60, 0), unit(48, 0), array(56, 0);
  PutText(project, 0, "P-1");
  // The comma would split the field, so the project line is expected with an underscore in its
  // place.
  PutText(project, 9, "Test, Project");
  // The numbers at 36, 40 and 44 come back as the date 2026:12:01. Writing out the first pair
  // fixes the element type for the braced ones after it.
  for (auto [at, v] : {std::pair{36, 2026}, {40, 12}, {44, 1}, {48, 0}, {52, 1}, {56, 1}}) Put<std::int32_t>(project, at, v);
  header.AddRecord(2, 60, project.data(), 0);
  PutText(unit, 0, "Foot");
  Put<double>(unit, 40, 0.3048);
  header.AddRecord(153, 48, unit.data(), 0);
  Put<std::int32_t>(array, 0, 1);
  Put<std::int32_t>(array, 4, 4);
  // The digits show which numbers are added up in the gun array's line: 1 + 10 + 100 = 111, 2 + 20
  // + 200 = 222 and 3 + 30 = 33. The value at 40 is the air pressure, printed as 2000.500.
  for (auto [at, v] : {std::pair{8, 1.f}, {12, 2.f}, {16, 3.f}, {20, 10.f}, {24, 20.f}, {28, 30.f}, {32, 100.f}, {36, 200.f},
                       {40, 2000.5f}})
    Put<float>(array, at, v);
  Put<std::int32_t>(array, 44, 1);
  header.AddRecord(54, 56, array.data(), 0);
  // Of this file the HC,1,3 and HC,1,4 lines are copied; the HC,1,1 line, whose kind the header
  // generates itself, and the HC,2 line stay out. From the comments file the CC,1 line is taken
  // and the CC,2 line is not.
  std::ofstream(dir / "crs.txt") << "HC,1,1,0,not copied\r\nHC,1,3,0,copied\r\nHC,1,4,0,copied too\r\nHC,2,0,0,no\r\n";
  std::ofstream(dir / "comments.txt") << "CC,1,0,0,A COMMENT\r\nCC,2,0,0,NOT\r\n";

  // The input points to the header and definition lists without owning them, so they must live
  // until BuildOgpHeader returns. Kind 0 asks for a P1 header, kind 1 for a P2 header.
  OgpHeaderInput in;
  in.kind = 0;
  in.header = &header;
  in.objects = &d.objects;
  in.nodes = &d.nodes;
  in.nodeList = {{true, 11, 3, 20}, {true, 14, 3, 21}};
  in.fileName = "SAMPLE.P111";
  in.userName = "surveyor";
  in.productName = "Tarnik";
  in.productVersion = "1.2";
  in.crsFile = (dir / "crs.txt").string();
  in.commentsFile = (dir / "comments.txt").string();
  // A set creation time makes the whole first line predictable, down to the padded
  // 09:05:07.000000.
  in.creationTime = CKVETime::FromDateTime(2026, 12, 17, 9, 5, 7.0);
  const std::vector<std::string> lines = Lines(BuildOgpHeader(in));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "OGP,OGP P1,1,1.1,1,2026:12:17,09:05:07.000000,SAMPLE.P111,surveyor");
  const std::string expected[] = {
      "HC,0,1,0," + Padded("Project Name") + ",P-1,Test_ Project,2026:12:01,",
      "HC,1,0,0," + Padded("Reference Systems Summary") + ",9,1,0,0",
      "HC,2,0,0," + Padded("Survey Configuration") + ",1,,2,6,Foot",
      "HC,2,3,0," + Padded("Ship, One") + ",1,,1,Vessel,,,,,,,Node 11,1,,1",
      "HC,2,3,0," + Padded("Guns") + ",4,,4,Gun Array,,,1,111.000,222.000,33.000,,,,1",
      "HC,2,3,1," + Padded("Nominal Air Pressure") + ",4,29,2000.500,10,lbfPin2",
      "HC,1,3,0,copied",
      "HC,1,4,0,copied too",
      "CC,1,0,0,A COMMENT",
      "H1,1,0,0," + Padded("Position Record Type Definition") + ",1,1,2,3,1,1,0,",
  };
  // Checks that the lines are present, not their order; the unit order is checked separately
  // below.
  for (const std::string& line : expected) EXPECT_TRUE(Has(lines, line)) << line;
  // rfind with position 0 can match only at the start of the line, so this counts lines by their
  // prefix.
  const auto count = [&](const std::string& start) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(count("HC,1,1,0,"), 9);  // with the survey unit and the three pressure units
  const auto firstUnit = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("HC,1,1,0,", 0) == 0; });
  ASSERT_NE(firstUnit, lines.end());
  // The metre first, the base of the survey's foot.
  EXPECT_EQ(*firstUnit, "HC,1,1,0," + Padded("Unit of Measure") + ", 1,metre                         ,length                   "
                        ", 2, , , , , , SI base unit of length,9001,EPSG Dataset,7.6, 9001");
  // The foot is unit 6 and refers to unit 1, the metre, with the factor 0.3048 from the unit
  // record. The survey configuration line names the same number 6.
  EXPECT_TRUE(Has(lines, "HC,1,1,0," + Padded("Unit of Measure") + ", 6,Foot                          ,length                   "
                         ", 2, 1, 0,0.3048, 1,0, Length unit of the survey,9002,EPSG Dataset,7.6, 9002"));
  EXPECT_EQ(count("HC,1,"), 1 + 9 + 2 + 2);  // summary, units, time systems, the two CRS lines
  EXPECT_EQ(count("CC,1,0,0,"), 1 + 5 + 1);
  EXPECT_EQ(count("H1,"), 6);
  EXPECT_EQ(count("CC,2"), 0);
}

TEST(OgpHeader, P2FixedAndOffsetNodes) {
  Definitions d;
  d.Object(1, 0);
  d.Node(11, 4, 1, 1.5, -2.25, 3);
  d.Node(12, 4, 1);  // observed by no exported system
  d.Node(21, 1, 0);
  d.Node(22, 2, 0);  // the chart datum gives it no position
  d.System(2, 5);
  d.System(5, 2);
  d.System(7, 5);
  d.Observation(201, 2, 1, 0, 11);
  d.Observation(501, 5, 1, 0, 11);
  d.Observation(701, 7, 1, 0, 12);
  OgpHeaderInput in;
  in.kind = 1;
  in.objects = &d.objects;
  in.nodes = &d.nodes;
  in.systemList = BuildSystemList(d.systems, d.observations);
  in.systemList[2].enabled = false;  // system 7
  // Returning false means that the node has no position. Node 22 still gets its line, with zeros
  // for latitude, longitude and height.
  in.fixedNodePosition = [](const sNodeDef& node, double& latitude, double& longitude, double& height) {
    if (node.nNodeId != 21) return false;
    latitude = 52.123456789;
    longitude = 4.987654321;
    height = -1.25;
    return true;
  };
  const std::vector<std::string> lines = Lines(BuildOgpHeader(in));
  // No header records are given, so the survey configuration shows unit 1 without a name. Node 11
  // is observed by systems 2 and 5, which its line joins as "2&5".
  const std::string expected[] = {
      "HC,2,0,0," + Padded("Survey Configuration") + ",1,,0,1,",
      "H2,5,2,0, 21,Node 21           ,21,,52.123456789,4.987654321,-1.25",
      "H2,5,2,0, 22,Node 22           ,22,,0.000000000,0.000000000,0.00",
      "H2,5,3,0, 11,Node 11           ,11,,1,1.500,-2.250,3.000,1,2&5",
      "CC,1,0,0,     201: Obs 201",
  };
  for (const std::string& line : expected) EXPECT_TRUE(Has(lines, line)) << line;
  // Node 11 has the one line of this kind: node 12 is observed by system 7 alone, and that system
  // is disabled.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("H2,5,3,0", 0) == 0; }), 1);
  // The P2 header has no object lines, although an object is defined.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("HC,2,3", 0) == 0; }), 0);
}

TEST(OgpHeader, ACommandLineRunDescribesTheSystemsOfTheStoredLayout) {
  TempDir dir;
  Definitions d;
  d.Object(1, 0);
  d.Node(11, 4, 1);
  d.System(2, 5);
  d.System(5, 5);
  d.Observation(201, 2, 1, 0, 11);
  d.Observation(501, 5, 1, 0, 11);
  CHdrList header;
  COGPLayout p2(1, 2, d.objects, d.nodes, d.systems, d.observations, dir.path().string());
  p2.systemList[1].enabled = false;  // system 5 left out by the user
  ASSERT_TRUE(p2.Generate((dir / "p2t.xml").string()));
  // The export object knows the user's choice only through the layout file, so leaving out system
  // 5 depends on what Generate stored there.
  CRynexExport object;
  ASSERT_TRUE(object.layout.Load((dir / "p2t.xml").string(), -1));
  CRynexExportList list;
  BoundDatabase db;
  // These are pointers to the test's own lists, which must outlive the use of the export list.
  db.header = &header;
  db.objects = &d.objects;
  db.nodes = &d.nodes;
  db.systems = &d.systems;
  db.observations = &d.observations;
  list.BindDatabase(db, (dir / "none.db").string());
  // The format is numbered 1 for P1 and 2 for P2 here, unlike the 0 and 1 of OgpHeaderInput::kind.
  const std::vector<std::string> lines = Lines(BuildOgpHeaderFor(object, list, 2, "out.p211"));
  ASSERT_FALSE(lines.empty());
  // The creation time and the user differ from run to run, so only the start of the line and the
  // file name, put into capitals, are compared.
  EXPECT_EQ(lines[0].rfind("OGP,OGP P2,2,1.1,1,", 0), 0u);
  EXPECT_NE(lines[0].find(",OUT.P211,"), std::string::npos);
  EXPECT_TRUE(Has(lines, "CC,1,0,0,     201: Obs 201"));
  EXPECT_FALSE(Has(lines, "CC,1,0,0,     501: Obs 501"));
  // With system 5 left out, the node's list of observing systems is just 2.
  EXPECT_TRUE(Has(lines, "H2,5,3,0, 11,Node 11           ,11,,1,0.000,0.000,0.000,1,2"));
  // A P1/11 header is not written into a P2/11 run.
  EXPECT_EQ(BuildOgpHeaderFor(object, list, 1, "out.p211"), "");
}
