/*
 * Declares free functions that name units, test which family a unit kind belongs to and convert
 * values between kinds. Kinds, SI prefixes and library constants are all plain int32 values, so
 * the compiler accepts one in place of another and the caller must keep them apart. Results come
 * back by value, except from the four in-place functions between degrees and radians. None of them
 * takes the current survey unit as a parameter, so a length or speed result holds only while that
 * unit stays the same.
 */
#pragma once
// Value unit kinds (0..35) of observation values and node offsets: captions,
// short texts, SI prefixes and conversion factors. Lengths and speeds go
// through the unit library's current survey unit; angles are based on
// degrees, pressures on bar. Texts are Windows-1252.
#include <cstdint>
#include <string>

std::string UnitKindCaption(std::int32_t kind);
std::string UnitKindShortText(std::int32_t kind);
std::string UnitKindName(std::int32_t kind, bool useSurveyUnitName);
std::string UnitKindShortName(std::int32_t kind, bool useSurveyUnitName);
std::string UnitKindRateName(std::int32_t kind, bool useSurveyUnitName);
std::string UnitKindRateShortName(std::int32_t kind, bool useSurveyUnitName);
std::string PrefixCaption(std::int32_t prefix);
std::string PrefixShortText(std::int32_t prefix);
// The prefix comes first and the kind second; both are int32, so swapped arguments still compile.
std::string PrefixedUnitName(std::int32_t prefix, std::int32_t kind, bool compact);
std::string PrefixedUnitShortName(std::int32_t prefix, std::int32_t kind, bool compact);
std::string AppendPerSecond(const std::string& text);
std::string AppendPerSecondShort(const std::string& text);
std::string AppendSquared(const std::string& text);
std::string AppendSquaredShort(const std::string& text);
std::string AppendCubed(const std::string& text);
std::string AppendCubedShort(const std::string& text);
std::string UnitNameOfFactor(double metersPerUnit);
std::string UnitShortNameOfFactor(double metersPerUnit);

bool IsLengthUnitKind(std::int32_t kind);
bool IsSpeedUnitKind(std::int32_t kind);
bool IsAngleUnitKind(std::int32_t kind);
bool IsPressureUnitKind(std::int32_t kind);
bool IsRatioUnitKind(std::int32_t kind);

double UnitKindFactor(std::int32_t kind);
double PrefixFactor(std::int32_t prefix);
std::int32_t PrefixOfFactor(double factor);
double UnitKindRatio(std::int32_t a, std::int32_t b);
double FactorRatio(double x, double y);
double ConvertUnitKind(double value, std::int32_t from, std::int32_t to);
double ToBaseUnit(double value, std::int32_t kind);
double FromBaseUnit(double value, std::int32_t kind);
double LengthToSurveyUnits(double value, std::int32_t kind);
double SurveyUnitsToLength(double value, std::int32_t kind);
double SpeedToSurveyUnits(double value, std::int32_t kind);
double SurveyUnitsToSpeed(double value, std::int32_t kind);
double AngleToDegrees(double value, std::int32_t kind);
double DegreesToAngle(double value, std::int32_t kind);
double AngleToRadians(double value, std::int32_t kind);
double RadiansToAngle(double value, std::int32_t kind);
// Overwrites its argument, unlike AngleToRadians, which returns the result; calling it twice on
// one variable scales it twice. The argument must be a modifiable double, so a temporary or a
// float won't compile.
void DegreesToRadians(double& value);
void DegreesToRadians(double& a, double& b);
void RadiansToDegrees(double& value);
void RadiansToDegrees(double& a, double& b);
std::int32_t UnitKindOfLibraryUnit(std::int32_t constant, bool angular);
std::int32_t LibraryUnitOfUnitKind(std::int32_t kind);
std::int32_t UnitKindOfLengthConstant(std::int32_t constant);
std::int32_t UnitKindOfMetresPerUnit(double metersPerUnit);
bool CompareUnitFactors(double a, double b);
std::int32_t LibraryUnitOfFactor(double metersPerUnit);
