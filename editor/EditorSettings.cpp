#include "editor/EditorSettings.h"

#include "core/CKVERegistry.h"
#include "editor/CMosvaneApp.h"
#include "ui/SysColours.h"

#include <sstream>

namespace
{

// The settings kept as 32-bit values, in the order they are stored.
struct IntValue
{
    const char* name;
    std::int32_t EditorSettings::*member;
    std::int32_t fallback;
};

constexpr IntValue kLeadingValues[] = {
    {"1_Group", &EditorSettings::selectedGroup, 0},
    {"1_GroupItem", &EditorSettings::selectedPage, 1},
    {"2_ShowColumns", &EditorSettings::columnMask, 126},
    {"3_Mode", &EditorSettings::mode, 1},
};

constexpr IntValue kViewValues[] = {
    {"4_AutoRetrieve", &EditorSettings::autoRetrieve, 1},
    {"4_AutoUseTemplate", &EditorSettings::alwaysLoadTemplate, 1},
    {"4_AutoUseTemplateXml", &EditorSettings::useTemplateXml, 1},
    {"4_ItemAlignment", &EditorSettings::itemAlignment, 0},
    {"4_PropAlignment", &EditorSettings::propertyAlignment, 0},
    {"4_SaveAsSaveAs", &EditorSettings::saveAsSave, 1},
    {"4_ShowTooltips", &EditorSettings::showTooltips, 1},
    {"4_FitColumnsInLayout", &EditorSettings::fitLayoutColumns, 1},
    {"4_FitColumnsInProperties", &EditorSettings::fitPropertyColumns, 1},
    {"4_ShowItemCountInShortcutBar", &EditorSettings::showItemCount, 1},
    {"4_ShowAllDelimiters", &EditorSettings::showAllDelimiters, 0},
    {"ShowPPSResults", &EditorSettings::showPpsResults, 0},
};

constexpr int kSettingsProduct = 2;
constexpr int kSettingsModule = 5;

} // namespace

void EditorSettings::ResetColors(Colours& colours)
{
    constexpr std::int32_t white = 16777215;
    const std::int32_t shadow = static_cast<std::int32_t>(GetSysColor(COLOR_BTNSHADOW));
    colours = {0, white, 16711680, white, 128, white, 32768, white, shadow, shadow, shadow, shadow};
}

std::string EditorSettings::FormatColours(const Colours& colours)
{
    std::string text;
    for (const std::int32_t colour : colours)
        text += std::to_string(colour) + " ";
    if (!text.empty())
        text.pop_back();
    return text;
}

void EditorSettings::ParseColours(const std::string& text, Colours& colours)
{
    std::istringstream in(text);
    std::string word;
    for (int index = 0; index < ColourCount && in >> word; ++index)
    {
        try
        {
            colours[index] = static_cast<std::int32_t>(std::stoll(word, nullptr, 10));
        }
        catch (const std::exception&)
        {
            colours[index] = 0;
        }
    }
}

void EditorSettings::Read(Kve::ISettingsProvider& store)
{
    std::int32_t version = 0;
    store.ReadIntOr("0_Version", version, 0);
    if (version != 1)
        return;
    for (const IntValue& value : kLeadingValues)
        store.ReadIntOr(value.name, this->*value.member, value.fallback);
    store.ReadStringOr("3_Db", templateDatabase, "");
    store.ReadStringOr("3_MRU", lastLayout, "");
    for (const IntValue& value : kViewValues)
        store.ReadIntOr(value.name, this->*value.member, value.fallback);
    std::string colourText;
    if (store.ReadString("5_Colors", colourText) && !colourText.empty())
        ParseColours(colourText, colours);
}

void EditorSettings::Write(Kve::ISettingsProvider& store, const std::string& currentLayout) const
{
    store.WriteInt("0_Version", 1);
    for (const IntValue& value : kLeadingValues)
        store.WriteInt(value.name, this->*value.member);
    store.WriteString("3_Db", templateDatabase);
    store.WriteString("3_MRU", currentLayout);
    for (const IntValue& value : kViewValues)
        store.WriteInt(value.name, this->*value.member);
    store.WriteString("5_Colors", FormatColours(colours));
}

std::unique_ptr<Kve::ISettingsProvider> EditorSettings::OpenStore()
{
    return std::make_unique<Kve::CKVERegistry>(CMosvaneApp::ApplicationName, kSettingsProduct, kSettingsModule);
}
