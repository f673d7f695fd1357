#pragma once
// Short texts of numbers: byte counts, distances, values with units,
// angles, latitudes and longitudes, chainage, binary digits and numbers
// without trailing zeros. Numbers print with "." (the C locale) unless a
// function says it asks the locale settings.

#include <cstdint>
#include <string>

/// Symbol texts by index: 0 broken bar, 1 copyright, 2 registered,
/// 3 degree, 4 plus-minus, 5 sharp s, 6 U umlaut, 7 u umlaut, 8 O umlaut,
/// 9 o umlaut, 10 superscript two. Single Windows-1252 bytes for the
/// western languages (low byte of the language id 6, 7, 9, 10, 11, 12, 16,
/// 19, 22, 29), ASCII stand-ins ("deg", "+/-", …) for the others; empty for
/// any other index.
std::string GetSymbolText(std::uint16_t languageId, int index);
/// The same for the system default language, built once per process.
const std::string& GetSymbol(int index);

/// First character of the locale's decimal separator.
char GetDecimalSeparator();

/// Kilobytes; scaled: MB or GB from 1024 on, "%.1lf" and the unit
/// ("1.5MB"); unscaled: whole kilobytes rounded up with digit grouping
/// ("1,234KB").
std::string FormatByteSize(std::uint32_t bytes, bool scaled);
std::string FormatByteSize64(std::uint64_t bytes, bool scaled);
/// "1023 bytes", "1.0 KB", "1.0 MB", "1.0 GB".
std::string FormatByteCount(double bytes);
/// "%.2f" with "MB" above 1048576, "KB" above 1023, else "B".
std::string FormatMemorySize(std::int32_t bytes);

/// Units of FormatDistance.
enum DistanceUnit : int
{
    DistanceNauticalMiles = 0,
    DistanceMetres = 1,
    DistanceKilometres = 2,
    DistanceAutomatic = 3, // metres below 0.54 NM, else nautical miles
};
/// `decimals` -1 lets AutoDecimals choose from the nautical miles; an
/// unknown unit gives an empty text.
std::string FormatDistance(double nauticalMiles, int decimals, int unit);
/// The value, a blank and the unit text (taken as text, never as a format).
std::string FormatValueWithUnit(double value, int decimals, const std::string& unit);
/// The angle folded into [0, 360) with the degree symbol; a non-finite
/// angle prints as it is.
std::string FormatAngle(double degrees, int decimals);
/// Decimals that show a value's first significant digit (1 for 0).
int AutoDecimals(double value);

/// "52 30.000 N" / "004 15.000 W": degrees and decimal minutes. Minutes
/// that would print as 60 are carried into the degrees.
std::string FormatLatitude(double degrees, int decimals);
std::string FormatLongitude(double degrees, int decimals);
/// Latitude text, two blanks, longitude text.
std::string FormatLatLong(double latitude, double longitude, int decimals);
/// "52;30;00.00N": degrees, minutes and seconds with carries.
std::string FormatDms(double degrees, int decimals, bool latitude);
/// Station text of a value in kilometres: "12+34.5", "-12-34.5"; metres
/// that round up to 100 carry into the hundreds ("13+00.0", not "12+100.0").
std::string FormatChainage(double kilometres, int decimals);
/// Binary digits without leading zeros; 0 gives "0".
std::string ToBinaryString(std::uint32_t value);

/// Drops trailing zeros behind the last decimal separator (and the
/// separator when nothing is left), keeping at least `minDecimals` digits
/// where the text has them.
void TrimTrailingZeros(std::string& text, int minDecimals);
std::string FormatDoubleTrimmed(double value, int minDecimals);
std::string FormatFloatTrimmed(float value, int minDecimals);
/// Rounds a number text holding "." to `decimals` (single precision).
void RoundNumberText(std::string& text, int decimals);
