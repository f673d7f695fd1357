#include "geometry/UnitCatalogue.h"

#include <cmath>

#include "geometry/MathConstants.h"

namespace
{
// `factor` is the size of one unit in the table's base unit: metres for lengths, degrees for
// angles.
struct Unit {
    const char* name;
    const char* lower;
    const char* abbreviation;
    double factor;
};

constexpr Unit Unknown{"??", "??", "??", 1.0};

// The position is the unit's index, so inserting or reordering rows renumbers the units for every
// caller.
constexpr Unit Linear[] = {
    {"Meters", "meters", "m", 1.0},
    {"International Feet", "feet", "ft", 0.3048},
    {"International Yards", "yards", "yd", 0.9144},
    {"US Survey Feet", "US feet", "ftUS", 0.304800609601219},
    {"Links", "links", "lk", 0.201168},
    {"Fathoms", "fathoms", "fm", 1.8288},
    {"Rods", "rods", "rd", 5.0292},
    {"Chains", "chains", "ch", 20.1168},
    {"Furlongs", "furlongs", "fur", 201.168},
    {"Cables", "cables", "cbl", 219.456},
    {"International Miles", "miles", "mi", 1609.344},
    {"US Survey Miles", "US miles", "miUS", 1609.347218694437},
    {"Nautical Miles", "N Miles", "NM", 1852.0},
    {"User Defined", "user", "user", 1.0},
};

constexpr Unit Angular[] = {
    {"Degrees", "degrees", "\xC2\xB0", 1.0},
    {"Grads", "grads", "gon", 0.9},
    {"Mils", "mils", "mil", 0.05625},
    {"Radians", "radians", "rad", 57.29577951308232},
    {"Arc Minutes", "arcmins", "'", 1.0 / 60.0},
    {"Arc Seconds", "arcsecs", "\"", 1.0 / 3600.0},
    {"Revolutions", "rev", "r", 360.0},
    {"User Defined", "user", "user", 1.0},
};

// The bounds here and in the factor lookups are written out and must follow the table sizes.
const Unit& LinearAt(int index) { return index >= 1 && index <= 14 ? Linear[index - 1] : Unknown; }
const Unit& AngularAt(int index) { return index >= 1 && index <= 8 ? Angular[index - 1] : Unknown; }

// Returns the first match, so 1.0 gives Meters or Degrees, index 1. The last row is left out of
// the search and serves as the answer for anything else: a length factor of 0.5 gives 14. The
// tolerance of 1e-9 still separates the two feet, which differ by about 6e-7.
template <std::size_t N> int IndexOf(const Unit (&table)[N], double factor)
{
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (std::fabs(table[i].factor - factor) < 1e-9)
            return static_cast<int>(i + 1);
    return static_cast<int>(N);
}
} // namespace

std::string LinearUnitName(int index) { return LinearAt(index).name; }
std::string LinearUnitNameLower(int index) { return LinearAt(index).lower; }
std::string LinearUnitAbbreviation(int index) { return LinearAt(index).abbreviation; }
// Stops at 13: the user-defined unit has no factor of its own here and counts as 1.0.
double LinearUnitFactor(int index) { return index >= 1 && index <= 13 ? Linear[index - 1].factor : 1.0; }
int LinearUnitIndexOf(double factor) { return IndexOf(Linear, factor); }

std::string AngularUnitName(int index) { return AngularAt(index).name; }
std::string AngularUnitNameLower(int index) { return AngularAt(index).lower; }
std::string AngularUnitAbbreviation(int index) { return AngularAt(index).abbreviation; }
double AngularUnitFactor(int index) { return index >= 1 && index <= 7 ? Angular[index - 1].factor : 1.0; }
int AngularUnitIndexOf(double factor) { return IndexOf(Angular, factor); }

std::string DegreeSign() { return "\xC2\xB0"; }
std::string MinuteSign() { return "'"; }
std::string SecondSign() { return "\""; }

// Degrees are the pivot of all angle conversions: 100 grads * 0.9 = 90 degrees.
double AngularUnitsToDegrees(double v, int index) { return v * AngularUnitFactor(index); }
double DegreesToAngularUnits(double v, int index) { return v / AngularUnitFactor(index); }
double AngularUnitsToRadians(double v, int index)
{
    return v * AngularUnitFactor(index) / Kve::Geo::DegPerRad;
}
double RadiansToAngularUnits(double v, int index)
{
    return Kve::Geo::DegPerRad * v / AngularUnitFactor(index);
}
double DegToRad(double v) { return v / Kve::Geo::DegPerRad; }
double RadToDeg(double v) { return v * Kve::Geo::DegPerRad; }

// The pointer overloads convert in place and ignore a null pointer.
void AngularUnitsToDegrees(double* v, int index) { if (v) *v = AngularUnitsToDegrees(*v, index); }
void DegreesToAngularUnits(double* v, int index) { if (v) *v = DegreesToAngularUnits(*v, index); }
void AngularUnitsToRadians(double* v, int index) { if (v) *v = AngularUnitsToRadians(*v, index); }
void RadiansToAngularUnits(double* v, int index) { if (v) *v = RadiansToAngularUnits(*v, index); }
void DegToRad(double* v) { if (v) *v = DegToRad(*v); }
void RadToDeg(double* v) { if (v) *v = RadToDeg(*v); }

// One revolution is 360 degrees and a minute 60 seconds, so 6 degrees per second is 1 rpm.
double DegPerSecToRpm(double v) { return v * 60.0 / 360.0; }
double RpmToDegPerSec(double v) { return v * 360.0 / 60.0; }
