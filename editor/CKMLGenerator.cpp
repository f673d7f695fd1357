#include "editor/CKMLGenerator.h"

#include "core/ISettingsProvider.h"
#include "core/PathText.h"
#include "editor/GeneratedItems.h"
#include "layout/CRynexItem.h"
#include "layout/LayoutText.h"

#include <memory>

namespace
{

constexpr int kNodeResult = 343;
constexpr int kSystemPosition = 241;
constexpr int kNodeResultSubItems[] = {358, 357, 359};     // longitude, latitude, height
constexpr int kSystemPositionSubItems[] = {249, 248, 250}; // longitude, latitude, height
constexpr std::int32_t kKmlHeaderMode = 3;

} // namespace

CKMLGenerator::CKMLGenerator()
{
    Reset();
}

void CKMLGenerator::Reset()
{
    settings = KmlSettings();
    Clear();
}

void CKMLGenerator::CopySettings(const CKMLGenerator& other)
{
    if (&other != this)
        settings = other.settings;
}

void CKMLGenerator::ParseSettings(const std::string& text)
{
    std::int32_t unused = 0;
    std::int32_t* const fields[] = {
        &settings.sourceFlags,    &settings.tourType, &unused,
        &settings.positionSystem, &settings.node,     &settings.computation,
        &settings.penWidth,       &settings.penRgb,   &settings.penS52};
    std::size_t at = 0;
    for (const std::string& field : SplitText(text, ' ', true))
        if (at < std::size(fields))
            *fields[at++] = ReadInt(field);
}

std::string CKMLGenerator::FormatSettings() const
{
    const KmlSettings& s = settings;
    return FormatText("%d %d %d %d %d %d %d %d %d", s.sourceFlags, s.tourType, 0, s.positionSystem,
                      s.node, s.computation, s.penWidth, s.penRgb, s.penS52);
}

void CKMLGenerator::LoadSettings(Kve::ISettingsProvider& store)
{
    std::string text;
    if (store.ReadStringOr(kSettingName, text, "") == 1)
        ParseSettings(text);
}

void CKMLGenerator::SaveSettings(Kve::ISettingsProvider& store) const
{
    store.WriteString(kSettingName, FormatSettings());
}

void CKMLGenerator::Generate()
{
    Clear();
    SetHeader();
    if (settings.tourType == 0)
        AddItems();
}

void CKMLGenerator::SetHeader()
{
    SetLayoutVersion("now");
    header.readonlyFlags |= CRynexHeader::ReadonlyLayout;
    header.kind = LayoutKindExport;
    header.name = "KML EXPORT";
    header.information = "Google Earth KML Trajectory Tour";
    CQOutput& output = header.output;
    output.outputFlags |= CQOutput::FlagEnabled | CQOutput::FlagOverwrite;
    output.prefix.clear();
    output.SetDelimiterCodes("44");
    output.checksumKind = 0;
    output.headerMode = kKmlHeaderMode;
    output.fileNamePattern = Kve::ChangeFileExtension(output.fileNamePattern, "kml", false);
    header.exportSettings.penWidth = settings.penWidth;
    header.exportSettings.penRgb = settings.penRgb;
    header.exportSettings.penS52 = settings.penS52;
}

void CKMLGenerator::AddItems()
{
    const bool fromNode = FromNodeResult();
    auto parent = std::make_unique<CRynexItem>(fromNode ? kNodeResult : kSystemPosition);
    if (fromNode)
    {
        parent->sourceIds[CRynexItem::SlotNode1] = settings.node;
        if (settings.node > 0)
            parent->sourceIds[CRynexItem::SlotAdjustment1] = settings.computation;
        parent->property.flags |= CRynexProperty::FlagDeskew;
    }
    else
        parent->sourceIds[CRynexItem::SlotSystem1] = settings.positionSystem;
    AddItem(std::move(parent));
    CRynexItem& added = *items.back();
    const int* ids = fromNode ? kNodeResultSubItems : kSystemPositionSubItems;
    for (int i = 0; i < 3; ++i)
    {
        auto sub = NewWgs84Item(ids[i], i < 2);
        // A KML viewer takes altitudes in metres, whatever the survey's unit.
        if (i == 2)
            sub->property.SetUnitByName("Meters");
        AddSubItem(added, std::move(sub));
    }
}

std::string ValidateKmlSettings(const CKMLGenerator& generator)
{
    const KmlSettings& s = generator.settings;
    if (generator.FromNodeResult())
    {
        if (s.node <= 0)
            return "Please select valid node";
        if (s.computation <= 0)
            return "Please select valid computation";
        return {};
    }
    return s.positionSystem <= 0 ? "Please select valid position system" : std::string();
}
