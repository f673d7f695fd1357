#pragma once
// The editor's per-user settings: view settings, last selection, template
// database and last layout, kept in the settings store under the
// application "Mosvane" (Software\KVE\Tovra\8.0\Utilities\Mosvane\Settings).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ISettingsProvider.h"

struct EditorSettings
{
    static constexpr int ColourCount = 12;
    using Colours = std::array<std::int32_t, ColourCount>;

    std::int32_t selectedGroup = 0;
    std::int32_t selectedPage = 1;
    std::int32_t columnMask = 126;
    std::int32_t mode = 1;
    std::string templateDatabase;
    std::string lastLayout;
    std::int32_t autoRetrieve = 1;
    std::int32_t alwaysLoadTemplate = 1;
    std::int32_t useTemplateXml = 1;
    std::int32_t itemAlignment = 0;
    std::int32_t propertyAlignment = 0;
    std::int32_t saveAsSave = 1;
    std::int32_t showTooltips = 1;
    std::int32_t fitLayoutColumns = 1;
    std::int32_t fitPropertyColumns = 1;
    std::int32_t showItemCount = 1;
    std::int32_t showAllDelimiters = 0;
    std::int32_t showPpsResults = 0;
    Colours colours{};

    EditorSettings() { ResetColors(colours); }

    /// Text, number, time/date and geographic foreground/background pairs,
    /// then two pairs of the button-shadow colour.
    static void ResetColors(Colours& colours);

    /// Reads every value when "0_Version" is 1; otherwise the defaults stay.
    void Read(Kve::ISettingsProvider& store);
    /// Writes "0_Version" 1 and every value; `currentLayout` becomes "3_MRU".
    void Write(Kve::ISettingsProvider& store, const std::string& currentLayout) const;

    /// "5_Colors": each colour in decimal followed by a space, the last
    /// space trimmed.
    static std::string FormatColours(const Colours& colours);
    /// Replaces colours 0, 1, 2 ... with the (at most twelve) numbers of
    /// the text; the others keep their values.
    static void ParseColours(const std::string& text, Colours& colours);

    /// The store of the editor's settings for the current user.
    static std::unique_ptr<Kve::ISettingsProvider> OpenStore();
};
