#pragma once
// Builds the export layout "KML EXPORT" that the export program writes as
// a Google Earth track: positions from a positioning system or from a node
// result, and the track's pen. The generator is itself the layout it
// fills; its settings persist as "KML_Indices" in the editor's settings.

#include "layout/CRynex.h"

#include <cstdint>
#include <string>

namespace Kve
{
class ISettingsProvider;
}

/// The dialog's choices, in the order they are stored.
struct KmlSettings
{
    std::int32_t sourceFlags = 0; ///< bit 0: positions from a node result
    std::int32_t tourType = 0;    ///< 0 "Google Earth Tour", the only type
    std::int32_t positionSystem = 0;
    std::int32_t node = -1;
    std::int32_t computation = 0;
    std::int32_t penWidth = 2;
    std::int32_t penRgb = 0xFF00FF;
    std::int32_t penS52 = 14;
};

class CKMLGenerator : public CRynex
{
public:
    static constexpr const char* kSettingName = "KML_Indices";
    static constexpr std::int32_t FlagFromNodeResult = 0x1;

    CKMLGenerator();

    /// Settings to their reset values; the layout cleared.
    void Reset();
    /// The eight settings only.
    void CopySettings(const CKMLGenerator& other);

    /// Nine numbers: source flags, tour type, an unused 0, system, node,
    /// computation, pen width, pen RGB, pen S-52. Fields that are missing
    /// keep their settings; further fields are ignored.
    void ParseSettings(const std::string& text);
    std::string FormatSettings() const;
    /// Without a stored value nothing changes.
    void LoadSettings(Kve::ISettingsProvider& store);
    void SaveSettings(Kve::ISettingsProvider& store) const;

    /// Clears the layout, sets the header and, for the tour type 0, adds
    /// the position items.
    void Generate();
    void SetHeader();
    void AddItems();

    bool FromNodeResult() const { return (settings.sourceFlags & FlagFromNodeResult) != 0; }

    KmlSettings settings;
};

/// The message shown when a dialog's choice cannot be generated; empty
/// when the settings are complete.
std::string ValidateKmlSettings(const CKMLGenerator& generator);
