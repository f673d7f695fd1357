/*
 * Holds one current linear and one current angular unit for the whole process and converts values
 * by way of metres, degrees or radians. Setting a linear unit stores its constant, texts and
 * factor together under a mutex, while conversions load only the atomic factor, dividing by it to
 * reach survey units and multiplying to leave them. The linear conversions use whatever unit is
 * current at the call; the angular ones take their code as an argument and ignore the current one.
 */
#include "platform/UnitLibrary.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace UnitLib {
namespace {

struct LinearUnit {
  int constant;
  const char* name;
  const char* abbr;
  double metersPerUnit;  // speeds: metres per second per unit
};

// Exact definitions: international foot 0.3048 m, US survey foot 1200/3937 m,
// inch 0.0254 m, yard 0.9144 m, statute mile 1609.344 m, nautical mile 1852 m.
constexpr std::array<LinearUnit, 14> kLinearUnits{{
    {1, "Meters", "m", 1.0},
    {2, "Feet", "ft", 0.3048},
    {3, "US Survey Feet", "ftUS", 1200.0 / 3937.0},
    {4, "Kilometers", "km", 1000.0},
    {5, "Centimeters", "cm", 0.01},
    {6, "Millimeters", "mm", 0.001},
    {7, "Inches", "in", 0.0254},
    {8, "Yards", "yd", 0.9144},
    {9, "Statute Miles", "mi", 1609.344},
    {10, "Nautical Miles", "NM", 1852.0},
    {11, "Miles / Hour", "mph", 1609.344 / 3600.0},
    {12, "Kilometers / Hour", "km/h", 1000.0 / 3600.0},
    {13, "Knots", "kn", 1852.0 / 3600.0},
    {14, "", "", 0.0},
}};

// Length constants only: speeds and "no unit" never become a survey unit.
constexpr int kLastLengthConstant = 10;

// The pointer leads into the constant table and stays valid for the whole run. 0 is not in the
// table and gives null; 14 is found, with a factor of 0 that must not become a divisor.
const LinearUnit* FindLinear(int constant) {
  for (const auto& u : kLinearUnits)
    if (u.constant == constant) return &u;
  return nullptr;
}

// Code 3, for example, turns 1600 mils into 1600 * 360 / 6400 = 90 degrees. Code 1 and unknown
// codes share the default.
double DegreesPerAngUnit(int code) {
  switch (code) {
    case 2: return 0.9;
    case 3: return 360.0 / 6400.0;
    case 4: return 57.29577951308232;
    case 5: return 1.0 / 60.0;
    case 6: return 1.0 / 3600.0;
    case 7: return 360.0;
    default: return 1.0;
  }
}

// The initial values describe metres throughout, so conversions work before any unit is set.
struct State {
  std::mutex mutex;
  int constant = kMeters;
  std::string name = "Meters";
  std::string abbr = "m";
  // Also written under the mutex, but read without it: conversions ask for
  // it once per value, and a lone double needs no lock to be read whole.
  std::atomic<double> metersPerUnit{1.0};
  int angCode = 1;
};

State& TheState() {
  // Built on first use, which lets static initialisers elsewhere call the library in any order.
  static State s;
  return s;
}

double Factor() {
  return TheState().metersPerUnit.load(std::memory_order_acquire);
}

// Replaces all four linear fields under one lock. The mutex is not recursive, so a caller must not
// already hold it.
void MakeCurrent(int constant, std::string name, std::string abbr, double f) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.constant = constant;
  s.name = std::move(name);
  s.abbr = std::move(abbr);
  s.metersPerUnit.store(f, std::memory_order_release);
}

}  // namespace

void SetUnit(int constant) {
  const LinearUnit* u = FindLinear(constant);
  // Speeds and the zero-factor "no unit" fall back to metres as well. The second lookup cannot
  // fail, because metres are in the table.
  if (!u || constant > kLastLengthConstant) u = FindLinear(kMeters);
  MakeCurrent(u->constant, u->name, u->abbr, u->metersPerUnit);
}

void SetUnit(const std::string& name, double metersPerUnit, int /*flag*/) {
  // NaN needs the isfinite test, as it would pass the comparison with 0. The factor later serves
  // as a divisor.
  if (!std::isfinite(metersPerUnit) || metersPerUnit <= 0.0) {
    SetUnit(kMeters);
    return;
  }
  // The factor, not the name, decides the constant. An empty name with 0.3048 becomes constant 2,
  // "Feet", "ft"; "Rod" with 5.0292 matches nothing and becomes constant 0 with "Rod" as name and
  // abbreviation. A given name is kept even when the factor is known.
  const int constant = GetUnitConstant(metersPerUnit);
  const LinearUnit* known = constant ? FindLinear(constant) : nullptr;
  std::string abbr = known ? known->abbr : name;
  MakeCurrent(constant, name.empty() && known ? known->name : name,
              std::move(abbr), metersPerUnit);
}

void SetAngUnit(int code) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.angCode = (code >= 1 && code <= 7) ? code : 1;
}

int GetAngUnit() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.angCode;
}

std::string GetUnitName() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.name;
}

std::string GetUnitAbbr() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.abbr;
}

std::string GetUnitShort() { return GetUnitAbbr(); }

std::string GetUnitName(int constant) {
  const LinearUnit* u = FindLinear(constant);
  return u ? u->name : "";
}

std::string GetUnitAbbr(int constant) {
  const LinearUnit* u = FindLinear(constant);
  return u ? u->abbr : "";
}

std::string GetUnitShort(int constant) { return GetUnitAbbr(constant); }

int GetUnitConstant() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.constant;
}

int GetUnitConstant(double metersPerUnit) {
  for (const auto& u : kLinearUnits)
    if (u.constant <= kLastLengthConstant &&
        CompareConvToMeters(u.metersPerUnit, metersPerUnit))
      return u.constant;
  return kUserDefinedUnit;
}

double GetConvToMeters() { return Factor(); }

double GetConvToMeters(int constant) {
  const LinearUnit* u = FindLinear(constant);
  return u ? u->metersPerUnit : 0.0;
}

bool CompareConvToMeters(double a, double b) {
  // Settles two zeros or two equal infinities, whose difference would be NaN. Otherwise the
  // tolerance scales with the larger factor, so argument order does not matter.
  if (a == b) return true;
  const double scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= 1e-9 * scale;
}

double MetersToUnits(double v) { return v / Factor(); }
double UnitsToMeters(double v) { return v * Factor(); }
// The fixed-unit conversions go through metres: with kilometres current, 10 feet are 10 * 0.3048 /
// 1000 = 0.003048.
double FeetToUnits(double v) { return v * 0.3048 / Factor(); }
double UnitsToFeet(double v) { return v * Factor() / 0.3048; }
double FeetUSToUnits(double v) { return v * (1200.0 / 3937.0) / Factor(); }
double UnitsToFeetUS(double v) { return v * Factor() / (1200.0 / 3937.0); }
double KnotsToUnits(double v) { return v * (1852.0 / 3600.0) / Factor(); }
double UnitsToKnots(double v) { return v * Factor() / (1852.0 / 3600.0); }
double KphToUnits(double v) { return v * (1000.0 / 3600.0) / Factor(); }
double UnitsToKph(double v) { return v * Factor() / (1000.0 / 3600.0); }
double MphToUnits(double v) { return v * (1609.344 / 3600.0) / Factor(); }
double UnitsToMph(double v) { return v * Factor() / (1609.344 / 3600.0); }

double DegreesToRadians(double degrees) {
  return degrees * 0.017453292519943295;
}

double AngUnitsToDegrees(double v, int code) {
  return v * DegreesPerAngUnit(code);
}

double DegreesToAngUnits(double v, int code) {
  return v / DegreesPerAngUnit(code);
}

double AngUnitsToRadians(double v, int code) {
  // Radians are returned untouched, sparing them the rounding of a trip through degrees.
  if (code == 4) return v;
  return DegreesToRadians(AngUnitsToDegrees(v, code));
}

double RadiansToAngUnits(double v, int code) {
  if (code == 4) return v;
  return DegreesToAngUnits(v * 57.29577951308232, code);
}

void UseLocalUnitDLL() {}

}  // namespace UnitLib
