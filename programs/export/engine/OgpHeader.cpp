/*
 * Builds the header text of an OGP P1 (kind 0) or P2 (kind 1) file as comma-separated lines ended
 * by CR and LF. BuildOgpHeaderFor gathers the input: it builds the node or system list from the
 * bound database, then lets the stored layout items mark entries in it, which works only in that
 * order. BuildOgpHeader turns that input into text, from the file identification through units,
 * reference systems, objects and comments to the format records. A missing header record leads to
 * empty or zero columns rather than to a failure.
 */
#include "programs/export/engine/OgpHeader.h"

#include "core/StoredPathOnDisk.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "core/CFileVersion.h"
#include "core/CKVERegistry.h"
#include "core/ProductKeys.h"
#include "core/StringUtilities.h"
#include "layout/RynexNodeResult.h"
#include "session/CProjectSettings.h"
#include "programs/export/engine/CRynexExport.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

namespace {

std::string Printf(const char* mask, ...) {
  va_list args;
  va_start(args, mask);
  std::string text = Kve::vformat_string(mask, args);
  va_end(args);
  return text;
}

// Names in the definition records are fixed-size arrays; the bounded length keeps a name that
// fills its array without a NUL from being read past its end.
std::string Text(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// A NUL-ended text of a header record's payload from `at`, never past `end`.
std::string RecordText(const sHdrEntry* e, std::size_t at, std::size_t end = 0) {
  if (!e) return {};
  // A negative stored size counts as an empty payload; cast straight to an unsigned size it would
  // become a huge limit.
  const std::size_t size = static_cast<std::size_t>(std::max(e->nSize, 0));
  // An `end` of 0 means the payload's own end. With `at` 9 and `end` 36 at most 27 bytes are
  // taken, fewer when the payload is shorter.
  const std::size_t limit = std::min(size, end ? end : size);
  if (at >= limit) return {};
  return Text(reinterpret_cast<const char*>(e->pData()) + at, limit - at);
}

template <typename T>
T Field(const sHdrEntry* e, std::size_t at) {
  // A missing record reads as zero, so callers need no null check of their own.
  return e ? FieldOrZero<T>(*e, at) : T{};
}

constexpr const char* kCrlf = "\r\n";

struct ObjectType {
  std::int32_t code;
  const char* text;
};

// Several kinds share one code: 0, 10 and 12 all give 1 and differ in the text alone. An unknown
// kind gives code 0 with an empty text, which still prints as a record.
ObjectType TypeOfObject(std::int32_t kind) {
  switch (kind) {
    case 0: return {1, "Vessel"};
    case 1: return {2, "Streamer"};
    case 2: return {4, "Gun Array"};
    case 3: return {10, "Towed Object"};
    case 10: return {1, "Survey Vessel"};
    case 11: return {3, "ROV, AUV, Towhead"};
    case 12: return {1, "Dredging Tool"};
    case 13: return {21, "Pipe Bundle"};
    case 14: return {3, "Towed Fish"};
    case 15: return {2, "Link Tool"};
    case 20: return {11, "Benchmark"};
    default: return {0, ""};
  }
}

// An empty path or a file that cannot be opened gives no lines, the same as an empty file.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  if (path.empty()) return lines;
  std::ifstream in(Kve::StoredPathOnDisk(path), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the CR of a CRLF file in the line. It is dropped here because the callers
    // add their own line end, which would otherwise double it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Replaces the characters that separate fields and lists in the header, so that a name cannot
// shift the columns after it: "A,B:C" becomes "A_B_C". The length stays the same.
std::string SanitizeOgpText(std::string text) {
  for (char& c : text)
    if (c == ',' || c == ';' || c == ':' || c == '&') c = '_';
  return text;
}

// The factors are compared exactly, so a value that differs in a late digit gets no code. An empty
// result also leaves the unit's dataset column empty.
std::string OgpLinearUnitCode(double metres) {
  if (metres == 1.0) return "9001";
  if (metres == 0.3048) return "9002";
  if (metres == 0.304800609601219) return "9003";
  if (metres == 0.201168) return "9098";
  if (metres == 20.1168) return "9097";
  return {};
}

std::string FormatOgpCreationTime(const CKVETime& time) {
  int year, month, day;
  time.ToDate(year, month, day);
  const double s = time.Seconds();
  const int hours = static_cast<int>(s / 3600.0);
  const int minutes = static_cast<int>((s - hours * 3600.0) / 60.0);
  // What is left after whole hours and minutes, rounded to the six decimals that are printed:
  // 3661.25 gives 1 hour, 1 minute and 1.25 seconds, written 01:01:01.250000.
  double seconds = s - hours * 3600.0 - minutes * 60.0;
  seconds = std::floor(seconds * 1e6 + 0.5) / 1e6;
  // Rounding can reach a full minute: 59.9999996 becomes 60.0. It is held at 59.999999 instead of
  // being carried through minute, hour and date.
  if (seconds >= 60.0) seconds = 59.999999;
  return Printf("%04d:%02d:%02d,%02d:%02d:%09.6lf", year, month, day, hours, minutes, seconds);
}

// Maps a database system type to the kind used in the system list. 0 means the type has no place
// there, and BuildSystemList leaves such systems out.
std::int32_t OgpSystemKind(std::int32_t type) {
  switch (type) {
    case 5: case 10: case 22: case 23: case 30: case 31: return 1;
    case 3: return 2;
    case 2: return 3;
    case 1: return 4;
    case 12: return 5;
    default: return 0;
  }
}

// Returns 0 for "no default" unless the count of computations with a state of at most 1 is exactly
// one; with several of them the choice would be ambiguous.
std::int32_t OgpDefaultComputation(const CAdjDefList* computations) {
  if (!computations || computations->IsEmpty() || computations->CountWithStateAtMost(1) != 1) return 0;
  return computations->GetAt(0)->GetId();
}

// Lists the nodes of type 4 whose object is defined, each with the default computation and a
// record type suggested by its object. RestoreNodeSelection may later replace both with what the
// layout stored.
std::vector<OgpNodeEntry> BuildNodeList(const CObjDefList& objects, const CNodeDefList& nodes,
                                        const CAdjDefList* computations) {
  const std::int32_t defaultComputation = OgpDefaultComputation(computations);
  std::vector<OgpNodeEntry> list;
  for (const auto& node : nodes) {
    if (node->nNodeType != 4) continue;
    const sObjDef* object = objects.FindObject(node->nObjectId);
    if (!object) continue;
    OgpNodeEntry e;
    e.nodeId = node->nNodeId;
    e.computationId = defaultComputation;
    switch (object->nObjectType) {
      // For these two object kinds the object with id 1 gets record type 20 and any further one
      // 22.
      case 0: case 10: e.recordType = object->nObjectId == 1 ? 20 : 22; break;
      case 1: case 3: case 11: case 13: e.recordType = 22; break;
      // A gun array's node with all three offsets exactly zero gets 21; a node offset on any axis
      // gets 20.
      case 2: e.recordType = node->dOffsetX == 0 && node->dOffsetY == 0 && node->dOffsetZ == 0 ? 21 : 20; break;
      default: e.recordType = 20; break;
    }
    list.push_back(e);
  }
  return list;
}

// Pairs each usable system with copies of its observations, so the entries do not depend on the
// database lists staying alive.
std::vector<OgpSystemEntry> BuildSystemList(const CSysDefList& systems, const CObsDefList& observations) {
  std::vector<OgpSystemEntry> list;
  for (const auto& system : systems) {
    const std::int32_t kind = OgpSystemKind(system->nSystemType);
    if (kind == 0 || system->nSystemId <= 0) continue;
    OgpSystemEntry e;
    e.kind = kind;
    e.systemId = system->nSystemId;
    e.system = *system;
    for (const auto& obs : observations) {
      // A negative observation number keeps an observation out, even when it belongs to the
      // system.
      if (obs->nSystemId != system->nSystemId || obs->nObsNumber < 0) continue;
      if (obs->nObsType == 40 || obs->nObsType == 71 || obs->nObsType == 72) continue;
      e.observations.push_back(*obs);
    }
    // A system whose observations were all filtered out is dropped, so each entry returned has a
    // first observation to look at.
    if (!e.observations.empty()) list.push_back(e);
  }
  return list;
}

// Applies the node items stored in the layout to a list that is already built; a stored node
// missing from the list is ignored. When two items name the same node, the later one wins.
void RestoreNodeSelection(const CRynex& layout, std::vector<OgpNodeEntry>& nodes) {
  for (const auto& item : layout.items) {
    if (item->itemId != 343) continue;
    for (OgpNodeEntry& e : nodes)
      if (e.nodeId == item->sourceIds[CRynexItem::SlotNode1]) {
        e.computationId = item->sourceIds[CRynexItem::SlotAdjustment1];
        e.selected = true;
        // For these items the general property parameter holds the record type, which replaces the
        // one BuildNodeList suggested.
        e.recordType = item->property.parameter;
      }
  }
}

// Switches on the systems that the layout's items refer to. It does not switch any off, so a
// caller that wants just the stored ones must clear the flags first.
void RestoreSystemSelection(const CRynex& layout, std::vector<OgpSystemEntry>& systems) {
  for (const auto& item : layout.items) {
    const std::int32_t id = item->itemId;
    if (id != 166 && id != 179 && id != 241 && id != 266 && id != 282) continue;
    for (OgpSystemEntry& e : systems) {
      if (e.systemId != item->sourceIds[CRynexItem::SlotSystem1]) continue;
      // This item stands for one observation, so the system id alone is not enough: the entry's
      // first observation must be the item's too.
      if (id == 166 && (e.observations.empty() ||
                        e.observations.front().nObsId != item->sourceIds[CRynexItem::SlotObservation1]))
        continue;
      // Here some observation of the system must lead to the item's node. Otherwise the search
      // goes on to the next entry instead of stopping.
      if (id == 282 && std::none_of(e.observations.begin(), e.observations.end(), [&](const sObsDef& o) {
            return o.nToNodeId == item->sourceIds[CRynexItem::SlotNode1];
          }))
        continue;
      e.enabled = true;
      // One item enables one entry at most.
      break;
    }
  }
}

namespace {

// Working set of one header. The pointers are borrowed from the database lists and must not
// outlive them. The maps are sorted by id, which also sets the order of the records written and
// lets repeated entries of a node or object count once.
struct Collected {
  std::map<std::int32_t, const sObjDef*> objects;
  std::map<std::int32_t, const sNodeDef*> selectedNodes, allNodes;
  std::map<std::int32_t, std::vector<std::uint8_t>> sourceArrays;
};

// The unit number of a survey unit other than the metre: after the five
// units every file has.
constexpr int kSurveyUnitNumber = 6;

// The survey's length unit. The default factor of 1 makes it a metre when the database stores no
// usable unit, and Number() gives the unit number by which other records refer to it.
struct LinearUnit {
  std::string name;
  std::string code;
  double metres = 1.0;
  bool IsMetre() const { return metres == 1.0; }
  int Number() const { return IsMetre() ? 1 : kSurveyUnitNumber; }
};

// Writes the unit definitions whose numbers later records refer to. The number of lines must match
// the count that BuildOgpHeader puts into the summary: five, one more for a survey unit other than
// the metre, and three more with pressure.
void WriteUnitRecords(std::string& out, const LinearUnit& unit, bool pressure) {
  const char* label = "Unit of Measure";
  // The metre is unit 1, the base of every length; a survey kept in
  // another unit has that unit as a further one, defined from the metre.
  const std::string metreName = unit.IsMetre() ? unit.name : "metre";
  // With a metre survey but no stored unit record the code is empty, and the dataset column is
  // then left empty with it.
  const std::string metreCode = unit.IsMetre() ? unit.code : "9001";
  out += Printf("HC,1,1,0,%-50s, 1,%-30s,%-25s, 2, , , , , , SI base unit of length,%s,%s,7.6, %s", label,
                metreName.c_str(), "length", metreCode.c_str(), metreCode.empty() ? "" : "EPSG Dataset",
                metreCode.c_str()) + kCrlf;
  out += Printf("HC,1,1,0,%-50s, 2,%-30s,%-25s, 2, , , , , , SI angular measure unit,9101,EPSG Dataset,7.6, 9101",
                label, "radian", "angle") + kCrlf;
  // The conversion columns refer to unit 2: a degree is 3.141592654 / 180 radian.
  out += Printf("HC,1,1,0,%-50s, 3,%-30s,%-25s, 2, 2, 0,3.141592654, 180,0, Measure of plane angle,9102,EPSG Dataset,7.6, 9102",
                label, "degree", "angle") + kCrlf;
  out += Printf("HC,1,1,0,%-50s, 4,%-30s,%-25s, 2, , , , , , For unit-less entities,9201,EPSG Dataset,7.6, 9201",
                label, "unity", "scale") + kCrlf;
  out += Printf("HC,1,1,0,%-50s, 5,%-30s,%-25s,11, , , , , , SI base unit of time, ,POSC UOM Dictionary,2.2, s",
                label, "second", "time") + kCrlf;
  // The factor converts to unit 1. A survey in feet of 0.3048 m writes "1, 0,0.3048, 1,0", so one
  // foot is 0.3048 / 1 metre; 15 significant digits keep close foot definitions apart.
  if (!unit.IsMetre())
    out += Printf("HC,1,1,0,%-50s, %d,%-30s,%-25s, 2, 1, 0,%.15g, 1,0, Length unit of the survey,%s,%s,7.6, %s", label,
                  kSurveyUnitNumber, unit.name.c_str(), "length", unit.metres, unit.code.c_str(),
                  unit.code.empty() ? "" : "EPSG Dataset", unit.code.c_str()) + kCrlf;
  // The pressure units serve the air pressure records of gun arrays, so they are written just when
  // such arrays were collected.
  if (!pressure) return;
  out += Printf("HC,1,1,0,%-50s, 9,%-30s,%-25s, 2, , , , , , SI measure of pressure, ,POSC UOM Dictionary,2.2,Pa",
                label, "pascal", "force per area") + kCrlf;
  // Defined from unit 9, the pascal: one pound per square inch is 6894.757 / 1 Pa.
  out += Printf("HC,1,1,0,%-50s,10,%-30s,%-25s, 2, 9, 0, 6894.757 , 1,0, Imperial pressure unit, ,POSC UOM Dictionary,2.2,lbfPin2",
                label, "pounds force/square inch", "force per area") + kCrlf;
  out += Printf("HC,1,1,0,%-50s,21,%-30s,%-25s, 2, 9, 0, 9.80665 , 0.0001, Imperial pressure unit, ,POSC UOM Dictionary,2.2,kgfPcm2",
                label, "kilogram per square centimeter", "force per area") + kCrlf;
}

// Writes the coordinate reference records from the user's file, or empty ones with their labels
// when no file is named or it cannot be opened.
void WriteCrsRecords(std::string& out, const std::string& crsFile) {
  if (!crsFile.empty()) {
    std::ifstream probe(Kve::StoredPathOnDisk(crsFile));
    if (probe) {
      // Character 5 is the digit after "HC,1,". Groups 3 to 9 are taken over, while "HC,1,1" and
      // "HC,1,2" lines are left out because the units and time systems are written by this code. A
      // file that opens but holds no such line adds nothing, not even the placeholders.
      for (const std::string& line : ReadLines(crsFile))
        if (line.rfind("HC,1,", 0) == 0 && line.size() >= 6 && line[5] >= '3' && line[5] <= '9') out += line + kCrlf;
      return;
    }
  }
  // Each mask takes exactly one text, its label, padded to 50 characters; an empty label still
  // fills the column with blanks. A new mask must keep to this, as the loop passes no other
  // argument.
  static const std::pair<const char*, const char*> kPlaceholders[] = {
      {"HC,1,3,0,%-50s,,,,,,,", "CRS Number/EPSG Code/Name/Source"},
      {"HC,1,4,0,%-50s,,,,,", "CRS Number/EPSG Code/Type/Name"},
      {"HC,1,4,1,%-50s,,,", "Compound Horizontal CRS"},
      {"HC,1,4,2,%-50s,,,", "Compound Vertical CRS"},
      {"HC,1,4,3,%-50s,,,", "Base Geographic CRS"},
      {"HC,1,4,4,%-50s,,,", "Geodetic Datum"},
      {"HC,1,4,5,%-50s,,,,,,", "Prime Meridian"},
      {"HC,1,4,6,%-50s,,,,,,,", "Ellipsoid"},
      {"HC,1,4,7,%-50s,,,", "Vertical Datum"},
      {"HC,1,4,8,%-50s,,,", "Engineering Datum"},
      {"HC,1,5,0,%-50s,,,", "Map Projection"},
      {"HC,1,5,1,%-50s,,,,", "Projection Method"},
      {"HC,1,5,2,%-50s,,,,,", ""},
      {"HC,1,6,0,%-50s,,,,,,", "Coordinate System"},
      {"HC,1,6,1,%-50s,,,,,,,,", "Coordinate System Axis 1"},
      {"HC,1,6,1,%-50s,,,,,,,,", "Coordinate System Axis 2"},
      {"HC,1,7,0,%-50s,,,,,,,", "Transformation Number/EPSG Code/Name Source"},
      {"HC,1,8,0,%-50s,,,,", "Transformation Number/EPSG Code/Name"},
      {"HC,1,8,1,%-50s,,,,,,,,", "Source CRS/Target CRS/Version"},
      {"HC,1,8,2,%-50s,,,,,", "Transformation Method"},
      {"HC,1,8,3,%-50s,,,,", ""},
      {"HC,1,8,4,%-50s,,,,,,", ""},
      {"HC,1,9,0,%-50s,,,,,,", "Example Point Conversion"},
  };
  for (const auto& [mask, label] : kPlaceholders) out += Printf(mask, label) + kCrlf;
}

}  // namespace

std::string BuildOgpHeader(const OgpHeaderInput& in) {
  const CHdrList* h = in.header;
  // Gives null for an absent record and also without a header list; RecordText and Field both
  // accept that.
  const auto record = [&](std::int32_t id) { return h ? h->FindEntry(id, 1) : nullptr; };
  Collected c;
  // Holds the nodes whether selected or not: an object's reference node need not be selected, and
  // the P2 node records go through all of them.
  if (in.nodes)
    for (const auto& node : *in.nodes) c.allNodes[node->nNodeId] = node.get();
  for (const OgpNodeEntry& e : in.nodeList) {
    // Entries without a valid id or not selected add nothing, and neither does one whose node or
    // object is missing from the database.
    if (e.nodeId <= 0 || !e.selected || !in.nodes || !in.objects) continue;
    const sNodeDef* node = in.nodes->FindNode(e.nodeId);
    const sObjDef* object = node ? in.objects->FindObject(node->nObjectId) : nullptr;
    if (!node || !object) continue;
    // Objects enter through their selected nodes, so an object without one gets no record.
    c.objects[object->nObjectId] = object;
    c.selectedNodes[node->nNodeId] = node;
    // One selected gun array is enough to collect the arrays of all such header records, keyed by
    // the id at byte 4. Payloads under 48 bytes are passed over because the air pressure and its
    // unit are read from bytes 40 to 47.
    if (object->nObjectType == 2 && h)
      for (const auto& entry : h->Entries())
        if (entry->nRecId == 54 && entry->nSize >= 48)
          c.sourceArrays[FieldOrZero<std::int32_t>(*entry, 4)] = entry->data;
  }
  const sHdrEntry* unit = record(153);
  LinearUnit linear;
  linear.name = RecordText(unit, 0, 40);
  // A zero, negative or not-a-number factor leaves the default of 1, so the survey then counts as
  // metric.
  if (unit && Field<double>(unit, 40) > 0.0) linear.metres = Field<double>(unit, 40);
  // Without a unit record no code is given, although the default factor would match the metre.
  linear.code = unit ? OgpLinearUnitCode(linear.metres) : std::string();
  const std::string& unitName = linear.name;
  const sHdrEntry* r2 = record(2);
  // The project record holds its code in bytes 0 to 8 and its name in bytes 9 to 35, followed by
  // the start and end dates as three integers each.
  const std::string projectCode = SanitizeOgpText(RecordText(r2, 0, 9));
  const std::string projectName = SanitizeOgpText(RecordText(r2, 9, 36));
  const std::int32_t sy = Field<std::int32_t>(r2, 36), sm = Field<std::int32_t>(r2, 40), sd = Field<std::int32_t>(r2, 44);
  const std::int32_t ey = Field<std::int32_t>(r2, 48), em = Field<std::int32_t>(r2, 52), ed = Field<std::int32_t>(r2, 56);
  const std::string startDate = r2 ? Printf("%4d:%02d:%02d", sy, sm, sd) : std::string();
  // The end date stays empty when its year is not set or lies before the start year. Just the
  // years are compared: start 2020 with end year 0 prints nothing.
  const std::string endDate = r2 && ey >= 1 && ey >= sy ? Printf("%4d:%02d:%02d", ey, em, ed) : std::string();
  const std::string versionText = SanitizeOgpText(RecordText(record(233), 608));
  std::string versionLine = Printf("%s VERSION %s RELEASE VERSION: %s %s RELEASE VERSION: %s", in.productName.c_str(),
                                   in.productVersion.c_str(), in.releaseVersion.c_str(), in.internalName.c_str(),
                                   in.fileVersion.c_str());
  // The characters go through unsigned char because toupper is undefined for negative values,
  // which bytes beyond ASCII can be where char is signed.
  std::transform(versionLine.begin(), versionLine.end(), versionLine.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  const float gpsOffset = Field<float>(record(139), 0);
  const char* format = in.kind == 0 ? "1" : in.kind == 1 ? "2" : "?";

  std::string out;
  // File identification and the survey definition.
  out += Printf("OGP,OGP P%s,%s,1.1,1,%s,%s,%s", format, format, FormatOgpCreationTime(in.creationTime).c_str(),
                in.fileName.c_str(), in.userName.c_str()) + kCrlf;
  out += Printf("HC,0,1,0,%-50s,%s,%s,%s,%s", "Project Name", projectCode.c_str(), projectName.c_str(),
                startDate.c_str(), endDate.c_str()) + kCrlf;
  out += Printf("HC,0,2,0,%-50s,%s,%s,,,", "Survey Description", SanitizeOgpText(RecordText(record(176), 88)).c_str(),
                SanitizeOgpText(RecordText(record(3), 0)).c_str()) + kCrlf;
  out += Printf("HC,0,3,0,%-50s,-180.0,180.0,-90.0,90.0", "Geographic Extent") + kCrlf;
  // The header records 5 to 8 hold the four parties. They are paired with the labels below by
  // position, so both arrays must keep the same order.
  const std::pair<const char*, std::int32_t> parties[] = {{"HC,0,4,0,%-50s,%s", 5}, {"HC,0,5,0,%-50s,%s", 6},
                                                          {"HC,0,6,0,%-50s,%s", 7}, {"HC,0,7,0,%-50s,%s", 8}};
  const char* partyLabels[] = {"Client", "Geophysical Contractor", "Positioning Contractor",
                               "Position Processing Contractor"};
  for (int i = 0; i < 4; ++i)
    out += Printf(parties[i].first, partyLabels[i], SanitizeOgpText(RecordText(record(parties[i].second), 0)).c_str()) + kCrlf;
  // Reference systems.
  const int units = (c.sourceArrays.empty() ? 5 : 8) + (linear.IsMetre() ? 0 : 1);
  // The first number must equal the unit lines that follow. A survey in feet with gun arrays
  // counts 8 + 1 = 9: the units 1 to 6, 9, 10 and 21.
  out += Printf("HC,1,0,0,%-50s,%d,%d,%d,%d", "Reference Systems Summary", units, 1, 0, 0) + kCrlf;
  WriteUnitRecords(out, linear, !c.sourceArrays.empty());
  out += Printf("HC,1,2,0,%-50s,1,1,0.0,UTC,0,,5", "Time Reference System") + kCrlf;
  // The offset is the float at the start of header record 139, printed with one decimal; without
  // that record it is 0.0.
  out += Printf("HC,1,2,0,%-50s,2,2,%.1lf,GPS,0,1980:01:06,5", "Time Reference System", static_cast<double>(gpsOffset)) + kCrlf;
  WriteCrsRecords(out, in.crsFile);
  // Survey configuration.
  out += Printf("HC,2,0,0,%-50s,1,,%d,%d,%s", "Survey Configuration", static_cast<int>(c.objects.size()),
                linear.Number(), unitName.c_str()) + kCrlf;
  out += Printf("HC,2,1,0,%-50s,1,%s,%s,%s,", "Tovra", "Recording", in.productName.c_str(), versionText.c_str()) + kCrlf;
  for (const auto& [id, object] : c.objects) {
    const ObjectType type = TypeOfObject(object->nObjectType);
    // Kept as texts rather than numbers so that a value that does not apply leaves its column
    // empty instead of printing 0.
    std::string arrayId, sum1, sum2, sum3;
    const auto array = c.sourceArrays.find(object->nObjectId);
    if (object->nObjectType == 2 && array != c.sourceArrays.end()) {
      // Reads a float at a byte offset of the array's payload, and 0 where the payload is too
      // short to hold it.
      const auto f = [&](std::size_t at) {
        float v = 0;
        if (array->second.size() >= at + 4) std::memcpy(&v, array->second.data() + at, 4);
        return static_cast<double>(v);
      };
      // The payload begins with the id of the object that the array belongs to, which is not the
      // array's own id at byte 4.
      std::int32_t owner = 0;
      std::memcpy(&owner, array->second.data(), 4);
      arrayId = Printf("%d", owner);
      // Each column adds up the floats stored for it: 2.0 at byte 8, 1.5 at byte 20 and 0.25 at
      // byte 32 give "3.750". The third column has two parts, not three.
      sum1 = Printf("%.3lf", f(20) + f(8) + f(32));
      sum2 = Printf("%.3lf", f(24) + f(12) + f(36));
      sum3 = Printf("%.3lf", f(28) + f(16));
    }
    const auto ref = c.allNodes.find(object->nRefNodeId);
    const std::string refName = ref != c.allNodes.end() ? SanitizeOgpText(Text(ref->second->szName, sizeof ref->second->szName)) : "";
    std::string arrays;
    // An object that is not itself a gun array shows how many of the collected arrays name it as
    // their owner.
    if (object->nObjectType != 2) {
      int n = 0;
      for (const auto& [aid, bytes] : c.sourceArrays) {
        std::int32_t owner = 0;
        std::memcpy(&owner, bytes.data(), 4);
        if (owner == object->nObjectId) ++n;
      }
      if (n > 0) arrays = Printf("%d", n);
    }
    // Counts different nodes, not list entries; it is at least 1, because the object was collected
    // through one of its selected nodes.
    int selected = 0;
    for (const auto& [nid, node] : c.selectedNodes)
      if (node->nObjectId == object->nObjectId) ++selected;
    const std::string selectedText = selected > 0 ? Printf("%d", selected) : std::string();
    out += Printf("HC,2,3,0,%-50s,%d,,%d,%s,,,%s,%s,%s,%s,%s,%s,,%s", Text(object->szName, sizeof object->szName).c_str(),
                  object->nObjectId, type.code, SanitizeOgpText(type.text).c_str(), arrayId.c_str(), sum1.c_str(),
                  sum2.c_str(), sum3.c_str(), refName.c_str(), arrays.c_str(), selectedText.c_str()) + kCrlf;
  }
  for (const auto& [id, bytes] : c.sourceArrays) {
    float pressure = 0;
    // -1 matches no unit, so the unit's number and name stay empty if the payload holds none.
    std::int32_t unitKind = -1;
    if (bytes.size() >= 48) {
      std::memcpy(&pressure, bytes.data() + 40, 4);
      std::memcpy(&unitKind, bytes.data() + 44, 4);
    }
    // These numbers refer to the pressure units that WriteUnitRecords defines: 21, 10 and 9. A
    // change there has to be made here as well.
    const char* code = unitKind == 0 ? "21" : unitKind == 1 ? "10" : unitKind == 2 ? "9" : "";
    const char* name = unitKind == 0 ? "kgfPcm2" : unitKind == 1 ? "lbfPin2" : unitKind == 2 ? "Pa" : "";
    out += Printf("HC,2,3,1,%-50s,%d,%d,%.3lf,%s,%s", "Nominal Air Pressure", id, 29, static_cast<double>(pressure), code, name) + kCrlf;
  }
  // Comments.
  out += Printf("CC,1,0,0,%s", versionLine.c_str()) + kCrlf;
  // A P1 header explains its data fields in fixed comments. A P2 header lists the ids and names of
  // the enabled systems or observations instead.
  if (in.kind == 0) {
    for (const char* text : {"DATA RECORD FIELD 7 (INDEX NUMBER): UNIQUE INCREMENTED TRIGGER UPDATE FOR THE SELECTED DATABASE FILE",
                             "DATA RECORD FIELD 9 (OBJECT REF. NUMBER): UNIQUE KVE ID OF THE SELECTED NODE",
                             "DATA RECORD CRS 1: GRID COORDINATES ON SURVEY DATUM FOR THE SELECTED NODE",
                             "DATA RECORD CRS 2: GEOGRAPHICAL COORDINATES ON SURVEY DATUM FOR THE SELECTED NODE",
                             "DATA RECORD CRS 3: GEOGRAPHICAL COORDINATES ON WGS84 DATUM (OR ITRF2008) FOR THE SELECTED NODE"})
      out += Printf("CC,1,0,0,%s", text) + kCrlf;
  } else {
    for (const OgpSystemEntry& e : in.systemList) {
      if (e.systemId <= 0 || e.observations.empty() || !e.enabled) continue;
      // Systems of these two types are listed once under the system's id; for the others each
      // observation gets its own line under the observation's id.
      if (e.system.nSystemType == 12 || e.system.nSystemType == 1) {
        out += "CC,1,0,0," + Printf("%8d: %s", e.systemId, Text(e.system.szName, sizeof e.system.szName).c_str()) + kCrlf;
      } else {
        for (const sObsDef& o : e.observations)
          out += "CC,1,0,0," + Printf("%8d: %s", o.nObsId, Text(o.szName, sizeof o.szName).c_str()) + kCrlf;
      }
    }
  }
  // Lines of the user's comments file are taken over unchanged if they begin with "CC,1,"; other
  // lines are dropped, so the file cannot bring in records of another kind.
  for (const std::string& line : ReadLines(in.commentsFile))
    if (line.rfind("CC,1,", 0) == 0) out += line + kCrlf;
  // Format records.
  if (in.kind == 0) {
    // The version is the recording's (header record 233): the positions
    // were computed when it recorded them.
    out += Printf("H1,0,0,0,%-50s,%s,Output by %s v%s", "File Contents Description", "Final Positions",
                  in.productName.c_str(), versionText.c_str()) + kCrlf;
    out += Printf("H1,0,1,0,%-50s,Computed in Real Time by %s v%s", "Processing Details", in.productName.c_str(),
                  versionText.c_str()) + kCrlf;
    out += Printf("H1,1,0,0,%-50s,1,1,2,3,1,1,0,", "Position Record Type Definition") + kCrlf;
    // The text is passed as an argument because its percent sign would be read as a conversion if
    // it stood in the mask.
    out += Printf("H1,1,0,1,%-50s,1,95,%s,1,3,0,", "Position Record Quality Definition",
                  "Three-Dimensional Error Ellipse (95% Confidence Region)") + kCrlf;
    out += Printf("H1,2,0,0,%-50s,%s,1,1,1,2,3,1,1,0,", "Receiver Record Type Definition", "") + kCrlf;
    out += Printf("H1,2,0,1,%-50s,1,95,%s,1,3,0,", "Receiver Record Quality Definition",
                  "Three-Dimensional Error Ellipse (95% Confidence Region)") + kCrlf;
  } else {
    out += Printf("H2,5,0,0,,%s,", "") + kCrlf;
    out += Printf("H2,5,1,0,,%s,", "") + kCrlf;
    for (const auto& [id, node] : c.allNodes) {
      if (node->nNodeType != 1 && node->nNodeType != 2) continue;
      double latitude = 0, longitude = 0, height = 0;
      // All three values are reset on failure, since the callback may have set some of them before
      // giving up. The node is still listed, at zero.
      if (!in.fixedNodePosition || !in.fixedNodePosition(*node, latitude, longitude, height))
        latitude = longitude = height = 0;
      // A height that is not a number stands for "unknown" and leaves the last column empty, so it
      // cannot be mistaken for a height of zero.
      out += Printf("H2,5,2,0,%3d,%-18s,%d,,%.9lf,%.9lf,", node->nNodeNumber,
                    SanitizeOgpText(Text(node->szName, sizeof node->szName)).c_str(), node->nNodeId, latitude,
                    longitude) + (std::isnan(height) ? std::string() : Printf("%.2lf", height)) + kCrlf;
    }
    // The nodes of type 4 are listed with their offsets and the enabled systems that observe them.
    for (const auto& [id, node] : c.allNodes) {
      if (node->nNodeType != 4) continue;
      std::set<std::int32_t> systems;
      for (const OgpSystemEntry& e : in.systemList) {
        if (e.systemId <= 0 || e.observations.empty() || !e.enabled) continue;
        // A node counts for a system at either end of an observation. The set keeps a system with
        // several such observations from being named twice.
        for (const sObsDef& o : e.observations)
          if (o.nFromNodeId == id || o.nToNodeId == id) systems.insert(e.systemId);
      }
      // A node that no enabled system observes gets no record.
      if (systems.empty()) continue;
      std::string joined;
      // The ids come out of the set in ascending order: systems 12 and 3 are written as "3&12".
      for (std::int32_t s : systems) joined += (joined.empty() ? "" : "&") + std::to_string(s);
      out += Printf("H2,5,3,0,%3d,%-18s,%d,,%d,%.3lf,%.3lf,%.3lf,%d,%s", node->nNodeNumber,
                    SanitizeOgpText(Text(node->szName, sizeof node->szName)).c_str(), node->nNodeId, node->nObjectId,
                    node->dOffsetX, node->dOffsetY, node->dOffsetZ, 1, joined.c_str()) + kCrlf;
    }
    out += Printf("H2,5,4,0,,%s,", "") + kCrlf;
    out += Printf("H2,5,5,0,,%s,", "") + kCrlf;
  }
  return out;
}

// Collects the header's input from the bound database, the stored layout and the program's
// version, then builds the text. An empty result means that the file gets no header from here.
std::string BuildOgpHeaderFor(CRynexExport& object, CRynexExportList& list, std::int32_t ogpMode,
                              const std::string& fileName) {
  const BoundDatabase& db = list.Database();
  OgpHeaderInput in;
  const std::int32_t mode = object.layout.header.output.headerMode;
  // Header mode 4 belongs to OGP mode 1 and header mode 5 to OGP mode 2; when the two disagree
  // there is nothing to write.
  if ((mode == 4 && ogpMode != 1) || (mode == 5 && ogpMode != 2)) return {};
  in.kind = mode == 4 ? 0 : 1;
  in.header = db.header;
  in.objects = db.objects;
  in.nodes = db.nodes;
  // The command line gives no wizard: the OGP lists come from the database
  // and the choices stored in the layout file itself.
  if (in.kind == 0 && db.objects && db.nodes) {
    in.nodeList = BuildNodeList(*db.objects, *db.nodes, db.computations);
    // The entries to mark must exist already, so this follows BuildNodeList.
    RestoreNodeSelection(object.layout, in.nodeList);
  } else if (in.kind == 1 && db.systems && db.observations) {
    in.systemList = BuildSystemList(*db.systems, *db.observations);
    // The header describes the systems the stored layout records, not
    // every system the database defines.
    for (OgpSystemEntry& e : in.systemList) e.enabled = false;
    // Must come after the flags are cleared, as it can only switch systems on.
    RestoreSystemSelection(object.layout, in.systemList);
  }
  in.fileName = fileName;
  std::transform(in.fileName.begin(), in.fileName.end(), in.fileName.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  Kve::CFileVersion version;
  in.productName = version.GetProductName();
  in.productVersion = version.GetProductVersion();
  in.internalName = version.GetInternalName();
  in.fileVersion = version.GetFileVersion();
  Kve::CKVERegistry provider(0, 0);
  // When the lookup finds no release version, one is put together from the other two: "5.1" and
  // "20" give "5.1.20".
  if (!Kve::GetProductReleaseVersion(provider, in.productName, in.productVersion, &in.releaseVersion, false))
    in.releaseVersion = in.productVersion + "." + in.fileVersion;
  // A project without settings leaves the user name as it was.
  if (const CProjectSettings* settings = object.layout.Project().Settings()) {
    bool shown = false;
    in.userName = settings->GetUserNameText(shown);
  }
  // The callback holds the list by reference, which is enough because the input is used up before
  // this function returns.
  in.fixedNodePosition = [&list](const sNodeDef& node, double& latitude, double& longitude, double& height) {
    RynexNodeResult position;
    if (!list.GetNodePositionOf(&node, position)) return false;
    latitude = position.latitude;
    longitude = position.longitude;
    height = position.heights[RynexNodeResult::HeightChart];
    if (!position.HasHeight(RynexNodeResult::HeightChart)) {
      // Marks the height as unknown for the header's writer, which then leaves the column empty
      // while latitude and longitude are still printed. The note keeps the first such problem for
      // the user.
      height = std::numeric_limits<double>::quiet_NaN();
      list.NoteChartHeightMissing();
    }
    return true;
  };
  const CQOutput& out = object.layout.header.output;
  // A file name stored in the layout counts only when its flag is set. Otherwise the path stays
  // unset and the header falls back on the placeholder records; the comments file below works
  // alike and adds no lines.
  if (out.outputFlags & CQOutput::FlagUseCrsFile) in.crsFile = out.crsFileName;
  if (out.outputFlags & CQOutput::FlagUseCommentsFile) in.commentsFile = out.commentsFileName;
  in.creationTime = CKVETime::FromSystemClockUtc();
  return BuildOgpHeader(in);
}
