#pragma once
// The property block of a layout item: its formats, translator and view
// property (each owned, each possibly absent), output options, unit, source
// selectors and stale settings, plus the per-item-id defaults.

#include "layout/CRynexGeoFormat.h"
#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTextFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/CRynexTranslator.h"
#include "layout/CRynexViewProperty.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRynexProperty
{
public:
    // Option flags.
    static constexpr std::uint32_t FlagDeskew = 0x1;
    static constexpr std::uint32_t FlagHeightWgs84 = 0x2;
    static constexpr std::uint32_t FlagReferenceTrue = 0x4;
    static constexpr std::uint32_t FlagApplyCmO = 0x8;
    static constexpr std::uint32_t FlagRotationXyz = 0x10;
    static constexpr std::uint32_t FlagHeightChart = 0x20;
    static constexpr std::uint32_t FlagHeightActualWater = 0x40;
    static constexpr std::uint32_t FlagHeightMeanWater = 0x80;
    static constexpr std::uint32_t FlagHeightGeoid = 0x100;
    static constexpr std::uint32_t FlagSlantRange = 0x200;
    static constexpr std::uint32_t FlagHeadingCog = 0x400;
    static constexpr std::uint32_t FlagHeadingHdgMru = 0x800;
    static constexpr std::uint32_t FlagHeadingLine = 0x1000;
    static constexpr std::uint32_t FlagHeadingFixed = 0x2000;
    static constexpr std::uint32_t HeightReferenceFlags = 0x1E2;
    static constexpr std::uint32_t HeadingModeFlags = 0x3C00;

    CRynexProperty() = default;
    virtual ~CRynexProperty() = default;
    CRynexProperty(const CRynexProperty& other) { *this = other; }
    CRynexProperty& operator=(const CRynexProperty& other);

    void Reset();

    /// Creates the formats and translator the item id needs and, with
    /// `withDefaults`, applies the id's defaults. True when the formats were
    /// created afresh (the caller may then apply the user's defaults).
    bool SetupForItem(int itemId, bool withDefaults);
    /// Copies the user's default formats and options of this property (which
    /// owns a format of every kind) into a new item's property.
    void ApplyDefaultsTo(CRynexProperty& target, int itemId) const;

    // Accessors of the first format, in the order number, geographic, time, text.
    std::string GetFormatTypeShortName() const;
    void SetFormatTypeByShortName(const std::string& text);
    void SetSubMode(int n);
    std::string GetFormatSpecifier() const;
    void SetFormatSpecifier(const std::string& text);
    std::string GetDefaultFormatSpecifier() const;
    /// The type of the first present format; 0 without formats.
    std::int32_t GetFormatType() const;
    /// The type choices of the first present format; empty without formats.
    void GetFormatTypeChoices(std::vector<std::string>& texts, std::vector<std::uint32_t>& values, int itemId) const;

    std::string GetHeightReferenceText() const;
    void SetHeightReferenceText(const std::string& text);
    std::string GetOrientationText() const;
    void SetOrientationText(const std::string& text);
    void SetReferenceText(const std::string& text);

    void SetUnitByName(const std::string& text);
    void UpdateUnitFactor();
    /// The unit name of the property: the current survey unit's name for
    /// unit type 0, else the unit type's name.
    std::string GetUnitText() const;

    std::int32_t GetTimeAccuracy() const;
    void SetTimeAccuracy(std::int32_t value);
    double GetTimeOffset() const;
    std::string GetTimeOffsetText() const;
    void SetTimeOffsetText(const std::string& text);
    std::int32_t GetZone() const;
    std::string GetZoneText() const;
    void SetZoneText(const std::string& text);

    void AddTranslation(const std::string& input, const std::string& output, std::int32_t s52,
                        std::int32_t rgb);
    void AddTranslation(const std::string& input, const std::string& output);
    void AddTranslation(int number, const std::string& output);
    bool HasTranslatorRules() const { return translator && translator->GetRuleCount() > 0; }

    std::int32_t valueKind = -1;
    std::uint32_t flags = 0;
    std::unique_ptr<CRynexTextFormat> textFormat;
    std::unique_ptr<CRynexNrFormat> nrFormat;
    std::unique_ptr<CRynexGeoFormat> geoFormat;
    std::unique_ptr<CRynexTimeFormat> timeFormat;
    std::unique_ptr<CRynexTranslator> translator;
    std::unique_ptr<CRynexViewProperty> viewProperty;
    std::int32_t unitType = 0;
    double unitFactor = 1.0;
    std::int32_t parameter = 0;
    std::int32_t source = 0;
    std::string fileName;
    std::int32_t layer = -1;
    std::int32_t attribute = 0;
    std::int32_t level = 0;
    std::int32_t staleMode = 1;
    double staleAge = 0.0;
    std::string staleText;
    bool stale = false;

private:
    void ApplyItemDefaults(int itemId, const CRynexProperty& kept);
};

/// "Millimeters" (1) to "Hectopascal" (29); empty for other types.
std::string GetUnitTypeName(std::int32_t type);
/// "True" or "Grid".
std::string GetReferenceText(bool trueReference);
/// The PPS status text of a code ("Unknown" for 1 and unknown codes).
std::string GetPpsStatusText(int code);
/// "[Use Last Known Value]", "[Use Parent Text]", "User Defined Text" for
/// stale modes 0 to 2; empty for other codes.
std::string GetStaleModeName(std::int32_t code);
