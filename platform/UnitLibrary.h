#pragma once
// The process-wide unit library: the current survey (linear) unit, the
// current angular unit and conversions between them and fixed units.
//
// Lengths in survey databases are stored in the survey unit; the database
// reader makes that unit current with SetUnit before anything converts.
// Every conversion is linear in the value, and
// MetersToUnits(x) * GetConvToMeters() == x (to rounding).
//
// Unit constants (linear): 1 metres, 2 international feet, 3 US survey feet,
// 4 kilometres, 5 centimetres, 6 millimetres, 7 inches, 8 yards,
// 9 statute miles, 10 nautical miles, 11 miles per hour,
// 12 kilometres per hour, 13 knots, 14 "no unit"; 0 is a user-defined unit
// (one set by name and factor that matches no constant).
// Angular unit codes: 1 degrees, 2 grads, 3 mils (6400 per turn),
// 4 radians, 5 arc minutes, 6 arc seconds, 7 revolutions.
//
// Texts are Windows-1252 bytes. All calls are thread-safe.
#include <string>

namespace UnitLib {

inline constexpr int kUserDefinedUnit = 0;
inline constexpr int kMeters = 1;
inline constexpr int kFeet = 2;
inline constexpr int kUsSurveyFeet = 3;
inline constexpr int kNoUnit = 14;

// Makes the fixed unit `constant` current; an unknown constant selects metres.
void SetUnit(int constant);
// Makes a unit given by name and metres per unit current. A factor of 0 or
// less (or not finite) selects metres. `flag` is accepted as passed by the
// database reader and has no further meaning here.
void SetUnit(const std::string& name, double metersPerUnit, int flag);
// Makes an angular unit current; unknown codes select degrees.
void SetAngUnit(int code);
int GetAngUnit();

// Name/abbreviation of the current survey unit.
std::string GetUnitName();
std::string GetUnitAbbr();
std::string GetUnitShort();
// Name/abbreviation of a fixed unit constant; empty for unknown constants.
std::string GetUnitName(int constant);
std::string GetUnitAbbr(int constant);
std::string GetUnitShort(int constant);

// Constant of the current survey unit (0 when user-defined).
int GetUnitConstant();
// Linear unit constant whose factor matches (CompareConvToMeters);
// 0 when none does.
int GetUnitConstant(double metersPerUnit);

// Metres per current survey unit (never 0).
double GetConvToMeters();
// Metres per unit of a fixed linear constant (speeds: metres per second);
// 0 for unknown constants.
double GetConvToMeters(int constant);
// True when two metres-per-unit factors denote the same unit (relative
// difference below 1e-9, which still tells feet from US survey feet).
bool CompareConvToMeters(double a, double b);

// Value in the named unit to current survey units, and back.
double MetersToUnits(double v);
double UnitsToMeters(double v);
double FeetToUnits(double v);
double UnitsToFeet(double v);
double FeetUSToUnits(double v);
double UnitsToFeetUS(double v);
// Speeds: value in the named speed unit to survey units per second.
double KnotsToUnits(double v);
double UnitsToKnots(double v);
double KphToUnits(double v);
double UnitsToKph(double v);
double MphToUnits(double v);
double UnitsToMph(double v);

double DegreesToRadians(double degrees);
// Angles in an angular unit code to degrees/radians and back; unknown codes
// are taken as degrees.
double AngUnitsToDegrees(double v, int code);
double DegreesToAngUnits(double v, int code);
double AngUnitsToRadians(double v, int code);
double RadiansToAngUnits(double v, int code);

// Kept for callers that bind the library at start-up; nothing to do here.
void UseLocalUnitDLL();

}  // namespace UnitLib
