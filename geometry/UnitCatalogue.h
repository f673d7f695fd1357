#pragma once
// The survey's linear (1..13, 14 user defined) and angular (1..7, 8 user
// defined) unit catalogues. Texts are UTF-8. The factors must agree with the
// process-wide unit library.

#include <string>

std::string LinearUnitName(int index);
std::string LinearUnitNameLower(int index);
std::string LinearUnitAbbreviation(int index);
/// Metres per unit for 1..13, else 1.0.
double LinearUnitFactor(int index);
/// First index 1..13 whose factor is within 1e-9, else 14 (user defined).
int LinearUnitIndexOf(double factor);

std::string AngularUnitName(int index);
std::string AngularUnitNameLower(int index);
std::string AngularUnitAbbreviation(int index);
/// Degrees per unit for 1..7, else 1.0.
double AngularUnitFactor(int index);
/// First index 1..7 within 1e-9, else 8 (user defined).
int AngularUnitIndexOf(double factor);

std::string DegreeSign();
std::string MinuteSign();
std::string SecondSign();

double AngularUnitsToDegrees(double value, int index);
void AngularUnitsToDegrees(double* value, int index);
double DegreesToAngularUnits(double value, int index);
void DegreesToAngularUnits(double* value, int index);
double AngularUnitsToRadians(double value, int index);
void AngularUnitsToRadians(double* value, int index);
double RadiansToAngularUnits(double value, int index);
void RadiansToAngularUnits(double* value, int index);
double DegToRad(double value);
void DegToRad(double* value);
double RadToDeg(double value);
void RadToDeg(double* value);
/// Degrees per second to revolutions per minute and back.
double DegPerSecToRpm(double value);
double RpmToDegPerSec(double value);
