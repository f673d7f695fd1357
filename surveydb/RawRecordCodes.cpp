/*
 * Answers questions about record ids from constant tables and switches: the code and caption of an
 * id, the raw id a header record's data is stored under, the size of such a raw record and the
 * places of its times. A caller can go from a header record to RawRecordIdForHeader and pass that
 * raw id, with the record's bytes, to the size and time functions, which share the row found by
 * FindRaw. An id without a row gives 0, -1, false or the invalid time, not an error. The functions
 * that take raw record bytes get no length, so the caller must know that the fixed part is there.
 */
#include "surveydb/RawRecordCodes.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "platform/SystemTime.h"
#include "surveydb/CHdrList.h"

using Kve::GetLE;

namespace {

struct CodeCaption {
  const char* code;
  const char* caption;
};

// The position in this array is the record id, so inserting, removing or moving an entry renames
// every id behind it: entry 34 is iH14xx and entry 85 is iE14n0. A new id goes at the end, and the
// bound here, kLastRecordId and the limit in RecordIdName must grow together. Codes are not unique
// (ids 96 and 97 are both iE55nn), so a code cannot be turned back into one id.
const CodeCaption kCatalogue[273] = {
    {"undef", "Undefined"},
    {"iHxxxx", "Line Name"},
    {"iH0001", "Project Name"},
    {"iH0002", "Project Data"},
    {"iH0003", "Media Format"},
    {"iH0004", "Client"},
    {"iH0005", "Contractor"},
    {"iH0006", "Contractor"},
    {"iH0007", "Contractor"},
    {"iH00n8", "Line Data"},
    {"iH00n9", "Waypoint Data"},
    {"iH0100", "Magnetic Variation"},
    {"iH0101", "Magnetic Variation"},
    {"iH011n", "Datum Ellipsoid"},
    {"iHx12x", "Datum Shift"},
    {"iH0130", "Datum Shift"},
    {"iH0140", "Projection"},
    {"iH0150", "Transverse Mercator"},
    {"iH0160", "Mercator"},
    {"iH0170", "Lambert"},
    {"iH0180", "Oblique Mercator"},
    {"iH0181", "Tangent Plane"},
    {"iH0190", "Stereographic"},
    {"iH0199", "Projection"},
    {"iH0200", "Summary"},
    {"iH021x", "Object"},
    {"iH022x", "Streamer"},
    {"iH023x", "Gun Array"},
    {"iH024x", "Towed Buoy"},
    {"iH10xx", "Reference Point"},
    {"iH11n0", "Steered Point"},
    {"iH12n0", "Navigation"},
    {"iH12n1", "Quality"},
    {"iH13n0", "Vessel Time"},
    {"iH14xx", "Singlebeam"},
    {"iH15x0", "Sound Velocity"},
    {"iH15x1", "Sound Velocity"},
    {"iH16x0", "USBL System"},
    {"iH16x1", "USBL System"},
    {"iH16n2", "USBL System"},
    {"iH17xx", "PRH Sensor"},
    {"iH17x1", "PRH Sensor"},
    {"iH21n0", "Streamer Geometry"},
    {"iH21n1", "Streamer Geometry"},
    {"iH21n2", "Streamer Compass"},
    {"iH21n3", "Streamer Depth"},
    {"iH22n0", "Compass Location"},
    {"iH2300", "Compass Correction"},
    {"iH23n0", "Compass Correction"},
    {"iH2301", "Compass Correction"},
    {"iH23n1", "Compass Correction"},
    {"iH24n0", "Seismic Receiver"},
    {"iH24n1", "Auxiliary Channel"},
    {"iH25n0", "Streamer Depth"},
    {"iH31n0", "Gun Array Geometry"},
    {"iH31n1", "Gun Definition"},
    {"iH32n0", "Gun Array Depth"},
    {"iH32n1", "Gun Array Depth"},
    {"iH32n2", "Gun Array Depth"},
    {"iH33n0", "Gun Firing Sequence"},
    {"iH34n0", "Gun Array Pressure"},
    {"iH34n1", "Gun Array Pressure"},
    {"iH41n0", "Towed Buoy"},
    {"iH5066", "Fixed Node"},
    {"iH5166", "Variable Node"},
    {"iH52nn", "Observation"},
    {"iH5306", "Observation"},
    {"iH5307", "Composite Range"},
    {"iH54nn", "Observation"},
    {"iH5500", "Quality"},
    {"iH56n0", "Corrections"},
    {"iH600n", "GNSS System"},
    {"iH610n", "DGPS Station"},
    {"iH620n", "GNSS Position"},
    {"iH6300", "GNSS Strategy"},
    {"iH6301", "DGPS Strategy"},
    {"iH65nx", "GNSS Data"},
    {"iH66nn", "DGPS Source"},
    {"iH67n0", "GNSS Height"},
    {"iH7000", "User Defined"},
    {"iH7010", "User Defined"},
    {"iH7020", "User Defined"},
    {"iH7021", "User Defined"},
    {"iE1xxx", "Fix"},
    {"iE12n0", "Navigation"},
    {"iE14n0", "Singlebeam"},
    {"iE16n0", "USBL"},
    {"iE17n0", "PRH Sensor"},
    {"iE22n0", "Compass Data"},
    {"iE24n1", "Auxiliary Data"},
    {"iE25n0", "Streamer Data"},
    {"iE32n0", "Gun Array Depth"},
    {"iE33n0", "Gun Firing Sequence"},
    {"iE34n0", "Gun Array Pressure"},
    {"iE52nn", "Observation"},
    {"iE54nn", "Observation"},
    {"iE55nn", "Quality"},
    {"iE55nn", "Corrections"},
    {"iE620n", "GNSS Position"},
    {"iE621n", "GNSS Position"},
    {"iE6303", "GNSS Data"},
    {"iE640n", "GNSS Data"},
    {"iE65nn", "DGPS Source"},
    {"iE7010", "User Defined"},
    {"iT1001", "Cycle"},
    {"iT14n0", "Singlebeam"},
    {"iT16n0", "USBL"},
    {"iT17n0", "PRH Sensor"},
    {"iT52nn", "Observation"},
    {"iT54nn", "Observation"},
    {"iT55nn", "Quality"},
    {"iT56nn", "Corrections"},
    {"iT620n", "GNSS Position"},
    {"iT621n", "GNSS Position"},
    {"iT6303", "GNSS Data"},
    {"iT631x", "GNSS Ephemeris"},
    {"iT632x", "GNSS UTC Iono"},
    {"iT6330", "GNSS Meteo"},
    {"iT640n", "GNSS Data"},
    {"iT65nn", "DGPS Source"},
    {"iT67n0", "GNSS Height"},
    {"iT7010", "User Defined"},
    {"iC0001", "Comment"},
    {"iC0002", "Comment"},
    {"iC0003", "Comment"},
    {"iQ1xxx", "Fix"},
    {"iQ1001", "Cycle"},
    {"iQ12n0", "Navigation"},
    {"iQ16n0", "USBL"},
    {"iQ55nn", "Quality"},
    {"iQ621n", "GNSS Position"},
    {"iQ631x", "GNSS Ephemeris"},
    {"iQ632x", "GNSS UTC Iono"},
    {"iQ6330", "GNSS Meteo"},
    {"iQ65nn", "DGPS Source"},
    {"iQ0001", "Survey Comment"},
    {"iQ0002", "Line Comment"},
    {"iQ0003", "Event Comment"},
    {"iH8000", "Closure"},
    {"iH0020", "UTC to GPS"},
    {"iH8100", "Corrections"},
    {"iH81n0", "Corrections"},
    {"iQ5066", "Fixed Node"},
    {"iQ8600", "P5/94"},
    {"iH85x0", "Multibeam"},
    {"iE8500", "Multibeam"},
    {"iE8600", "P5/94"},
    {"iQ8700", "Gun Controller"},
    {"iE8700", "Gun Controller"},
    {"iQ1002", "Heartbeat"},
    {"iT1002", "Heartbeat"},
    {"iQ1003", "Version"},
    {"iE8800", "Manual Layback"},
    {"iH0021", "Survey Unit"},
    {"iH17x2", "PRH Sensor"},
    {"iQ8900", "Side Scan Sonar"},
    {"iE8900", "Side Scan Sonar"},
    {"iQ9000", "Raw Data"},
    {"iE9000", "Raw Data"},
    {"iQ1004", "Last ID"},
    {"iQ1466", "Chart Datum"},
    {"iQ1005", "Last ID"},
    {"iQ10x1", "Squat Model"},
    {"iQ10x2", "Squat Model"},
    {"iH6266", "GNSS Position"},
    {"iE62nn", "GNSS Position"},
    {"iH021n", "Object"},
    {"iH022n", "Streamer"},
    {"iH023n", "Gun Array"},
    {"iH024n", "Towed Buoy"},
    {"iH91x1", "Multitransducer"},
    {"iH9102", "Multitransducer"},
    {"iE9101", "Multitransducer"},
    {"iH9201", "Side Scan Sonar"},
    {"iH920n", "Side Scan Sonar"},
    {"iE9201", "Side Scan Sonar"},
    {"iH0000", "Line Name"},
    {"iQ8601", "Eventing OLD"},
    {"iE8601", "Eventing OLD"},
    {"iQ1470", "Chart Datum"},
    {"iH5070", "Fixed Node"},
    {"iH6270", "GNSS Position"},
    {"iH10x0", "Reference Point"},
    {"iH14nn", "Singlebeam"},
    {"iQ1471", "Chart Datum"},
    {"iQ9300", "Target"},
    {"iE9300", "Target"},
    {"iQ9400", "SVP"},
    {"iQ0120", "Datum Shift"},
    {"iH8200", "Output"},
    {"iH14nx", "Singlebeam"},
    {"iH8500", "Multibeam"},
    {"iH9101", "Multitransducer"},
    {"iH1500", "Sound Velocity"},
    {"iH1501", "Sound Velocity"},
    {"iH16n1", "USBL System"},
    {"iH17x0", "PRH Sensor"},
    {"iH10n0", "Reference Point"},
    {"iQ1472", "Chart Datum"},
    {"iH6272", "GNSS Position"},
    {"iH65nn", "DGPS Source"},
    {"iH51n0", "Variable Node"},
    {"iH16n0", "USBL System"},
    {"iQ1474", "Chart Datum"},
    {"iH5000", "Fixed Node"},
    {"iH62nn", "GNSS Position"},
    {"iH0120", "Datum Shift"},
    {"iH9500", "Dredging"},
    {"iH9510", "Dredging"},
    {"iH9511", "Dredging"},
    {"iH951n", "Dredging"},
    {"iE9500", "Dredging"},
    {"iH9600", "Trigger"},
    {"iQ10n1", "Squat Model"},
    {"iQ10n2", "Squat Model"},
    {"iQ1000", "Fix"},
    {"iE1000", "Fix"},
    {"iH9501", "Dredging"},
    {"iH17n0", "PRH Sensor"},
    {"iH1475", "Singlebeam"},
    {"iH8575", "Multibeam"},
    {"iH9175", "Multitransducer"},
    {"iE1475", "Singlebeam"},
    {"iE8575", "Multibeam"},
    {"iE9175", "Multitransducer"},
    {"iH9512", "Dredging"},
    {"iH1775", "PRH Sensor"},
    {"iE1775", "PRH Sensor"},
    {"iQ0140", "Chart Datum"},
    {"iH025n", "Pipe Bundle"},
    {"iH4200", "Node Link"},
    {"iH9700", "Control"},
    {"iT1003", "Event"},
    {"iH0010", "Meta Data"},
    {"iH9800", "Raw Data"},
    {"iE9800", "Raw Data"},
    {"iH0141", "Local Grid"},
    {"iH0191", "Rectangular"},
    {"iQ9001", "Raw Data"},
    {"iE9001", "Raw Data"},
    {"iQ9002", "Water Column"},
    {"iQ1006", "PPS"},
    {"iE1006", "PPS"},
    {"iQ9003", "Snippets"},
    {"iH5900", "Simplified ATT"},
    {"iH59nn", "Full Harmonics ATT"},
    {"iH0121", "Datum Epoch"},
    {"iQ0121", "Datum Epoch"},
    {"iH8400", "Multibeam"},
    {"iQ1007", "PPS Timetag"},
    {"iE1007", "PPS Timetag"},
    {"iQ1008", "PPS Pulse"},
    {"iE1008", "PPS Pulse"},
    {"iH9103", "Bending Model"},
    {"iQ8602", "Eventing"},
    {"iE8602", "Eventing"},
    {"iQ0300", "Driver Setting"},
    {"iQ9004", "Sub Bottom Profiling"},
    {"iH6282", "GNSS Position"},
    {"iE6282", "GNSS Position"},
    {"iQ1682", "USBL"},
    {"iE1682", "USBL"},
    {"iH9900", "ADCP"},
    {"iE9900", "ADCP"},
    {"iH9520", "Dumping"},
    {"iQ9005", "Sub Bottom Profiling"},
    {"iQ9005n", "Sub Bottom Profiling"},
    {"iH021m", "Object"},
    {"iH021s", "Shape"},
    {"iH0400", "BLOB"},
    {"iH0401", "BLOB"},
    {"iQ1009", "Last ID"},
    {"iH0110", "WKT1"},
};

// How the total size follows from the record's own bytes. Count16x is base plus factor times a
// uint16 count; Int32Plus is base plus an int32 number of bytes, with factor not read.
// GunController adds up two int32 counts whose offsets are written out in RawRecordTotalSize, so
// base, countAt and factor of its row are not read either.
enum class Tail { None, Count16x, Int32Plus, GunController };

// The layout of one raw id. The base of a tail can be smaller than fixedSize: 223 has a fixedSize
// of 112 but a base of 32, so its count at 28 is added to 32, and a count of 80 gives a total of
// 112, exactly the fixed part.
struct RawLayout {
  std::int32_t id;
  std::int32_t fixedSize;
  std::int32_t timeAt;
  // For ids that store the same time a second time as a SYSTEMTIME. SetRawRecordTime writes both,
  // since a change of one alone would leave the record with two different times.
  std::int32_t systemTimeAt;  // -1: none
  // A further 16-byte time, which SetRawRecordTime leaves as it is and ClearRawRecordSecondaryTime
  // sets to zero.
  std::int32_t secondaryAt;   // -1: none
  Tail tail;
  std::int32_t base;          // total = base + factor x count
  std::int32_t countAt;
  std::int32_t factor;
};

// The lookup goes through kRawIndex, so the order of the rows does not matter, but an id may have
// only one row: of two, the later would win. A wrong timeAt or fixedSize here makes the functions
// below read or write at the wrong place, as they have no other source for the layout.
constexpr RawLayout kRaw[] = {
    {83, 64, 8, -1, -1, Tail::None, 0, 0, 0},
    {85, 24, 8, -1, -1, Tail::None, 0, 0, 0},
    {86, 64, 48, -1, -1, Tail::None, 0, 0, 0},
    {87, 64, 48, -1, -1, Tail::None, 0, 0, 0},
    {94, 40, 24, -1, -1, Tail::None, 0, 0, 0},
    {96, 64, 48, -1, -1, Tail::None, 0, 0, 0},
    {98, 104, 72, -1, 88, Tail::None, 0, 0, 0},
    {102, 72, 56, -1, -1, Tail::None, 0, 0, 0},
    {104, 24, 8, -1, -1, Tail::None, 0, 0, 0},
    {115, 256, 240, -1, -1, Tail::None, 0, 0, 0},
    {116, 120, 104, -1, -1, Tail::None, 0, 0, 0},
    {117, 40, 24, -1, -1, Tail::None, 0, 0, 0},
    {145, 40, 24, -1, -1, Tail::Count16x, 40, 20, 32},
    {146, 216, 200, -1, -1, Tail::None, 0, 0, 0},
    {148, 136, 8, 24, 120, Tail::GunController, 136, 0, 0},
    {150, 24, 8, -1, -1, Tail::None, 0, 0, 0},
    {152, 48, 32, -1, -1, Tail::None, 0, 0, 0},
    {156, 24, 8, -1, -1, Tail::None, 0, 0, 0},
    {158, 32, 8, -1, -1, Tail::Int32Plus, 32, 24, 1},
    {165, 160, 128, -1, 144, Tail::None, 0, 0, 0},
    {172, 40, 24, -1, -1, Tail::Count16x, 40, 18, 24},
    {175, 32, 8, -1, -1, Tail::Int32Plus, 32, 28, 1},
    {178, 312, 296, -1, -1, Tail::None, 0, 0, 0},
    {186, 32, 8, -1, -1, Tail::Int32Plus, 32, 28, 1},
    {211, 152, 8, 34, -1, Tail::None, 0, 0, 0},
    {216, 56, 32, -1, -1, Tail::None, 0, 0, 0},
    {222, 112, 8, 34, -1, Tail::None, 0, 0, 0},
    {223, 112, 8, 34, -1, Tail::Int32Plus, 32, 28, 1},
    {224, 112, 8, 34, -1, Tail::Int32Plus, 32, 28, 1},
    {227, 152, 8, 32, 136, Tail::None, 0, 0, 0},
    {232, 112, 8, -1, -1, Tail::None, 0, 0, 0},
    {235, 320, 8, 42, -1, Tail::Int32Plus, 40, 32, 1},
    {239, 88, 8, -1, -1, Tail::Int32Plus, 88, 80, 1},
    {242, 152, 48, -1, -1, Tail::None, 0, 0, 0},
    {250, 216, 40, -1, -1, Tail::None, 0, 0, 0},
    {252, 96, 24, -1, -1, Tail::None, 0, 0, 0},
    {255, 40, 8, -1, -1, Tail::Int32Plus, 40, 32, 1},
    {259, 288, 8, 32, 48, Tail::None, 0, 0, 0},
    {261, 128, 8, 32, 112, Tail::None, 0, 0, 0},
    {263, 92, 8, 34, -1, Tail::Int32Plus, 32, 28, 1},
};

// Record id -> position in kRaw plus one (0: no raw record), so that the
// readers' per-record lookups cost one load instead of a search.
constexpr std::int32_t kLastRecordId = 272;
// Built at compile time, so a row whose id exceeds kLastRecordId stops the build instead of
// writing past the array. The stored value is the row's position plus one: id 83 in the first row
// gives 1, while id 84 has no row and stays 0. A byte leaves room for 255 rows.
constexpr auto kRawIndex = [] {
  std::array<std::uint8_t, kLastRecordId + 1> index{};
  for (std::size_t i = 0; i < std::size(kRaw); ++i) index[static_cast<std::size_t>(kRaw[i].id)] = static_cast<std::uint8_t>(i + 1);
  return index;
}();

// Gives a pointer into the constant table, or null for an id without a raw layout. The range test
// has to come before the cast, because a negative id would turn into a huge index.
const RawLayout* FindRaw(std::int32_t id) {
  if (id < 0 || id > kLastRecordId) return nullptr;
  const std::uint8_t at = kRawIndex[static_cast<std::size_t>(id)];
  return at == 0 ? nullptr : &kRaw[at - 1];
}

// Header records whose payload begins with an int32 variant. For other ids the first word can be
// something else, such as the first key of 73 or 126, and must not be passed on as a variant. An
// id in this list need not depend on the variant: 240, 243, 257 and 265 lead to raw id 239
// whatever it is.
bool IsVariantHeader(std::int32_t id) {
  switch (id) {
    case 65: case 68: case 219: case 220: case 221: case 226: case 238: case 240: case 243:
    case 254: case 257: case 258: case 260: case 262: case 265:
      return true;
    default:
      return false;
  }
}

// The mask must contain exactly one %d. snprintf cuts a result of more than 63 characters; the
// short masks used below never get that long.
std::string Format(const char* mask, std::int32_t v) {
  char text[64];
  std::snprintf(text, sizeof text, mask, v);
  return text;
}

}  // namespace

// With id 85 the result is "iE14n0" or "Singlebeam", depending on `code`. An id outside the
// catalogue, such as 300, gives "Unsupported (300)" in both cases, so the array is not indexed
// with it.
std::string RecordIdName(std::int32_t id, bool code) {
  if (id < 0 || id > 272) return Format("Unsupported (%d)", id);
  return code ? kCatalogue[id].code : kCatalogue[id].caption;
}

// Several header ids can lead to the same raw id, so the way back from raw id to header is not
// unique. Where the variant counts, 1 and above mostly selects the newer layout: header 219 gives
// 85 for variant 0 and 222 for variant 1. The result 0 means that the header has no raw records,
// and FindRaw then finds no row for it.
std::int32_t RawRecordIdForType(std::int32_t h, std::int32_t v) {
  switch (h) {
    case 34: case 183: case 190: return 85;
    case 40: case 196: case 218: return 87;
    // Here the variant is compared with one value, not with a threshold: 60 selects raw 152, and
    // 59 or 61 give raw 94.
    case 65: return v == 60 ? 152 : 94;
    case 73: return 98;
    case 125: return 83;
    case 126: return 104;
    case 128: return 86;
    case 129: return 96;
    case 131: return 115;
    case 132: return 116;
    case 133: return 117;
    case 134: return 102;
    case 143: return 146;
    case 144: case 191: return 145;
    case 147: return 148;
    case 149: return 150;
    case 151: return 232;
    case 155: return 156;
    case 157: return 158;
    case 170: case 192: return 172;
    case 173: return 175;
    case 177: return 178;
    case 185: return 186;
    case 205: return 165;
    case 207: return 211;
    case 215: return 216;
    case 219: return v >= 1 ? 222 : 85;
    case 220: return v >= 1 ? 223 : 145;
    case 221: return v >= 1 ? 224 : 172;
    case 226: return v >= 1 ? 227 : 87;
    case 234: return 235;
    case 238: return v >= 1 ? 239 : 158;
    case 240: case 243: case 257: case 265: return 239;
    case 241: return 242;
    case 249: return 250;
    case 251: return 252;
    case 254: return v >= 1 ? 255 : 178;
    // Three layouts instead of two: variant 1 and above gives 259, 0 gives 165 and a negative one
    // gives 98. RecordVariantLabel divides the variants of 258 in the same way.
    case 258: return v >= 1 ? 259 : v == 0 ? 165 : 98;
    case 260: return v >= 1 ? 261 : 86;
    case 262: return 263;
    default: return 0;
  }
}

// The variant stays 0 for a header outside the variant list and for a payload of fewer than 4
// bytes. A short payload of 219 is therefore treated as variant 0 and gives raw 85, and one of 258
// gives 165.
std::int32_t RawRecordIdForHeader(const sHdrEntry* e) {
  if (!e) return 0;
  std::int32_t v = 0;
  if (IsVariantHeader(e->nRecId) && e->data.size() >= 4) v = GetLE<std::int32_t>(e->pData(), 0);
  return RawRecordIdForType(e->nRecId, v);
}

// When `variable` comes back true, fixedSize is not the size of a given record, and
// RawRecordTotalSize has to be asked with the record's bytes. An unknown id gives 0 and false.
void RawRecordSize(std::int32_t rawId, std::int32_t& fixedSize, bool& variable) {
  const RawLayout* r = FindRaw(rawId);
  fixedSize = r ? r->fixedSize : 0;
  variable = r && r->tail != Tail::None;
}

std::int32_t RawRecordFixedSize(std::int32_t rawId) {
  const RawLayout* r = FindRaw(rawId);
  return r ? r->fixedSize : 0;
}

// The count fields lie inside the fixed part, so at least fixedSize bytes must be readable before
// the call. The counts are not checked here: a negative int32 count gives a total below the base,
// possibly below zero, which the caller has to reject before it uses the result as a length.
std::int64_t RawRecordTotalSize(std::int32_t rawId, const std::uint8_t* rec) {
  const RawLayout* r = FindRaw(rawId);
  if (!r) return 0;
  if (!rec) return r->fixedSize;
  switch (r->tail) {
    case Tail::None: return r->fixedSize;
    // Raw 145 with a count of 3 at offset 20 takes 40 + 32 x 3 = 136 bytes. The factor is widened
    // first, so the product is formed in 64 bits.
    case Tail::Count16x: return r->base + std::int64_t{r->factor} * GetLE<std::uint16_t>(rec, r->countAt);
    case Tail::Int32Plus: return r->base + std::int64_t{GetLE<std::int32_t>(rec, r->countAt)};
    case Tail::GunController:
      // The tail consists of 4-byte units, nine for each item counted at 80 and one for each item
      // counted at 76. Counts of 2 and 5 give 136 + 4 x (18 + 5) = 228 bytes. The widening of the
      // first count makes the whole sum 64-bit.
      return 136 + 4 * (9 * std::int64_t{GetLE<std::int32_t>(rec, 80)} + GetLE<std::int32_t>(rec, 76));
  }
  // Each enumerator returns inside the switch, so this line serves a tail value that the switch
  // does not name.
  return r->fixedSize;
}

// An unknown id and a null record both give InvalidTimeRecord, so a caller cannot tell the two
// apart from the result.
TimeRecord RawRecordTimeRecord(std::int32_t rawId, const std::uint8_t* rec) {
  const RawLayout* r = FindRaw(rawId);
  if (!r || !rec) return InvalidTimeRecord;
  // Raw 242 exists in two layouts, told apart by the word at 4. With 0 there, the bytes at 48 are
  // a SYSTEMTIME and have to be converted; copied as a TimeRecord they would give a meaningless
  // day and seconds.
  if (rawId == 242 && GetLE<std::int32_t>(rec, 4) == 0)
    return TimeRecordFromSystemTime(GetLE<SYSTEMTIME>(rec, 48));
  TimeRecord t;
  // memcpy, because a record's address in a block of bytes need not be aligned for the double
  // inside a TimeRecord.
  std::memcpy(&t, rec + r->timeAt, sizeof t);
  return t;
}

std::int32_t RawRecordTimeOffset(std::int32_t rawId) {
  const RawLayout* r = FindRaw(rawId);
  // For 242 the word at 4 of each record decides the form of the time, so no single offset can be
  // given and RawRecordTime has to be used.
  return r && rawId != 242 ? r->timeAt : -1;
}

CKVETime RawRecordTime(std::int32_t rawId, const std::uint8_t* rec) {
  return CKVETime::FromTimeRecord(RawRecordTimeRecord(rawId, rec));
}

// Writes the main time and, where the row has one, its SYSTEMTIME copy. The secondary time keeps
// its old value, so a caller who shifts a record must deal with it separately. An unknown id or a
// null record changes nothing.
void SetRawRecordTime(std::int32_t rawId, std::uint8_t* rec, const CKVETime& time) {
  const RawLayout* r = FindRaw(rawId);
  if (!r || !rec) return;
  const TimeRecord t = time.ToTimeRecord();
  std::memcpy(rec + r->timeAt, &t, sizeof t);
  if (r->systemTimeAt >= 0) {
    // The copy is made from the same CKVETime as the TimeRecord, so both forms describe one
    // moment; SYSTEMTIME keeps whole milliseconds, the TimeRecord a double of seconds.
    const SYSTEMTIME st = SystemTimeFromKveTime(time);
    std::memcpy(rec + r->systemTimeAt, &st, sizeof st);
  }
}

// Returns true when the field was cleared, and false for an id without a secondary time, so the
// result also tells whether the id has one. The 16 bytes are the size of a TimeRecord.
bool ClearRawRecordSecondaryTime(std::int32_t rawId, std::uint8_t* rec) {
  const RawLayout* r = FindRaw(rawId);
  if (!r || r->secondaryAt < 0 || !rec) return false;
  std::memset(rec + r->secondaryAt, 0, 16);
  return true;
}

// First finds the offsets of up to three key words for the id, then reads them in one loop. A null
// output pointer is skipped, so a caller may ask for one key alone. A key that the payload is too
// short for gives -1, the same as a key the id does not have: for 65 with 40 bytes, the key at 4
// is read and the one at 44 is -1.
void HeaderRecordKeys(std::int32_t h, const std::uint8_t* p, std::size_t size, std::int32_t* k1,
                      std::int32_t* k2, std::int32_t* k3) {
  // -1 stands for no key and -2 for the computed key of record 204; other values are byte offsets
  // in the payload.
  std::int32_t offsets[3] = {-1, -1, -1};
  auto set = [&](std::int32_t a, std::int32_t b = -1, std::int32_t c = -1) {
    offsets[0] = a;
    offsets[1] = b;
    offsets[2] = c;
  };
  switch (h) {
    case 12: case 13: case 30: case 31: case 32: case 33: case 66: case 67: case 69: case 72:
    case 126: case 138: case 143: case 147: case 155: case 157: case 173: case 177: case 185:
    case 187: case 189: case 193: case 194: case 197: case 207: case 213: case 214: case 229:
    case 256: case 268: case 269:
      set(0); break;
    case 39: case 54: case 55: case 56: case 57: case 58: case 59: case 60: case 61: case 127:
    case 129: case 188: case 195: case 202: case 206: case 230: case 246: case 247: case 248:
    case 270:
      set(0, 4); break;
    case 68: case 77: case 131: case 171: case 201: case 208: case 209: case 210: case 212:
    case 220: case 221: case 225: case 231: case 238: case 240: case 243: case 249: case 251:
    case 253: case 254: case 257: case 262: case 264: case 265:
      set(4); break;
    // These ids have an int32 in front of their keys; for 219 and 226 it is the variant, which is
    // why the first key is at 4 and not at 0.
    case 70: case 174: case 219: case 226: case 234: case 241: case 266: set(4, 8); break;
    case 73: case 128: case 205: set(0, 4, 8); break;
    case 217: case 228: set(8); break;
    case 166: case 167: case 168: case 169: case 267: set(40); break;
    case 65: set(4, 44); break;
    case 71: set(0, 16); break;
    case 78: set(8, 12); break;
    case 134: set(0, 8); break;
    case 200: set(4, 20); break;
    case 204: set(0, -2); break;
    case 244: case 245: set(16, 8); break;
    case 258: set(8, 12, 16); break;
    case 260: set(4, 8, 12); break;
    default: break;
  }
  std::int32_t* out[3] = {k1, k2, k3};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    std::int32_t value = -1;
    if (offsets[i] == -2) {  // record 204: the datum index at 32, counted from 1
      if (p && size >= 36) value = GetLE<std::int32_t>(p, 32) + 1;
    } else if (offsets[i] >= 0 && p && static_cast<std::size_t>(offsets[i]) + 4 <= size) {
      value = GetLE<std::int32_t>(p, static_cast<std::size_t>(offsets[i]));
    }
    *out[i] = value;
  }
}

// Style 1 puts the number first and -1 the label first; any other style gives the label alone.
// Variant 1 of 219 becomes "1 (E1475)", "E1475 (1)" or "E1475". The limits for the variants must
// agree with those in RawRecordIdForType, or the label would name another layout than the one that
// is read.
std::string RecordVariantLabel(std::int32_t h, std::int32_t v, int style) {
  const char* label = nullptr;
  switch (h) {
    case 65: label = v == 60 ? "E8800" : "E52nn"; break;
    case 207: label = v < 1 ? "Initial" : "Current"; break;
    case 219: label = v < 1 ? "E14n0" : "E1475"; break;
    case 220: label = v < 1 ? "E8500" : "E8575"; break;
    case 221: label = v < 1 ? "E9101" : "E9175"; break;
    case 226: label = v < 1 ? "E17n0" : "E1775"; break;
    case 238: label = v < 1 ? "E9000" : "E9001"; break;
    case 240: case 243: label = "E9001"; break;
    case 242: label = v < 1 ? "Old" : "Current"; break;
    case 244: label = v < 1 ? "Initial" : "Suffix"; break;
    // The limit is 0 here and 1 for 244, so variant 0 is "Suffix" for 245 but "Initial" for 244.
    case 245: label = v < 0 ? "Initial" : "Suffix"; break;
    case 254: label = v < 1 ? "E8601" : "E8602"; break;
    case 257: case 265: label = v < 1 ? "Q9004 E9001" : "Q9005 E9001"; break;
    case 258: label = v >= 1 ? "E6282" : v == 0 ? "E62nn" : "E620n"; break;
    case 260: label = v < 1 ? "E16n0" : "E1682"; break;
    case 262: label = "E9900"; break;
    case 264: label = "Initial"; break;
    // An id without labels gives the bare number, whatever the style.
    default: return Format("%d", v);
  }
  char text[64];
  if (style == 1) std::snprintf(text, sizeof text, "%d (%s)", v, label);
  else if (style == -1) std::snprintf(text, sizeof text, "%s (%d)", label, v);
  else return label;
  return text;
}

// Takes the caption from the payload where the id has a text field there, from a fixed string for
// ids without one, and otherwise falls back to the code of the id. A null payload gives an empty
// caption for the ids with a text field.
std::string HeaderRecordCaption(std::int32_t h, const std::uint8_t* p, std::size_t size) {
  auto textAt = [&](std::size_t offset) -> std::string {
    if (!p || offset >= size) return "";
    const char* s = reinterpret_cast<const char*>(p + offset);
    // The text need not be terminated: strnlen stops at the end of the payload, so a field that
    // fills it to the last byte is still read within bounds.
    return std::string(s, strnlen(s, size - offset));
  };
  switch (h) {
    case 39: case 58: case 65: case 72: case 200: case 201: return textAt(8);
    case 56: case 66: case 128: return textAt(12);
    case 69: case 204: return textAt(4);
    case 71: return textAt(39);
    case 73: return textAt(28);
    case 77: return textAt(27);
    case 193: return textAt(100);
    case 205: return textAt(616);
    case 219: return textAt(32);
    case 220: case 260: return textAt(16);
    case 221: case 244: case 245: return textAt(20);
    case 226: return textAt(72);
    case 258: return textAt(632);
    case 126: return "--- Cycle Record";
    case 149: return "--- Heartbeat";
    case 151: return "--- Version Info";
    case 159: return "--- Last Used ID's";
    case 161: return "--- Last Used ID's (extension)";
    case 215: return "--- Fix Info";
    case 241: return "--- PPS";
    case 271: return "--- Last Used ID's (extension 2)";
    case 195: case 202: return "-";
    // The number at 4 is the word that HeaderRecordKeys gives as first key of 249. A payload of
    // fewer than 8 bytes gives "PPS timetag 0".
    case 249: return Format("PPS timetag %d", p && size >= 8 ? GetLE<std::int32_t>(p, 4) : 0);
    case 251: return Format("PPS pulse %d", p && size >= 8 ? GetLE<std::int32_t>(p, 4) : 0);
    default: return RecordIdName(h, true);
  }
}
