// The reader of layout files: walks the document in order and lets each
// element change only the fields whose attributes it holds.

#include "core/AnsiText.h"
#include "core/StoredPathOnDisk.h"
#include "layout/CRynexXml.h"

#include "layout/CRynexXmlShared.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutNotifier.h"
#include "layout/LayoutText.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>
#include <filesystem>
#include <sys/stat.h>

using namespace LayoutXml;

namespace
{

namespace fs = std::filesystem;

// Depth counts from 0 at the top, so levels 0 to 64 are read and the walk stops at 65. The limit
// bounds the recursion of WalkLevel, and with it the stack that a damaged file can use.
constexpr int kMaxLayoutDepth = 64;

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(LocalPath(path), error);
}

class AttributeReader
{
public:
    // The reader keeps a reference to the markup and no copy of the element: it reads from the
    // element the markup stands on at the time of the call. It must be used before the walk moves
    // on.
    explicit AttributeReader(const CMarkup& markup) : markup_(markup) {}

    /// True, with the text, for an attribute that is present and not empty.
    bool Text(const char* name, std::string& value) const
    {
        // An absent and an empty attribute look the same here, and value is left untouched for
        // both. The rest of the reader rests on this: a field read this way keeps its earlier or
        // default value unless the element gives a new one.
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
        // An absent attribute leaves the bit alone, 0 clears it and another number sets it. The
        // other bits of flags are not touched.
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

/// The numbers below `count`, ascending, of the translator rules that the
/// current element names ("TranslatorInput%d" or "TranslatorOutput%d",
/// numbers as "%d" writes them).
std::vector<std::int32_t> TranslatorRuleNumbers(const CMarkup& markup, std::int32_t count)
{
    std::vector<std::int32_t> numbers;
    for (int a = 0;; ++a)
    {
        const std::string name = markup.GetAttribName(a);
        if (name.empty())
            break;
        std::string_view digits(name);
        if (digits.starts_with("TranslatorInput"))
            digits.remove_prefix(std::strlen("TranslatorInput"));
        else if (digits.starts_with("TranslatorOutput"))
            digits.remove_prefix(std::strlen("TranslatorOutput"));
        else
            continue;
        // The digits must be written as std::to_string writes them, since ReadItemTranslator
        // builds the attribute names again from the number: "07" would lead to TranslatorInput7,
        // which the element may not hold. Ten digits at most keep std::stoll within range;
        // 9999999999 fits a long long, and the comparison with count comes before the cast to 32
        // bits.
        if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long long number = std::stoll(std::string(digits));
        if (number < count)
            numbers.push_back(static_cast<std::int32_t>(number));
    }
    // A rule with an input and an output yields its number twice, so duplicates are removed, which
    // needs the sort first. The sort also decides the order in which the rules are added.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace

// ===================================================================== load

bool CRynexXml::Load(const std::string& path, int expectedKind)
{
    // What an earlier load left is dropped first, so that a load that fails does not show old
    // warnings, lines or stamps. With loadedPath_ empty, FileUnchangedSinceLoad returns false
    // until a load succeeds.
    loadWarnings_.clear();
    loadWarningKeys_.clear();
    writtenFolder_.clear();
    itemLines_.clear();
    outputLine_ = modeLine_ = 0;
    lastLoadFailure_.clear();
    loadedPath_.clear();
    // Taken before the read: an edit during it makes the layout differ.
    const std::string onDisk = LocalPath(path);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(onDisk, error);
    const auto size = error ? 0 : std::filesystem::file_size(onDisk, error);
    const bool stamped = !error;
    if (!CQMarkup::Load(path.c_str()))
    {
        lastLoadFailure_ = "The layout file " + path + " cannot be read: " + GetError();
        if (reportFailures_)
            NotifyLayoutProblem(lastLoadFailure_);
        return false;
    }
    const ParseState state = ParseDocument();
    // While parsing, VisitElement looks at the last entry to see whether an element still belongs
    // to the same item, so the list is in document order until here. From now on it is sorted by
    // item address, as the binary search in GetItemLine needs.
    std::sort(itemLines_.begin(), itemLines_.end());
    if (state.tooDeep && reportFailures_)
        NotifyLayoutProblem("The layout file " + path + " nests elements deeper than " +
                            std::to_string(kMaxLayoutDepth) +
                            " levels; the items and settings below that level were not read.");
    // An expected kind of -1 accepts a layout of whatever known kind, but not one without a kind.
    // On a mismatch the parsed header and items stay in the object although false is returned;
    // loadedPath_ stays empty.
    const bool kindMatches = expectedKind == -1 ? header.kind != -1 : header.kind == expectedKind;
    if (!kindMatches)
    {
        lastLoadFailure_ = KindMismatchText(path, state, expectedKind);
        if (reportFailures_)
            NotifyLayoutProblem(lastLoadFailure_);
        return false;
    }
    MakeUidsUnique();
    // Set after the parse and MakeUidsUnique, so that changes made while loading do not mark the
    // layout as modified.
    header.modified = 0;
    if (stamped)
    {
        loadedPath_ = onDisk;
        loadedSize_ = size;
        loadedTime_ = time;
    }
    struct stat status{};
    if (::stat(LocalPath(path).c_str(), &status) == 0)
        fileTime = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

bool CRynexXml::LoadQuietly(const std::string& path, int expectedKind)
{
    // The flag is restored by a destructor, so it comes back also when Load throws. The old value
    // is kept rather than true, which lets quiet loads nest. Failures are still recorded in
    // lastLoadFailure_; they are just not notified.
    struct Restore
    {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{reportFailures_, std::exchange(reportFailures_, false)};
    return Load(path, expectedKind);
}

bool CRynexXml::FileUnchangedSinceLoad() const
{
    // No path means that no load succeeded or that its file could not be stamped. The answer is
    // then false, as it is when the file can no longer be asked: in doubt the file counts as
    // changed.
    if (loadedPath_.empty())
        return false;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(loadedPath_, error);
    const auto size = error ? 0 : std::filesystem::file_size(loadedPath_, error);
    return !error && time == loadedTime_ && size == loadedSize_;
}

int CRynexXml::GetItemLine(const CRynexItem& item) const
{
    // Works on the order that Load has made, and compares addresses, not contents. An item without
    // an entry gives 0.
    const auto found = std::lower_bound(itemLines_.begin(), itemLines_.end(), &item,
                                        [](const auto& entry, const CRynexItem* key) { return entry.first < key; });
    return found == itemLines_.end() || found->first != &item ? 0 : found->second;
}

std::string CRynexXml::KindMismatchText(const std::string& path, const ParseState& state, int expectedKind) const
{
    std::string reason;
    // The first case cannot meet an expected kind of -1: Load calls this on a mismatch, and with
    // -1 a mismatch means that the header has no kind.
    if (header.kind != -1)
        reason = "is a " + GetLayoutKindText(header.kind) + " layout, not a " + GetLayoutKindText(expectedKind) +
                 " layout";
    else if (!state.modeText.empty())
        reason = "is of an unknown layout kind \"" + state.modeText + "\"";
    else
        reason = "names no layout kind (its header has no Mode)";
    return (modeLine_ > 0 ? path + ", line " + std::to_string(modeLine_) + ": the layout "
                          : "The layout file " + path + " ") +
           reason + ".";
}

CRynexXml::ParseState CRynexXml::ParseDocument()
{
    ResetPos();
    CRynex::Clear();
    ParseState state;
    WalkLevel(state, 0);
    return state;
}

// Visits every element of a level and, depth first, the levels below it.
void CRynexXml::WalkLevel(ParseState& state, int depth)
{
    // Layout files are a few levels deep; a file nested far deeper is
    // damaged or hostile and its deeper levels are not read.
    if (depth > kMaxLayoutDepth)
    {
        if (FindElem())
            state.tooDeep = true;
        return;
    }
    while (FindElem())
    {
        // The element is read before the walk enters it, while the markup still stands on it.
        // IntoElem and OutOfElem have to stay paired, or the parent's loop would go on at the
        // wrong level.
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
    // state.mode carries over from element to element. A tag that sets no mode is read in the mode
    // of the one before it, so a child of an Item reads into that item, and one that follows a
    // SubItem reads into the sub-item.
    const std::string tag = GetTagName();
    CheckAttributeNames(tag, state.inLayout);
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
        // The item is added first and filled afterwards. The raw pointer stays valid while items
        // grows, as the list moves its owning pointers and not the items.
        AddItem(std::make_unique<CRynexItem>());
        state.item = items.back().get();
        state.mode = ModeItem;
    }
    else if (tag == "SubItem")
    {
        // Every sub-item joins the last top-level item, at any depth.
        if (items.empty())
        {
            // A sub-item before the first item has no parent. The mode is cleared so that its
            // children are not read as header settings either.
            state.mode = ModeNone;
            return;
        }
        auto sub = std::make_unique<CRynexItem>();
        sub->parentIndex = GetItemCount() - 1;
        state.item = &items.back()->AddSubItem(std::move(sub));
        state.mode = ModeItem;
    }
    if (state.mode == ModeHeader)
    {
        if (std::string mode = GetAttrib("Mode"); !mode.empty())
        {
            state.modeText = std::move(mode);
            modeLine_ = GetLineNumber();
        }
        // The first header element gives the line until an Output element is met; that one then
        // takes over, and later elements of other names no longer change it.
        if (tag == "Output" || outputLine_ == 0)
            outputLine_ = GetLineNumber();
        // The reading has to come first: the check compares the written words with the values now
        // held. The same holds for the item below.
        ReadHeaderAttributes();
        CheckOutputWords();
    }
    else if (state.mode == ModeItem && state.item)
    {
        // An element inside the item (not a sub-item) reads into it again
        // and gives it its line, as the last word on the item.
        if (!itemLines_.empty() && itemLines_.back().first == state.item)
            itemLines_.back().second = GetLineNumber();
        else
            itemLines_.emplace_back(state.item, GetLineNumber());
        ReadItemAttributes(*state.item);
        CheckItem(*state.item);
    }
}

void CRynexXml::ReadHeaderAttributes()
{
    const AttributeReader read(*this);
    std::string value;
    // Mode has to be read first: the output settings that follow ask header.kind for UpdateRate
    // and for the default folder.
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
    // The kind is tested first, so UpdateRate is not taken for other layouts. standardUpdateRate
    // holds the rate as a whole number if it is a standard one and 0 otherwise; a non-standard
    // rate lives in updateRate alone.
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
    if (read.Text("Folder", out.folder))
        writtenFolder_ = out.folder;
    if (read.Text("Filename", value))
        out.fileNamePattern = value;
    if (read.Text("Filetime", value))
    {
        const std::string upper = ToUpper(value);
        // Both flags are cleared first, since a Filetime with text states them anew: "UTC" after
        // an earlier "UTC, Static" drops the static name. Without the attribute both stay.
        out.outputFlags &= ~(CQOutput::FlagUtcFileTime | CQOutput::FlagStaticFileName);
        if (upper.find("UTC") != std::string::npos)
            out.outputFlags |= CQOutput::FlagUtcFileTime;
        if (upper.find("STATIC") != std::string::npos)
            out.outputFlags |= CQOutput::FlagStaticFileName;
    }
    read.Flag("Overwrite", out.outputFlags, CQOutput::FlagOverwrite);
    read.Int("Header", out.headerMode);
    // Runs for each header element, also one without Folder, so a layout that names no usable
    // folder still gets the default one. If there is no default, the text stays as it was. The
    // warning is given only when the layout wrote a Folder and the replacement exists.
    if (!IsExistingFolder(out.folder))
    {
        // (the project's folder is the disk's name; the layout holds its
        // folder in its own 8-bit text where that can hold it)
        std::string folder = DefaultOutputFolder(header.kind);
        if (std::string stored; Kve::DiskPathToStored(folder, stored))
            folder = std::move(stored);
        if (!folder.empty())
            out.folder = folder;
        // (warnings are the layout's 8-bit text until they are told)
        if (!writtenFolder_.empty() && !folder.empty() && IsExistingFolder(folder))
            Warn("folder", "the Folder \"" + writtenFolder_ +
                               "\" does not exist (a relative Folder is taken from the directory the program is "
                               "started in); the files go to \"" + Kve::Utf8ToAnsi(Kve::StoredPathOnDisk(folder)) + "\".");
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
    // A missing uid gets a new one only while the item has none, so a nested element that reads
    // into the item again does not change it. Uids that occur twice in the file are left to
    // MakeUidsUnique at the end of Load.
    if (!read.Int("uid", item.uid) && item.uid == 0)
        item.uid = NextItemUid();
    read.Flag("Deskew", p.flags, CRynexProperty::FlagDeskew);
    read.Flag("ApplyCmO", p.flags, CRynexProperty::FlagApplyCmO);

    if (read.Text("Unit", value))
        p.SetUnitByName(value);
    read.Int("Parameter", p.parameter);
    // Values outside 1 to 5 become 0, so 7 gives 0 and does not keep the earlier source.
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
        // The case counts: "xyz" clears the flag. CheckItemWords compares in the same way.
        if (value == "XYZ")
            p.flags |= CRynexProperty::FlagRotationXyz;
        else
            p.flags &= ~CRynexProperty::FlagRotationXyz;
    }
    // Unlike the fields around it, the orientation does not keep its value when the attribute is
    // missing: the heading flags are cleared. Datum below works the same way.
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
    // Read after Zone, so it wins if an element holds both.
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
    // The count decides between the two forms. Once it is given, even as 0, the compact Translator
    // text is not read.
    if (!read.Int("TranslatorCount", count))
    {
        std::string compact;
        if (read.Text("Translator", compact) && translator)
            translator->SetRulesText(compact);
        return;
    }
    // Rules 0 to count - 1 are read and only empty ones are skipped. The
    // count is outside input and may be huge, so the rule numbers are taken
    // from the attributes the element really holds.
    for (const std::int32_t i : TranslatorRuleNumbers(*this, count))
    {
        const std::string index = std::to_string(i);
        const std::string input = GetAttrib("TranslatorInput" + index);
        const std::string output = GetAttrib("TranslatorOutput" + index);
        if (input.empty() && output.empty())
            continue;
        // Declared inside the loop, so a rule without colours or expression gets these defaults
        // and not the values of the rule before.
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
    // Other kinds take no view settings. The kind comes from the header elements read so far, so
    // these must precede the items in the file.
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
        // Only a value just read is clamped: 150 becomes 100 and -5 becomes 0.
        if (read.Int("Brightness", view.brightness))
            view.brightness = std::clamp(view.brightness, 0, 100);
        if (read.Int("Contrast", view.contrast))
            view.contrast = std::clamp(view.contrast, 0, 100);
        read.Int("LineType", view.lineType);
        read.Int("PenWidth", view.penWidth);
        std::string& picture = item.property.fileName;
        // ReadItemAttributes has filled fileName before this call. If the file is missing, its
        // name is looked for in the project's graphics folder, and the path is replaced only if it
        // is found there; otherwise the written path stays.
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

