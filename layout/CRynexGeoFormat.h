#pragma once
// Geographic format of a layout item: a latitude or longitude in decimal
// degrees as NMEA, DMS, DMM, decimal degrees, the UKOOA styles, radians, or
// a user mask of #d, #m, #s, #h and #i fields.

#include <cstdint>
#include <string>

class CRynexGeoFormat
{
public:
    enum Type : std::int32_t
    {
        TypeNone = 0,
        TypeNmea = 1,
        TypeDms = 2,
        TypeDmm = 3,
        TypeDdd = 4,
        TypeUkooa = 5,
        TypeVeripos = 6,
        TypeRadians = 7,
        TypeUserDefined = 8,
    };

    static constexpr std::uint32_t FlagLongitude = 0x1;
    static constexpr std::uint32_t FlagNoHemisphere = 0x2;

    /// The default user mask; 0xB0 is the Windows-1252 degree sign.
    static const char* const kDefaultMask;

    /// An angle split into whole degrees, minutes and seconds with the
    /// carry of seconds that would print as 60.
    struct Parts
    {
        std::int32_t degrees = 0;
        std::int32_t minutes = 0;
        double seconds = 0.0;
        char hemisphere = 'N';
        double DecimalMinutes() const { return minutes + seconds / 60.0; }
    };

    CRynexGeoFormat() = default;
    virtual ~CRynexGeoFormat() = default;
    CRynexGeoFormat(const CRynexGeoFormat&) = default;
    CRynexGeoFormat& operator=(const CRynexGeoFormat&) = default;

    void Reset();

    /// Writes the text of an angle in decimal degrees; types without a
    /// format (0, above 8) leave `target` as it was.
    void Format(std::string& target, double degrees) const;

    Parts SplitAngle(double degrees, double secondsLimit) const;
    /// The printf mask of the fixed styles (types 1 to 7); empty otherwise.
    std::string GetFixedMask() const;

    std::string GetTypeShortName() const;
    std::string GetTypeName() const;
    void SetTypeByShortName(const std::string& text);

    std::int32_t type = TypeDms;
    std::uint32_t flags = 0;
    std::string mask = kDefaultMask;

private:
    std::string FormatUserMask(double degrees) const;
};

std::string GetGeoFormatTypeName(std::int32_t type, bool shortName);
