#pragma once
// Degrees, minutes and seconds: the record, its conversions, reading
// latitudes and longitudes from text, and the fifteen geographic styles of
// the layout formats (picture, input mask and printf format of each).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Also the stored 16-byte layout of survey database records: int32
// degrees, int32 minutes, float seconds, char hemisphere, 3 bytes unused.
struct DmsValue
{
    std::int32_t degrees = 0; // whole degrees, not negative
    std::int32_t minutes = 0; // 0-59
    float seconds = 0.0f;     // 0 to below 60
    char hemisphere = 'N';    // N/S for a latitude, E/W for a longitude
    char reserved[3] = {};
};
static_assert(sizeof(DmsValue) == 16);

/// A plain date record for validity checks.
struct DateRecord
{
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
};

// --- reading ---------------------------------------------------------------

/// "52 30.5 N", "-52.5", "52.5S": true and the value set within -90..90.
bool ParseLatitudeText(const std::string& text, double& latitude);
/// The same with E/W; the unsigned value may lie within -180..360.
bool ParseLongitudeText(const std::string& text, double& longitude);
/// Up to three numbers as degrees, minutes and seconds; the sign from the
/// first of "nNeEsSwW+-". 0 for a null text.
double ParseDmsDegrees(const char* text);
double ParseDmsDegrees(const std::string& text);
double ParseDmsRadians(const char* text);
/// "dd;mm;ss.s[H]", "dd;mm.m[H]" or "dd.d[H]" (trimmed and upper-cased in
/// place); 1 on success, 0 when refused.
int ParseDmsTextToDegrees(std::string& text, double& degrees);
/// ParseDmsTextToDegrees, then split with the carry limit 59.999996.
int ParseDmsText(std::string& text, DmsValue& value, bool latitude);

// --- conversions -----------------------------------------------------------

/// Negative for S, W, s and w.
double DmsToDegrees(const DmsValue& value);
double DmsFieldsToDegrees(int degrees, int minutes, float seconds, char hemisphere);
double DmsToRadians(const DmsValue& value);
/// Negative for "-", S, W, s and w.
double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign);
/// Split without carry; returns the hemisphere letter.
char DegreesToDmsFields(double degrees, bool latitude, int& wholeDegrees, int& minutes, float& seconds,
                        char& hemisphere);
/// Split, then seconds at or above `carryLimit` carry into the minutes and
/// 60 minutes into the degrees; returns the hemisphere letter.
char DegreesToDms(double degrees, bool latitude, DmsValue& value, float carryLimit);

int IsValidLatitudeDms(const DmsValue& value);
int IsValidLongitudeDms(const DmsValue& value);
bool IsValidLatitude(double degrees);
bool IsValidLongitude(double degrees);
/// 1 when 1 <= day <= 31, 1 <= month <= 12 and year >= 1980.
int IsValidDateRecord(const DateRecord& date);

// --- geographic styles 0-14 --------------------------------------------------

std::string GetGeoFormatPicture(int style, bool latitude, bool highPrecision);
std::string GetGeoFormatMask(int style, bool latitude, bool highPrecision);
std::string GetGeoFormatPrintf(int style, bool latitude, bool highPrecision);
/// The seconds from which a split for this style carries (59.999995 for an
/// unknown style).
float GetGeoFormatCarryLimit(int style, bool highPrecision);
/// The style choices of a combo box, as (longitude picture, style): level 0
/// offers styles 0, 1, 2, other levels 5, 0, 6, 1, 7, 2; above level 1 with
/// the high-precision pictures. `items` is emptied first.
void FillGeoFormatCombo(std::vector<std::pair<std::string, int>>& items, int precisionLevel);

/// The style's text of a DMS record; empty for a style above 14.
std::string FormatDmsValue(int style, const DmsValue& value, bool latitude, bool highPrecision);
/// Latitude when the hemisphere is N or S.
std::string FormatDmsValueAuto(int style, const DmsValue& value, bool highPrecision);
/// Split with the style's carry limit, then FormatDmsValue; the decimal
/// styles 2, 7 and 14 print the full value.
std::string FormatDegreesByStyle(int style, double degrees, bool latitude, bool highPrecision);
/// "%2d;%02d;%0*.*lf%c" with the carries of FormatDms.
std::string FormatDmsStd(double degrees, int decimals, bool latitude);
