// The writer of layout files: attributes equal to their defaults are left
// out, and the good copy of a file is replaced only once the new one is
// written.

#include "layout/CRynexXml.h"

#include "core/AnsiText.h"
#include "layout/CRynexXmlShared.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutNotifier.h"
#include "layout/LayoutText.h"
#include "layout/XmlElementText.h"

#include <filesystem>
#include <string_view>

using namespace LayoutXml;

namespace
{

namespace fs = std::filesystem;

// Writing skips a slot at its "not set" value: -1 for node 1 and the
// adjustments, 0 for all others (so the strategy's default -1 is written).
std::int32_t SlotUnsetValue(int slot)
{
    return slot == CRynexItem::SlotNode1 || slot == CRynexItem::SlotAdjustment1 ||
                   slot == CRynexItem::SlotAdjustment2
               ? -1
               : 0;
}

} // namespace

// ===================================================================== save

bool CRynexXml::Save(const std::string& path)
{
    // An empty name is filled from the file name without its extension, so "jobs/Line1.xml" gives
    // "Line1". This has to come before BuildDocument, which writes the name into the Layout
    // element.
    if (header.name.empty())
        header.name = Kve::Utf8ToAnsi(fs::path(LocalPath(path)).stem().string());  // (the disk's name, as the layout's text)
    // Uids are settled on the items themselves before the document is built, because WriteItem
    // stores them as they stand.
    MakeUidsUnique();
    // When SetDoc refuses the built text, the second call is not made and the file on disk is left
    // alone.
    if (!SetDoc(BuildDocument()) || !CQMarkup::Save(path.c_str()))
    {
        NotifyLayoutProblem("The layout file " + path + " cannot be written: " + GetError());
        return false;
    }
    // Reached on success only: after a failed write the layout still counts as modified and keeps
    // its former path, though a filled-in name and the creation record stay.
    header.modified = 0;
    header.filePath = path;
    return true;
}

// Builds the whole file text from memory: the Created record, then a Layout element holding the
// header and the item list. Generated items are left out here, at the top level; WriteItem does
// not test that flag again for sub-items.
std::string CRynexXml::BuildDocument()
{
    // An empty date marks a layout without a creation record. The stamp is kept in the member, so
    // a second save repeats it, while WriteHeader takes a new stamp each time for Modified.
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
    // The text is declared as one-byte ISO-8859-1, which fits the ANSI form Save gives to a name
    // taken from the path.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + root.Text() + "\r\n";
}

// Used both for a full save and by SaveHeader, so it depends on the header and the write stamp
// alone, not on the items. The layout kind decides which children follow Modified: a controller
// gets only Controller, a display gets Output and Display, an export gets Output and Export, and
// other kinds get Output alone.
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
        // A value left out must come back as the number tested here, so these numbers have to
        // change together with the defaults used on reading. A pen width of 3 leaves no trace in
        // the file.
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
    // ColorMode and AlignValues are written in every case; the rest appear only when they differ
    // from the value tested. The colours have real defaults here, unlike an item's view, where -1
    // stands for not set.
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
    // Normalising changes the system list, so it is done on a copy and the header in memory stays
    // as it was. Everything below must read from this copy, or the unnormalised values would be
    // stored.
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
    // Kept to two decimals, so a rate of 1.256 is stored as "1.26" and the finer part is lost on
    // the next load.
    if (kind == LayoutKindExport)
        element.Attribute("UpdateRate", FormatText("%.2lf", out.updateRate));
    if (!out.prefix.empty())
        element.Attribute("Prefix", out.GetPrefixDisplayText());
    if (!out.delimiter.empty())
        element.Attribute("Delimited", out.GetDelimiterCodes());
    if (out.checksumKind != 0)
        element.Attribute("Checksum", out.GetChecksumText());
    // The default is 1, not 0, so a terminator of 0 is written out.
    if (out.terminator != 1)
        element.Attribute("Terminated", out.terminator);
    if (out.outputFlags & CQOutput::FlagOverwrite)
        element.Attribute("Overwrite", "1");
    if (out.headerMode != 0)
        element.Attribute("Header", out.headerMode);
    if (kind == LayoutKindExport || kind == LayoutKindDisplay || kind == LayoutKindLogFile)
    {
        element.Attribute("Filename", out.fileNamePattern);
        // The two flags combine into one text: neither gives "Local", both give "UTC, Static".
        element.Attribute("Filetime",
                          FormatText("%s%s", (out.outputFlags & CQOutput::FlagUtcFileTime) ? "UTC" : "Local",
                                     (out.outputFlags & CQOutput::FlagStaticFileName) ? ", Static" : ""));
    }
    // No Folder where it is the project's (the layout then goes with its
    // project wherever it is moved), nor where it names no folder any more
    // (a reader would take the project's in its place).
    if (kind != LayoutKindDriver && !out.folder.empty() && !IsSameFolder(out.folder, DefaultOutputFolder(kind)) &&
        IsExistingFolder(out.folder))
        element.Attribute("Folder", out.folder);
    if (out.transferMode != 0)
        element.Attribute("TransferMode", out.GetTransferModeText());
    if (!out.transferFolder.empty())
        element.Attribute("TransferFolder", out.transferFolder);
    element.Attribute("Type", out.GetTypeText());
    if (kind != LayoutKindExport)
        return;
    // From here on the attributes belong to exports only. Flags and file names are tested
    // separately, so a chosen file name is kept even while its use is switched off.
    if (out.outputFlags & CQOutput::FlagUseCrsFile)
        element.Attribute("UseCRSFile", "1");
    if (out.outputFlags & CQOutput::FlagUseCommentsFile)
        element.Attribute("UseCommentsFile", "1");
    if (!out.crsFileName.empty())
        element.Attribute("CRSFilename", out.crsFileName);
    if (!out.commentsFileName.empty())
        element.Attribute("CommentsFilename", out.commentsFileName);
}

// Writes one item and, by calling itself at the end, everything below it, so sub-items are nested
// inside their parent's element. The catalogue flags of the item id decide whether attributes such
// as Comment and Reference apply at all.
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
    // The text goes into Comment only for catalogue items that carry one, and only with a normal
    // text format or none; the null test must stay ahead of the type test.
    if ((catalogue & ItemFlag::Comment) && (!p.textFormat || p.textFormat->type == CRynexTextFormat::TypeNormal))
        e.Attribute("Comment", item.valueText);
    if (!item.noDataText.empty())
        e.Attribute("NoData", item.noDataText);
    if (p.textFormat && (p.textFormat->flags & CRynexTextFormat::FlagFullPath))
        e.Attribute("FullPath", "1");
    for (const SlotName& slot : kSlotNames)
    {
        // Zero is a real id where the unset value is -1: an id of 0 in the first node slot is
        // written as NodeId1, while 0 in the second node slot is skipped.
        const std::int32_t id = item.sourceIds[static_cast<std::size_t>(slot.slot)];
        if (id != SlotUnsetValue(slot.slot))
            e.Attribute(slot.name, id);
    }
    if (!item.idList.empty())
        e.Attribute("Ids", item.idList);
    // Written for both states of the flag, so a false reference is stored too and not left to a
    // default.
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
    // Layer 0 is a real layer and is written; only -1 counts as not set.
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
    // Both -1 and 3 are left out, so either one reads back as a missing attribute; an accuracy of
    // 0 is stored.
    if (const std::int32_t accuracy = p.GetTimeAccuracy(); accuracy != -1 && accuracy != 3)
        e.Attribute("Accuracy", accuracy);
    e.Attribute("Format", p.GetFormatTypeShortName());
    // The comparison is with the default the property itself reports, not with a fixed text, so a
    // change to that default also changes the meaning of files that omit the specifier.
    if (p.GetFormatSpecifier() != p.GetDefaultFormatSpecifier())
        e.Attribute("FormatSpecifier", p.GetFormatSpecifier());
    if (p.nrFormat && !p.nrFormat->operators.empty())
        e.Attribute("Operator", p.nrFormat->GetOperatorText());
    // Both helpers add attributes to this same element, not child elements, so TranslatorCount and
    // Row stand beside Id and Format.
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

// Stores the rules as numbered attributes counted from 0: two rules give a TranslatorCount of 2,
// then TranslatorInput0 and TranslatorInput1 with their outputs and expressions. The rule order is
// therefore kept.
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
        // Rule colours are stored for display layouts only, and -1 means the rule sets none; in
        // other kinds a set colour is not written.
        if (header.kind == LayoutKindDisplay && rules[i].s52 != -1)
            e.Attribute("TranslatorS52" + index, rules[i].s52);
        if (header.kind == LayoutKindDisplay && rules[i].rgb != -1)
            e.Attribute("TranslatorRGB" + index, rules[i].rgb);
    }
}

// An item without view properties adds nothing. Position and font colours are written for any item
// that has them, then background items take their own branch and return, so font names, view flags
// and stale colours are never stored for them.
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
        // Graphic type 0 stores a file name, taken from the property and not the view, plus
        // picture settings that differ from 50. Other types store line type and pen width,
        // whatever their values.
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
    // Replaces only the Header element of the file at the new header's path; items come from the
    // disk copy, so item changes in memory are not saved. Name, version and information sit on the
    // Layout element and stay as the file has them. Failures return false without the notice that
    // Save gives.
    header.CopyFrom(newHeader);
    // WriteHeader needs a parent to add to, so a throwaway element takes that place and is cut off
    // again below.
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
    // The new header is already text by now, because Load brings the old file's document into this
    // object.
    if (!Load(path, -1))
        return false;
    const std::string doc = GetDoc();
    // The tag itself, not another element whose name starts the same
    // ("<HeaderNote/>"), which would be cut away with everything after it.
    std::size_t oldStart = doc.find("<Header");
    // The 7 is the length of "<Header": the character after it must end the name. For
    // "<HeaderNote" that character is "N", so the search moves on.
    while (oldStart != std::string::npos && oldStart + 7 < doc.size() &&
           std::string_view(" \t\r\n/>").find(doc[oldStart + 7]) == std::string_view::npos)
        oldStart = doc.find("<Header", oldStart + 7);
    if (oldStart == std::string::npos)
        return false;
    // The closing tag is looked for first because children such as Modified may themselves end in
    // "/>", and stopping there would leave half of the old header behind. The 9 and 2 step past
    // "</Header>" and "/>".
    std::size_t oldEnd = doc.find("</Header>", oldStart);
    if (oldEnd != std::string::npos)
        oldEnd += 9;
    else if ((oldEnd = doc.find("/>", oldStart)) != std::string::npos)
        oldEnd += 2;
    else
        return false;
    // Some tag must still follow the header, at least the one closing Layout; without it the file
    // is incomplete and is not written.
    if (doc.find('<', oldEnd) == std::string::npos)
        return false;
    // Text outside the old header is carried over character for character, and the result must be
    // accepted as a document before the file is touched.
    if (!SetDoc(doc.substr(0, oldStart) + text + doc.substr(oldEnd)))
        return false;
    return CQMarkup::Save(path.c_str());
}
