/*
 * Names survey unit kinds and decimal prefixes and converts values between them. Two tables
 * indexed by kind and prefix code supply the texts, and range checks guard the lookups.
 * UnitKindFactor ties the generic conversions together: a value times its factor is in the base of
 * its group, and dividing by another factor of that group gives the target unit. Length and speed
 * bases follow the unit library's current survey unit, so results hold only while that setting
 * stays the same. Dedicated length, speed and angle converters go straight to the library instead.
 */
#include "surveydb/UnitKinds.h"

#include <cctype>
#include <cmath>

#include "core/AnsiText.h"
#include "platform/UnitLibrary.h"

using namespace UnitLib;

namespace {

struct KindRow {
  const char* caption;
  const char* shortText;  // UTF-8
  std::int32_t constant;  // unit library constant; -1: the survey unit's
};

// The row position is the kind code, and the functions below test these codes as literals, so rows
// cannot be reordered or inserted. The constants come from separate linear and angular numberings:
// Meters and Degrees both hold 1, so a constant alone does not identify a kind.
const KindRow kKinds[36] = {
    {"Meters", "m", 1},           {"Feet", "ft", 2},
    {"Lanes", "ln", 14},          {"Degrees", "\u00b0", 1},
    {"Grads", "gon", 2},          {"Radians", "rad", 4},
    {"Arc Minutes", "'", 5},      {"Arc Seconds", "\"", 6},
    {"Seconds", "s", 14},         {"Milliseconds", "ms", 14},
    {"Cycles", " ", 14},          {"Hertz", "Hz", 14},
    {"RPM", "rpm", 14},           {"Tons / Meter^3", "t/m\u00b3", 14},
    {"Tons", "ton", 14},          {"Meters^3", "m\u00b3", 14},
    {"Tesla", "T", 14},           {"Degrees / Year", "\u00b0/y", 14},
    {"Degrees / Second", "\u00b0/s", 1}, {"Units / Second", "su/s", -1},
    {"Meters / Second", "m/s", 1}, {"Feet / Second", "ft/s", 2},
    {"Kilometers / Hour", "km/h", 14}, {"Miles / Hour", "mi/h", 11},
    {"Knots", "kn", 13},          {"Survey Unit", "su", -1},
    {"Other", " ", 14},           {"Bar", "bar", 14},
    {"Atm", "atm", 14},           {"Psi", "psi", 14},
    {"Pascal", "Pa", 14},         {"Meters / Second^2", "m/s\u00b2", 1},
    {"Microradians", "\u00b5rad", 14}, {"Percent", "%", 14},
    {"Parts-Per-Million", "ppm", 14}, {"Parts-Per-Billion", "ppb", 14},
};

struct PrefixRow {
  const char* caption;
  const char* shortText;
  double factor;
};

// Indexed by prefix code, not sorted by size: 1 to 6 shrink the unit and 7 to 12 enlarge it. Code
// 0 is the empty prefix with factor 1.
const PrefixRow kPrefixes[13] = {
    {"", "", 1.0},          {"Deci", "d", 0.1},     {"Centi", "c", 0.01},
    {"Milli", "m", 0.001},  {"Micro", "\u00b5", 0.000001}, {"Nano", "n", 1e-9},
    {"Pico", "p", 1e-12},   {"Deca", "da", 10.0},   {"Hecto", "h", 100.0},
    {"Kilo", "k", 1000.0},  {"Mega", "M", 1e6},     {"Giga", "G", 1e9},
    {"Tera", "T", 1e12},
};

// Guards the table lookups. The bound is a literal, so a row added to kKinds stays unreachable
// until 35 is raised; KnownPrefix and the loop in PrefixOfFactor have the same tie to kPrefixes.
bool Known(std::int32_t kind) { return kind >= 0 && kind <= 35; }
bool KnownPrefix(std::int32_t p) { return p >= 0 && p <= 12; }

// Texts with symbols beyond ASCII are kept as UTF-8 and handed out in the
// 8-bit code page.
std::string Utf8ToText(const char* utf8) { return Kve::Utf8ToAnsi(utf8); }

// Drops spaces and lowercases, so "KiloMeters / Second" becomes "kilometers/second". The cast to
// unsigned char is needed because tolower is undefined for negative values, which 8-bit symbols
// such as the degree sign can be where char is signed.
std::string Compact(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Angular unit codes of kinds 3..7.
int AngCode(std::int32_t kind) {
  switch (kind) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    default: return 0;
  }
}

}  // namespace

std::string UnitKindCaption(std::int32_t kind) { return Known(kind) ? kKinds[kind].caption : "???"; }

std::string UnitKindShortText(std::int32_t kind) {
  return Known(kind) ? Utf8ToText(kKinds[kind].shortText) : "?";
}

std::string UnitKindName(std::int32_t kind, bool useSurveyUnitName) {
  if (kind < 0 || kind == 25) return useSurveyUnitName ? GetUnitName() : UnitKindCaption(25);
  if (kind == 19) return useSurveyUnitName ? GetUnitName() + " / Second" : UnitKindCaption(19);
  if (kind == 0) return GetUnitName(1);
  if (kind == 1) return GetUnitName(2);
  if (kind == 26) return "   ";
  return UnitKindCaption(kind);
}

std::string UnitKindShortName(std::int32_t kind, bool useSurveyUnitName) {
  if (kind < 0 || kind == 25) return useSurveyUnitName ? GetUnitAbbr() : UnitKindShortText(25);
  if (kind == 19) return useSurveyUnitName ? GetUnitAbbr() + "/s" : UnitKindShortText(19);
  if (kind == 0) return GetUnitAbbr(1);
  if (kind == 1) return GetUnitAbbr(2);
  if (kind == 26) return " ";
  return UnitKindShortText(kind);
}

std::string UnitKindRateName(std::int32_t kind, bool useSurveyUnitName) {
  const std::string name = UnitKindName(kind, useSurveyUnitName);
  // Speed kinds already carry their time part: kind 24 stays "Knots", while kind 8 becomes
  // "Seconds / Second".
  return IsSpeedUnitKind(kind) ? name : AppendPerSecond(name);
}

std::string UnitKindRateShortName(std::int32_t kind, bool useSurveyUnitName) {
  const std::string name = UnitKindShortName(kind, useSurveyUnitName);
  return IsSpeedUnitKind(kind) ? name : AppendPerSecondShort(name);
}

std::string PrefixCaption(std::int32_t p) { return KnownPrefix(p) ? kPrefixes[p].caption : ""; }
std::string PrefixShortText(std::int32_t p) {
  return KnownPrefix(p) ? Utf8ToText(kPrefixes[p].shortText) : "";
}

std::string PrefixedUnitName(std::int32_t prefix, std::int32_t kind, bool compact) {
  // Passing false keeps the survey unit generic, so prefix 3 with kind 25 gives "MilliSurvey
  // Unit", or "millisurveyunit" when compact, whatever unit is current.
  const std::string s = PrefixCaption(prefix) + UnitKindName(kind, false);
  return compact ? Compact(s) : s;
}

std::string PrefixedUnitShortName(std::int32_t prefix, std::int32_t kind, bool compact) {
  const std::string s = PrefixShortText(prefix) + UnitKindShortName(kind, false);
  return compact ? Compact(s) : s;
}

std::string AppendPerSecond(const std::string& t) { return t + " / Second"; }
std::string AppendPerSecondShort(const std::string& t) { return t + "/s"; }
std::string AppendSquared(const std::string& t) { return t + " Squared"; }
// The superscript goes through the code page conversion so that the result does not mix UTF-8 with
// 8-bit text.
std::string AppendSquaredShort(const std::string& t) { return t + Utf8ToText("\u00b2"); }
std::string AppendCubed(const std::string& t) { return t + " Cubed"; }
std::string AppendCubedShort(const std::string& t) { return t + Utf8ToText("\u00b3"); }
std::string UnitNameOfFactor(double f) { return GetUnitName(GetUnitConstant(f)); }
std::string UnitShortNameOfFactor(double f) { return GetUnitAbbr(GetUnitConstant(f)); }

bool IsLengthUnitKind(std::int32_t k) { return k == 0 || k == 1 || k == 25; }
bool IsSpeedUnitKind(std::int32_t k) { return k >= 19 && k <= 24; }
bool IsAngleUnitKind(std::int32_t k) { return (k >= 3 && k <= 7) || k == 32; }
bool IsPressureUnitKind(std::int32_t k) { return k >= 27 && k <= 30; }
bool IsRatioUnitKind(std::int32_t k) { return k >= 33 && k <= 35; }

// Bases are survey units for length and speed, degrees for angles, seconds for time and bar for
// pressure. Known kinds without a case are their own base with 1.0; unknown kinds give 0.0, which
// the converters take as "leave the value alone".
double UnitKindFactor(std::int32_t kind) {
  switch (kind) {
    case 0: return MetersToUnits(1.0);
    case 1: return FeetToUnits(1.0);
    case 3: return AngUnitsToDegrees(1.0, 1);
    case 4: return AngUnitsToDegrees(1.0, 2);
    case 5: return AngUnitsToDegrees(1.0, 4);
    case 6: return AngUnitsToDegrees(1.0, 5);
    case 7: return AngUnitsToDegrees(1.0, 6);
    case 9: return 0.001;
    case 12: return AngUnitsToDegrees(1.0 / 60.0, 7);
    // Volume is in the denominator, hence the negative power: if a metre is 3.28 survey units, a
    // cubic metre is about 35.3 cubic units and the factor about 0.0283.
    case 13: return std::pow(MetersToUnits(1.0), -3);
    case 15: return std::pow(MetersToUnits(1.0), 3);
    // Degrees per year to degrees per second: the number is 1 / 31,556,952, the seconds in
    // 365.2425 days.
    case 17: return AngUnitsToDegrees(3.168873850681143e-8, 1);
    case 18: return AngUnitsToDegrees(1.0, 1);
    case 20: return MetersToUnits(1.0);
    case 21: return FeetToUnits(1.0);
    case 22: return KphToUnits(1.0);
    case 23: return MphToUnits(1.0);
    case 24: return KnotsToUnits(1.0);
    case 28: return 1.01325;
    case 29: return 0.06894757;
    case 30: return 0.00001;
    case 31: return MetersToUnits(1.0);
    case 32: return AngUnitsToDegrees(0.000001, 4);
    case 33: return 0.01;
    case 34: return 0.000001;
    case 35: return 0.000000001;
    default: return Known(kind) ? 1.0 : 0.0;
  }
}

double PrefixFactor(std::int32_t p) { return KnownPrefix(p) ? kPrefixes[p].factor : 0.0; }

// The comparison is exact, so pass a factor taken from the table. A computed 0.1 * 0.1 is not
// quite 0.01 and returns 0, the same answer as for factor 1.
std::int32_t PrefixOfFactor(double factor) {
  for (std::int32_t p = 0; p <= 12; ++p)
    if (kPrefixes[p].factor == factor) return p;
  return 0;
}

double UnitKindRatio(std::int32_t a, std::int32_t b) {
  // Equal kinds give 1.0 even when unknown; otherwise an unknown kind gives 0.0 through
  // FactorRatio.
  if (a == b) return 1.0;
  return FactorRatio(UnitKindFactor(a), UnitKindFactor(b));
}

double FactorRatio(double x, double y) { return (x <= 0.0 || y <= 0.0) ? 0.0 : x / y; }

// Goes through the base unit: 2 atm is 2.0265 bar, then divided by 0.06894757 about 29.39 psi.
// Both kinds must share a base, which is not checked. An unknown kind skips its step rather than
// zeroing the value.
double ConvertUnitKind(double value, std::int32_t from, std::int32_t to) {
  if (from == to) return value;
  const double f = UnitKindFactor(from), t = UnitKindFactor(to);
  if (f != 0.0) value *= f;
  if (t != 0.0) value /= t;
  return value;
}

double ToBaseUnit(double value, std::int32_t kind) {
  const double f = UnitKindFactor(kind);
  return f == 0.0 ? value : value * f;
}

double FromBaseUnit(double value, std::int32_t kind) {
  const double f = UnitKindFactor(kind);
  return f == 0.0 ? value : value / f;
}

// Other kinds pass through unchanged, which is right for kind 25 because it is already in survey
// units. The speed converters treat kind 19 likewise.
double LengthToSurveyUnits(double v, std::int32_t kind) {
  return kind == 0 ? MetersToUnits(v) : kind == 1 ? FeetToUnits(v) : v;
}

double SurveyUnitsToLength(double v, std::int32_t kind) {
  return kind == 0 ? UnitsToMeters(v) : kind == 1 ? UnitsToFeet(v) : v;
}

double SpeedToSurveyUnits(double v, std::int32_t kind) {
  switch (kind) {
    case 20: return MetersToUnits(v);
    case 21: return FeetToUnits(v);
    case 22: return KphToUnits(v);
    case 23: return MphToUnits(v);
    case 24: return KnotsToUnits(v);
    default: return v;
  }
}

double SurveyUnitsToSpeed(double v, std::int32_t kind) {
  switch (kind) {
    case 20: return UnitsToMeters(v);
    case 21: return UnitsToFeet(v);
    case 22: return UnitsToKph(v);
    case 23: return UnitsToMph(v);
    case 24: return UnitsToKnots(v);
    default: return v;
  }
}

double AngleToDegrees(double v, std::int32_t kind) {
  if (kind == 32) return AngUnitsToDegrees(v * 1e-6, 4);
  // Starts at 4 because degrees need no conversion; the radian versions start at 3 because there
  // degrees do.
  if (kind >= 4 && kind <= 7) return AngUnitsToDegrees(v, AngCode(kind));
  return v;
}

double DegreesToAngle(double v, std::int32_t kind) {
  if (kind == 32) return DegreesToAngUnits(v, 4) * 1e6;
  if (kind >= 4 && kind <= 7) return DegreesToAngUnits(v, AngCode(kind));
  return v;
}

double AngleToRadians(double v, std::int32_t kind) {
  if (kind == 32) return AngUnitsToRadians(v * 1e-6, 4);
  if (kind >= 3 && kind <= 7) return AngUnitsToRadians(v, AngCode(kind));
  return v;
}

double RadiansToAngle(double v, std::int32_t kind) {
  if (kind == 32) return RadiansToAngUnits(v, 4) * 1e6;
  if (kind >= 3 && kind <= 7) return RadiansToAngUnits(v, AngCode(kind));
  return v;
}

// Scales the caller's variable in place, so a second call on the same variable scales it again.
void DegreesToRadians(double& v) { v *= 0.017453292519943295; }
void DegreesToRadians(double& a, double& b) {
  ::DegreesToRadians(a);
  ::DegreesToRadians(b);
}
void RadiansToDegrees(double& v) { v *= 57.29577951308232; }
void RadiansToDegrees(double& a, double& b) {
  RadiansToDegrees(a);
  RadiansToDegrees(b);
}

// The flag selects the numbering: constant 2 is Feet when linear and Grads when angular. Unmatched
// constants become kind 26.
std::int32_t UnitKindOfLibraryUnit(std::int32_t constant, bool angular) {
  if (!angular) return constant == 1 ? 0 : constant == 2 ? 1 : 26;
  switch (constant) {
    case 1: return 3;
    case 2: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    default: return 26;
  }
}

std::int32_t LibraryUnitOfUnitKind(std::int32_t kind) {
  if (!Known(kind)) return 14;
  // Kinds 19 and 25 ask the library at each call, so their answer follows the current survey unit
  // and should not be cached.
  return kKinds[kind].constant < 0 ? GetUnitConstant() : kKinds[kind].constant;
}

// Falls back to the survey unit, unlike UnitKindOfLibraryUnit: constant 11 gives 25 here and 26
// there.
std::int32_t UnitKindOfLengthConstant(std::int32_t c) { return c == 1 ? 0 : c == 2 ? 1 : 25; }

// Matches only a factor exactly equal to the library's own; one that differs in the last digit is
// reported as the survey unit.
std::int32_t UnitKindOfMetresPerUnit(double f) {
  if (f == GetConvToMeters(1)) return 0;
  if (f == GetConvToMeters(2)) return 1;
  return 25;
}

bool CompareUnitFactors(double a, double b) { return CompareConvToMeters(a, b); }
std::int32_t LibraryUnitOfFactor(double f) { return GetUnitConstant(f); }
