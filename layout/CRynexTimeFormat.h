#pragma once
// Time format of a layout item: clock texts, locale texts, counts of
// seconds or days, NMEA and OGP styles, and a strftime-style user mask with
// millisecond and survey codes. The zone fields tell the item's time setter
// how to shift the time before it is formatted; Format itself shifts nothing.

#include "core/CKVETime.h"
#include "platform/SystemTime.h"
#include "platform/TimeZoneLabel.h"

#include <cstdint>
#include <string>
#include <vector>

class CRynexTimeFormat
{
public:
    enum Type : std::int32_t
    {
        TypeDefault = 0,
        TypeHms = 1,
        TypeHms1 = 2,
        TypeHms2 = 3,
        TypeHms3 = 4,
        TypeLocaleTime = 5,
        TypeLocaleDate = 6,
        TypeSeconds1970 = 7,
        TypeMilliseconds1970 = 8,
        TypeJulianDay = 9,
        TypeTimeSpan = 10,
        TypeNmea = 11,
        TypeVisualWorks = 12,
        TypeOgp = 13,
        TypeOgpVariant = 14,
        TypeUserDefined = 15,
    };

    static constexpr std::uint32_t FlagLocal = 0x1;
    static constexpr std::int32_t kZoneGps = 14;
    static constexpr std::int32_t kZoneUserOffset = 15;
    static constexpr std::int32_t kZoneLocal = -14; ///< the zone value that stands for local time

    CRynexTimeFormat() = default;
    virtual ~CRynexTimeFormat() = default;
    CRynexTimeFormat(const CRynexTimeFormat&) = default;
    CRynexTimeFormat& operator=(const CRynexTimeFormat&) = default;

    void Reset() { *this = CRynexTimeFormat(); }

    /// Writes the text of a (shifted) time; "Invalid" for an invalid time,
    /// "#error" when the mask cannot be applied. `zone` is the zone whose
    /// clock the shifted time is, for the codes that name it ("%z", "%Z",
    /// "#X"); none is UTC.
    void Format(std::string& target, const CKVETime& time, const Kve::TimeZoneLabel* zone = nullptr) const;

    std::string GetTypeShortName() const;
    std::string GetTypeName() const;
    void SetTypeByShortName(const std::string& text);
    void SetMask(const std::string& text) { mask = text; }

    std::uint32_t flags = 0;
    std::int32_t type = TypeHms;
    std::string mask = "%H:%M:%S";
    std::int32_t zone = 0;
    double userOffset = 0.0;
    std::int32_t accuracy = 3;
    double leapSeconds = 18.0;

private:
    void FormatMaskLanguage(std::string& target, const CKVETime& time, const std::string& mask,
                            const Kve::TimeZoneLabel* zone) const;
    /// The general path of the mask language, for every mask and time.
    std::string MaskLanguageText(const CKVETime& time, const SYSTEMTIME& fields, const std::string& mask,
                                 const Kve::TimeZoneLabel* zone) const;
};

std::string GetTimeFormatTypeName(std::int32_t type, bool shortName);
void GetTimeFormatTypeChoices(std::vector<std::string>& names, std::vector<int>& values);
void GetTimeReferenceChoices(std::vector<std::string>& names, std::vector<int>& values);
