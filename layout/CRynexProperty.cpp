#include "layout/CRynexProperty.h"

#include "core/ValueTexts.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutText.h"
#include "platform/UnitLibrary.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#if __has_include("surveydb/TypeCodes.h")
#include "surveydb/TypeCodes.h"
#define KVE_LAYOUT_HAS_TIDE_TEXTS 1
#endif

namespace
{

template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

constexpr std::initializer_list<int> kKpItems = {421, 566, 628, 631, 650, 736, 755, 770};
constexpr std::initializer_list<int> kDurationItems = {111, 121, 122, 123, 135, 157, 435, 677, 706};
constexpr std::initializer_list<int> kPpsOffsetItems = {700, 701, 703, 704, 705};
constexpr std::initializer_list<int> kLatitudeItems = {62,  92,  94,  162, 197, 221, 248, 322, 357,
                                                       563, 570, 574, 617, 654, 732, 748, 761};

std::string TideStatusText(int code)
{
#ifdef KVE_LAYOUT_HAS_TIDE_TEXTS
    return TideResultStatusText(code);
#else
    return std::to_string(code);
#endif
}

const char* const kUnitNames[] = {
    "",
    "Millimeters",
    "Centimeters",
    "Meters",
    "Kilometers",
    "Feet",
    "US Survey Feet",
    "Nautical Miles",
    "Knots",
    "Meters/Second",
    "Feet/Second",
    "Kilometers/Hour",
    "Miles/Hour",
    "Degrees",
    "Radians",
    "Grads",
    "Seconds",
    "Degrees/Second",
    "Degrees/Minute",
    "Radians/Second",
    "Radians/Minute",
    "RPM",
    "Meters/Second\xB2",
    "In Situ (m\xB3/sec)",
    "Solid Dry (Tons/Sec)",
    "Bar",
    "Pounds/Inch\xB2",
    "Atmosphere",
    "Pascal",
    "Hectopascal",
};
constexpr int kUnitTypeCount = static_cast<int>(std::size(kUnitNames));

struct HeightReference
{
    std::uint32_t flag;
    const char* text;
};
constexpr HeightReference kHeightReferences[] = {
    {CRynexProperty::FlagHeightWgs84, "WGS84"},
    {CRynexProperty::FlagHeightChart, "Chart"},
    {CRynexProperty::FlagHeightActualWater, "Actual Water Level"},
    {CRynexProperty::FlagHeightMeanWater, "Mean Water Level"},
    {CRynexProperty::FlagHeightGeoid, "Geoid Model Level"},
};
constexpr HeightReference kHeadingModes[] = {
    {CRynexProperty::FlagHeadingCog, "COG"},
    {CRynexProperty::FlagHeadingHdgMru, "Hdg+MRU"},
    {CRynexProperty::FlagHeadingLine, "Line"},
    {CRynexProperty::FlagHeadingFixed, "Fixed"},
};

} // namespace

CRynexProperty& CRynexProperty::operator=(const CRynexProperty& other)
{
    if (this == &other)
        return *this;
    valueKind = other.valueKind;
    flags = other.flags;
    textFormat = CopyOf(other.textFormat);
    nrFormat = CopyOf(other.nrFormat);
    geoFormat = CopyOf(other.geoFormat);
    timeFormat = CopyOf(other.timeFormat);
    translator = CopyOf(other.translator);
    viewProperty = CopyOf(other.viewProperty);
    unitType = other.unitType;
    unitFactor = other.unitFactor;
    parameter = other.parameter;
    source = other.source;
    fileName = other.fileName;
    layer = other.layer;
    attribute = other.attribute;
    level = other.level;
    staleMode = other.staleMode;
    staleAge = other.staleAge;
    staleText = other.staleText;
    stale = other.stale;
    return *this;
}

void CRynexProperty::Reset()
{
    *this = CRynexProperty();
}

bool CRynexProperty::SetupForItem(int itemId, bool withDefaults)
{
    const CRynexProperty kept(*this);
    Reset();
    const std::uint32_t item = GetItemTypeFlags(itemId);
    if (item & ItemFlag::Text)
        textFormat = std::make_unique<CRynexTextFormat>();
    if (item & ItemFlag::Number)
    {
        nrFormat = std::make_unique<CRynexNrFormat>();
        if (item & ItemFlag::Integer)
        {
            nrFormat->flags |= CRynexNrFormat::FlagInteger;
            nrFormat->type = CRynexNrFormat::TypeDecimals0;
            nrFormat->SetMask("%d");
        }
    }
    if (item & ItemFlag::Geographic)
    {
        geoFormat = std::make_unique<CRynexGeoFormat>();
        if (!IsOneOf(itemId, kLatitudeItems))
            geoFormat->flags |= CRynexGeoFormat::FlagLongitude;
    }
    if (item & ItemFlag::Time)
        timeFormat = std::make_unique<CRynexTimeFormat>();
    translator = std::make_unique<CRynexTranslator>();

    const bool sameInteger = kept.nrFormat && nrFormat &&
                             (kept.nrFormat->flags & CRynexNrFormat::FlagInteger) ==
                                 (nrFormat->flags & CRynexNrFormat::FlagInteger);
    const bool fresh = !((kept.textFormat && (item & ItemFlag::Text)) ||
                         (kept.geoFormat && (item & ItemFlag::Geographic)) ||
                         (kept.timeFormat && (item & ItemFlag::Time)) ||
                         (sameInteger && (item & ItemFlag::Number)));
    if (!withDefaults)
        return fresh;

    ApplyItemDefaults(itemId, kept);
    for (auto [flag, type] : {std::pair{ItemFlag::AngleUnit, 13}, std::pair{ItemFlag::RateUnit, 18},
                              std::pair{ItemFlag::SpeedUnit, 9}, std::pair{ItemFlag::ProductionUnit, 23}})
    {
        if (item & flag)
        {
            unitType = type;
            UpdateUnitFactor();
        }
    }
    if ((item & ItemFlag::Datum) && !(item & ItemFlag::Geographic))
        SetHeightReferenceText("Chart");

    // An item keeps its user-set formats across an id change when the new
    // id uses the same kinds of format.
    if (textFormat && kept.textFormat)
        *textFormat = *kept.textFormat;
    if (nrFormat && kept.nrFormat)
        *nrFormat = *kept.nrFormat;
    if (timeFormat && kept.timeFormat)
        *timeFormat = *kept.timeFormat;
    if (geoFormat && kept.geoFormat)
        *geoFormat = *kept.geoFormat;
    if (translator && kept.translator)
        *translator = *kept.translator;
    if (kept.viewProperty)
        viewProperty = std::make_unique<CRynexViewProperty>(*kept.viewProperty);
    return fresh;
}

void CRynexProperty::ApplyItemDefaults(int itemId, const CRynexProperty& kept)
{
    if (nrFormat && IsOneOf(itemId, kKpItems))
    {
        nrFormat->type = CRynexNrFormat::TypeDecimals3;
        nrFormat->SetMask("%.3lf");
    }
    if (nrFormat && IsOneOf(itemId, {40, 41}))
    {
        nrFormat->type = CRynexNrFormat::TypeDecimals0;
        nrFormat->SetMask("%.0lf");
    }
    if (IsOneOf(itemId, {42, 43, 45, 46, 609, 637, 674}))
        parameter = 9;
    if (timeFormat && itemId == 72)
        timeFormat->type = CRynexTimeFormat::TypeLocaleDate;
    if (timeFormat && IsOneOf(itemId, kDurationItems))
        timeFormat->type = CRynexTimeFormat::TypeTimeSpan;
    switch (itemId)
    {
    case 73:
        for (int code = 0; code <= 11; ++code)
            AddTranslation(code, GetPpsStatusText(code));
        break;
    case 74:
    {
        const char* texts[] = {"Idle", "Recording", "Paused", "Idle", "Replaying", "Paused"};
        for (int code = 0; code < 6; ++code)
            AddTranslation(code, texts[code]);
        break;
    }
    case 130:
        if (nrFormat)
            nrFormat->SetOperatorText("DIV 1024,DIV 1024,DIV 1024");
        break;
    case 131:
    case 132:
        if (nrFormat)
            nrFormat->type = CRynexNrFormat::TypeDecimals0;
        break;
    case 136:
        AddTranslation("0", "OK");
        AddTranslation("1", "ON BATTERY");
        AddTranslation("*", "ON LOW BATTERY");
        break;
    case 186:
    {
        const char* texts[] = {"UNIT", "CALIBRATED", "PROFILE", "OBSERVATION"};
        for (int code = 0; code < 4; ++code)
            AddTranslation(code, texts[code]);
        break;
    }
    case 330: parameter = 13; break;
    case 451:
    case 453:
    case 455:
    case 457:
    case 459:
        AddTranslation("0", "0");
        AddTranslation("1", "1");
        break;
    case 475:
        for (int code = 0; code <= 12; ++code)
            AddTranslation(code, TideStatusText(code));
        AddTranslation("*", TideStatusText(-1));
        break;
    case 672:
        AddTranslation("0", "OK", 4, 0x008000);
        AddTranslation("1", "Warning", 22, 0x3183FD);
        AddTranslation("2", "Alarm", 2, 0x0000FF);
        AddTranslation("3", "Error", 2, 0x0000FF);
        AddTranslation("*", "Unknown");
        break;
    case 708: source = 1; break;
    case 710:
    {
        const char* texts[] = {"OK",
                               "NO ACTIVE DESIGN FILE",
                               "NO SOURCE FILE SELECTED",
                               "SELECTED SOURCE FILE NOT FOUND",
                               "NO LAYER SELECTED",
                               "SELECTED LAYER NOT FOUND",
                               "NO NODE POSITION",
                               "POSITION OUTSIDE DESIGN",
                               "ABOVE DESIGN",
                               "ON DESIGN",
                               "BELOW DESIGN"};
        for (int code = 0; code <= 10; ++code)
            AddTranslation(code, texts[code]);
        AddTranslation("*", "unknown status");
        break;
    }
    case 716:
    case 717: attribute = IsOneOf(kept.attribute, {0, 1, 2}) ? kept.attribute : 0; break;
    case 718: attribute = IsOneOf(kept.attribute, {3, 4, 8}) ? kept.attribute : 3; break;
    case 720:
        source = 3;
        flags |= FlagReferenceTrue;
        break;
    default: break;
    }
    if (nrFormat && IsOneOf(itemId, kPpsOffsetItems))
    {
        nrFormat->SetOperatorText("MUL 1000");
        nrFormat->type = CRynexNrFormat::TypeDecimals1;
    }
}

void CRynexProperty::ApplyDefaultsTo(CRynexProperty& target, int itemId) const
{
    const std::uint32_t item = GetItemTypeFlags(itemId);
    auto copyFlag = [&](std::uint32_t catalogueFlag, std::uint32_t propertyFlag) {
        if (item & catalogueFlag)
            target.flags = (target.flags & ~propertyFlag) | (flags & propertyFlag);
    };
    copyFlag(ItemFlag::ApplyCmO, FlagApplyCmO);
    copyFlag(ItemFlag::Deskew, FlagDeskew);
    copyFlag(ItemFlag::Reference, FlagReferenceTrue);

    if (target.textFormat && textFormat && !(item & ItemFlag::Comment))
        *target.textFormat = *textFormat;
    if (target.nrFormat)
    {
        if (nrFormat && !(item & ItemFlag::Integer))
        {
            auto operators = std::move(target.nrFormat->operators);
            *target.nrFormat = *nrFormat;
            target.nrFormat->operators = std::move(operators);
        }
        if (IsOneOf(itemId, kKpItems))
        {
            target.nrFormat->type = CRynexNrFormat::TypeDecimals3;
            target.nrFormat->SetMask("%.3lf");
        }
        else if (IsOneOf(itemId, kPpsOffsetItems))
            target.nrFormat->type = CRynexNrFormat::TypeDecimals1;
        else if (IsOneOf(itemId, {40, 41}))
        {
            target.nrFormat->type = CRynexNrFormat::TypeDecimals0;
            target.nrFormat->SetMask("%.0lf");
        }
        else if (IsOneOf(itemId, {131, 132}))
        {
            target.nrFormat->type = CRynexNrFormat::TypeDecimals0;
            target.flags |= FlagReferenceTrue;
        }
    }
    if (target.geoFormat && geoFormat)
    {
        target.geoFormat->type = geoFormat->type;
        target.geoFormat->mask = geoFormat->mask;
    }
    if (target.timeFormat && timeFormat)
    {
        *target.timeFormat = *timeFormat;
        if (itemId == 72)
            target.timeFormat->type = CRynexTimeFormat::TypeLocaleDate;
        else if (IsOneOf(itemId, kDurationItems))
            target.timeFormat->type = CRynexTimeFormat::TypeTimeSpan;
    }
    if (target.viewProperty && !(item & ItemFlag::Aged))
    {
        target.staleAge = 0.0;
        target.staleText.clear();
    }
}

// ------------------------------------------------------- format accessors

std::string CRynexProperty::GetFormatTypeShortName() const
{
    if (nrFormat)
        return nrFormat->GetTypeShortName();
    if (geoFormat)
        return geoFormat->GetTypeShortName();
    if (timeFormat)
        return timeFormat->GetTypeShortName();
    if (textFormat)
        return textFormat->GetTypeShortName();
    return {};
}

void CRynexProperty::SetFormatTypeByShortName(const std::string& text)
{
    if (nrFormat)
        nrFormat->SetTypeByShortName(text);
    else if (geoFormat)
        geoFormat->SetTypeByShortName(text);
    else if (timeFormat)
        timeFormat->SetTypeByShortName(text);
    else if (textFormat)
        textFormat->SetTypeByShortName(text);
}

void CRynexProperty::SetSubMode(int n)
{
    auto inRange = [n](int last) { return n >= 1 && n <= last ? n : 0; };
    if (nrFormat)
        nrFormat->type = inRange(7);
    else if (geoFormat)
        geoFormat->type = inRange(8);
    else if (timeFormat)
        timeFormat->type = inRange(15);
    else if (textFormat)
        textFormat->type = inRange(4);
}

std::string CRynexProperty::GetFormatSpecifier() const
{
    if (nrFormat)
        return nrFormat->GetMask();
    if (geoFormat)
        return geoFormat->mask;
    if (timeFormat)
        return timeFormat->mask;
    if (textFormat)
        return textFormat->mask;
    return {};
}

void CRynexProperty::SetFormatSpecifier(const std::string& text)
{
    if (nrFormat)
        nrFormat->SetMask(text);
    else if (geoFormat)
        geoFormat->mask = text;
    else if (timeFormat)
        timeFormat->SetMask(text);
    else if (textFormat)
        textFormat->mask = text;
}

std::string CRynexProperty::GetDefaultFormatSpecifier() const
{
    if (nrFormat)
        return (nrFormat->flags & CRynexNrFormat::FlagInteger) ? "%d" : "%.2lf";
    if (geoFormat)
        return CRynexGeoFormat::kDefaultMask;
    if (timeFormat)
        return "%H:%M:%S";
    if (textFormat)
        return "%s";
    return {};
}

// ------------------------------------------------------------ option texts

std::string CRynexProperty::GetHeightReferenceText() const
{
    for (const HeightReference& reference : kHeightReferences)
        if (flags & reference.flag)
            return reference.text;
    return "Survey";
}

void CRynexProperty::SetHeightReferenceText(const std::string& text)
{
    flags &= ~HeightReferenceFlags;
    const std::string name = EqualsNoCase(text, "Vertical") ? std::string("Chart") : text;
    for (const HeightReference& reference : kHeightReferences)
        if (EqualsNoCase(name, reference.text))
            flags |= reference.flag;
}

std::string CRynexProperty::GetOrientationText() const
{
    for (const HeightReference& mode : kHeadingModes)
        if (flags & mode.flag)
            return mode.text;
    return "Hdg";
}

void CRynexProperty::SetOrientationText(const std::string& text)
{
    flags &= ~HeadingModeFlags;
    for (const HeightReference& mode : kHeadingModes)
        if (EqualsNoCase(text, mode.text))
            flags |= mode.flag;
}

void CRynexProperty::SetReferenceText(const std::string& text)
{
    if (EqualsNoCase(text, "True"))
        flags |= FlagReferenceTrue;
    else
        flags &= ~FlagReferenceTrue;
}

// ------------------------------------------------------------------- units

void CRynexProperty::SetUnitByName(const std::string& text)
{
    unitType = 0;
    UpdateUnitFactor();
    for (int type = 1; type < kUnitTypeCount; ++type)
    {
        if (EqualsNoCase(text, kUnitNames[type]))
        {
            unitType = type;
            UpdateUnitFactor();
            return;
        }
    }
}

void CRynexProperty::UpdateUnitFactor()
{
    using namespace UnitLib;
    const double metres = UnitsToMeters(1.0);
    switch (unitType)
    {
    case -1:
    case 0: unitFactor = 1.0; break;
    case 1: unitFactor = metres * 1000; break;
    case 2: unitFactor = metres * 100; break;
    case 3:
    case 9:
    case 22: unitFactor = metres; break;
    case 4: unitFactor = metres / 1000; break;
    case 5:
    case 10: unitFactor = UnitsToFeet(1.0); break;
    case 6: unitFactor = UnitsToFeetUS(1.0); break;
    case 7: unitFactor = metres / 1852; break;
    case 8: unitFactor = UnitsToKnots(1.0); break;
    case 11: unitFactor = UnitsToKph(1.0); break;
    case 12: unitFactor = UnitsToMph(1.0); break;
    case 14:
    case 19: unitFactor = DegreesToRadians(1.0); break;
    case 15: unitFactor = 1.1111111111111112; break;
    case 16: unitFactor = 3600; break;
    case 18: unitFactor = 60; break;
    case 20: unitFactor = DegreesToRadians(1.0) * 60; break;
    case 21: unitFactor = 0.16666666666666666; break;
    default:
        if (unitType >= 13 && unitType < kUnitTypeCount)
            unitFactor = 1.0;
        break;
    }
}

std::string CRynexProperty::GetUnitText() const
{
    return unitType == 0 ? UnitLib::GetUnitName() : GetUnitTypeName(unitType);
}

// ------------------------------------------------------------- time format

std::int32_t CRynexProperty::GetTimeAccuracy() const
{
    return timeFormat ? timeFormat->accuracy : -1;
}

void CRynexProperty::SetTimeAccuracy(std::int32_t value)
{
    if (timeFormat)
        timeFormat->accuracy = value;
}

double CRynexProperty::GetTimeOffset() const
{
    return timeFormat ? timeFormat->userOffset : 0.0;
}

std::string CRynexProperty::GetTimeOffsetText() const
{
    if (!timeFormat)
        return {};
    std::string text = FormatText("%.5lf", timeFormat->userOffset);
    TrimTrailingZeros(text, 1);
    return text;
}

void CRynexProperty::SetTimeOffsetText(const std::string& text)
{
    if (timeFormat)
        timeFormat->userOffset = ReadDouble(text);
}

std::int32_t CRynexProperty::GetZone() const
{
    if (!timeFormat)
        return 0;
    return (timeFormat->flags & CRynexTimeFormat::FlagLocal) ? CRynexTimeFormat::kZoneLocal : timeFormat->zone;
}

std::string CRynexProperty::GetZoneText() const
{
    if (!timeFormat)
        return {};
    if (timeFormat->flags & CRynexTimeFormat::FlagLocal)
        return "Local";
    if (timeFormat->zone == CRynexTimeFormat::kZoneUserOffset)
        return "UD";
    return std::to_string(timeFormat->zone);
}

void CRynexProperty::SetZoneText(const std::string& text)
{
    if (!timeFormat)
        return;
    if (EqualsNoCase(text, "Local"))
    {
        timeFormat->flags |= CRynexTimeFormat::FlagLocal;
        return;
    }
    timeFormat->flags &= ~CRynexTimeFormat::FlagLocal;
    timeFormat->zone = EqualsNoCase(text, "UD") ? CRynexTimeFormat::kZoneUserOffset : ReadInt(text);
}

// ------------------------------------------------------------ translations

void CRynexProperty::AddTranslation(const std::string& input, const std::string& output, std::int32_t s52,
                                    std::int32_t rgb)
{
    if (translator)
        translator->AddRuleFields(0, input, output, s52, rgb);
}

void CRynexProperty::AddTranslation(const std::string& input, const std::string& output)
{
    AddTranslation(input, output, -1, -1);
}

void CRynexProperty::AddTranslation(int number, const std::string& output)
{
    AddTranslation(std::to_string(number), output, -1, -1);
}

// ------------------------------------------------------------------- names

std::string GetUnitTypeName(std::int32_t type)
{
    return type >= 1 && type < kUnitTypeCount ? kUnitNames[type] : "";
}

std::string GetReferenceText(bool trueReference)
{
    return trueReference ? "True" : "Grid";
}

std::string GetPpsStatusText(int code)
{
    switch (code)
    {
    case 0: return "OK";
    case 2: return "Counter not running";
    case 3: return "Counter frequency varies";
    case 4: return "Wait for pulses";
    case 5:
    case 6: return "No matching timetag found";
    case 7: return "Time between pulses is wrong";
    case 8: return "Missing pulse";
    case 9: return "No timetags received";
    case 10: return "No pulses received";
    case 11: return "Wrong timetag interval";
    default: return "Unknown";
    }
}

std::string GetStaleModeName(std::int32_t code)
{
    switch (code)
    {
    case 0: return "[Use Last Known Value]";
    case 1: return "[Use Parent Text]";
    case 2: return "User Defined Text";
    default: return {};
    }
}
