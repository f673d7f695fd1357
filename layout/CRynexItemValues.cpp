// The typed value setters of a layout item and its no-data and stale marks.

#include "layout/CRynexItem.h"
#include "core/FileNameOf.h"
#include "core/TimeTexts.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutTimeTexts.h"

#include <cmath>
#include <optional>

namespace
{
// Value kinds recorded by the setters; the translator compares 0 to 3 as numbers.
constexpr std::int32_t kKindNone = -1;
constexpr std::int32_t kKindInt = 0;
constexpr std::int32_t kKindDouble = 1;
constexpr std::int32_t kKindInt64 = 2;
constexpr std::int32_t kKindUInt = 3;
constexpr std::int32_t kKindText = 4;
constexpr std::int32_t kKindTimeZone = 6;
constexpr std::int32_t kKindTimeUtc = 7;
constexpr std::int32_t kKindTimeLocal = 8;
constexpr std::int32_t kKindTimeGps = 9;
constexpr std::int32_t kKindTimeUserOffset = 10;
} // namespace

void CRynexItem::Translate(std::int32_t valueKind)
{
    if (property.HasTranslatorRules())
        property.translator->Apply(valueText, property.viewProperty.get(), valueKind);
}

void CRynexItem::SetNumber(double value, std::int32_t valueKind)
{
    if (!property.nrFormat)
        return;
    property.valueKind = valueKind;
    property.nrFormat->Format(valueText, value);
    Translate(valueKind);
}

void CRynexItem::SetValueInt(std::int32_t value)
{
    SetNumber(static_cast<double>(value), kKindInt);
}

void CRynexItem::SetValueUInt(std::uint32_t value)
{
    // Callers pass 0xFFFFFFFF for a missing value and expect "-1".
    SetNumber(static_cast<double>(static_cast<std::int32_t>(value)), kKindUInt);
}

void CRynexItem::SetValueDouble(double value)
{
    SetNumber(value * property.unitFactor, kKindDouble);
}

void CRynexItem::SetValueInt64(std::int64_t value)
{
    SetNumber(static_cast<double>(value) * property.unitFactor, kKindInt64);
}

void CRynexItem::SetValueText(const std::string& text)
{
    if (!property.textFormat)
        return;
    flags &= ~FlagDiskText;
    std::string value = text;
    const bool fullPath = (property.textFormat->flags & CRynexTextFormat::FlagFullPath) != 0;
    if ((GetItemTypeFlags(itemId) & ItemFlag::FileName) && !fullPath)
    {
        value = std::string(Kve::FileNameOf(value, "\\"));
    }
    property.valueKind = kKindText;
    property.textFormat->Format(valueText, value);
    Translate(kKindText);
}

void CRynexItem::SetValueDiskText(const std::string& utf8)
{
    if (!property.textFormat)
        return;
    SetValueText(utf8);
    flags |= FlagDiskText;
}

void CRynexItem::SetValueTextPtr(const char* text)
{
    SetValueText(text ? std::string(text) : std::string());
}

void CRynexItem::SetValueGeo(double degrees)
{
    if (!property.geoFormat)
        return;
    const std::int32_t type = property.geoFormat->type;
    const std::int32_t kind =
        type == CRynexGeoFormat::TypeDdd || type == CRynexGeoFormat::TypeRadians ? kKindDouble : kKindText;
    property.valueKind = kind;
    property.geoFormat->Format(valueText, degrees);
    Translate(kind);
}

void CRynexItem::SetValueTime(const CKVETime& time)
{
    if (!property.timeFormat)
        return;
    const CRynexTimeFormat& format = *property.timeFormat;
    CKVETime shifted(time);
    std::int32_t kind = kKindTimeUtc;
    // A field whose clock is a zone's names that zone in its "%z", "%Z"
    // and "#X", or its text would name another instant.
    std::optional<Kve::TimeZoneLabel> zone;
    // The time arithmetic would make an invalid time valid (day 0 plus the
    // shift), so only valid times are shifted.
    const bool valid = time.IsValid();
    if (format.flags & CRynexTimeFormat::FlagLocal)
    {
        // The zone's offset at the record's instant, not today's: a summer
        // record exported in winter keeps its summer time.
        if (valid)
            zone = Kve::LocalZoneAt(time.ToUnixSeconds());
        if (zone)
            shifted = time + static_cast<double>(zone->offsetSeconds);
        kind = kKindTimeLocal;
    }
    else if (format.zone == CRynexTimeFormat::kZoneGps)
    {
        if (valid)
            shifted = time + format.leapSeconds;
        kind = kKindTimeGps;
    }
    else if (format.zone == CRynexTimeFormat::kZoneUserOffset)
    {
        if (valid)
            shifted = time + format.userOffset;
        kind = kKindTimeUserOffset;
    }
    else if (format.zone != 0)
    {
        if (valid)
        {
            zone = Kve::FixedOffsetZone(format.zone * 3600);
            shifted = time + format.zone * 3600.0;
        }
        kind = kKindTimeZone;
    }
    property.valueKind = kind;
    format.Format(valueText, shifted, zone ? &*zone : nullptr);
    Translate(kind);
}

void CRynexItem::SetValueTimeSeconds(double unixSeconds)
{
    SetValueTime(CKVETime::FromUnixSeconds(unixSeconds));
}

void CRynexItem::SetValueTimeFrom(const SYSTEMTIME& time)
{
    SetValueTime(CKVETime::FromTimeRecord(TimeRecordFromSystemTime(time)));
}

void CRynexItem::SetNoData(const std::string& text, bool force)
{
    // An export resets every item at every trigger, and most of them
    // already show this text (their source had nothing the last time
    // either): an equal text is left as it is, and a comment keeps its own.
    const std::string& shown = (!text.empty() || force) ? text : noDataText;
    flags &= ~FlagDiskText;  // (the no-data text is the layout's own)
    if (valueText != shown && !(GetItemTypeFlags(itemId) & ItemFlag::Comment))
        valueText = shown;
    property.valueKind = kKindNone;
    for (auto& sub : subItems)
        sub->SetNoData(text, false);
}

bool CRynexItem::UpdateStale(double age, bool negativeIsStale)
{
    const double limit = property.staleAge;
    // Record times carry milliseconds: an age summed from days and seconds
    // that equals the stale age up to the last bits is that age.
    const double ageMs = std::round(age * 1000.0), limitMs = std::round(limit * 1000.0);
    property.stale = ageMs > limitMs || (negativeIsStale && ageMs < 0);
    const bool stale = limit > 0 && property.stale;
    if (property.viewProperty)
        property.viewProperty->staleShown = stale;
    return stale;
}
