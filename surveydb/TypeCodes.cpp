/*
 * Turns the numeric type codes of observations, systems, nodes and objects into names, tree
 * images, default timeouts and deviations, unit kinds and yes/no classes. The functions keep no
 * state: an answer depends on the arguments, the constant tables here and, for a few, the resource
 * texts, unit factors or definition lists. Much of the classing goes through In, which tests a
 * code against inclusive ranges, and the broader predicates are built from the narrower ones. The
 * classes overlap freely, so a code can belong to several. A new type code therefore has to be
 * considered in each table and range list separately; nothing ties them together.
 */
#include "surveydb/TypeCodes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "platform/ResourceText.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/UnitKinds.h"
#include "platform/UnitLibrary.h"

namespace {

using Range = std::pair<std::int32_t, std::int32_t>;

// True when `v` lies in one of the inclusive ranges.
bool In(std::int32_t v, std::initializer_list<Range> ranges) {
  // Both ends count, so a single code is written as a range with equal ends, such as {33, 33}.
  for (const auto& [lo, hi] : ranges)
    if (v >= lo && v <= hi) return true;
  return false;
}

// Works on its own copy, so the caller's text keeps its case. The cast to unsigned char is needed
// because toupper is undefined for negative values, which a plain char above 127 can have.
std::string Upper(std::string s, bool upper) {
  if (upper)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The mask must hold exactly one int conversion. Output beyond 31 characters is cut off by
// snprintf, so masks have to stay short.
std::string Format(const char* mask, int value) {
  char text[32];
  std::snprintf(text, sizeof text, mask, value);
  return text;
}

// System types start at 1, so entry 0 belongs to type 1 and the last entry to type 46. The order
// is the code; a name put in the middle would shift all those after it.
const char* const kSystemTypeNames[] = {
    "Singlebeam Echosounder", "USBL System", "Pitch Roll Heave Sensor", "Streamer Compass",
    "Gyro Compass", "Auxiliary Seismic Channel", "Streamer Depth Sensor",
    "Gun Array Depth Sensor", "Gun Array Pressure Sensor", "Surface Navigation System",
    "Satellite Navigation System", "Position Navigation System",
    "Differential Corrections System", "External Header System", "Output System",
    "Offset System", "Closure Output System", "Time Synchronization System", "P5/94 Generator",
    "Multibeam Echosounder", "Gun Controller", "Tide Gauge", "Miscellaneous System",
    "Layback System", "Sidescan Sonar (old)", "Multi-Transducer Echosounder", "Sidescan Sonar",
    "Eventing System", "Dredging System", "Speed Log", "Underwater Sensor", "AIS System",
    "ARPA System", "Sound Velocity Profile System", "Magnetometer", "Dredging Sensor",
    "Bundle Gyro Compass", "Bundle Depth Sensor", "Bundle Auxiliary Sensor",
    "Rotation Angle Sensor", "Computed Attitude", "Acceleration Velocity Sensor",
    "PPS Pulse System", "Sub Bottom Profiling", "Acoustic Doppler Current Profiler",
    "Computed Height",
};

// Index = observation type; nullptr = no name.
const char* const kObservationTypeNames[114] = {
    nullptr, "Range", "Hyperbolic (Phase Difference)", "Hyperbolic (Time Difference)",
    "Pseudo-Range (Common Clock Bias)", "Pseudo-Range (Clock Bias per Range)",
    "Differential Observation", "Composite Observation", "Angle", "Direction",
    "Bearing (Magnetic)", "Bearing (True)", "Differential Bearing (True)", "Bearing (Grid)",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "GPS Pseudo-Range", "GPS Code Phase", "GPS Carrier Phase", "GPS Doppler Frequency",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Latitude", "Longitude", "Height", "Differential Correction", "Fix Number", "Ephemerides",
    "Cycle Time", "Offset (X)", "Offset (Y)", "Offset (Z)", "Height Aiding",
    "Ionospheric Data", "Meteo Data", "USBL (dX)", "USBL (dY)", "USBL (dZ)", "Pitch", "Roll",
    "Heave", "Vertical Angle", "Singlebeam", "ROV Depth", "ROV Altitude", "P5/94 Code",
    "Multibeam", "Gun Control", "Speed", "Course", "Heartbeat Time", "Tide", "Layback Old",
    "Generic", "Sidescan Old", "Raw Data", "Multibeam (dX)", "Multibeam (dZ)",
    "Delta Position", "Position Speed", "Easting", "Northing", "Revolution", "Squat", "Froude",
    "Multi-Transducer", "Sidescan", "Generic Event", "Dredging", "Vertical Speed",
    "AIS Target", "ARPA Target", "Magnetic Field", "Sound Velocity", "Density",
    "Mixture Velocity", "Status", "Flag", "Weight", "Volume", "Draft", "Device Control",
    "Echosounder Raw Samples", "Pressure", "Rotation (X)", "Rotation (Y)", "Rotation (Z)",
    "Rate-of-Turn", "Water Column Data", "Layback", "Multibeam Snippets", "Acceleration (X)",
    "Acceleration (Y)", "Acceleration (Z)", "Velocity (X)", "Velocity (Y)", "Velocity (Z)",
    "Rate-of-Turn (X)", "Rate-of-Turn (Y)", "Rate-of-Turn (Z)", "Easting Speed",
    "Northing Speed", "PPS Timetag", "PPS Pulse", "SBP Data", "ADCP Speed",
};

// Node ids count from 1 here: 0 or a negative id means the observation has no second node. Several
// predicates below use this to tell a bearing between two nodes from a heading at one node.
bool HasSecondNode(const sObsDef& d) { return d.nToNodeId > 0; }

}  // namespace

// The known codes are not contiguous: 3 to 8 fall through to "Undefined" just like codes above 9.
std::string CoordinateKindName(std::int32_t code, bool upper) {
  const char* n = code == 0 ? "Geographic" : code == 1 ? "Local Grid" : code == 2 ? "ECEF X,Y,Z"
                  : code == 9 ? "Projection" : "Undefined";
  return Upper(n, upper);
}

std::string CoordinateKindShortName(std::int32_t code, bool upper) {
  const char* n = code == 0 ? "Geo" : code == 1 ? "Grid" : code == 2 ? "ECEF" : code == 9 ? "Proj" : "???";
  return Upper(n, upper);
}

// Codes from 1 up are numbered one higher than their value, because 0 is the survey datum: code 1
// reads "Datum2".
std::string DatumName(std::int32_t code, bool upper) {
  switch (code) {
    case -3: return Upper("GRS80", upper);
    case -2: return Upper("WGS84", upper);
    case -1: return Upper("Auto", upper);
    case 0: return Upper("Survey", upper);
    default: return Upper(Format("Datum%d", code + 1), upper);
  }
}

// Unlike DatumName, the fallback prints the code unchanged, so code 3 reads "Height3".
std::string HeightName(std::int32_t code, bool upper) {
  switch (code) {
    case 0: return Upper("Datum", upper);
    case 1: return Upper("Geoid", upper);
    case 2: return Upper("Level", upper);
    case 9: return Upper("Setup", upper);
    default: return Upper(Format("Height%d", code), upper);
  }
}

std::string FilterKindName(std::int32_t code) {
  switch (code) {
    case 0: return "Mean Filter";
    case 1: return "Median Filter";
    case 2: return "Gate Filter";
    default: return "Undefined";
  }
}

std::string ObjectReferenceName(std::int32_t reference) {
  switch (reference) {
    case -2: return "Mean of All Objects";
    case -1: return "Master Vessel Object";
    case 0: return "Own Vessel Object";
    case 1: return "Vessel Object Id";
    default: return "Undefined";
  }
}

std::string ObjectReferenceText(std::int32_t reference, const sObjDef* object) {
  if (!object) return "???";
  if (reference == 0 || reference == object->nObjectId) return ObjectDefinitionName(object);
  if (reference >= 1) return Format("Vessel Object %d", reference);
  return ObjectReferenceName(reference);
}

// Maps the kind to a resource text id; codes without a case share id 20154, which
// TideResultStatusText also uses as its fallback.
std::string TideSourceTypeText(std::int32_t kind) {
  int id;
  switch (kind) {
    case -9: id = 20115; break;
    case -3: id = 20465; break;
    case -2: id = 20101; break;
    case -1: id = 20082; break;
    case 0: id = 20461; break;
    case 1: id = 20100; break;
    case 2: id = 20464; break;
    default: id = 20154; break;
  }
  return WKJS_GetString(id);
}

std::string TideResultStatusText(std::int32_t state) {
  int id;
  // States 2 to 10 map by offset to ids 20466 to 20474, so state 5 gives 20469. Those nine
  // resource texts must stay consecutive and in state order; the other states are mapped one by
  // one.
  if (state >= 2 && state <= 10) id = 20464 + state;
  else if (state == -1) id = 20157;
  else if (state == 0) id = 20151;
  else if (state == 1) id = 20082;
  else if (state == 11) id = 20484;
  else if (state == 12) id = 20482;
  else id = 20154;
  return WKJS_GetString(id);
}

std::string ObjectTypeName(std::int32_t type) {
  switch (type) {
    case 0: return "Vessel";
    case 1: return "Streamer";
    case 2: return "Gun Array";
    case 3: return "Towed Object";
    case 10: return "Survey Vessel";
    case 11: return "ROV, AUV, Towhead";
    case 12: return "Dredging Tool";
    case 13: return "Pipe Bundle";
    case 14: return "Towed Fish";
    case 15: return "Link Tool";
    case 20: return "Benchmark";
    case 21: return "Anchor";
    case 101: return "Earth";
    case 102: return "Space";
    default: return "Undefined";
  }
}

std::string SystemTypeName(std::int32_t type) {
  // The bounds must follow the length of kSystemTypeNames: the name of type 46 is entry 45, and a
  // type beyond that would read past the array.
  if (type < 1 || type > 46) return "Undefined";
  return kSystemTypeNames[type - 1];
}

std::string NodeTypeName(std::int32_t type) {
  switch (type) {
    case 1: return "DCS Station";
    case 2: return "Fixed Node";
    case 3: return "Constrained Node";
    case 4: return "Variable Node";
    case 5: return "Satellite Vehicle";
    default: return "Undefined";
  }
}

// With combined set, a member of a group is named after the whole group: type 31 gives "Position"
// instead of "Longitude". Types outside the listed groups keep their own name either way.
std::string ObservationTypeName(std::int32_t type, bool combined, std::int32_t systemType) {
  // Besides the range, the entry itself is tested, since codes such as 14 to 19 have no name and a
  // std::string must not be built from a null pointer.
  if (type < 1 || type > 113 || !kObservationTypeNames[type]) return "Undefined";
  if (combined) {
    if (In(type, {{30, 32}, {68, 69}})) return "Position";
    if (In(type, {{37, 39}})) return "Offset (X, Y, Z)";
    if (In(type, {{43, 45}})) return "USBL (dX, dY, dZ)";
    if (In(type, {{46, 48}})) return "Pitch, Roll and Heave";
    if (In(type, {{92, 94}})) return "Rotation (X, Y, Z)";
  }
  // The one name that depends on the system: type 52 is "ROV Altitude" except under system type
  // 36, a dredging sensor. Callers that pass another system type get the table name.
  if (type == 52 && systemType == 36) return "Hopper Level";
  return kObservationTypeNames[type];
}

// A null record gives an empty text, so the result of a failed lookup can be passed straight in.
// The same holds for the three functions after this one.
std::string ObservationDefinitionName(const sObsDef* d) { return d ? FixedText(d->szName) : ""; }
std::string NodeDefinitionName(const sNodeDef* d) { return d ? FixedText(d->szName) : ""; }
std::string ObjectDefinitionName(const sObjDef* d) { return d ? FixedText(d->szName) : ""; }
std::string SystemDefinitionName(const sSysDef* d) { return d ? FixedText(d->szName) : ""; }
// The fallback f replaces a null record only; a record whose name is blank does not bring it in.
std::string DefinitionNameOr(const sObsDef* d, const std::string& f) {
  return d ? FixedText(d->szName) : f;
}
std::string DefinitionNameOr(const sNodeDef* d, const std::string& f) {
  return d ? FixedText(d->szName) : f;
}
std::string DefinitionNameOr(const sObjDef* d, const std::string& f) {
  return d ? FixedText(d->szName) : f;
}
std::string SystemDefinitionNameOr(const sSysDef* d, const std::string& f) {
  return d ? FixedText(d->szName) : f;
}

int ObservationTreeImage(std::int32_t type) {
  struct Img { std::int32_t lo, hi; int image; };
  // Rows are in order of image, not of type, so the search has to be linear. Some types share a
  // picture, for instance 57 with the bearings 10 to 13, and 40 with 48. Types without a row, such
  // as 35, 41, 42 and 89, get image 0.
  static constexpr Img kImages[] = {
      {1, 1, 1}, {2, 3, 2}, {4, 5, 3}, {6, 6, 4}, {7, 7, 5}, {8, 8, 6}, {9, 9, 7},
      {10, 13, 8}, {57, 57, 8}, {20, 23, 9}, {49, 49, 10}, {33, 33, 11}, {30, 30, 12},
      {31, 31, 13}, {32, 32, 14}, {37, 37, 15}, {38, 38, 16}, {39, 39, 17}, {40, 40, 18},
      {48, 48, 18}, {46, 46, 19}, {92, 92, 19}, {47, 47, 20}, {93, 93, 20}, {94, 94, 21},
      {43, 43, 22}, {44, 44, 23}, {45, 45, 24}, {50, 50, 25}, {52, 52, 26}, {51, 51, 27},
      {53, 53, 28}, {75, 75, 28}, {34, 34, 29}, {55, 55, 30}, {59, 59, 31}, {58, 58, 32},
      {56, 56, 33}, {60, 60, 34}, {61, 61, 35}, {54, 54, 36}, {62, 62, 37}, {64, 64, 38},
      {65, 65, 39}, {66, 67, 40}, {68, 68, 41}, {69, 69, 42}, {95, 95, 43}, {70, 70, 44},
      {71, 71, 45}, {72, 72, 46}, {73, 73, 47}, {74, 74, 48}, {98, 98, 48}, {77, 77, 49},
      {78, 78, 50}, {79, 79, 51}, {36, 36, 52}, {80, 80, 53}, {81, 81, 54}, {82, 82, 55},
      {83, 83, 56}, {84, 84, 57}, {85, 85, 58}, {76, 76, 59}, {86, 86, 60}, {87, 87, 61},
      {88, 88, 62}, {63, 63, 63}, {90, 90, 63}, {91, 91, 64}, {96, 96, 65}, {97, 97, 66},
  };
  // From type 99 on, the images run in step with the types, 99 giving 67 and 113 giving 81. They
  // continue after the table's last image, 66, so a new table row must not take a number from 67
  // to 81.
  if (type >= 99 && type <= 113) return 67 + (type - 99);
  for (const auto& i : kImages)
    if (type >= i.lo && type <= i.hi) return i.image;
  return 0;
}

int NodeTreeImage(std::int32_t type) {
  switch (type) {
    case 1: return 3;
    case 2: return 1;
    case 3:
    case 4: return 2;
    case 5: return 4;
    default: return 0;
  }
}

// Gives the same images as NodeTreeImage while both flags are false. The flag first matters only
// for types 3 and 4 (2 becomes 5), and second only for type 2 (1 becomes 6).
int NodeTreeImageWithState(std::int32_t type, bool first, bool second) {
  switch (type) {
    case 1: return 3;
    case 2: return second ? 6 : 1;
    case 3:
    case 4: return first ? 5 : 2;
    case 5: return 4;
    default: return 0;
  }
}

// Vessel types 0 and 10 get a picture of their own when the object id is 1: image 7 instead of 3.
// For the other types the id has no effect.
int ObjectTreeImage(std::int32_t type, std::int32_t objectId) {
  switch (type) {
    case 0:
    case 10: return objectId == 1 ? 7 : 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    case 11: return 10;
    case 12: return 8;
    case 13: return 11;
    case 14: return 9;
    case 15: return 14;
    case 20: return 12;
    case 21: return 13;
    case 101: return 1;
    case 102: return 2;
    default: return 0;
  }
}

// The range lists do not overlap, so their order is free. Codes outside 0 to 113 and the nameless
// codes 14 to 19 and 24 to 29 get 10, while 0 and the named types not listed, such as 50 or 57,
// get 0.
float DefaultObservationTimeout(std::int32_t t) {
  if (In(t, {{1, 1}, {8, 13}, {20, 23}, {30, 32}, {40, 40}, {49, 49}, {51, 52}, {56, 56},
             {66, 72}, {77, 77}, {81, 81}, {88, 88}, {91, 95}}))
    return 5.0f;
  if (In(t, {{46, 48}, {99, 109}})) return 1.0f;
  if (In(t, {{59, 59}, {78, 79}})) return 60.0f;
  if (In(t, {{2, 7}, {33, 33}, {43, 45}, {60, 61}, {97, 97}, {14, 19}, {24, 29}}) || t < 0 ||
      t > 113)
    return 10.0f;
  return 0.0f;
}

float DefaultObservationSecondTimeout(std::int32_t) { return 0.0f; }

// Code -1 must be tested first, because the next line gives the other codes outside 0 to 113 the
// value 1. Types inside the range but in no list, such as 32 and 43 to 45, reach the final 1 as
// well.
float DefaultObservationStdDev(std::int32_t t) {
  if (t == -1) return 999.0f;
  if (t < 0 || t > 113) return 1.0f;
  if (In(t, {{0, 0}, {34, 36}, {41, 42}, {53, 53}, {55, 55}, {72, 72}, {75, 76}, {78, 79},
             {84, 85}, {89, 90}, {96, 96}, {98, 98}, {112, 112}}))
    return 0.0f;
  if (In(t, {{1, 1}, {8, 9}, {40, 40}, {50, 52}, {56, 56}, {59, 59}, {62, 62}, {66, 67},
             {73, 74}, {77, 77}, {88, 88}, {92, 94}, {102, 104}, {108, 109}, {113, 113}}))
    return 0.1f;
  if (In(t, {{10, 13}, {30, 31}, {68, 69}, {95, 95}})) return 0.5f;
  if (In(t, {{20, 21}, {33, 33}})) return 0.7f;
  if (In(t, {{37, 39}, {58, 58}, {91, 91}})) return 0.01f;
  if (In(t, {{46, 49}, {54, 54}, {64, 65}, {71, 71}, {81, 81}, {83, 83}})) return 0.05f;
  if (t == 60) return 2.0f;
  if (In(t, {{80, 80}, {99, 101}, {105, 107}, {110, 111}})) return 0.001f;
  if (t == 82) return 0.02f;
  return 1.0f;
}

// Rescales the default of DefaultObservationStdDev to the given unit kind by the ratio of two unit
// factors: that of the kind the default is taken to be in (0, 3 or 27) over that of the wanted
// kind. Kinds that match no branch, including -1 and the base kinds 0, 3 and 27 themselves, return
// the default unchanged.
float DefaultObservationStdDevInUnit(std::int32_t type, std::int32_t kind, double soundVelocity) {
  const float s = DefaultObservationStdDev(type);
  auto f = [](std::int32_t k) { return static_cast<float>(UnitKindFactor(k)); };
  if (kind == -1) return s;
  if (In(kind, {{1, 1}, {19, 25}, {31, 31}})) return s * f(0) / f(kind);
  if (In(kind, {{4, 7}, {12, 12}, {17, 18}})) return s * f(3) / f(kind);
  if (In(kind, {{28, 30}})) return s * f(27) / f(kind);
  // A range expressed as travel time: the distance deviation is divided by the sound velocity.
  // With velocity 0, which stands for not given and would otherwise divide by zero, 1485 is used,
  // so the 0.1 of type 1 becomes about 0.0000673 for kind 8 and 0.0673 for kind 9. Other types
  // with these kinds keep their default.
  if ((kind == 8 || kind == 9) && type == 1) {
    const float v = soundVelocity == 0.0 ? 1485.0f
                                         : static_cast<float>(UnitLib::UnitsToMeters(soundVelocity));
    const float seconds = s / v;
    return kind == 8 ? seconds : seconds * 1000.0f;
  }
  return s;
}

// The result is a kind that DefaultObservationStdDevInUnit accepts. Types in no list, for example
// 55, 75 and 110 to 112, give -1, for which that function does no conversion.
std::int32_t ObservationUnitKind(std::int32_t t) {
  if (In(t, {{1, 1}, {6, 7}, {20, 21}, {32, 33}, {37, 40}, {43, 45}, {48, 48}, {50, 52},
             {54, 54}, {59, 60}, {62, 62}, {64, 66}, {68, 69}, {71, 71}, {73, 74}, {88, 88},
             {97, 97}}))
    return 0;
  if (In(t, {{2, 2}, {22, 22}})) return 10;
  if (In(t, {{3, 5}, {34, 34}, {36, 36}, {58, 58}})) return 8;
  if (In(t, {{8, 13}, {30, 31}, {46, 47}, {49, 49}, {57, 57}, {92, 94}})) return 3;
  if (t == 23) return 11;
  if (In(t, {{56, 56}, {67, 67}, {77, 77}, {81, 81}, {83, 83}, {102, 104}, {108, 109}, {113, 113}}))
    return 20;
  if (In(t, {{61, 61}, {80, 80}})) return 26;
  if (t == 70) return 12;
  if (t == 82) return 13;
  if (t == 86) return 14;
  if (t == 87) return 15;
  if (t == 91) return 27;
  if (In(t, {{95, 95}, {105, 107}})) return 18;
  if (In(t, {{99, 101}})) return 31;
  return -1;
}

// Only the first type of a group answers with its size; the members after it give 0. Type 30 gives
// 2 although the combined name in ObservationTypeName also covers type 32, and the rotations 92 to
// 94 have no group here.
int ObservationGroupSize(const sObsDef& d) {
  switch (d.nObsType) {
    case 30:
    case 68: return 2;
    case 37:
    case 43:
    case 46: return 3;
    default: return 0;
  }
}

// The result is a sign, 1 or -1, for types with a vertical sense, and 0 for the others and for a
// null record. Types 51 and 52, ROV depth and altitude, get opposite signs.
int ObservationVerticalSense(const sObsDef* d) {
  if (!d) return 0;
  if (In(d->nObsType, {{32, 32}, {40, 40}, {46, 48}, {52, 52}, {59, 59}})) return 1;
  if (In(d->nObsType, {{50, 51}, {73, 73}})) return -1;
  return 0;
}

// The macro is variadic because the commas inside the braces would otherwise split the ranges into
// separate arguments; __VA_ARGS__ puts them back together as one initializer list. The record is
// taken by reference, so callers must have tested for null.
#define KVE_OBS_PREDICATE(name, ...) \
  bool name(const sObsDef& d) { return In(d.nObsType, {__VA_ARGS__}); }

// The ranges decide, not the names: IsVerticalObservation holds 45, 49 and 60 but not height, 32,
// and it is unrelated to ObservationVerticalSense. IsBearingObservation also takes the angle and
// direction types 8 and 9, which neither IsTrueOrMagneticBearing nor IsGridBearingOrCourse
// accepts.
KVE_OBS_PREDICATE(IsBearingObservation, {8, 13}, {57, 57})
KVE_OBS_PREDICATE(IsRotationObservation, {49, 49}, {92, 94})
KVE_OBS_PREDICATE(IsTrueOrMagneticBearing, {10, 12})
KVE_OBS_PREDICATE(IsGridBearingOrCourse, {13, 13}, {57, 57})
KVE_OBS_PREDICATE(IsAngularObservation, {8, 13}, {49, 49}, {57, 57}, {92, 94})
KVE_OBS_PREDICATE(IsGpsObservation, {20, 23})
KVE_OBS_PREDICATE(IsDifferentialCorrection, {33, 33})
KVE_OBS_PREDICATE(IsUsblObservation, {43, 45})
KVE_OBS_PREDICATE(IsPositionObservation, {30, 32}, {68, 69})
KVE_OBS_PREDICATE(IsOffsetObservation, {37, 39})
KVE_OBS_PREDICATE(IsRotationXyz, {92, 94})
KVE_OBS_PREDICATE(IsPitchRollHeave, {46, 48})
KVE_OBS_PREDICATE(IsHeaveObservation, {48, 48})
KVE_OBS_PREDICATE(IsHeaveOrRovDepth, {48, 48}, {51, 51})
KVE_OBS_PREDICATE(IsPitchOrRotationXy, {46, 46}, {92, 93})
KVE_OBS_PREDICATE(IsRangeOrLayback, {1, 1}, {97, 97})
KVE_OBS_PREDICATE(IsHeightAidingObservation, {40, 40}, {71, 72})
KVE_OBS_PREDICATE(IsVerticalObservation, {45, 45}, {49, 49}, {60, 60})
KVE_OBS_PREDICATE(IsHeightInputObservation, {20, 20}, {32, 32}, {40, 40})
KVE_OBS_PREDICATE(IsGenericObservation, {61, 61})
KVE_OBS_PREDICATE(IsTargetObservation, {78, 79})
KVE_OBS_PREDICATE(IsTideObservation, {59, 59})
KVE_OBS_PREDICATE(IsTideOrDraftObservation, {59, 59}, {88, 88})
KVE_OBS_PREDICATE(IsPpsObservation, {110, 111})
KVE_OBS_PREDICATE(IsAdcpObservation, {113, 113})
KVE_OBS_PREDICATE(IsSidescanObservation, {62, 62}, {74, 74})
KVE_OBS_PREDICATE(IsSurveySensorObservation, {50, 50}, {54, 54}, {73, 73}, {76, 76}, {80, 80},
                  {113, 113})
KVE_OBS_PREDICATE(IsAcousticSurveyObservation, {50, 50}, {54, 54}, {62, 62}, {73, 74},
                  {113, 113})
KVE_OBS_PREDICATE(IsValueObservation, {1, 13}, {49, 49}, {51, 52}, {56, 56}, {59, 59}, {61, 61},
                  {70, 70}, {77, 77}, {81, 88}, {91, 95}, {97, 97}, {99, 109})
#undef KVE_OBS_PREDICATE

bool IsNodeToNodeBearing(const sObsDef& d) { return In(d.nObsType, {{10, 13}}) && HasSecondNode(d); }
// The complement of IsNodeToNodeBearing for types 10 to 13: without a second node the value
// describes the direction of the from node's own object. Course, 57, is accepted on the same
// condition.
bool IsHeadingObservation(const sObsDef& d) {
  return In(d.nObsType, {{10, 13}, {57, 57}}) && !HasSecondNode(d);
}
// Type 94 counts whether or not a second node is set; the node test applies to the heading types
// only.
bool IsHeadingOrRotationZ(const sObsDef& d) { return IsHeadingObservation(d) || d.nObsType == 94; }
bool IsOrientationObservation(const sObsDef& d) {
  // Depth type 51 belongs here beside the angles and heave, so this class is wider than attitude
  // alone.
  return IsHeadingObservation(d) || In(d.nObsType, {{46, 48}, {51, 51}, {92, 94}});
}
bool IsNumberedDirection(const sObsDef& d) {
  // Of the bearings only 11 and 13 are taken, together with angle 8; types 10 and 12 never pass.
  // The number must be positive, so 0 and negative numbers fail.
  return (d.nObsType == 8 || d.nObsType == 11 || d.nObsType == 13) && !HasSecondNode(d) &&
         d.nObsNumber > 0;
}
bool IsNumberedSpeed(const sObsDef& d) {
  return (d.nObsType == 56 || d.nObsType == 67) && !HasSecondNode(d) && d.nObsNumber > 0;
}
bool IsNumberedVerticalSpeed(const sObsDef& d) {
  return d.nObsType == 77 && !HasSecondNode(d) && d.nObsNumber > 0;
}
// The three parts have no type in common, so at most one of them can be true for a record.
bool IsNumberedSingleNodeObservation(const sObsDef& d) {
  return IsNumberedDirection(d) || IsNumberedSpeed(d) || IsNumberedVerticalSpeed(d);
}
bool IsPositioningObservation(const sObsDef& d) {
  if (In(d.nObsType, {{1, 1}, {20, 20}, {30, 33}, {37, 40}, {43, 45}, {60, 60}, {68, 69}, {97, 97}}))
    return true;
  // Angular types help to fix a position only when they link two nodes. A bearing of type 11 to a
  // second node passes; the same type without one fails here and is a heading instead.
  return In(d.nObsType, {{8, 8}, {10, 13}, {49, 49}}) && HasSecondNode(d);
}
// Bearings 10 to 13 pass either way, as positioning with a second node or as heading without one.
// Angle 8 passes only with a second node, and course 57 only without.
bool IsComputationObservation(const sObsDef& d) {
  return IsPositioningObservation(d) || IsOrientationObservation(d) ||
         IsSurveySensorObservation(d) || IsSidescanObservation(d);
}
bool HasNegativeObsNumber(const sObsDef* d) { return d && d->nObsNumber < 0; }
// A negative number alone is not enough: HasNegativeObsNumber accepts it for all types, this one
// only for the listed sensor types.
bool IsVesselSensorWithNegativeNumber(const sObsDef& d) {
  return In(d.nObsType, {{10, 13}, {46, 48}, {51, 51}, {57, 57}, {88, 88}, {91, 94}}) &&
         d.nObsNumber < 0;
}
// Either route is enough: the from node lies on an object of type 13, or the system is one of the
// bundle types 37 to 39. Both lookups can come back null, which counts as no match, so a record
// with an unknown node can still qualify through its system.
bool IsBundleObservation(const sObsDef& d, const CNodeDefList& nodes, const CObjDefList& objects,
                         const CSysDefList& systems) {
  const sObjDef* o = objects.FindObjectOfNode(d.nFromNodeId, &nodes);
  if (o && o->nObjectType == 13) return true;
  const sSysDef* s = systems.FindSystem(d.nSystemId);
  return s && In(s->nSystemType, {{37, 39}});
}

// The flag affects types 10 to 13 only; angle and direction, 8 and 9, pass whatever its value.
bool IsDirectValueType(std::int32_t t, bool excludeBearings) {
  if (In(t, {{1, 1}, {8, 9}, {46, 48}, {51, 51}, {56, 56}, {61, 61}, {77, 77}, {81, 83},
             {85, 88}, {91, 94}, {97, 97}, {99, 109}}))
    return true;
  return !excludeBearings && In(t, {{10, 13}});
}
bool IsGpsPseudoRangeCarrierOrDopplerType(std::int32_t t) { return t == 20 || t == 22 || t == 23; }
bool IsHyperbolicOrGpsCodePhaseType(std::int32_t t) { return t == 2 || t == 3 || t == 21; }
bool IsRovDepthType(std::int32_t t) { return t == 51; }
bool NeverMatchingType(std::int32_t) { return false; }

// Takes a pointer, unlike the observation macro, and answers false for null, so a failed system
// lookup can be passed in directly.
#define KVE_SYS_PREDICATE(name, ...) \
  bool name(const sSysDef* s) { return s && In(s->nSystemType, {__VA_ARGS__}); }

// The classes are not exclusive: types 41 and 46 are both computed and sensor systems.
// IsComputedSystem also accepts type 0, for which SystemTypeName gives "Undefined".
KVE_SYS_PREDICATE(IsComputedSystem, {0, 0}, {16, 16}, {41, 41}, {46, 46})
KVE_SYS_PREDICATE(IsSensorSystem, {5, 5}, {10, 10}, {22, 24}, {30, 31}, {36, 42}, {46, 46})
KVE_SYS_PREDICATE(IsPositioningSystem, {2, 2}, {10, 12}, {24, 24})
KVE_SYS_PREDICATE(IsNavigationOrUnderwaterSystem, {10, 12}, {31, 31})
KVE_SYS_PREDICATE(IsUsblOrLaybackSystem, {2, 2}, {24, 24})
KVE_SYS_PREDICATE(IsTrackedSystem, {10, 12}, {24, 24}, {31, 31}, {38, 38})
KVE_SYS_PREDICATE(IsAttitudeSystem, {3, 3}, {5, 5}, {40, 40})
KVE_SYS_PREDICATE(IsBundleSystem, {37, 39})
KVE_SYS_PREDICATE(IsAcousticSurveySystem, {1, 1}, {20, 20}, {25, 27})
KVE_SYS_PREDICATE(IsSurveySensorSystem, {1, 1}, {20, 20}, {26, 26}, {29, 29}, {35, 35}, {45, 45})
KVE_SYS_PREDICATE(IsSinglebeamSystem, {1, 1})
KVE_SYS_PREDICATE(IsMultibeamSystem, {20, 20})
KVE_SYS_PREDICATE(IsSidescanSystem, {25, 25}, {27, 27})
KVE_SYS_PREDICATE(IsMagnetometerSystem, {35, 35})
KVE_SYS_PREDICATE(IsDredgingSystem, {29, 29})
KVE_SYS_PREDICATE(IsAdcpSystem, {45, 45})
KVE_SYS_PREDICATE(IsTimingSystem, {18, 18}, {43, 43})
KVE_SYS_PREDICATE(IsOutputSystem, {15, 15})
KVE_SYS_PREDICATE(IsComputedAttitudeSystem, {41, 41})
KVE_SYS_PREDICATE(IsComputedHeightSystem, {46, 46})
#undef KVE_SYS_PREDICATE

bool IsVesselObjectType(std::int32_t t) { return t == 0 || t == 10; }
// The vessel types plus type 3; other towed kinds such as 14 are left to the submerged and towed
// classes.
bool IsSurfaceObjectType(std::int32_t t) { return t == 0 || t == 3 || t == 10; }
bool IsCelestialObjectType(std::int32_t t) { return t == 101 || t == 102; }
// Type 3, named "Towed Object", is not in these ranges; it counts as a surface object above.
bool IsTowedOrFixedObjectType(std::int32_t t) {
  return In(t, {{1, 2}, {11, 11}, {13, 14}, {20, 21}});
}
bool IsPipeBundleObjectType(std::int32_t t) { return t == 13; }
bool IsLineObjectType(std::int32_t t) { return t == 1 || t == 13; }
// A plain negation, so unknown codes and the celestial types 101 and 102 also pass.
bool IsNotLineObjectType(std::int32_t t) { return !IsLineObjectType(t); }
bool IsPhysicalObjectType(std::int32_t t) { return In(t, {{0, 3}, {10, 15}}); }
bool IsPhysicalObjectTypeExceptLinkTool(std::int32_t t) { return In(t, {{0, 3}, {10, 14}}); }
// Leaves out the line types 1 and 13, but also anchor, 21, and the celestial types, so it is
// narrower than IsNotLineObjectType.
bool IsPointObjectType(std::int32_t t) {
  return In(t, {{0, 0}, {2, 3}, {10, 12}, {14, 15}, {20, 20}});
}
bool IsSubmergedObjectType(std::int32_t t) { return t == 11 || t == 12 || t == 14; }
bool IsVesselObject(const sObjDef* o) { return o && IsVesselObjectType(o->nObjectType); }
bool IsSurfaceObject(const sObjDef* o) { return o && IsSurfaceObjectType(o->nObjectType); }
bool IsCelestialObject(const sObjDef* o) { return o && IsCelestialObjectType(o->nObjectType); }
// Null gives false here as well as in IsCelestialObject, so the two are not opposites for a
// missing object. IsLineObject and IsNotLineObject behave the same way.
bool IsNotCelestialObject(const sObjDef* o) { return o && !IsCelestialObjectType(o->nObjectType); }
bool IsTowedOrFixedObject(const sObjDef* o) { return o && IsTowedOrFixedObjectType(o->nObjectType); }
bool IsPipeBundleObject(const sObjDef* o) { return o && IsPipeBundleObjectType(o->nObjectType); }
bool IsLineObject(const sObjDef* o) { return o && IsLineObjectType(o->nObjectType); }
bool IsNotLineObject(const sObjDef* o) { return o && IsNotLineObjectType(o->nObjectType); }
bool IsPhysicalObject(const sObjDef* o) { return o && IsPhysicalObjectType(o->nObjectType); }
bool IsPhysicalObjectExceptLinkTool(const sObjDef* o) {
  return o && IsPhysicalObjectTypeExceptLinkTool(o->nObjectType);
}
bool IsPointObject(const sObjDef* o) { return o && IsPointObjectType(o->nObjectType); }
bool HasObjectExtra(const sObjDef* o) { return o && o->nSetting312 > 0; }

// Types 1, 2 and 5 here and 3 and 4 in IsComputedNode split the five known node types without
// overlap; an unknown code is in neither.
bool IsKnownPositionNode(const sNodeDef& n) {
  return n.nNodeType == 1 || n.nNodeType == 2 || n.nNodeType == 5;
}
bool IsComputedNode(const sNodeDef& n) { return n.nNodeType == 3 || n.nNodeType == 4; }
// Covers type 2 and both computed types, but not 1 and 5, although IsKnownPositionNode accepts
// those.
bool IsFixedOrComputedNode(const sNodeDef& n) { return In(n.nNodeType, {{2, 4}}); }
