#include "layout/CRynexXml.h"

#include "layout/ItemCatalogue.h"
#include "layout/LayoutNotifier.h"
#include "layout/LayoutText.h"
#include "layout/XmlElementText.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

#ifndef KVE_LAYOUT_VERSION
#define KVE_LAYOUT_VERSION "0.0.0"
#endif

namespace
{

namespace fs = std::filesystem;

enum Mode
{
    ModeNone,
    ModeHeader,
    ModeItem,
};

constexpr const char* kRoot = "tbl_Generic";

// Source-id slots with their stored names, in writing order.
struct SlotName
{
    int slot;
    const char* name;
};
constexpr SlotName kSlotNames[] = {
    {CRynexItem::SlotObject1, "ObjId1"},       {CRynexItem::SlotObject2, "ObjId2"},
    {CRynexItem::SlotNode1, "NodeId1"},        {CRynexItem::SlotNode2, "NodeId2"},
    {CRynexItem::SlotSystem1, "SysId1"},       {CRynexItem::SlotSystem2, "SysId2"},
    {CRynexItem::SlotObservation1, "ObsId1"},  {CRynexItem::SlotObservation2, "ObsId2"},
    {CRynexItem::SlotAdjustment1, "AdjId1"},   {CRynexItem::SlotAdjustment2, "AdjId2"},
    {CRynexItem::SlotHead, "HeadId"},          {CRynexItem::SlotStrategy, "StrategyId"},
    {CRynexItem::SlotTideSource, "SourceId"},  {CRynexItem::SlotAnchor, "AnchorId"},
    {CRynexItem::SlotMonitor, "MonitorId"},
};

// Writing skips a slot at its "not set" value: -1 for node 1 and the
// adjustments, 0 for all others (so the strategy's default -1 is written).
std::int32_t SlotUnsetValue(int slot)
{
    return slot == CRynexItem::SlotNode1 || slot == CRynexItem::SlotAdjustment1 ||
                   slot == CRynexItem::SlotAdjustment2
               ? -1
               : 0;
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Stored folders may hold Windows separators.
std::string LocalPath(std::string path)
{
    ReplaceAll(path, "\\", "/");
    return path;
}

bool IsExistingFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(LocalPath(path), error);
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(LocalPath(path), error);
}

class AttributeReader
{
public:
    explicit AttributeReader(const CMarkup& markup) : markup_(markup) {}

    /// True, with the text, for an attribute that is present and not empty.
    bool Text(const char* name, std::string& value) const
    {
        std::string text = markup_.GetAttrib(name);
        if (text.empty())
            return false;
        value = std::move(text);
        return true;
    }
    template <typename T>
    bool Int(const char* name, T& value) const
    {
        std::string text;
        if (!Text(name, text))
            return false;
        value = static_cast<T>(ReadInt(text));
        return true;
    }
    bool Real(const char* name, double& value) const
    {
        std::string text;
        if (!Text(name, text))
            return false;
        value = ReadDouble(text);
        return true;
    }
    /// Sets or clears `bit` of `flags` by a number attribute (not 0: set).
    template <typename T, typename B>
    void Flag(const char* name, T& flags, B bit) const
    {
        std::int32_t value = 0;
        if (!Int(name, value))
            return;
        if (value != 0)
            flags |= static_cast<T>(bit);
        else
            flags &= ~static_cast<T>(bit);
    }

private:
    const CMarkup& markup_;
};

} // namespace

CRynexXml::CRynexXml(const char*) {}

CRynexXml::~CRynexXml()
{
    CQMarkup::Reset();
    CRynex::Clear();
}

void CRynexXml::Clear()
{
    CQMarkup::Reset();
    CRynex::Clear();
}

std::array<std::string, CRynex::CreationTextCount> CRynexXml::GetWriteStamp() const
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<std::string, CreationTextCount> stamp;
    stamp[CreatedDate] = FormatText("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    stamp[CreatedFamilyVersion] = KVE_LAYOUT_VERSION;
    stamp[CreatedProgramVersion] = FormatText("%s.%s", KVE_LAYOUT_VERSION, KVE_LAYOUT_VERSION);
    stamp[CreatedDatabase] = FileNameOf(header.database);
    stamp[CreatedProject] = Project().GetProjectName();
    return stamp;
}

std::string CRynexXml::DefaultOutputFolder(int kind) const
{
    if (kind == LayoutKindLogFile || kind == LayoutKindDisplay)
        return Project().GetFolder(LayoutProject::kLogFilesFolder);
    if (kind == LayoutKindExport)
        return Project().GetFolder(LayoutProject::kExportFolder);
    return {};
}

// ===================================================================== load

bool CRynexXml::Load(const std::string& path, int expectedKind)
{
    if (!CQMarkup::Load(path.c_str()))
    {
        NotifyLayoutProblem("The layout file " + path + " cannot be read: " + GetError());
        return false;
    }
    ParseDocument();
    const bool kindMatches = expectedKind == -1 ? header.kind != -1 : header.kind == expectedKind;
    if (!kindMatches)
        return false;
    MakeUidsUnique();
    header.modified = 0;
    struct stat status{};
    if (::stat(LocalPath(path).c_str(), &status) == 0)
        fileTime = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

void CRynexXml::ParseDocument()
{
    ResetPos();
    CRynex::Clear();
    ParseState state;
    WalkLevel(state, 0);
}

// Visits every element of a level and, depth first, the levels below it.
void CRynexXml::WalkLevel(ParseState& state, int depth)
{
    // Layout files are a few levels deep; a file nested far deeper is
    // damaged or hostile and its deeper levels are not read.
    constexpr int kMaxDepth = 64;
    if (depth > kMaxDepth)
        return;
    while (FindElem())
    {
        VisitElement(state);
        if (IntoElem())
        {
            WalkLevel(state, depth + 1);
            OutOfElem();
        }
    }
}

void CRynexXml::VisitElement(ParseState& state)
{
    const std::string tag = GetTagName();
    const AttributeReader read(*this);
    if (tag == "Created")
    {
        std::string value;
        if (read.Text("Date", value))
            creation[CreatedDate] = value;
        if (read.Text("Tovra", value) || read.Text("TOVRa", value))
            creation[CreatedFamilyVersion] = value;
        if (read.Text("Product", value))
            creation[CreatedProgramVersion] = value;
        if (read.Text("Database", value))
            creation[CreatedDatabase] = value;
        if (read.Text("Project", value))
            creation[CreatedProject] = value;
        return;
    }
    if (tag == "Layout")
    {
        state.inLayout = true;
        state.mode = ModeNone;
        std::string value;
        if (read.Text("Name", value))
            header.name = value;
        if (read.Text("Information", value))
            header.information = value;
        if (read.Text("Version", value))
            SetLayoutVersion(value);
        header.filePath = GetFileName();
        return;
    }
    if (!state.inLayout)
        return;
    if (tag == "Header" || tag == "Modified" || tag == "Output" || tag == "Display")
        state.mode = ModeHeader;
    else if (tag == "Items")
        state.mode = ModeNone;
    else if (tag == "Item")
    {
        AddItem(std::make_unique<CRynexItem>());
        state.item = items.back().get();
        state.mode = ModeItem;
    }
    else if (tag == "SubItem")
    {
        // Every sub-item joins the last top-level item, at any depth.
        if (items.empty())
        {
            state.mode = ModeNone;
            return;
        }
        auto sub = std::make_unique<CRynexItem>();
        sub->parentIndex = GetItemCount() - 1;
        state.item = &items.back()->AddSubItem(std::move(sub));
        state.mode = ModeItem;
    }
    if (state.mode == ModeHeader)
        ReadHeaderAttributes();
    else if (state.mode == ModeItem && state.item)
        ReadItemAttributes(*state.item);
}

void CRynexXml::ReadHeaderAttributes()
{
    const AttributeReader read(*this);
    std::string value;
    if (read.Text("Mode", value))
        header.SetKindFromText(value);
    std::int32_t number = 0;
    if (read.Int("Readonly", number))
        header.SetReadonly(number);
    if (read.Text("Database", value))
        header.database = value;
    ReadOutputAttributes();
    ReadDisplayAttributes();
    read.Int("Flags", header.exportSettings.flags);
    read.Int("PenWidth", header.exportSettings.penWidth);
    read.Int("PenS52", header.exportSettings.penS52);
    read.Int("PenRGB", header.exportSettings.penRgb);
    if (read.Text("Layout", value))
        header.controller.SetStyleFromText(value);
}

void CRynexXml::ReadOutputAttributes()
{
    const AttributeReader read(*this);
    CQOutput& out = header.output;
    std::string value;
    std::int32_t number = 0;
    if (read.Int("Enabled", number))
        out.SetEnabledValue(number);
    if (read.Text("Trigger", value))
        out.SetTriggerFromText(value);
    read.Int("NodeId1", out.nodeId);
    read.Int("AdjId1", out.adjustmentId);
    if (read.Text("SysId1", value))
        out.SetSystemIdsFromText(value);
    if (read.Text("Update", value))
        out.SetUpdatesFromText(value);
    out.NormaliseSystems();
    if (header.kind == LayoutKindExport && read.Real("UpdateRate", out.updateRate))
        out.standardUpdateRate =
            CQOutput::IsStandardUpdateRate(out.updateRate) ? static_cast<std::int32_t>(out.updateRate) : 0;
    read.Int("Event", out.event);
    if (read.Text("Prefix", value))
        out.SetPrefixFromDisplayText(value);
    if (read.Text("Delimited", value))
        out.SetDelimiterCodes(value);
    if (read.Text("Checksum", value))
        out.SetChecksumFromText(value);
    read.Int("Terminated", out.terminator);
    read.Text("Folder", out.folder);
    if (read.Text("Filename", value))
        out.fileNamePattern = value;
    if (read.Text("Filetime", value))
    {
        const std::string upper = ToUpper(value);
        out.outputFlags &= ~(CQOutput::FlagUtcFileTime | CQOutput::FlagStaticFileName);
        if (upper.find("UTC") != std::string::npos)
            out.outputFlags |= CQOutput::FlagUtcFileTime;
        if (upper.find("STATIC") != std::string::npos)
            out.outputFlags |= CQOutput::FlagStaticFileName;
    }
    read.Flag("Overwrite", out.outputFlags, CQOutput::FlagOverwrite);
    read.Int("Header", out.headerMode);
    if (!IsExistingFolder(out.folder))
    {
        const std::string folder = DefaultOutputFolder(header.kind);
        if (!folder.empty())
            out.folder = folder;
    }
    if (read.Text("TransferMode", value))
        out.SetTransferModeFromText(value);
    read.Text("TransferFolder", out.transferFolder);
    if (read.Text("Type", value))
        out.SetTypeFromText(value);
    read.Flag("UseCRSFile", out.outputFlags, CQOutput::FlagUseCrsFile);
    read.Flag("UseCommentsFile", out.outputFlags, CQOutput::FlagUseCommentsFile);
    read.Text("CRSFilename", out.crsFileName);
    read.Text("CommentsFilename", out.commentsFileName);
}

void CRynexXml::ReadDisplayAttributes()
{
    const AttributeReader read(*this);
    CQDisplay& display = header.display;
    // Every header element without "ColorMode" selects S52 colours; the
    // "Display" element, read last, says otherwise.
    if (GetAttrib("ColorMode") == "RGB")
        display.flags |= CQDisplay::FlagRgb;
    else
        display.flags &= ~CQDisplay::FlagRgb;
    read.Text("FontName", display.fontName);
    read.Int("FontSize", display.fontSize);
    read.Int("FontProperty", display.fontProperty);
    read.Int("FontS52", display.fontS52);
    read.Int("BackS52", display.backS52);
    read.Int("FontRGB", display.fontRgb);
    read.Int("BackRGB", display.backRgb);
    std::int32_t align = 0;
    if (read.Int("AlignValues", align))
        display.SetAlignValues(align);
}

void CRynexXml::ReadItemAttributes(CRynexItem& item)
{
    const AttributeReader read(*this);
    CRynexProperty& p = item.property;
    std::string value;
    std::int32_t number = 0;
    if (read.Text("Id", value))
        item.SetItemIdByName(value);
    read.Int("Order", item.order);
    if (!read.Int("uid", item.uid) && item.uid == 0)
        item.uid = NextItemUid();
    read.Flag("Deskew", p.flags, CRynexProperty::FlagDeskew);
    read.Flag("ApplyCmO", p.flags, CRynexProperty::FlagApplyCmO);

    if (read.Text("Unit", value))
        p.SetUnitByName(value);
    read.Int("Parameter", p.parameter);
    if (read.Int("Source", number))
        p.source = number >= 1 && number <= 5 ? number : 0;
    read.Text("Filename", p.fileName);
    read.Int("Layer", p.layer);
    read.Int("Attribute", p.attribute);
    read.Int("Level", p.level);
    if (p.textFormat)
        read.Flag("FullPath", p.textFormat->flags, CRynexTextFormat::FlagFullPath);

    if (read.Text("Reference", value))
        p.SetReferenceText(value);
    if (read.Text("Rotation", value))
    {
        if (value == "XYZ")
            p.flags |= CRynexProperty::FlagRotationXyz;
        else
            p.flags &= ~CRynexProperty::FlagRotationXyz;
    }
    if (read.Text("Orientation", value))
        p.SetOrientationText(value);
    else
        p.flags &= ~CRynexProperty::HeadingModeFlags;
    if (read.Text("Range", value))
    {
        if (value == "3D")
            p.flags |= CRynexProperty::FlagSlantRange;
        else
            p.flags &= ~CRynexProperty::FlagSlantRange;
    }

    if (read.Text("Comment", value))
        item.SetValueText(value);
    read.Text("NoData", item.noDataText);
    if (read.Text("Zone", value))
        p.SetZoneText(value);
    if (read.Text("TimeOffset", value))
        p.SetTimeOffsetText(value);
    if (read.Int("Accuracy", number))
        p.SetTimeAccuracy(number);
    if (read.Text("Offset", value)) // older files keep the zone here
        p.SetZoneText(value);
    if (read.Text("Format", value))
        p.SetFormatTypeByShortName(value);
    if (read.Text("FormatSpecifier", value))
        p.SetFormatSpecifier(value);
    if (read.Text("Operator", value) && p.nrFormat)
        p.nrFormat->SetOperatorText(value);
    ReadItemTranslator(item);

    if (read.Text("Datum", value))
        p.SetHeightReferenceText(value);
    else
        p.flags &= ~CRynexProperty::HeightReferenceFlags;
    read.Int("Index", item.index);
    read.Text("Ids", item.idList);

    ReadItemView(item);
    read.Real("StaleAge", p.staleAge);
    read.Text("StaleText", p.staleText);
    read.Int("StaleMode", p.staleMode);
    for (const SlotName& slot : kSlotNames)
        read.Int(slot.name, item.sourceIds[static_cast<std::size_t>(slot.slot)]);
}

void CRynexXml::ReadItemTranslator(CRynexItem& item)
{
    const AttributeReader read(*this);
    CRynexTranslator* translator = item.property.translator.get();
    std::int32_t count = 0;
    if (!read.Int("TranslatorCount", count))
    {
        std::string compact;
        if (read.Text("Translator", compact) && translator)
            translator->SetRulesText(compact);
        return;
    }
    // The count is outside input: the rules end at the first missing pair.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::string index = std::to_string(i);
        const std::string input = GetAttrib("TranslatorInput" + index);
        const std::string output = GetAttrib("TranslatorOutput" + index);
        if (input.empty() && output.empty())
            break;
        std::int32_t s52 = -1, rgb = -1, expression = 0;
        read.Int(("TranslatorS52" + index).c_str(), s52);
        read.Int(("TranslatorRGB" + index).c_str(), rgb);
        read.Int(("TranslatorExpr" + index).c_str(), expression);
        if (translator)
            translator->AddRuleFields(expression, input, output, s52, rgb);
    }
}

void CRynexXml::ReadItemView(CRynexItem& item)
{
    if (header.kind != LayoutKindDisplay && header.kind != LayoutKindController)
        return;
    const AttributeReader read(*this);
    if (!item.property.viewProperty)
        item.SetViewFlags(header.kind == LayoutKindDisplay ? CRynexViewProperty::kDefaultViewFlags
                                                           : CRynexViewProperty::kOwnFontViewFlags);
    CRynexViewProperty& view = *item.property.viewProperty;
    read.Int("Row", view.row);
    read.Int("Column", view.column);
    read.Int("FontRGB", view.fontRgb);
    read.Int("FontS52", view.fontS52);
    if (header.kind != LayoutKindDisplay)
        return;
    if (GetItemTypeFlags(item.itemId) & ItemFlag::Background)
    {
        read.Int("Type", view.graphicType);
        read.Int("Percentage", view.percentage);
        if (read.Int("Brightness", view.brightness))
            view.brightness = std::clamp(view.brightness, 0, 100);
        if (read.Int("Contrast", view.contrast))
            view.contrast = std::clamp(view.contrast, 0, 100);
        read.Int("LineType", view.lineType);
        read.Int("PenWidth", view.penWidth);
        std::string& picture = item.property.fileName;
        if (!picture.empty() && !IsExistingFile(picture))
        {
            const std::string graphics = Project().GetFolder(LayoutProject::kGraphicsFolder);
            const std::string moved = graphics + "/" + FileNameOf(picture);
            if (!graphics.empty() && IsExistingFile(moved))
                picture = moved;
        }
        return;
    }
    read.Int("ViewFlags", view.viewFlags);
    read.Text("FontName", view.fontName);
    read.Int("FontSize", view.fontSize);
    read.Int("FontProperty", view.fontProperty);
    std::string value;
    if (read.Text("View", value))
        view.SetViewTypeByShortName(value);
    read.Text("ViewSpecifier", view.viewSpecifier);
    read.Int("StaleS52", view.staleS52);
    read.Int("StaleRGB", view.staleRgb);
}

// ===================================================================== save

bool CRynexXml::Save(const std::string& path)
{
    if (header.name.empty())
        header.name = fs::path(LocalPath(path)).stem().string();
    MakeUidsUnique();
    if (!SetDoc(BuildDocument()) || !CQMarkup::Save(path.c_str()))
    {
        NotifyLayoutProblem("The layout file " + path + " cannot be written: " + GetError());
        return false;
    }
    header.modified = 0;
    header.filePath = path;
    return true;
}

std::string CRynexXml::BuildDocument()
{
    if (creation[CreatedDate].empty())
        creation = GetWriteStamp(); // a layout keeps the record of its first save
    XmlElementText root(kRoot);
    root.AddChild("Created")
        .Attribute("Date", creation[CreatedDate])
        .Attribute("Tovra", creation[CreatedFamilyVersion])
        .Attribute("Product", creation[CreatedProgramVersion])
        .Attribute("Database", creation[CreatedDatabase])
        .Attribute("Project", creation[CreatedProject]);
    XmlElementText& layout = root.AddChild("Layout");
    layout.Attribute("Name", header.name)
        .Attribute("Version", header.version)
        .Attribute("Information", header.information);
    WriteHeader(layout);
    XmlElementText& list = layout.AddChild("Items");
    for (const auto& item : items)
        if (!(item->flags & CRynexItem::FlagGenerated))
            WriteItem(list, *item);
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + root.Text() + "\r\n";
}

void CRynexXml::WriteHeader(XmlElementText& parent) const
{
    XmlElementText& element = parent.AddChild("Header");
    element.Attribute("Mode", header.GetKindText());
    if (header.readonlyFlags & (CRynexHeader::ReadonlyLayout | CRynexHeader::ReadonlyData))
        element.Attribute("Readonly", header.GetReadonlyText());
    const auto stamp = GetWriteStamp();
    element.AddChild("Modified")
        .Attribute("Date", stamp[CreatedDate])
        .Attribute("Tovra", stamp[CreatedFamilyVersion])
        .Attribute("Product", stamp[CreatedProgramVersion])
        .Attribute("Database", stamp[CreatedDatabase])
        .Attribute("Project", stamp[CreatedProject]);
    if (header.kind == LayoutKindController)
    {
        element.AddChild("Controller").Attribute("Layout", header.controller.GetStyleText());
        return;
    }
    WriteOutput(element.AddChild("Output"));
    if (header.kind == LayoutKindDisplay)
        WriteDisplay(element.AddChild("Display"));
    if (header.kind == LayoutKindExport)
    {
        const CQExport& e = header.exportSettings;
        XmlElementText& exportElement = element.AddChild("Export");
        if (e.flags != 0)
            exportElement.Attribute("Flags", e.flags);
        if (e.penWidth != 3)
            exportElement.Attribute("PenWidth", e.penWidth);
        if (e.penS52 != 14)
            exportElement.Attribute("PenS52", e.penS52);
        if (e.penRgb != 0xFF00FF)
            exportElement.Attribute("PenRGB", e.penRgb);
    }
}

void CRynexXml::WriteDisplay(XmlElementText& display) const
{
    const CQDisplay& d = header.display;
    display.Attribute("ColorMode", d.GetColourModeText());
    if (!d.fontName.empty())
        display.Attribute("FontName", d.fontName);
    if (d.fontProperty != 1)
        display.Attribute("FontProperty", d.fontProperty);
    if (d.fontSize != 18)
        display.Attribute("FontSize", d.fontSize);
    if (d.fontS52 != 1)
        display.Attribute("FontS52", d.fontS52);
    if (d.backS52 != 17)
        display.Attribute("BackS52", d.backS52);
    if (d.fontRgb != 0xFFFFFF)
        display.Attribute("FontRGB", d.fontRgb);
    if (d.backRgb != 0x4F4F2F)
        display.Attribute("BackRGB", d.backRgb);
    display.Attribute("AlignValues", d.GetAlignValues());
}

void CRynexXml::WriteOutput(XmlElementText& element) const
{
    CQOutput out = header.output;
    out.NormaliseSystems();
    const int kind = header.kind;
    element.Attribute("Enabled", out.GetEnabledValue())
        .Attribute("Trigger", out.GetTriggerText())
        .Attribute("NodeId1", out.nodeId)
        .Attribute("AdjId1", out.adjustmentId)
        .Attribute("SysId1", out.GetSystemIdsText())
        .Attribute("Update", out.GetUpdatesText());
    if (out.event != 0)
        element.Attribute("Event", out.event);
    if (kind == LayoutKindExport)
        element.Attribute("UpdateRate", FormatText("%.2lf", out.updateRate));
    if (!out.prefix.empty())
        element.Attribute("Prefix", out.GetPrefixDisplayText());
    if (!out.delimiter.empty())
        element.Attribute("Delimited", out.GetDelimiterCodes());
    if (out.checksumKind != 0)
        element.Attribute("Checksum", out.GetChecksumText());
    if (out.terminator != 1)
        element.Attribute("Terminated", out.terminator);
    if (out.outputFlags & CQOutput::FlagOverwrite)
        element.Attribute("Overwrite", "1");
    if (out.headerMode != 0)
        element.Attribute("Header", out.headerMode);
    if (kind == LayoutKindExport || kind == LayoutKindDisplay || kind == LayoutKindLogFile)
    {
        element.Attribute("Filename", out.fileNamePattern);
        element.Attribute("Filetime",
                          FormatText("%s%s", (out.outputFlags & CQOutput::FlagUtcFileTime) ? "UTC" : "Local",
                                     (out.outputFlags & CQOutput::FlagStaticFileName) ? ", Static" : ""));
    }
    if (kind != LayoutKindDriver && !out.folder.empty() && !EqualsNoCase(out.folder, DefaultOutputFolder(kind)))
        element.Attribute("Folder", out.folder);
    if (out.transferMode != 0)
        element.Attribute("TransferMode", out.GetTransferModeText());
    if (!out.transferFolder.empty())
        element.Attribute("TransferFolder", out.transferFolder);
    element.Attribute("Type", out.GetTypeText());
    if (kind != LayoutKindExport)
        return;
    if (out.outputFlags & CQOutput::FlagUseCrsFile)
        element.Attribute("UseCRSFile", "1");
    if (out.outputFlags & CQOutput::FlagUseCommentsFile)
        element.Attribute("UseCommentsFile", "1");
    if (!out.crsFileName.empty())
        element.Attribute("CRSFilename", out.crsFileName);
    if (!out.commentsFileName.empty())
        element.Attribute("CommentsFilename", out.commentsFileName);
}

void CRynexXml::WriteItem(XmlElementText& parent, const CRynexItem& item) const
{
    XmlElementText& e = parent.AddChild(item.parentIndex != -1 ? "SubItem" : "Item");
    const CRynexProperty& p = item.property;
    const std::uint32_t catalogue = GetItemTypeFlags(item.itemId);
    e.Attribute("Id", item.GetStoredName());
    if (item.order > 0)
        e.Attribute("Order", item.order);
    if (item.uid > 0)
        e.Attribute("uid", item.uid);
    if (p.flags & CRynexProperty::FlagApplyCmO)
        e.Attribute("ApplyCmO", "1");
    if (p.flags & CRynexProperty::FlagDeskew)
        e.Attribute("Deskew", "1");
    if (item.index != 0)
        e.Attribute("Index", item.index);
    if ((catalogue & ItemFlag::Comment) && (!p.textFormat || p.textFormat->type == CRynexTextFormat::TypeNormal))
        e.Attribute("Comment", item.valueText);
    if (!item.noDataText.empty())
        e.Attribute("NoData", item.noDataText);
    if (p.textFormat && (p.textFormat->flags & CRynexTextFormat::FlagFullPath))
        e.Attribute("FullPath", "1");
    for (const SlotName& slot : kSlotNames)
    {
        const std::int32_t id = item.sourceIds[static_cast<std::size_t>(slot.slot)];
        if (id != SlotUnsetValue(slot.slot))
            e.Attribute(slot.name, id);
    }
    if (!item.idList.empty())
        e.Attribute("Ids", item.idList);
    if (catalogue & ItemFlag::Reference)
        e.Attribute("Reference", GetReferenceText(p.flags & CRynexProperty::FlagReferenceTrue));
    if (p.flags & CRynexProperty::FlagRotationXyz)
        e.Attribute("Rotation", "XYZ");
    if (p.flags & CRynexProperty::FlagSlantRange)
        e.Attribute("Range", "3D");
    if (p.flags & CRynexProperty::HeadingModeFlags)
        e.Attribute("Orientation", p.GetOrientationText());
    if (p.unitType != 0)
        e.Attribute("Unit", GetUnitTypeName(p.unitType));
    if (p.parameter != 0)
        e.Attribute("Parameter", p.parameter);
    if (p.source != 0)
        e.Attribute("Source", p.source);
    if ((item.itemId == 708 || item.itemId == 720) && !p.fileName.empty())
        e.Attribute("Filename", p.fileName);
    if (p.layer != -1)
        e.Attribute("Layer", p.layer);
    if (p.attribute != 0)
        e.Attribute("Attribute", p.attribute);
    if (p.level != 0)
        e.Attribute("Level", p.level);
    if (p.flags & CRynexProperty::HeightReferenceFlags)
        e.Attribute("Datum", p.GetHeightReferenceText());
    if (p.GetTimeOffset() != 0)
        e.Attribute("TimeOffset", p.GetTimeOffsetText());
    if (p.GetZone() != 0)
        e.Attribute("Zone", p.GetZoneText());
    if (const std::int32_t accuracy = p.GetTimeAccuracy(); accuracy != -1 && accuracy != 3)
        e.Attribute("Accuracy", accuracy);
    e.Attribute("Format", p.GetFormatTypeShortName());
    if (p.GetFormatSpecifier() != p.GetDefaultFormatSpecifier())
        e.Attribute("FormatSpecifier", p.GetFormatSpecifier());
    if (p.nrFormat && !p.nrFormat->operators.empty())
        e.Attribute("Operator", p.nrFormat->GetOperatorText());
    WriteItemTranslator(e, item);
    WriteItemView(e, item);
    if (p.staleAge > 0)
        e.Attribute("StaleAge", FormatText("%.2lf", p.staleAge));
    if (!p.staleText.empty())
        e.Attribute("StaleText", p.staleText);
    if (p.staleMode != 1)
        e.Attribute("StaleMode", p.staleMode);
    for (const auto& sub : item.subItems)
        WriteItem(e, *sub);
}

void CRynexXml::WriteItemTranslator(XmlElementText& e, const CRynexItem& item) const
{
    if (!item.property.HasTranslatorRules())
        return;
    const auto& rules = item.property.translator->Rules();
    e.Attribute("TranslatorCount", static_cast<long long>(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i)
    {
        const std::string index = std::to_string(i);
        e.Attribute("TranslatorInput" + index, rules[i].input);
        e.Attribute("TranslatorOutput" + index, rules[i].output);
        e.Attribute("TranslatorExpr" + index, rules[i].comparison);
        if (header.kind == LayoutKindDisplay && rules[i].s52 != -1)
            e.Attribute("TranslatorS52" + index, rules[i].s52);
        if (header.kind == LayoutKindDisplay && rules[i].rgb != -1)
            e.Attribute("TranslatorRGB" + index, rules[i].rgb);
    }
}

void CRynexXml::WriteItemView(XmlElementText& e, const CRynexItem& item) const
{
    if (!item.property.viewProperty)
        return;
    const CRynexViewProperty& v = *item.property.viewProperty;
    if (v.row != 0)
        e.Attribute("Row", v.row);
    if (v.column != 0)
        e.Attribute("Column", v.column);
    if (v.fontRgb != -1)
        e.Attribute("FontRGB", v.fontRgb);
    if (v.fontS52 != -1)
        e.Attribute("FontS52", v.fontS52);
    if (GetItemTypeFlags(item.itemId) & ItemFlag::Background)
    {
        e.Attribute("Type", v.graphicType);
        if (v.graphicType == 0)
        {
            e.Attribute("Filename", item.property.fileName);
            if (v.percentage != 50)
                e.Attribute("Percentage", v.percentage);
            if (v.brightness != 50)
                e.Attribute("Brightness", v.brightness);
            if (v.contrast != 50)
                e.Attribute("Contrast", v.contrast);
        }
        else
        {
            e.Attribute("LineType", v.lineType);
            e.Attribute("PenWidth", v.penWidth);
        }
        return;
    }
    if (v.viewFlags != CRynexViewProperty::kDefaultViewFlags)
        e.Attribute("ViewFlags", v.viewFlags);
    if (!v.fontName.empty())
        e.Attribute("FontName", v.fontName);
    if (v.fontProperty != 1)
        e.Attribute("FontProperty", v.fontProperty);
    if (v.fontSize != 18)
        e.Attribute("FontSize", v.fontSize);
    if (v.viewType != CRynexViewProperty::kDefaultViewType)
        e.Attribute("View", v.GetViewTypeShortName());
    if (v.viewSpecifier != CRynexViewProperty::kDefaultViewSpecifier)
        e.Attribute("ViewSpecifier", v.viewSpecifier);
    if (v.staleS52 != 2)
        e.Attribute("StaleS52", v.staleS52);
    if (v.staleRgb != 255)
        e.Attribute("StaleRGB", v.staleRgb);
}

// ============================================================ header only

bool CRynexXml::SaveHeader(const CRynexHeader& newHeader)
{
    header.CopyFrom(newHeader);
    XmlElementText holder("holder");
    WriteHeader(holder);
    std::string text = holder.Text();
    // The header element alone, from its start tag to its last '>'.
    const std::size_t start = text.find("<Header");
    const std::size_t stop = text.rfind("</holder>");
    if (start == std::string::npos || stop == std::string::npos)
        return false;
    text = text.substr(start, stop - start);
    text.erase(text.find_last_of('>') + 1);

    const std::string path = newHeader.filePath;
    if (!Load(path, -1))
        return false;
    const std::string doc = GetDoc();
    const std::size_t oldStart = doc.find("<Header");
    if (oldStart == std::string::npos)
        return false;
    std::size_t oldEnd = doc.find("</Header>", oldStart);
    if (oldEnd != std::string::npos)
        oldEnd += 9;
    else if ((oldEnd = doc.find("/>", oldStart)) != std::string::npos)
        oldEnd += 2;
    else
        return false;
    if (doc.find('<', oldEnd) == std::string::npos)
        return false;
    if (!SetDoc(doc.substr(0, oldStart) + text + doc.substr(oldEnd)))
        return false;
    return CQMarkup::Save(path.c_str());
}
