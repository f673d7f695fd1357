// The observations that BuildDefinitionLists derives from each group of
// header records, one table case per group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionsFromHeader.h"
#include "surveydb/MainDatabaseLists.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"
#include "surveydb/tests/HeaderRecordBuilding.h"
#include "surveydb/tests/TestSupport.h"

using namespace surveydb_test;

namespace {

// A header record being filled field by field.
class Rec {
 public:
  // Starts from the bytes Record(id) supplies, so a field that a case does not set keeps its value
  // from there.
  explicit Rec(std::int32_t id) : m_id(id), m_bytes(Record(id)) {}
  // The setters differ in the type they store, not just in name: f(16, 1500) converts the integer
  // to a float first, where w would store the integer's bits. They return the object so that a
  // record can be written as one expression.
  Rec& w(std::size_t at, std::int32_t v) { return put(at, v); }
  Rec& f(std::size_t at, float v) { return put(at, v); }
  Rec& d(std::size_t at, double v) { return put(at, v); }
  // Copies the characters without their terminator, so the text ends where the record already
  // holds a zero. The caller must keep it within the field, since nothing here checks the length.
  Rec& t(std::size_t at, const char* text) {
    std::memcpy(m_bytes.data() + at, text, std::strlen(text));
    return *this;
  }
  // Ends the expression: it returns nothing, so all fields have to be set before it.
  void to(CHdrList& h) const { Add(h, m_id, m_bytes); }

 private:
  template <typename T>
  Rec& put(std::size_t at, T v) {
    Put(m_bytes, at, v);
    return *this;
  }
  std::int32_t m_id;
  std::vector<std::uint8_t> m_bytes;
};

// The input and output of one derivation. The header and systems lists are filled by a case, the
// other three by Build. Nodes are numbered 1 to 8 and appear in observations as 40000 plus the
// number, so the transducer, node 4, is expected as 40004.
struct Lists {
  CHdrList header;
  CSysDefList systems;
  CNodeDefList nodes;
  CObsDefList observations;
  CObjDefList objects;

  // A ship (object 1, type 10), a towed fish (object 2, type 11) and a
  // streamer (object 200, type 1), each with a reference node at its origin.
  Lists() {
    Object(1, "Ship", 10);
    Object(2, "Fish", 11);
    Object(200, "Streamer", -1);
    Node(1, "CRP", 1, 0, 0, 0);
    Node(2, "Antenna", 1, 2, 0, 0);
    Node(3, "Gyro", 1, 1, 1, 0);
    Node(4, "Transducer", 1, 0, 3, -2);
    Node(5, "Fish CRP", 2, 0, 0, 0);
    Node(6, "Fish Sensor", 2, 0, 1, 0);
    Node(7, "Head", 200, 0, 0, 0);
    Node(8, "Compass", 200, 0, 5, 0);
  }
  ~Lists() {
    observations.RemoveAll();
    nodes.RemoveAll();
    objects.RemoveAll();
    systems.RemoveAll();
  }
  // A negative type leaves out the record 197 altogether, so the object has to get its type
  // without one.
  void Object(std::int32_t id, const char* name, std::int32_t type) {
    Rec(166).t(4, name).w(40, id).to(header);
    if (type >= 0) Rec(197).w(0, id).w(4, type).to(header);
  }
  void Node(std::int32_t number, const char* name, std::int32_t object, float x, float y, float z) {
    Rec(201).w(0, number).w(4, number).t(8, name).w(28, object).f(32, x).f(36, y).f(40, z).to(header);
  }
  // Systems go straight into their list and not through a header record. Some header records name
  // a system by its id and others by the pair key1 and key2, so a case sets the keys only where
  // its records need them. The name must fit szName.
  void System(std::int32_t id, std::int32_t type, const char* name, std::int32_t key1 = 0,
              std::int32_t key2 = 0, std::int32_t driver = 0) {
    sSysDef s{};
    s.nSystemId = id;
    s.nSystemType = type;
    s.nKey1 = key1;
    s.nKey2 = key2;
    s.nDriverCode = driver;
    std::strcpy(s.szName, name);
    systems.Append(s);
  }
  // An observation record 65.
  void Observation(std::int32_t type, std::int32_t number, const char* name, std::int32_t from,
                   std::int32_t to, std::int32_t unit, std::int32_t system) {
    // The observation's id becomes type * 1000000 + number, so type 11 with number 1 is looked up
    // as 11000001. The nodes are plain numbers here, and 0 stands for no second node.
    Rec(65).w(0, type).w(4, number).t(8, name).w(28, from).w(32, to).w(40, unit).w(44, system).to(header);
  }
  // Call it after all records and systems are in, because groups combine several records and the
  // systems they name.
  void Build() { BuildDefinitionLists(nodes, observations, objects, header, systems); }
};

// The fields compared for every expected observation. What matters to just one group, such as
// scale, deviation or parameters, is checked by the function more, which may be null.
struct Expected {
  std::int32_t id;
  const char* name;
  std::int32_t type;
  std::int32_t system;
  std::int32_t from;
  std::int32_t to;
  std::int32_t unit;
  const char* tag1;
  std::function<void(const sObsDef&)> more;
};

// One group of header records: records fills the lists before the build, the ids in absent must
// not exist afterwards, and after, if set, examines the lists as a whole.
struct Case {
  const char* step;
  std::function<void(Lists&)> records;
  std::vector<Expected> expected;
  std::vector<std::int32_t> absent;
  std::function<void(Lists&)> after;
};

// Cases that use it check for which type and unit the default deviation was taken, not the number
// itself.
float DefaultIn(std::int32_t type, std::int32_t unit) { return DefaultObservationStdDevInUnit(type, unit, 0.0); }

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"8 height aiding",
       [](Lists& l) {
         // The record holds the node at 8 and the system at 12. The ids are 40, 71 or 72 million
         // plus system * 10000 plus node: height for system 101 and node 2 is 40000000 + 1010000 +
         // 2 = 41010002. The fish node gets a height alone, and node 99, which has no record, gets
         // nothing.
         Rec(78).w(8, 2).w(12, 101).to(l.header);   // antenna on the ship
         Rec(78).w(8, 6).w(12, 101).to(l.header);   // a node of the fish: no squat
         Rec(78).w(8, 99).w(12, 101).to(l.header);  // no such node record
         Rec(213).to(l.header);
       },
       {{41010002, "Height Node Antenna", 40, 101, 40002, -1, 25, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.fStdDev, 0.0f);
           EXPECT_EQ(o.dScale, UnitKindFactor(25));
         }},
        {72010002, "Squat Node Antenna", 71, 101, 40002, -1, 25, "",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, DefaultIn(71, 25)); }},
        {73010002, "Froude Node Antenna", 72, 101, 40002, -1, 26, "",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, DefaultIn(72, 26)); }},
        {41010006, "Height Node Fish Sensor", 40, 101, 40006, -1, 25, "", nullptr}},
       {72010006, 41010099},
       nullptr},
      {"9 singlebeam and magnetometer",
       [](Lists& l) {
         // The records 219 name their system by the key pair, so 51 and 52 lead to system 102 and
         // the observation becomes 50000102.
         l.System(102, 1, "SBES", 51, 52);
         l.System(103, 35, "Magnetometer", 61, 62);
         Rec(219).w(4, 51).w(8, 52).w(12, 4).f(16, 1500).f(20, 1480).w(24, 0).t(32, "High").t(64, "T1").to(l.header);
         // The system's type 35 makes this a magnetic field: name and unit change, and the two
         // speeds no longer enter the scale.
         Rec(219).w(4, 61).w(8, 62).w(12, 6).f(16, 1500).f(20, 1480).t(32, "Mag").to(l.header);
         Rec(219).w(4, 63).w(8, 64).w(12, 4).t(32, "Nobody").to(l.header);  // no system
       },
       {{50000102, "Depth High", 50, 102, 40004, -1, 0, "T1",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dParamA, 1.0);
           EXPECT_EQ(o.dParamC, 1500.0);
           EXPECT_EQ(o.dParamB, 1480.0);
           // The scale corrects from the speed 1500 to 1480, a factor of about 0.9867 on top of
           // the unit's own.
           EXPECT_DOUBLE_EQ(o.dScale, UnitKindFactor(0) * 1480.0 / 1500.0);
           EXPECT_EQ(o.fStdDev, 0.0f);
         }},
        {50000103, "Magnetic Field Mag [uT]", 50, 103, 40006, -1, 26, "",
         [](const sObsDef& o) { EXPECT_EQ(o.dScale, UnitKindFactor(26)); }}},
       {},
       [](Lists& l) { EXPECT_EQ(l.observations.CountOfType(50), 2); }},
      {"10 multibeam",
       [](Lists& l) {
         // This record names the system by its id at offset 4, so the system needs no keys. The
         // node comes from offset 32, and the single speed given, 1500, ends up in both speed
         // parameters.
         l.System(104, 20, "MBES");
         Rec(220).w(4, 104).w(8, 256).w(32, 4).w(76, 1).f(80, 1500).to(l.header);
       },
       {{54000104, "MBES", 54, 104, 40004, -1, 25, "1",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dParamA, 256.0);
           EXPECT_EQ(o.dParamB, 1500.0);
           EXPECT_EQ(o.dParamC, 1500.0);
           EXPECT_EQ(o.fStdDev, 0.0f);
         }}},
       {},
       nullptr},
      {"11 multitransducer",
       [](Lists& l) {
         // The records 171 list the transducers of a system. Of the four here one names a missing
         // node and one belongs to system 999, which leaves nodes 4 and 3: the first becomes the
         // observation's node and their number, 2, goes into dParamA.
         l.System(105, 26, "MTX");
         Rec(221).w(4, 105).d(72, 1.5).to(l.header);
         Rec(171).w(0, 105).w(4, 4).to(l.header);
         Rec(171).w(0, 105).w(4, 99).to(l.header);  // no such node
         Rec(171).w(0, 105).w(4, 3).to(l.header);
         Rec(171).w(0, 999).w(4, 2).to(l.header);  // another system
       },
       {{73000105, "MTX", 73, 105, 40004, -1, 0, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dParamA, 2.0);
           EXPECT_EQ(o.dParamB, 1.5);
           EXPECT_EQ(o.dParamC, 1.5);
         }}},
       {},
       nullptr},
      {"12 one observation per record",
       [](Lists& l) {
         // Each record gives at most one observation, with the id type * 1000000 + system. The
         // system's id stands at offset 0 in some of these records and at 4 in others, so check
         // the offset when adding one.
         l.System(104, 20, "MBES");
         l.System(106, 0, "P594");
         l.System(107, 0, "Events");
         l.System(108, 21, "Guns");
         l.System(109, 21, "Guns 2");
         l.System(110, 25, "SSS");
         l.System(111, 0, "Column");
         // The text at 16 becomes the tag of the observations made from records 238 and 243 of the
         // same system.
         Rec(220).w(4, 104).t(16, "Port").to(l.header);
         Rec(143).w(0, 106).to(l.header);
         Rec(254).w(4, 107).to(l.header);
         Rec(147).w(0, 108).to(l.header);
         Rec(147).w(0, 109).to(l.header);  // only the first gun controller
         Rec(155).w(0, 110).to(l.header);
         Rec(238).w(4, 104).to(l.header);
         Rec(240).w(4, 111).to(l.header);
         Rec(243).w(4, 104).to(l.header);
       },
       {{53000106, "P594", 53, 106, -1, -1, 0, "", [](const sObsDef& o) { EXPECT_EQ(o.dScale, 0.0); }},
        {75000107, "Events", 75, 107, -1, -1, 0, "", nullptr},
        {55000108, "Guns", 55, 108, -1, -1, 0, "", nullptr},
        {62000110, "SSS", 62, 110, -1, -1, 0, "", [](const sObsDef& o) { EXPECT_EQ(o.fStdDev, 0.0f); }},
        {63000104, "MBES", 63, 104, -1, -1, 0, "Port", nullptr},
        {96000111, "Column", 96, 111, -1, -1, 0, "", nullptr},
        {98000104, "MBES", 98, 104, -1, -1, 0, "Port",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, DefaultIn(98, 0)); }}},
       {55000109},
       nullptr},
      {"13 sub-bottom profilers",
       [](Lists& l) {
         // Three ways to the node: record 257 carries it itself at offset 12, record 265 takes it
         // from a record 266 of the same system, and a 265 without such a record keeps -1.
         l.System(112, 0, "SBP");
         l.System(113, 0, "SBP 2");
         l.System(114, 0, "SBP 3");
         Rec(257).w(4, 112).w(12, 2).to(l.header);
         Rec(265).w(4, 113).to(l.header);
         // Node first, then system: node 3 belongs to system 113, which therefore starts at 40003.
         Rec(266).w(0, 3).w(4, 113).to(l.header);
         Rec(265).w(4, 114).to(l.header);
       },
       {{112000112, "SBP", 112, 112, 40002, -1, 0, "", nullptr},
        {112000113, "SBP 2", 112, 113, 40003, -1, 0, "",
         [](const sObsDef& o) { EXPECT_EQ(o.nObsNumber, 265); }},
        {112000114, "SBP 3", 112, 114, -1, -1, 0, "", nullptr}},
       {},
       nullptr},
      {"14 ADCP",
       [](Lists& l) {
         // The node is read from offset 12, and the 600 at offset 28 is passed on as dParamA.
         l.System(115, 0, "ADCP");
         Rec(262).w(4, 115).w(12, 4).w(28, 600).to(l.header);
       },
       {{113000115, "ADCP", 113, 115, 40004, -1, 0, "1",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dParamA, 600.0);
           EXPECT_EQ(o.dScale, 0.0);
         }}},
       {},
       nullptr},
      {"15 PPS",
       [](Lists& l) {
         // Two records of one system give two observations that differ in type, 110 and 111. Just
         // the first takes a unit, 9, and a parameter, 3, from its record.
         l.System(116, 0, "PPS");
         Rec(249).w(4, 116).w(12, 9).w(16, 3).to(l.header);
         Rec(251).w(4, 116).to(l.header);
       },
       {{110000116, "PPS", 110, 116, -1, -1, 9, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dParamA, 3.0);
           EXPECT_EQ(o.dScale, 0.0);
           EXPECT_EQ(o.fStdDev, DefaultObservationStdDev(110));
         }},
        {111000116, "PPS", 111, 116, -1, -1, 0, "", nullptr}},
       {},
       nullptr},
      {"19 headings move to the reference node",
       [](Lists& l) {
         // A heading, here type 10 or 11 with no second node, is moved to the reference node of
         // its object when that is the ship, so the gyro changes from 40003 to 40001. The missing
         // second node stays 0 and does not become 40000.
         l.System(117, 0, "Gyros");
         l.Observation(11, 1, "Gyro", 3, 0, 3, 117);     // on the ship: moves
         l.Observation(11, 2, "Compass", 8, 0, 3, 117);  // on the streamer: stays
         l.Observation(11, 3, "Between", 3, 2, 3, 117);  // two nodes: not a heading
         l.Observation(10, 4, "CRP", 1, 0, 3, 117);      // already at the reference
       },
       {{11000001, "Gyro", 11, 117, 40001, 0, 3, "", nullptr},
        {11000002, "Compass", 11, 117, 40008, 0, 3, "", nullptr},
        {11000003, "Between", 11, 117, 40003, 40002, 3, "", nullptr},
        {10000004, "CRP", 10, 117, 40001, 0, 3, "", nullptr}},
       {},
       nullptr},
      {"20 USBL from records 260",
       [](Lists& l) {
         // The records 202, 195, 260 and 128 find this system and each other by the keys 201 and
         // 202.
         l.System(120, 2, "HiPAP", 201, 202);
         Rec(202).w(0, 201).w(4, 202).w(48, 4).to(l.header);
         // Offsets 16, 20 and 24 hold one deviation for each axis. The speeds 1500 and 1450 scale
         // the distances by 1450 / 1500, about 0.967.
         Rec(195).w(0, 201).w(4, 202).w(8, 3).f(16, 0.1f).f(20, 0.2f).f(24, 0.3f).f(52, 1500).f(56, 1450).to(l.header);
         // The ids are 43000000 + system * 10000 + node * 10 + axis: system 120 and node 6 give
         // 44200060 for X, then 61 and 62 for Y and Z. The three types 43 to 45 share this base.
         Rec(260).w(4, 201).w(8, 202).w(12, 6).t(16, "B01").t(27, "ch2").to(l.header);
         Rec(128).w(0, 201).w(4, 202).w(8, 5).to(l.header);  // ignored beside a 260
       },
       {{44200060, "USBL X Transducer to Fish Sensor", 43, 120, 40004, 40006, 0, "B01",
         [](const sObsDef& o) {
           EXPECT_STREQ(o.szTag2, "ch2");
           // The node from record 195, the gyro, is kept beside the transducer, which record 202
           // supplied as the start of the vector.
           EXPECT_EQ(o.nValueNodeId, 40003);
           EXPECT_EQ(o.dParamC, 1500.0);
           EXPECT_EQ(o.dParamB, 1450.0);
           EXPECT_DOUBLE_EQ(o.dScale, UnitKindFactor(0) * 1450.0 / 1500.0);
           EXPECT_FLOAT_EQ(o.fStdDev, 0.1f);
           EXPECT_EQ(o.nReserved164, 0);
         }},
        {44200061, "USBL Y Transducer to Fish Sensor", 44, 120, 40004, 40006, 0, "B01",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, 0.2f); }},
        {44200062, "USBL Z Transducer to Fish Sensor", 45, 120, 40004, 40006, 0, "B01",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, 0.3f); }}},
       {44200050},
       nullptr},
      {"20 layback from records 128",
       [](Lists& l) {
         l.System(120, 2, "HiPAP", 201, 202);
         // With a layback, offset 16 holds an integer that is passed on, where the USBL case has
         // the X deviation. X and Y therefore both take their deviation from offset 24. No record
         // 202 is present, and the vector starts at the node at offset 8.
         Rec(195).w(0, 201).w(4, 202).w(8, 3).w(12, 2).w(16, 7).f(24, 0.3f).w(60, 25).w(68, 1).to(l.header);
         // Without a record 260 the records 128 count. Node 5 gives 43000000 + 1200000 + 50 =
         // 44200050 for X.
         Rec(128).w(0, 201).w(4, 202).w(8, 5).t(12, "T5").t(23, "x").to(l.header);
       },
       {{44200050, "LAYBACK X Gyro to Fish CRP", 43, 120, 40003, 40005, 25, "T5",
         [](const sObsDef& o) {
           EXPECT_FLOAT_EQ(o.fStdDev, 0.3f);
           EXPECT_EQ(o.nReserved164, 7);
           EXPECT_EQ(o.nValueNodeId, 40003);
         }},
        {44200051, "LAYBACK Y Gyro to Fish CRP", 44, 120, 40003, 40005, 25, "T5",
         [](const sObsDef& o) { EXPECT_FLOAT_EQ(o.fStdDev, 0.3f); }},
        {44200052, "LAYBACK Z Gyro to Fish CRP", 45, 120, 40003, 40005, 25, "T5", nullptr}},
       {},
       nullptr},
      {"21 attitude",
       [](Lists& l) {
         // The keys 1 and 212 tie the record to this system. One record gives three observations
         // with the ids 46000000 + system * 10 + axis, so system 121 gives 46001210 to 46001212,
         // while the types run from 46 to 48.
         l.System(121, 3, "MRU", 1, 212);
         Rec(226).w(4, 1).w(8, 212).w(16, 1).w(28, 5).w(32, 9).d(40, 2.0).w(36, 0).w(60, 7)
             .t(72, "Octans").t(94, "M1").f(180, 0.3f).f(184, 0.4f).f(188, 0.5f).w(192, 11)
             .f(196, 0.1f).f(200, 0.2f).f(204, 0.3f).f(208, 0.4f).f(212, 0.3f).f(216, 1.2f).f(220, 2.5f)
             .to(l.header);
       },
       {{46001210, "Pitch Octans", 46, 121, 40001, -1, 3, "M1",
         [](const sObsDef& o) {
           // The record's scale of 2.0 applies to pitch and roll, for pitch with the sign
           // reversed. Heave keeps the plain factor of its unit.
           EXPECT_DOUBLE_EQ(o.dScale, -UnitKindFactor(3) * 2.0);
           EXPECT_FLOAT_EQ(o.fStdDev, 0.5f);
           // The record stores a float, so the expected value must be the float 0.1f widened to
           // double. The double 0.1 differs in about the ninth decimal and would fail.
           EXPECT_DOUBLE_EQ(o.dOffset1, 0.1f);
           EXPECT_EQ(o.nQualifier, 5);
           EXPECT_EQ(o.dParamA, 7.0);
           EXPECT_EQ(o.dParamB, 20.0);
           EXPECT_DOUBLE_EQ(o.dParamC, 2.5);
           EXPECT_EQ(o.nReserved164, 0);
         }},
        {46001211, "Roll Octans", 47, 121, 40001, -1, 3, "M1",
         [](const sObsDef& o) {
           EXPECT_DOUBLE_EQ(o.dScale, UnitKindFactor(3) * 2.0);
           EXPECT_FLOAT_EQ(o.fStdDev, 0.5f);
         }},
        {46001212, "Heave Octans", 48, 121, 40001, -1, 0, "M1",
         [](const sObsDef& o) {
           EXPECT_DOUBLE_EQ(o.dScale, UnitKindFactor(0));
           // No field of the record holds 1.3; it fits the root of 0.5 squared plus 1.2 squared,
           // 0.25 + 1.44 = 1.69.
           EXPECT_FLOAT_EQ(o.fStdDev, 1.3f);
           EXPECT_EQ(o.nReserved164, 11);
           EXPECT_DOUBLE_EQ(o.dOffset1, 0.3f);
         }}},
       {},
       nullptr},
      {"22 corrections records",
       [](Lists& l) {
         // The driver code is what separates this system from the next one, whose code stays 0.
         l.System(122, 6, "Octopus", 0, 0, 100081);
         l.System(123, 6, "Other");
         l.Observation(11, 10, "Heading", 2, 0, 3, 122);
         l.Observation(1, 11, "Range", 2, 3, 0, 122);
         // The build rewrites these records in the header, so the case expects no new observations
         // and looks at the records afterwards. The fives are there to show that all three words
         // are replaced.
         Rec(140).w(0, 122).w(4, 5).w(8, 5).w(12, 5).to(l.header);
         Rec(140).w(0, 123).w(4, 5).w(8, 5).w(12, 5).to(l.header);
       },
       {},
       {},
       [](Lists& l) {
         const std::uint8_t* a = l.header.GetRecord(140, 1);
         const std::uint8_t* b = l.header.GetRecord(140, 2);
         ASSERT_TRUE(a && b);
         // The words become ids of the system's own observations, heading 10 and range 11, and -1
         // where it has none of the kind wanted. In the second system's record all three become
         // -1.
         EXPECT_EQ(Get<std::int32_t>(a, 4), 11000010);
         EXPECT_EQ(Get<std::int32_t>(a, 8), -1);
         EXPECT_EQ(Get<std::int32_t>(a, 12), 1000011);
         for (std::size_t at : {4u, 8u, 12u}) EXPECT_EQ(Get<std::int32_t>(b, at), -1);
       }},
      {"23 side scan sonar",
       [](Lists& l) {
         // The node is not in record 173 but in the record 174 that names the same system, with
         // the node at 0 and the system at 4.
         l.System(123, 0, "Klein");
         Rec(173).w(0, 123).w(8, 1).w(12, 500).w(32, 3).to(l.header);
         Rec(174).w(0, 5).w(4, 123).to(l.header);
       },
       {{74000123, "Klein", 74, 123, 40005, -1, 25, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.nObsNumber, 173);
           EXPECT_EQ(o.fTimeout, 0.0f);
           EXPECT_EQ(o.dParamA, 3.0);
           EXPECT_EQ(o.dParamB, 500.0);
           EXPECT_EQ(o.dParamC, 500.0);
         }}},
       {},
       nullptr},
      {"24 targets",
       [](Lists& l) {
         // The system's type decides: 32 gives type 78, and both 33 and the untyped system give
         // 79.
         l.System(124, 32, "AIS");
         l.System(125, 33, "Tracker");
         l.System(126, 0, "ARPA");
         Rec(185).w(0, 124).to(l.header);
         // With a node in the record the observation starts there and its second node is -1.
         // Without one, as in the other two records, both nodes are 0.
         Rec(185).w(0, 125).w(8, 2).d(16, 12.5).to(l.header);
         Rec(185).w(0, 126).to(l.header);
       },
       {{78000124, "AIS", 78, 124, 0, 0, 0, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.nObsNumber, 185);
           EXPECT_EQ(o.fTimeout, 0.0f);
           EXPECT_EQ(o.dScale, 0.0);
         }},
        {79000125, "Tracker", 79, 125, 40002, -1, 0, "", [](const sObsDef& o) { EXPECT_EQ(o.dParamB, 12.5); }},
        {79000126, "ARPA", 79, 126, 0, 0, 0, "", nullptr}},
       {},
       nullptr},
      {"25 dredging",
       [](Lists& l) {
         // A record 217 overrides the node of record 207: the first system moves from node 2 to
         // node 4, while the second has no 217 and keeps node 3.
         l.System(127, 0, "Dredge");
         l.System(128, 0, "Dredge 2");
         Rec(207).w(0, 127).w(8, 2).to(l.header);
         Rec(217).w(8, 127).w(12, 4).to(l.header);
         Rec(207).w(0, 128).w(8, 3).to(l.header);
       },
       {{76000127, "Dredge", 76, 127, 40004, -1, 25, "", [](const sObsDef& o) { EXPECT_EQ(o.dScale, 1.0); }},
        {76000128, "Dredge 2", 76, 128, 40003, -1, 25, "", nullptr}},
       {},
       nullptr},
      {"26 control",
       [](Lists& l) {
         // The word at offset 8 switches the observation on, so the second system, with 0 there,
         // gets none.
         l.System(129, 0, "Ctrl");
         l.System(130, 0, "Off");
         Rec(231).w(4, 129).w(8, 1).to(l.header);
         Rec(231).w(4, 130).w(8, 0).to(l.header);
       },
       {{89000129, "Ctrl", 89, 129, -1, -1, 1, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.dScale, 1.0);
           EXPECT_EQ(o.fStdDev, DefaultObservationStdDev(89));
         }}},
       {89000130},
       nullptr},
      {"27 raw data",
       [](Lists& l) {
         // Record 234 has neither node nor tag. It borrows both from the record 219 with the same
         // keys, 71 and 72.
         l.System(131, 1, "Echo", 71, 72);
         Rec(219).w(4, 71).w(8, 72).w(12, 4).t(64, "E1").to(l.header);
         Rec(234).w(4, 71).w(8, 72).to(l.header);
         Rec(234).w(4, 73).w(8, 74).to(l.header);  // no system
       },
       {{90000131, "Echo", 90, 131, 40004, -1, 0, "E1", [](const sObsDef& o) { EXPECT_EQ(o.dScale, 1.0); }}},
       {},
       [](Lists& l) { EXPECT_EQ(l.observations.CountOfType(90), 1); }},
      {"28 pressure gives depth and draft",
       [](Lists& l) {
         // The object that carries the sensor decides: on the fish pressure becomes a depth, on
         // the ship a draft, and on the streamer neither. No sensor gives both, which the list of
         // absent ids checks.
         l.System(132, 0, "Digiquartz");
         l.Observation(91, 20, "Fish P", 6, 0, 0, 132);
         l.Observation(91, 21, "Hull P", 2, 0, 0, 132);
         l.Observation(91, 22, "Streamer P", 8, 0, 0, 132);
       },
       {{51000020, "Depth Fish P", 51, 132, 40006, 0, 25, "",
         [](const sObsDef& o) {
           EXPECT_EQ(o.nQualifier, 1);
           // A derived observation keeps the number of its source in its id and stores it negated
           // here, so 20 gives 51000020 and -20. The bearing derived from a layback does the same.
           EXPECT_EQ(o.nObsNumber, -20);
           // The default pressure deviation is multiplied by the factor of its unit and by 10,
           // then converted from meters.
           EXPECT_FLOAT_EQ(o.fStdDev, static_cast<float>(UnitLib::MetersToUnits(
                                          10.0 * DefaultIn(91, 0) * UnitKindFactor(0))));
           EXPECT_EQ(o.fTimeout, DefaultObservationTimeout(51));
           EXPECT_EQ(o.dScale, UnitKindFactor(25));
         }},
        {88000021, "Draft Hull P", 88, 132, 40002, 0, 25, "", [](const sObsDef& o) { EXPECT_EQ(o.nQualifier, 0); }}},
       {51000022, 88000022, 51000021, 88000020},
       nullptr},
      {"29 layback gives a bearing",
       [](Lists& l) {
         // The bearing needs both ends: node 7 exists and becomes 40007, but node 99 does not, so
         // the second layback gives none.
         l.System(133, 0, "Layback");
         l.Observation(97, 30, "Cable", 1, 7, 0, 133);
         l.Observation(97, 31, "Loose", 1, 99, 0, 133);  // no second node
       },
       {{11000030, "Bearing Cable", 11, 133, 40001, 40007, 3, "",
         [](const sObsDef& o) {
           // The default bearing deviation is widened or narrowed by the ratio of the default
           // deviations of types 97 and 1.
           EXPECT_FLOAT_EQ(o.fStdDev, DefaultIn(11, 3) * DefaultObservationStdDev(97) / DefaultObservationStdDev(1));
           EXPECT_EQ(o.nObsNumber, -30);
           EXPECT_EQ(o.dScale, UnitKindFactor(3));
         }}},
       {11000031},
       nullptr},
  };
  return cases;
}

}  // namespace

TEST(DefinitionDerivation, EachGroupOfHeaderRecordsGivesItsObservations) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.step);
    // New lists for each case, because cases reuse system ids such as 104 and 120 and would
    // otherwise see each other's records.
    Lists l;
    c.records(l);
    l.Build();
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.id);
      const sObsDef* o = l.observations.FindObservation(e.id);
      // A missing observation ends the whole test, since the checks below dereference it. The
      // traces name the case and the id.
      ASSERT_NE(o, nullptr);
      EXPECT_STREQ(o->szName, e.name);
      EXPECT_EQ(o->nObsType, e.type);
      EXPECT_EQ(o->nSystemId, e.system);
      EXPECT_EQ(o->nFromNodeId, e.from);
      EXPECT_EQ(o->nToNodeId, e.to);
      EXPECT_EQ(o->nUnitKind, e.unit);
      EXPECT_STREQ(o->szTag1, e.tag1);
      if (e.more) e.more(*o);
    }
    for (std::int32_t id : c.absent) EXPECT_EQ(l.observations.FindObservation(id), nullptr) << id;
    if (c.after) c.after(l);
  }
}

TEST(DefinitionDerivation, PositionRecords73QualifyLatitudeAndLongitudeByTheirDatum) {
  Lists l;
  l.System(12, 12, "GNSS", 7, 2);
  // System takes two keys, so the third is set on the entry just added. Record 73 carries the same
  // three values, 7, 2 and 1.
  l.systems.GetAt(0)->nKey3 = 1;
  Rec(73).w(0, 7).w(4, 2).w(8, 1).to(l.header);
  // Shares key 7 with the record above; the 3 at offset 16 is the qualifier expected for latitude
  // and longitude, but not for height.
  Rec(71).w(0, 7).w(16, 3).to(l.header);
  l.Build();
  // The id is 30000000 + system * 10 + component, so system 12 gives 30000120 to 30000122.
  const sObsDef* lat = l.observations.FindObservation(30000120);
  const sObsDef* lon = l.observations.FindObservation(30000121);
  const sObsDef* height = l.observations.FindObservation(30000122);
  ASSERT_TRUE(lat && lon && height);
  EXPECT_EQ(lat->nQualifier, 3);
  EXPECT_EQ(lon->nQualifier, 3);
  EXPECT_EQ(height->nQualifier, 0);
  EXPECT_EQ(lat->nFromNodeId, 40002);
}

TEST(DefinitionDerivation, SavedDatabaseReadsBackWithHeadingsAtTheReferenceNode) {
  TempDir dir;
  const std::string path = (dir / "heading.db").string();
  {
    // Build is not called, so the observation list is saved empty and the heading found later must
    // have been derived from the header records while reading.
    Lists l;
    l.System(117, 0, "Gyros");
    l.Observation(11, 1, "Gyro", 3, 0, 3, 117);
    l.header.SetVersion(700, 18);
    CHisList history;
    history.AddEntry(1, 0, nullptr, false);
    CKVEDatabase db;
    ASSERT_TRUE(db.Save(path, false, 0, &l.header, &history, &l.systems, &l.objects, &l.observations, &l.nodes));
  }
  MainDatabaseLists back;
  CKVEDatabase db;
  ASSERT_TRUE(db.ReadMain(path, false, 0, &back.header, &back.history, &back.systems, &back.objects,
                          &back.observations, &back.nodes, 0));
  const sObsDef* gyro = back.observations.FindObservation(11000001);
  ASSERT_NE(gyro, nullptr);
  EXPECT_EQ(gyro->nFromNodeId, 40001);  // the ship's reference node, not the gyro's own
  ASSERT_NE(back.objects.FindObject(1), nullptr);
  EXPECT_EQ(back.objects.FindObject(1)->nObjectType, 10);
}

// A damaged node number wraps as a 32-bit sum does, as the recorder's ids
// did: the same ids as before, with no overflow for the checks to find.
TEST(DefinitionDerivation, ANodeIdWrapsAtThirtyTwoBits) {
  // Types 1 and 4 add the node number to 10000 and 40000, type 5 adds the prn to 50000, and type 7
  // gives -1.
  struct Case {
    std::int32_t type, number, prn, id;
  };
  // The expected wrapped sums are formed in unsigned arithmetic, since signed overflow is
  // undefined. For type 4, INT32_MAX - 39999 + 40000 is one past the maximum and comes out as
  // INT32_MIN.
  const Case cases[] = {
      {4, 1, 0, 40001},
      {1, INT32_MAX, 0, static_cast<std::int32_t>(10000u + static_cast<std::uint32_t>(INT32_MAX))},
      {4, INT32_MAX - 39999, 0, INT32_MIN},
      {5, 0, 12, 50012},
      {5, 0, INT32_MAX, static_cast<std::int32_t>(50000u + static_cast<std::uint32_t>(INT32_MAX))},
      {5, 0, INT32_MIN, INT32_MIN + 50000},
      {7, 3, 3, -1},
  };
  for (const Case& c : cases) {
    sNodeDef n{};
    n.nNodeType = c.type;
    n.nNodeNumber = c.number;
    n.nPrn = c.prn;
    // NodeId also stores its result in the node, so the call has to come before nNodeId is
    // checked.
    EXPECT_EQ(NodeId(n), c.id) << c.type << " " << c.number << " " << c.prn;
    EXPECT_EQ(n.nNodeId, c.id);
  }
}
