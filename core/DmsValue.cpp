#include "core/DmsValue.h"

#include "core/StringUtilities.h"
#include "core/TextFields.h"
#include "core/TextTrim.h"
#include "core/ValueTexts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr double degreesToRadians = 0.017453292519943295;

// Latitude normal, latitude high precision, longitude normal, longitude high.
struct GeoStyle
{
    const char* picture[4];
    const char* mask[4];
    const char* format[4];
    float carry[2]; // normal, high; 0 where the style prints decimal degrees
};

const GeoStyle geoStyles[15] = {
    {{"dd;mm;ss.sss H", "dd;mm;ss.sssss H", "ddd;mm;ss.sss H", "ddd;mm;ss.sssss H"},
     {"##;##;##.### N", "##;##;##.##### N", "###;##;##.### E", "###;##;##.##### E"},
     {"%2d;%02.2d;%06.3lf %1c", "%2d;%02.2d;%08.5lf %1c", "%3d;%02.2d;%06.3lf %1c", "%3d;%02.2d;%08.5lf %1c"},
     {59.9995f, 59.999995f}},
    {{"dd;mm.mmmmm H", "dd;mm.mmmmmmm H", "ddd;mm.mmmmm H", "ddd;mm.mmmmmmm H"},
     {"##;##.##### N", "##;##.####### N", "###;##.##### E", "###;##.####### E"},
     {"%2d;%08.5lf %1c", "%2d;%010.7lf %1c", "%3d;%08.5lf %1c", "%3d;%010.7lf %1c"},
     {59.9997f, 59.999997f}},
    {{"+dd.ddddddd", "+dd.ddddddddd", "+ddd.ddddddd", "+ddd.ddddddddd"},
     {"###.#######", "###.#########", "####.#######", "####.#########"},
     {"%11.7lf", "%13.9lf", "%12.7lf", "%14.9lf"},
     {0.0f, 0.0f}},
    {{"dddmmss.sssH", "dddmmss.sssH", "dddmmss.sssH", "dddmmss.sssH"},
     {"#######.###N", "#######.###N", "#######.###E", "#######.###E"},
     {"%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c", "%3.3d%2.2d%06.3lf%1c"},
     {59.9995f, 59.9995f}},
    {{"dd;mm;ss.s H", "dd;mm;ss.s H", "ddd;mm;ss.s H", "ddd;mm;ss.s H"},
     {"##;##;##.# N", "##;##;##.# N", "###;##;##.# E", "###;##;##.# E"},
     {"%2d;%2.2d;%04.1lf %1c", "%2d;%2.2d;%04.1lf %1c", "%3d;%2.2d;%04.1lf %1c", "%3d;%2.2d;%04.1lf %1c"},
     {59.95f, 59.95f}},
    {{"dd;mm;ss.sssss H", "dd;mm;ss.sssssss H", "ddd;mm;ss.sssss H", "ddd;mm;ss.sssssss H"},
     {"##;##;##.##### N", "##;##;##.####### N", "###;##;##.##### E", "###;##;##.####### E"},
     {"%2d;%02.2d;%08.5lf %1c", "%2d;%02.2d;%010.7lf %1c", "%3d;%02.2d;%08.5lf %1c",
      "%3d;%02.2d;%010.7lf %1c"},
     {59.999995f, 59.99999995f}},
    {{"dd;mm.mmmmmmm H", "dd;mm.mmmmmmmmm H", "ddd;mm.mmmmmmm H", "ddd;mm.mmmmmmmmm H"},
     {"##;##.####### N", "##;##.######### N", "###;##.####### E", "###;##.######### E"},
     {"%2d;%010.7lf %1c", "%2d;%012.9lf %1c", "%3d;%010.7lf %1c", "%3d;%012.9lf %1c"},
     {59.999997f, 59.99999997f}},
    {{"+dd.ddddddddd", "+dd.ddddddddddd", "+ddd.ddddddddd", "+ddd.ddddddddddd"},
     {"###.#########", "###.###########", "####.#########", "####.###########"},
     {"%13.9lf", "%15.11lf", "%14.9lf", "%16.11lf"},
     {0.0f, 0.0f}},
    {{"+dd;mm;ss.sss", "+dd;mm;ss.sssss", "+ddd;mm;ss.sss", "+ddd;mm;ss.sssss"},
     {"###;##;##.###", "###;##;##.#####", "####;##;##.###", "####;##;##.#####"},
     {"%+3d;%02.2d;%06.3lf", "%+3d;%02.2d;%08.5lf", "%+4d;%02.2d;%06.3lf", "%+4d;%02.2d;%08.5lf"},
     {59.9995f, 59.999995f}},
    {{"+dd;mm.mmmmm", "+dd;mm.mmmmmmm", "+ddd;mm.mmmmm", "+ddd;mm.mmmmmmm"},
     {"###;##.#####", "###;##.#######", "####;##.#####", "####;##.#######"},
     {"%+3d;%08.5lf", "%+3d;%010.7lf", "%+4d;%08.5lf", "%+4d;%010.7lf"},
     {59.9997f, 59.999997f}},
    {{"dd;mm;ss.sssH", "dd;mm;ss.sssssH", "ddd;mm;ss.sssH", "ddd;mm;ss.sssssH"},
     {"##;##;##.###N", "##;##;##.#####N", "###;##;##.###E", "###;##;##.#####E"},
     {"%02d;%02.2d;%06.3lf%1c", "%02d;%02.2d;%08.5lf%1c", "%03d;%02.2d;%06.3lf%1c", "%03d;%02.2d;%08.5lf%1c"},
     {59.9995f, 59.999995f}},
    {{"+dd;mm;ss.sssss", "+dd;mm;ss.sssssss", "+ddd;mm;ss.sssss", "+ddd;mm;ss.sssssss"},
     {"###;##;##.#####", "###;##;##.#######", "####;##;##.#####", "####;##;##.#######"},
     {"%+3d;%02.2d;%08.5lf", "%+3d;%02.2d;%010.7lf", "%+4d;%02.2d;%08.5lf", "%+4d;%02.2d;%010.7lf"},
     {59.999995f, 59.99999995f}},
    {{"ddmm.mmmmmm,H", "ddmm.mmmmmm,H", "dddmm.mmmmmm,H", "dddmm.mmmmmm,H"},
     {"####.######,N", "####.######,N", "#####.######,E", "#####.######,E"},
     {"%2d%09.6lf,%1c", "%2d%09.6lf,%1c", "%3d%09.6lf,%1c", "%3d%09.6lf,%1c"},
     {59.99997f, 59.99997f}},
    {{"dd mm.mmmmH", "dd mm.mmmmH", "ddd mm.mmmmH", "ddd mm.mmmmH"},
     {"## ##.####N", "## ##.####N", "### ##.####E", "### ##.####E"},
     {"%2d %07.4lf%1c", "%2d %07.4lf%1c", "%3d %07.4lf%1c", "%3d %07.4lf%1c"},
     {59.997f, 59.997f}},
    {{"+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr", "+r.rrrrrrrrrr", "+r.rrrrrrrrrrrr"},
     {"##.##########", "##.############", "##.##########", "##.############"},
     {"%13.10lf", "%15.12lf", "%13.10lf", "%15.12lf"},
     {0.0f, 0.0f}},
};

const GeoStyle* Style(int style) { return style >= 0 && style <= 14 ? &geoStyles[style] : nullptr; }

int Column(bool latitude, bool highPrecision) { return (latitude ? 0 : 2) + (highPrecision ? 1 : 0); }

bool IsSouthOrWest(char c) { return c == 'S' || c == 'W' || c == 's' || c == 'w'; }

std::string Trimmed(const std::string& text)
{
    return Kve::TrimText(text, Kve::kCSpaceBlanks);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The format is one of the fixed style formats above, never outside text.
std::string PrintStyle(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Kve::vformat_string(format, args);
    va_end(args);
    return text;
}

// A whole text as one number; nothing else may follow but blanks.
bool ReadWhole(const std::string& text, double& value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(t.c_str(), &end);
    return *end == '\0' && errno != ERANGE && std::isfinite(value);
}

bool ReadWhole(const std::string& text, long& value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(t.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE;
}

bool ParseSignedPosition(const std::string& input, char negative, char positive, double& signedValue,
                         double& unsignedValue)
{
    std::string text = Trimmed(Upper(input));
    double sign = 1.0;
    const std::size_t neg = text.find(negative);
    if (neg != std::string::npos && neg >= 1) {
        std::erase(text, negative);
        sign = -1.0;
    } else if (text.find('-') == std::string::npos) {
        const std::size_t pos = text.find(positive);
        if (pos != std::string::npos && pos >= 1)
            std::erase(text, positive);
    } else {
        std::erase(text, '-');
        sign = -1.0;
    }
    std::replace(text.begin(), text.end(), ',', '.');
    const std::size_t blank = text.find(' ');
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return false; // no number at all is no position
    if (blank != std::string::npos) {
        const std::string minuteText = Trimmed(text.substr(blank + 1));
        const double minutes = std::strtod(minuteText.c_str(), nullptr);
        if (minutes >= 60.0)
            return false;
        value += minutes / 60.0;
    }
    unsignedValue = value;
    signedValue = sign * value;
    return true;
}

} // namespace

// --- reading ---------------------------------------------------------------

bool ParseLatitudeText(const std::string& text, double& latitude)
{
    double value = 0, unsignedValue = 0;
    if (!ParseSignedPosition(text, 'S', 'N', value, unsignedValue) || !(value >= -90.0 && value <= 90.0))
        return false;
    latitude = value;
    return true;
}

bool ParseLongitudeText(const std::string& text, double& longitude)
{
    double value = 0, unsignedValue = 0;
    if (!ParseSignedPosition(text, 'W', 'E', value, unsignedValue)
        || !(unsignedValue >= -180.0 && unsignedValue <= 360.0))
        return false;
    longitude = value;
    return true;
}

double ParseDmsDegrees(const char* text)
{
    if (!text)
        return 0.0;
    const char* signChar = std::strpbrk(text, "nNeEsSwW+-");
    const bool negative = signChar && (*signChar == '-' || IsSouthOrWest(*signChar));
    double parts[3] = {0.0, 0.0, 0.0};
    const char* next = text;
    for (double& part : parts) {
        const char* start = std::strpbrk(next, "0123456789");
        if (!start)
            break;
        char* end = nullptr;
        part = std::strtod(start, &end);
        next = end;
    }
    const double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return negative ? -value : value;
}

double ParseDmsDegrees(const std::string& text) { return ParseDmsDegrees(text.c_str()); }

double ParseDmsRadians(const char* text) { return ParseDmsDegrees(text) * degreesToRadians; }

int ParseDmsTextToDegrees(std::string& text, double& degrees)
{
    text = Upper(Trimmed(text));
    std::string rest = text;
    bool negative = false;
    if (!rest.empty() && rest.front() == '-') {
        rest.erase(0, 1);
        negative = true;
    }
    if (!rest.empty() && std::strchr("NSEW", rest.back())) {
        if (rest.back() == 'S' || rest.back() == 'W')
            negative = !negative;
        rest.pop_back();
    }
    std::vector<std::string> fields;
    SplitString(rest, fields, ';', false);
    long whole[2] = {0, 0};
    double last = 0.0;
    switch (fields.size()) {
    case 1:
        if (!ReadWhole(fields[0], last))
            return 0;
        break;
    case 2:
        if (!ReadWhole(fields[0], whole[0]) || !ReadWhole(fields[1], last))
            return 0;
        break;
    case 3:
        if (!ReadWhole(fields[0], whole[0]) || !ReadWhole(fields[1], whole[1]) || !ReadWhole(fields[2], last))
            return 0;
        break;
    default:
        return 0;
    }
    if (whole[0] < 0 || whole[1] < 0 || last < 0)
        return 0;
    double value = 0.0;
    if (fields.size() == 1)
        value = last;
    else if (fields.size() == 2)
        value = whole[0] + last / 60.0;
    else
        value = whole[0] + whole[1] / 60.0 + last / 3600.0;
    degrees = negative ? -value : value;
    return 1;
}

int ParseDmsText(std::string& text, DmsValue& value, bool latitude)
{
    value.hemisphere = latitude ? 'N' : 'E';
    double degrees = 0.0;
    if (!ParseDmsTextToDegrees(text, degrees))
        return 0;
    DegreesToDms(degrees, latitude, value, 59.999996f);
    return 1;
}

// --- conversions -----------------------------------------------------------

double DmsToDegrees(const DmsValue& value)
{
    return DmsFieldsToDegrees(value.degrees, value.minutes, value.seconds, value.hemisphere);
}

double DmsFieldsToDegrees(int degrees, int minutes, float seconds, char hemisphere)
{
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return IsSouthOrWest(hemisphere) ? -value : value;
}

double DmsToRadians(const DmsValue& value) { return DmsToDegrees(value) * degreesToRadians; }

double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign)
{
    const double value = ((seconds / 60.0 + minutes) / 60.0 + degrees) * degreesToRadians;
    return sign == '-' || IsSouthOrWest(sign) ? -value : value;
}

char DegreesToDmsFields(double degrees, bool latitude, int& wholeDegrees, int& minutes, float& seconds,
                        char& hemisphere)
{
    const double a = std::fabs(degrees);
    const double d = std::floor(a);
    const double m = std::floor((a - d) * 60.0);
    // An angle that is not a number (a damaged record's) has no degrees or
    // minutes: they become 0x80000000, what the recording programs'
    // conversion gives them (a plain cast of NaN is undefined here).
    wholeDegrees = std::isnan(d) ? INT32_MIN : static_cast<int>(std::min(d, 2147483647.0));
    minutes = std::isnan(m) ? INT32_MIN : static_cast<int>(m);
    seconds = static_cast<float>(((a - d) * 60.0 - m) * 60.0);
    hemisphere = degrees >= 0 ? (latitude ? 'N' : 'E') : (latitude ? 'S' : 'W');
    return hemisphere;
}

char DegreesToDms(double degrees, bool latitude, DmsValue& value, float carryLimit)
{
    DegreesToDmsFields(degrees, latitude, value.degrees, value.minutes, value.seconds, value.hemisphere);
    if (carryLimit <= value.seconds) {
        value.seconds = 0.0f;
        ++value.minutes;
    }
    if (value.minutes >= 60) {
        value.minutes = 0;
        ++value.degrees;
    }
    return value.hemisphere;
}

int IsValidLatitudeDms(const DmsValue& value)
{
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(value.hemisphere)));
    return (h == 'N' || h == 'S') && IsValidLatitude(DmsToDegrees(value)) ? 1 : 0;
}

int IsValidLongitudeDms(const DmsValue& value)
{
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(value.hemisphere)));
    return (h == 'E' || h == 'W') && IsValidLongitude(DmsToDegrees(value)) ? 1 : 0;
}

bool IsValidLatitude(double degrees) { return degrees >= -90.0 && degrees <= 90.0; }
bool IsValidLongitude(double degrees) { return degrees >= -180.0 && degrees <= 180.0; }

int IsValidDateRecord(const DateRecord& date)
{
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 && date.year >= 1980 ? 1 : 0;
}

// --- geographic styles -----------------------------------------------------

std::string GetGeoFormatPicture(int style, bool latitude, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    return s ? s->picture[Column(latitude, highPrecision)] : "";
}

std::string GetGeoFormatMask(int style, bool latitude, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    return s ? s->mask[Column(latitude, highPrecision)] : "";
}

std::string GetGeoFormatPrintf(int style, bool latitude, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    return s ? s->format[Column(latitude, highPrecision)] : "";
}

float GetGeoFormatCarryLimit(int style, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    return s ? s->carry[highPrecision ? 1 : 0] : 59.999995f;
}

void FillGeoFormatCombo(std::vector<std::pair<std::string, int>>& items, int precisionLevel)
{
    items.clear();
    static const int basic[] = {0, 1, 2};
    static const int extended[] = {5, 0, 6, 1, 7, 2};
    const bool high = precisionLevel > 1;
    if (precisionLevel == 0) {
        for (int style : basic)
            items.emplace_back(GetGeoFormatPicture(style, false, high), style);
    } else {
        for (int style : extended)
            items.emplace_back(GetGeoFormatPicture(style, false, high), style);
    }
}

std::string FormatDmsValue(int style, const DmsValue& value, bool latitude, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    if (!s)
        return {};
    const char* format = s->format[Column(latitude, highPrecision)];
    const double seconds = value.seconds;
    const double minutes = value.minutes + seconds / 60.0;
    const bool southOrWest = std::toupper(static_cast<unsigned char>(value.hemisphere)) == 'S'
                             || std::toupper(static_cast<unsigned char>(value.hemisphere)) == 'W';
    std::string text;
    switch (style) {
    case 0: case 3: case 4: case 5: case 10:
        return PrintStyle(format, value.degrees, value.minutes, seconds, value.hemisphere);
    case 1: case 6: case 12: case 13:
        return PrintStyle(format, value.degrees, minutes, value.hemisphere);
    case 2: case 7:
        return PrintStyle(format, DmsToDegrees(value));
    case 14:
        return PrintStyle(format, DmsToRadians(value));
    case 8: case 11:
        text = PrintStyle(format, value.degrees, value.minutes, seconds);
        break;
    default: // 9
        text = PrintStyle(format, value.degrees, minutes);
        break;
    }
    if (southOrWest)
        std::replace(text.begin(), text.end(), '+', '-');
    return text;
}

std::string FormatDmsValueAuto(int style, const DmsValue& value, bool highPrecision)
{
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(value.hemisphere)));
    return FormatDmsValue(style, value, h == 'N' || h == 'S', highPrecision);
}

std::string FormatDegreesByStyle(int style, double degrees, bool latitude, bool highPrecision)
{
    const GeoStyle* s = Style(style);
    if (s && (style == 2 || style == 7))
        return PrintStyle(s->format[Column(latitude, highPrecision)], degrees);
    if (s && style == 14)
        return PrintStyle(s->format[Column(latitude, highPrecision)], degrees * degreesToRadians);
    DmsValue value;
    DegreesToDms(degrees, latitude, value, GetGeoFormatCarryLimit(style, highPrecision));
    return FormatDmsValue(style, value, latitude, highPrecision);
}

std::string FormatDmsStd(double degrees, int decimals, bool latitude)
{
    // The same carries and layout as the other degree-minute-second text.
    return FormatDms(degrees, decimals, latitude);
}
