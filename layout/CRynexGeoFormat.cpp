/*
 * Turns an angle in decimal degrees into text in one of several coordinate notations. Most
 * notations first split the angle into degrees, minutes, seconds and a hemisphere letter, and then
 * print these parts with fixed field widths; plain degrees and radians skip the split. The split
 * is told from which seconds value the printed number would round up to 60, and carries into the
 * minutes and degrees instead. A user mask is searched for its fields, from which the carry limit,
 * widths and decimals are worked out.
 */
#include "layout/CRynexGeoFormat.h"

#include "core/PrintfConversion.h"
#include "layout/FormatTypeNames.h"
#include "layout/LayoutText.h"

#include <cmath>
#include <vector>

// As a user mask this prints 5.5125 degrees north as two blanks and 5, the degree sign, then
// 30'45.00"N. The degree sign is the single byte B0.
const char* const CRynexGeoFormat::kDefaultMask = "#ddd\xB0#0m'#0s.ss\"#h";

namespace
{

// Each row pairs the full name with the short one. Both name lookups and the search by short name
// use this table, so they cannot drift apart.
constexpr FormatTypeName kTypeNames[] = {
    {"", ""},           {"NMEA", "NMEA"},         {"DMS", "DMS"},         {"DMM", "DMM"}, {"DDD", "DDD"},
    {"UKOOA P2", "UKOOA"}, {"UKOOA Veripos", "UKOOA VP"}, {"Radians", "RAD"}, {"User Defined", "UD"},
};

constexpr double kDegreesToRadians = 0.017453292519943295;

// "%<width>.<precision>lf", zero-filled or not.
PrintfConversion Real(int width, int precision, bool zeroPad)
{
    PrintfConversion c = PrintfConversion::Fixed(precision);
    c.width = width;
    c.zeroPad = zeroPad;
    return c;
}

// "%0<width>.<digits>d"; 0 width and -1 digits leave those out.
PrintfConversion Whole(int width, int digits)
{
    PrintfConversion c = PrintfConversion::ZeroPadded(width);
    c.precision = digits;
    return c;
}

// Degrees and decimal minutes, as "%0<w>d%010.7lf" and the like.
void DegreesAndMinutes(std::string& target, const PrintfConversion& degreesField, std::string_view between,
                       const PrintfConversion& minutesField, const CRynexGeoFormat::Parts& p)
{
    target.clear();
    AppendPrintf(target, degreesField, p.degrees);
    target.append(between);
    AppendPrintf(target, minutesField, p.DecimalMinutes());
}

// Degrees, whole minutes and seconds, as "%d;%.2d;%08.5lf" and the like.
void DegreesMinutesSeconds(std::string& target, const PrintfConversion& degreesField, std::string_view between,
                           const PrintfConversion& secondsField, const CRynexGeoFormat::Parts& p)
{
    target.clear();
    AppendPrintf(target, degreesField, p.degrees);
    target.append(between);
    // A precision of two keeps the leading zero, so 5 minutes print as "05".
    AppendPrintf(target, Whole(0, 2), p.minutes);
    target.append(between);
    AppendPrintf(target, secondsField, p.seconds);
}

// A field of the user mask found at `start`, covering `length` characters.
struct MaskField
{
    // A field that is not in the mask keeps this value, which no position in the mask can equal,
    // so it is never printed.
    std::size_t start = std::string::npos;
    std::size_t length = 0;
    std::string text;
};

// Finds "#<letter>" (or "#0<letter>") and prints `value` over the field's
// extent: the width is the extent after '#', the decimals the letters after '.'.
MaskField NumericField(const std::string& lower, char letter, double value)
{
    MaskField field;
    bool zeroFill = false;
    // Only the first field of a letter is found; a second one stays in the output as typed.
    field.start = lower.find(std::string("#") + letter);
    if (field.start == std::string::npos)
    {
        field.start = lower.find(std::string("#0") + letter);
        zeroFill = field.start != std::string::npos;
    }
    if (field.start == std::string::npos)
        return field;
    std::size_t end = field.start + 1 + (zeroFill ? 1 : 0);
    int decimals = 0;
    bool afterPoint = false;
    while (end < lower.size() && (lower[end] == letter || lower[end] == '.'))
    {
        if (lower[end] == '.')
            afterPoint = true;
        else if (afterPoint)
            ++decimals;
        ++end;
    }
    field.length = end - field.start;
    // One is taken off for the '#', while the fill zero and the point count towards the width.
    // "#0s.ss" covers 6 characters, giving width 5 and 2 decimals, so 7.5 prints as "07.50".
    const int width = static_cast<int>(field.length) - 1;
    AppendPrintf(field.text, Real(width, decimals, zeroFill), value);
    return field;
}

} // namespace

void CRynexGeoFormat::Reset()
{
    type = TypeDms;
    // With no flags set the value is a latitude and gets its hemisphere letter.
    flags = 0;
    mask = kDefaultMask;
}

// Splits the magnitude only; the sign survives solely in the hemisphere letter, where zero counts
// as north or east.
CRynexGeoFormat::Parts CRynexGeoFormat::SplitAngle(double degrees, double secondsLimit) const
{
    Parts parts;
    // A damaged value (NaN, infinite, far beyond a turn) must not reach the
    // integer conversion; it prints as 0 degrees.
    const double a = std::isfinite(degrees) && std::fabs(degrees) < 1e9 ? std::fabs(degrees) : 0.0;
    parts.degrees = static_cast<std::int32_t>(std::floor(a));
    const double f = (a - parts.degrees) * 60.0;
    parts.minutes = static_cast<std::int32_t>(std::floor(f));
    // Single precision keeps the carry of the stored layouts' seconds.
    parts.seconds = static_cast<double>(static_cast<float>((f - parts.minutes) * 60.0));
    // With a limit of 59.9995, the angle 12.9999999 splits into 12, 59 and about 59.99964 seconds.
    // The carry makes that 13, 0 and 0, where printing three decimals would have shown 60.000
    // seconds.
    if (parts.seconds >= secondsLimit)
    {
        ++parts.minutes;
        parts.seconds = 0.0;
    }
    // Has to follow the seconds carry, which may just have raised the minutes to 60.
    if (parts.minutes >= 60)
    {
        ++parts.degrees;
        parts.minutes = 0;
    }
    if (flags & FlagLongitude)
        parts.hemisphere = degrees >= 0 ? 'E' : 'W';
    else
        parts.hemisphere = degrees >= 0 ? 'N' : 'S';
    return parts;
}

// Gives the printf form of what Format prints for the fixed notations. Format does not use this
// text but builds the same fields itself, so a change to a notation has to be made in both. A
// user-defined type yields an empty string.
std::string CRynexGeoFormat::GetFixedMask() const
{
    const bool longitude = (flags & FlagLongitude) != 0;
    const bool hemisphere = (flags & FlagNoHemisphere) == 0;
    switch (type)
    {
    case TypeNmea: return std::string(longitude ? "%03d%010.7lf" : "%02d%010.7lf") + (hemisphere ? ",%c" : "");
    case TypeDms: return std::string("%d;%02.2d;%08.5lf") + (hemisphere ? "%c" : "");
    case TypeDmm: return std::string("%d;%010.7lf") + (hemisphere ? "%c" : "");
    case TypeDdd: return "%.9lf";
    case TypeUkooa: return std::string("%03.3d%02.2d%06.3lf") + (hemisphere ? "%c" : "");
    case TypeVeripos: return std::string(longitude ? "%03.3d %09.6lf" : "%02.2d %09.6lf") + (hemisphere ? "%c" : "");
    case TypeRadians: return "%.14f";
    default: return {};
    }
}

void CRynexGeoFormat::Format(std::string& target, double degrees) const
{
    const bool hemisphere = (flags & FlagNoHemisphere) == 0;
    const bool longitude = (flags & FlagLongitude) != 0;
    switch (type)
    {
    // Plain degrees and radians keep their minus sign, so they return without a hemisphere letter.
    case TypeDdd:
        target.clear();
        AppendFixed(target, degrees, 9);
        return;
    case TypeRadians:
        target.clear();
        AppendFixed(target, degrees * kDegreesToRadians, 14);
        return;
    case TypeNmea:
    {
        // Seven decimals of a minute round up from half of the last place, 0.00000005 minutes or
        // 0.000003 seconds, below the full minute; hence 59.999997. A latitude of 5.5125 prints as
        // "0530.7500000,N".
        const Parts p = SplitAngle(degrees, 59.999997);
        DegreesAndMinutes(target, Whole(longitude ? 3 : 2, -1), "", Real(10, 7, true), p);
        if (hemisphere)
            target.append(1, ',').append(1, p.hemisphere);
        return;
    }
    case TypeDmm:
        DegreesAndMinutes(target, Whole(0, -1), ";", Real(10, 7, true), SplitAngle(degrees, 59.999997));
        break;
    // Six decimals of a minute make the rounding margin ten times wider, 0.00003 seconds.
    case TypeVeripos:
        // "%0n.nd" prints as "%.nd"; the zero flag is redundant with the precision.
        DegreesAndMinutes(target, Whole(0, longitude ? 3 : 2), " ", Real(9, 6, true), SplitAngle(degrees, 59.99997));
        break;
    case TypeDms:
        // Here the seconds themselves have five decimals, so the limit is 60 less 0.000005. A
        // latitude of 5.5125 prints as "5;30;45.00000N".
        DegreesMinutesSeconds(target, Whole(0, -1), ";", Real(8, 5, true), SplitAngle(degrees, 59.999995));
        break;
    case TypeUkooa:
        DegreesMinutesSeconds(target, Whole(0, 3), "", Real(6, 3, true), SplitAngle(degrees, 59.9995));
        break;
    case TypeUserDefined:
        target = FormatUserMask(degrees);
        return;
    default:
        return;
    }
    // The letter depends on the sign and the longitude flag alone, so the limit passed for this
    // second split does not matter.
    if (hemisphere)
        target += SplitAngle(degrees, 60.0).hemisphere;
}

std::string CRynexGeoFormat::FormatUserMask(double degrees) const
{
    // Positions found in this copy are used as indexes into the mask itself, so lower-casing must
    // not change the length.
    const std::string lower = ToLower(mask);
    enum class Unit { Degrees, Minutes, Seconds } unit = Unit::Seconds;
    // The unit with decimals is the last one printed. Degrees are tried first, then minutes; a
    // mask with neither counts as ending in seconds.
    std::size_t point = lower.find("d.d");
    if (point != std::string::npos)
        unit = Unit::Degrees;
    else if ((point = lower.find("m.m")) != std::string::npos)
        unit = Unit::Minutes;
    else
        point = lower.find("s.s");
    int decimals = 0;
    if (point != std::string::npos)
    {
        const char letter = lower[point];
        // Counting starts at the first letter after the point, two places past the start of the
        // match.
        for (std::size_t i = point + 2; i < lower.size() && lower[i] == letter; ++i)
            ++decimals;
    }
    const double half = std::pow(10.0, -decimals) / 2.0;
    // The limit is where the last printed unit rounds up to a whole one. For two decimals, half is
    // 0.005: minutes carry from 0.995 * 60 = 59.7 seconds and seconds from 59.995. Seconds without
    // decimals carry from 59.5. For degrees the limit applies to seconds and is not reached, as
    // the unsplit value is printed.
    const double limit = unit == Unit::Degrees ? (1.0 - half) * 3600.0
                         : unit == Unit::Minutes ? (1.0 - half) * 60.0
                                                 : 59.0 + (1.0 - half);
    const Parts p = SplitAngle(degrees, limit);

    std::vector<MaskField> fields;
    // Decimal degrees keep their sign, whereas whole degrees are a magnitude and need "#h" or "#i"
    // in the mask to show it.
    fields.push_back(NumericField(lower, 'd', unit == Unit::Degrees ? degrees : p.degrees));
    if (unit != Unit::Degrees)
        fields.push_back(NumericField(lower, 'm', unit == Unit::Minutes ? p.DecimalMinutes() : p.minutes));
    if (unit == Unit::Seconds)
        fields.push_back(NumericField(lower, 's', p.seconds));
    // Whether the letter appears is up to the mask here; the flag that suppresses it is not
    // consulted.
    MaskField hemisphere;
    hemisphere.start = lower.find("#h");
    hemisphere.length = 2;
    hemisphere.text = std::string(1, p.hemisphere);
    fields.push_back(hemisphere);

    std::string out;
    // The position moves on by the field's length in the mask, not by that of its text, so a
    // number wider than its field is printed in full.
    for (std::size_t i = 0; i < mask.size();)
    {
        const MaskField* at = nullptr;
        for (const MaskField& field : fields)
            if (field.start == i)
                at = &field;
        if (at)
        {
            out += at->text;
            i += at->length;
        }
        else
            out += mask[i++];
    }
    // The output keeps the letter case of the mask, so both spellings of the sign field are
    // replaced. Zero gets a plus.
    const std::string sign = degrees < 0 ? "-" : "+";
    ReplaceAll(out, "#i", sign);
    ReplaceAll(out, "#I", sign);
    return out;
}

std::string CRynexGeoFormat::GetTypeShortName() const
{
    return GetGeoFormatTypeName(type, true);
}

std::string CRynexGeoFormat::GetTypeName() const
{
    return GetGeoFormatTypeName(type, false);
}

void CRynexGeoFormat::SetTypeByShortName(const std::string& text)
{
    // An unknown code writes the value as a new format does, not an
    // empty field.
    type = FormatTypeByShortName(kTypeNames, text, TypeDms);
}

// Both name getters of the class end here; the flag picks the short or the full name from the
// table.
std::string GetGeoFormatTypeName(std::int32_t type, bool shortName)
{
    return FormatTypeNameOf(kTypeNames, type, shortName);
}
