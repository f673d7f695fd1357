// What a reader of a hand-written layout must hear about: names, words and
// masks that the reader cannot use and replaces by its fallback. Each is
// reported once per layout, with the file, the line and what is used in
// its place; the layout still loads as before.

#include "layout/CRynexXml.h"

#include "core/AnsiText.h"

#include "layout/CRynexNrFormat.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/CRynexXmlShared.h"
#include "layout/ItemCatalogue.h"
#include "layout/KmlCoordinates.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWords.h"
#include "layout/NearestName.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

using namespace LayoutXml;

namespace
{

using NameSet = std::unordered_set<std::string_view>;

// A file of thousands of mistakes is no layout; a hundred say enough, and
// the limit keeps the checks' cost bounded on a damaged file.
constexpr std::size_t kMaxLoadWarnings = 100;

// The attributes every element of the header reads (the reader takes the
// header's settings from any of them).
const NameSet& HeaderAttributes()
{
    // The set holds views, not copies. They point at string literals, which live as long as the
    // program, so a name built at run time must not be put in. The set is made at the first call
    // and shared afterwards.
    static const NameSet names = {
        "Mode", "Readonly", "Database", "Enabled", "Trigger", "NodeId1", "AdjId1", "SysId1", "Update",
        "UpdateRate", "Event", "Prefix", "Delimited", "Checksum", "Terminated", "Folder", "Filename",
        "Filetime", "Overwrite", "Header", "TransferMode", "TransferFolder", "Type", "UseCRSFile",
        "UseCommentsFile", "CRSFilename", "CommentsFilename", "ColorMode", "FontName", "FontSize",
        "FontProperty", "FontS52", "BackS52", "FontRGB", "BackRGB", "AlignValues", "Flags", "PenWidth",
        "PenS52", "PenRGB", "Layout", "Date", "Tovra", "TOVRa", "Product", "Project"};
    return names;
}

const NameSet& ItemAttributes()
{
    static const NameSet names = [] {
        NameSet set = {"Id", "Order", "uid", "Deskew", "ApplyCmO", "Unit", "Parameter", "Source",
                       "Filename", "Layer", "Attribute", "Level", "FullPath", "Reference", "Rotation",
                       "Orientation", "Range", "Comment", "NoData", "Zone", "TimeOffset", "Accuracy",
                       "Offset", "Format", "FormatSpecifier", "Operator", "TranslatorCount", "Translator",
                       "Datum", "Index", "Ids", "StaleAge", "StaleText", "StaleMode", "Row", "Column",
                       "FontRGB", "FontS52", "Type", "Percentage", "Brightness", "Contrast", "LineType",
                       "PenWidth", "ViewFlags", "FontName", "FontSize", "FontProperty", "View",
                       "ViewSpecifier", "StaleS52", "StaleRGB"};
        // These names come from the table that ReadItemAttributes loops over, so a slot added to
        // kSlotNames is both read and known here. The set keeps a view of the name, so the table's
        // texts have to outlive it.
        for (const SlotName& slot : kSlotNames)
            set.insert(slot.name);
        return set;
    }();
    return names;
}

const NameSet& CreatedAttributes()
{
    static const NameSet names = {"Date", "Tovra", "TOVRa", "Product", "Database", "Project"};
    return names;
}

const NameSet& LayoutAttributes()
{
    static const NameSet names = {"Name", "Version", "Information"};
    return names;
}

/// Translator rules are numbered attributes.
bool IsTranslatorRuleAttribute(std::string_view name)
{
    // A name counts when a stem is followed by digits and nothing else: TranslatorInput12 passes,
    // while TranslatorInput alone and TranslatorInputA do not. TranslatorCount is known through
    // ItemAttributes instead.
    for (std::string_view stem : {"TranslatorInput", "TranslatorOutput", "TranslatorS52", "TranslatorRGB",
                                  "TranslatorExpr"})
        if (name.starts_with(stem) && name.size() > stem.size() &&
            name.find_first_not_of("0123456789", stem.size()) == std::string_view::npos)
            return true;
    return false;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string DidYouMean(const std::string& nearest)
{
    return nearest.empty() ? std::string() : " (did you mean " + Quoted(nearest) + "?)";
}

// The start of every warning about a word the reader does not know: the
// word, and the known word nearest to it.
std::string UnknownWord(const std::string& attribute, const std::string& text, const std::vector<std::string>& words)
{
    return "unknown " + attribute + " " + Quoted(text) + DidYouMean(NearestName(text, words));
}

std::vector<std::string> Candidates(const NameSet& names)
{
    return {names.begin(), names.end()};
}

const std::vector<std::string>& CatalogueNames()
{
    // Ids whose type flags are 0 are left out, so headings are not offered as suggestions. The
    // walk over the whole catalogue is done once, at the first call.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int id = 0; id < kItemCatalogueEnd; ++id)
            if (GetItemTypeFlags(id) != 0)
                list.push_back(GetItemName(id));
        return list;
    }();
    return names;
}

// The groups whose transducer (or node) values are those of the node the
// system's first observation stands on, as the survey defines the system:
// a node the layout names is not read.
bool TakesSystemNode(int itemId)
{
    return itemId == 179 || itemId == 203 || itemId == 307;
}

bool IsNumber(const std::string& text)
{
    // strtod sets end to the first character it could not use. Blanks and tabs after the number
    // are passed over, and the text is a number if its end is then reached: "12 " passes, "12 m"
    // stops at the m and fails. Empty text fails because strtod does not move.
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    return end != text.c_str() && end && *end == '\0';
}

/// What an item's format writes for a sample value, for messages.
std::string SampleText(const CRynexItem& item)
{
    const CRynexProperty& p = item.property;
    std::string text;
    if (p.nrFormat)
    {
        CRynexNrFormat copy = *p.nrFormat; // its operators keep statistics
        return copy.Format(1234.5678);
    }
    if (p.geoFormat)
        p.geoFormat->Format(text, 52.5);
    else if (p.timeFormat)
        p.timeFormat->Format(text, CKVETime::FromDateTime(2026, 12, 17, 10, 0, 0.0));
    else if (p.textFormat)
        p.textFormat->Format(text, "Text");
    return text;
}

/// The short names a format of the item's kind accepts.
std::vector<std::string> FormatShortNames(const CRynexProperty& p)
{
    std::vector<std::string> names;
    for (std::int32_t type = 0; type < 64; ++type)
    {
        std::string name;
        if (p.nrFormat)
            name = GetNrFormatTypeName(type, true);
        else if (p.geoFormat)
            name = GetGeoFormatTypeName(type, true);
        else if (p.timeFormat)
            name = GetTimeFormatTypeName(type, true);
        else if (p.textFormat)
            name = GetTextFormatTypeName(type, true);
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

/// The conversions of a printf mask ("%%" is none).
int CountConversions(const std::string& mask)
{
    int count = 0;
    for (std::size_t at = mask.find('%'); at != std::string::npos; at = mask.find('%', at + 1))
    {
        // A pair "%%" is stepped over as a whole, otherwise its second sign would count as a
        // conversion. "%d%% %s" gives 2: the sign at 0 counts, the pair at 2 and 3 does not, the
        // sign at 5 does.
        if (at + 1 < mask.size() && mask[at + 1] == '%')
            ++at;
        else
            ++count;
    }
    return count;
}

/// The group a sub-item's id belongs to (the group it follows in the
/// catalogue); -1 for one after a heading.
int GroupOf(int itemId)
{
    // Walks back from the id before the item until it meets a group, which is the answer, or a
    // heading (a name but no flags), which ends the search with -1. Entries with neither flags nor
    // name are passed over. Id 0 has nothing before it and gives -1.
    for (int id = itemId - 1; id >= 0; --id)
    {
        const std::uint32_t flags = GetItemTypeFlags(id);
        if (flags & ItemFlag::Group)
            return id;
        if (flags == 0 && !GetItemName(id).empty())
            return -1;
    }
    return -1;
}

/// A delimiter text the reader takes whole: blank-separated codes 1 to 255.
bool IsDelimiterCodes(const std::string& text)
{
    // Takes the text field by field. "44 9" passes; "44,9" fails on the comma, "0" and "256" fail
    // on the range. The length is tested before atoi runs, so a long row of digits cannot overflow
    // the int. Empty text returns true, and the caller tests for it itself.
    std::size_t from = text.find_first_not_of(' ');
    while (from != std::string::npos)
    {
        const std::size_t to = text.find(' ', from);
        const std::string field = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (field.find_first_not_of("0123456789") != std::string::npos || field.size() > 3 ||
            std::atoi(field.c_str()) < 1 || std::atoi(field.c_str()) > 255)
            return false;
        from = to == std::string::npos ? to : text.find_first_not_of(' ', to);
    }
    return true;
}

/// What an operator left without its operand does to every value.
std::string WithoutOperand(std::int32_t type)
{
    using Op = CRynexNrFormat::COperator;
    switch (type)
    {
    case Op::Add:
    case Op::Sub: return "the value is unchanged";
    case Op::Mul: return "every value becomes 0";
    case Op::Mask: return "every value becomes 1";
    default: return "every value is written as \"#invalid\"";
    }
}

/// The words after an operator's name that it reads: operand and item uid,
/// one operand, a window length, or none.
std::size_t OperandWords(std::int32_t type)
{
    using Op = CRynexNrFormat::COperator;
    // The ranges rely on the operator constants being consecutive from Add to Div and from Min to
    // Std. A new operator that is not covered here gets 0 words, and CheckOperators would then
    // report its operand as ignored.
    if (type >= Op::Add && type <= Op::Div)
        return 2;
    if (type == Op::Mod || type == Op::Mask || (type >= Op::Min && type <= Op::Std))
        return 1;
    return 0;
}

} // namespace

bool CRynexXml::HasAttribute(const std::string& name) const
{
    return HasAttrib(name);
}

bool CRynexXml::WarningsFull() const
{
    // The test is "greater than" on purpose: the list holds up to 100 warnings and one closing
    // line that says there are more, so it is full at 101 entries.
    return loadWarnings_.size() > kMaxLoadWarnings;
}

void CRynexXml::Warn(const std::string& key, const std::string& text)
{
    // insert reports false for a key already held, so the first warning of a key wins and later
    // ones are dropped, whatever their text or line. The limit is tested first, so the key set
    // stops growing too once the list is full.
    if (WarningsFull() || !loadWarningKeys_.insert(key).second)
        return;
    // The 101st different warning is not listed; the closing line takes its place. After that
    // WarningsFull is true and nothing more is added.
    if (loadWarnings_.size() == kMaxLoadWarnings)
    {
        loadWarnings_.push_back(GetFileName() + ": more than " + std::to_string(kMaxLoadWarnings) +
                                " warnings; the others are not listed.");
        return;
    }
    // The file name is the disk's (UTF-8); the text quotes the layout's own
    // 8-bit words: one encoding for the console and the windows.
    loadWarnings_.push_back(GetFileName() + ", line " + std::to_string(GetLineNumber()) + ": " + Kve::AnsiToUtf8(text));
}

void CRynexXml::CheckAttributeNames(const std::string& tag, bool inLayout)
{
    if (WarningsFull())
        return;
    const NameSet* known = nullptr;
    // Created is looked at even outside a layout, because VisitElement reads it there too. A tag
    // that is not listed leaves known null and its attributes are not checked.
    if (tag == "Created")
        known = &CreatedAttributes();
    else if (!inLayout)
        return;
    else if (tag == "Layout")
        known = &LayoutAttributes();
    else if (tag == "Item" || tag == "SubItem")
        known = &ItemAttributes();
    else if (tag == "Header" || tag == "Modified" || tag == "Output" || tag == "Display" || tag == "Export" ||
             tag == "Controller")
        known = &HeaderAttributes();
    if (!known)
        return;
    for (int a = 0;; ++a)
    {
        const std::string name = GetAttribName(a);
        if (name.empty())
            break;
        if (known->contains(name) || IsTranslatorRuleAttribute(name))
            continue;
        const std::string nearest = NearestName(name, Candidates(*known));
        std::string fallback = "it is ignored";
        // The default is mentioned only if the near name is not set on the same element. If the
        // near name is FontSize and the element also holds a FontSize, that value is used, and the
        // message must not speak of a default.
        if (!nearest.empty() && GetAttrib(nearest).empty())
            fallback += ", and " + nearest + " keeps its default";
        // Items are left out because their Filename is a different field, the item's own file,
        // while the header's is the pattern for output file names.
        if (nearest == "Filename" && tag != "Item" && tag != "SubItem")
            fallback += " " + Quoted(header.output.fileNamePattern);
        // The key holds the element and the attribute but no line, so a misspelling copied to
        // hundreds of items is told once, with the line of its first use.
        Warn("attribute " + tag + " " + name,
             "unknown attribute " + name + " in <" + tag + ">" + DidYouMean(nearest) + "; " + fallback + ".");
    }
}

void CRynexXml::CheckOutputWords()
{
    if (WarningsFull())
        return;
    // Runs after ReadHeaderAttributes has taken in the same element. The words are mostly not
    // parsed again: the written text is compared with the text of the value now held, so what the
    // reader really did decides.
    const CQOutput& out = header.output;
    const auto check = [&](const char* attribute, const std::string& now, std::vector<std::string> words,
                           const std::string& fallback) {
        const std::string text = GetAttrib(attribute);
        // A word the reader understood reads back as itself, apart from case: Type "json" passes
        // if the output now calls itself "JSON". If another value stayed in place, the texts
        // differ and the warning follows. Empty text and "1" pass without a warning.
        if (text.empty() || text == "1" || EqualsNoCase(text, now))
            return;
        Warn(std::string("word ") + attribute,
             UnknownWord(attribute, text, words) + " (known: " + Joined(words) + "); " + fallback + ".");
    };
    // The known words are asked from CQOutput, by setting a kind on a spare object and taking its
    // text, so the messages use its own spelling. The bounds are fixed numbers: a kind added to
    // CQOutput needs its loop extended, or its word will not be offered.
    std::vector<std::string> checksums, triggers, transfers;
    for (std::int32_t kind = 1; kind <= 4; ++kind)
    {
        CQOutput probe;
        probe.checksumKind = kind;
        checksums.push_back(probe.GetChecksumText());
    }
    for (std::int32_t kind = 0; kind <= 6; ++kind)
    {
        CQOutput probe;
        probe.triggerKind = kind;
        triggers.push_back(probe.GetTriggerText());
    }
    for (std::int32_t mode = 0; mode <= 2; ++mode)
    {
        CQOutput probe;
        probe.transferMode = mode;
        transfers.push_back(probe.GetTransferModeText());
    }
    // None and 0 are let through before the check, because the words collected above start at kind
    // 1 and do not include kind 0.
    if (const std::string text = GetAttrib("Checksum"); !EqualsNoCase(text, "None") && text != "0")
        check("Checksum", out.GetChecksumText(), checksums, "no checksum is written");
    const std::string timeTrigger =
        timeTriggerNote_.empty() ? "a record every " + FormatText("%g", out.updateRate) + " s" : timeTriggerNote_;
    check("Trigger", out.GetTriggerText(), triggers,
          "the trigger stays " + out.GetTriggerText() + (out.triggerKind == 0 ? " (" + timeTrigger + ")" : ""));
    if (const std::string mode = GetAttrib("Mode"); !mode.empty() && header.kind == LayoutKindNone)
    {
        std::vector<std::string> kinds;
        for (std::int32_t kind = LayoutKindExport; kind <= LayoutKindController; ++kind)
            kinds.push_back(GetLayoutKindText(kind));
        Warn("word Mode", UnknownWord("Mode", mode, kinds) + " (known: " + Joined(kinds) +
                              "); the layout is of no kind, and no program loads it.");
    }
    check("TransferMode", out.GetTransferModeText(), transfers, "the transfer mode stays " + out.GetTransferModeText());
    check("Type", out.GetTypeText(), {"ASCII", "JSON"}, "the output type stays " + out.GetTypeText());
    const std::string type = GetAttrib("Type");
    if (header.kind == LayoutKindExport && out.outputType != 0 && !type.empty())
        Warn("word Type export", "Type " + Quoted(type) +
                                     " is not written by an export: its records are written as ASCII text.");
    // Looks for the same parts as ReadOutputAttributes does. "UTC, Static" and "local" pass;
    // "Static" alone says nothing about the time and is reported, since without UTC the reader
    // uses local time.
    const std::string fileTime = ToUpper(GetAttrib("Filetime"));
    if (!fileTime.empty() && fileTime.find("UTC") == std::string::npos && fileTime.find("LOCAL") == std::string::npos)
        Warn("word Filetime", "unknown Filetime " + Quoted(GetAttrib("Filetime")) +
                                  " (known: UTC, Local, with \", Static\"); the file name uses local time.");
    if (const std::string text = GetAttrib("Delimited"); !text.empty() && !IsDelimiterCodes(text))
        Warn("word Delimited", "Delimited " + Quoted(text) +
                                   " is not a list of character codes (44 comma, 9 tab, 59 semicolon, blank-separated); " +
                                   (out.delimiter.empty() ? std::string("no delimiter is written")
                                                          : "the delimiter is " + Quoted(out.GetDelimiterCodes())) +
                                   ".");
    // Text that is no number is left to the loop at the end, which also covers Header, so one
    // wrong value does not give two warnings. What is reported here is a number outside 0 to 5,
    // such as 7.
    if (const std::string text = GetAttrib("Header"); IsNumber(text) && (out.headerMode < 0 || out.headerMode > 5))
        Warn("word Header", "Header " + Quoted(text) +
                                " is no header mode (0 none, 1 a row of item names, 2 one line per item, 3 KML, 4 P1/11, "
                                "5 P2/11); the file begins with a header line that holds no item name.");
    // An empty attribute changes nothing in the reader, so the earlier pattern stays. HasAttribute
    // is needed, as the text alone cannot tell an empty Filename from a missing one.
    if (HasAttribute("Filename") && GetAttrib("Filename").empty())
        Warn("word Filename", "Filename is empty; the file-name pattern stays " + Quoted(out.fileNamePattern) + ".");
    for (const char* attribute : {"SysId1", "Update"})
    {
        const std::string text = GetAttrib(attribute);
        std::string read;
        // One bad field is enough to report the list, but the loop runs on so that the message can
        // show the whole list as ReadInt takes it.
        bool numbers = true;
        for (const std::string& field : SplitText(text, ' ', true))
        {
            numbers = numbers && IsNumber(field);
            read += (read.empty() ? "" : " ") + std::to_string(ReadInt(field));
        }
        if (!numbers)
            Warn(std::string("numbers ") + attribute, std::string(attribute) + " " + Quoted(text) +
                                                          " is not a list of blank-separated numbers; it is read as " +
                                                          Quoted(read) + ".");
    }
    for (const char* attribute : {"Enabled", "NodeId1", "AdjId1", "Event", "Terminated", "Overwrite", "Header",
                                  "UpdateRate", "UseCRSFile", "UseCommentsFile"})
    {
        const std::string text = GetAttrib(attribute);
        if (!text.empty() && !IsNumber(text))
            Warn(std::string("number ") + attribute, std::string(attribute) + " " + Quoted(text) +
                                                         " is not a number; it is read as 0.");
    }
}

void CRynexXml::CheckItem(const CRynexItem& item)
{
    if (WarningsFull())
        return;
    // Runs after ReadItemAttributes, with the markup still on the same element: GetAttrib gives
    // what was written and item gives what was made of it. The checks below compare the two.
    const std::string id = GetAttrib("Id");
    if (item.itemId == -1 && !id.empty())
        Warn("item " + id, "unknown item name " + Quoted(id) + DidYouMean(NearestName(id, CatalogueNames())) +
                               "; the item is written with no data and no header label.");
    const CRynexProperty& p = item.property;
    const std::string name = item.itemId == -1 ? id : GetItemName(item.itemId);
    // The first datum word is the fallback. If the item reads back as that word while the text
    // says something else, the text was not understood. The key holds the datum and not the item,
    // so a wrong word used throughout a layout is reported for the first item alone.
    if (const std::string datum = GetAttrib("Datum");
        !datum.empty() && p.GetHeightReferenceText() == DatumWords().front() && !EqualsNoCase(datum, DatumWords().front()))
        Warn("datum " + datum, UnknownWord("Datum", datum, DatumWords()) + " (known: " + Joined(DatumWords()) +
                                   "); item " + Quoted(name) +
                                   " is written on the survey datum.");
    if (const std::string unit = GetAttrib("Unit"); !unit.empty() && p.unitType == 0)
        Warn("unit " + unit, UnknownWord("Unit", unit, UnitNames()) + " (known: " +
                                 Kve::AnsiToUtf8(Joined(UnitNames())) + "); item " + Quoted(name) +
                                 " is written in the survey's unit.");
    CheckKmlCoordinates(item, name);
    if (const std::string node = GetAttrib("NodeId1"); !node.empty() && TakesSystemNode(item.itemId))
        Warn("system node " + name, "item " + Quoted(name) + " takes its transducer's node from the system's " +
                                        "definition in the survey; NodeId1 " + Quoted(node) + " is not read.");
    CheckOperators(item, name);
    CheckItemWords(item, name);
    if (item.parentIndex >= 0 && static_cast<std::size_t>(item.parentIndex) < items.size() && item.itemId >= 0)
    {
        const CRynexItem& parent = *items[static_cast<std::size_t>(item.parentIndex)];
        const int group = GroupOf(item.itemId);
        // Reported only if the sub-item belongs to a group, its parent is itself a group, and the
        // two differ. A sub-item that follows a heading has group -1 and passes under whatever
        // parent it has.
        if ((GetItemTypeFlags(item.itemId) & ItemFlag::SubItem) && group != -1 && group != parent.itemId &&
            (GetItemTypeFlags(parent.itemId) & ItemFlag::Group))
            Warn("group " + name + " " + std::to_string(item.parentIndex),
                 "sub-item " + Quoted(name) + " belongs to the group " + Quoted(GetItemName(group)) + ", not to " +
                     Quoted(GetItemName(parent.itemId)) + "; it is written with no data.");
    }
    if (!p.nrFormat && !p.geoFormat && !p.timeFormat && !p.textFormat)
        return;
    const std::string format = GetAttrib("Format");
    if (!format.empty() && !EqualsNoCase(format, p.GetFormatTypeShortName()))
    {
        const std::vector<std::string> known = FormatShortNames(p);
        Warn("format " + name + " " + format,
             "item " + Quoted(name) + " has an unknown format " + Quoted(format) +
                 DidYouMean(NearestName(format, known)) + " (known: " + Joined(known) +
                 "); it falls back to the default, which writes " + Quoted(SampleText(item)) + ".");
    }
    // A bad mask shows when it is applied, so a sample is written and looked at. The test for
    // several conversions comes second, for masks that can be applied: "%.1f / %.1f" counts 2 and
    // is reported.
    if (SampleText(item) == "#error")
        Warn("mask " + name + " " + p.GetFormatSpecifier(),
             "item " + Quoted(name) + ": the format mask " + Quoted(p.GetFormatSpecifier()) +
                 " cannot be applied; every value is written as \"#error\".");
    else if (p.nrFormat &&
             (p.nrFormat->type == CRynexNrFormat::TypeUserMask0 || p.nrFormat->type == CRynexNrFormat::TypeUserDefined) &&
             CountConversions(p.nrFormat->GetMask()) > 1)
        Warn("mask twice " + name + " " + p.GetFormatSpecifier(),
             "item " + Quoted(name) + ": the format mask " + Quoted(p.GetFormatSpecifier()) +
                 " takes the value more than once; every conversion writes the same value (" +
                 Quoted(SampleText(item)) + " for 1234.5678).");
}

void CRynexXml::CheckKmlCoordinates(const CRynexItem& item, const std::string& name)
{
    // The header mode is the one read so far, so this check depends on the header elements
    // standing before the items. Unknown items are left out, as CheckItem has named them.
    if (header.output.headerMode != kKmlHeaderMode || item.itemId == -1)
        return;
    const CRynexProperty& p = item.property;
    if (const std::string unit = GetAttrib("Unit");
        !unit.empty() && p.unitType != 0 && TakesKmlUnit(item.itemId) && p.GetUnitText() != "Meters")
        Warn("kml unit " + name, "item " + Quoted(name) + " asks for Unit " + Quoted(unit) +
                                     "; a KML document's coordinates are in metres, and it is written in metres.");
    // The last condition keeps out an unknown datum: it reads back as the first datum word
    // although the text is another one, and CheckItem has reported it. What remains is a datum
    // that was understood and is not WGS84.
    if (const std::string datum = GetAttrib("Datum");
        !datum.empty() && TakesKmlDatum(item.itemId) && p.GetHeightReferenceText() != "WGS84" &&
        (p.GetHeightReferenceText() != DatumWords().front() || EqualsNoCase(datum, DatumWords().front())))
        Warn("kml datum " + name, "item " + Quoted(name) + " asks for Datum " + Quoted(datum) +
                                      "; a KML document's coordinates are on WGS 84, and it is written on WGS 84.");
}

void CRynexXml::CheckOperators(const CRynexItem& item, const std::string& name)
{
    const std::string text = GetAttrib("Operator");
    // An unknown item is named already; its operators are no further news.
    if (text.empty() || item.itemId == -1)
        return;
    if (!item.property.nrFormat)
    {
        Warn("operator " + name, "item " + Quoted(name) + " writes no number and takes no Operator; " +
                                     Quoted(text) + " is ignored.");
        return;
    }
    const std::vector<std::string> known = OperatorWords();
    // Split as the reader splits, keeping the case the user wrote.
    for (const std::string& piece : SplitText(text, ',', true))
    {
        const std::vector<std::string> words = SplitText(piece, ' ', true);
        if (words.empty())
            continue;
        const std::string key = "operator " + name + " " + piece;
        const auto type = std::find(known.begin(), known.end(), ToUpper(words[0]));
        // A decimal comma ends up here. "Mul 1,5" is split into "Mul 1" and "5"; the second piece
        // is a number where an operator's name is due, and the message then adds that commas
        // separate operators.
        if (type == known.end())
        {
            Warn(key, "unknown Operator " + Quoted(words[0]) + " in " + Quoted(text) +
                          DidYouMean(NearestName(words[0], known)) + " (known: " + Joined(known) + "); item " +
                          Quoted(name) + " is written without it" +
                          (IsNumber(piece) ? " (a comma separates operators, a decimal separator is a point)" : "") +
                          ".");
            continue;
        }
        // The position in OperatorWords gives the type: the first word is type 1. The order of
        // that list therefore has to follow the operator constants, or operands are judged by the
        // wrong operator.
        const std::int32_t opType = static_cast<std::int32_t>(type - known.begin()) + 1;
        const std::string what = "Operator " + Quoted(Trim(piece)) + " of item " + Quoted(name);
        const std::size_t takes = OperandWords(opType);
        CRynexNrFormat::COperator op;
        op.type = opType;
        if (words.size() == 1 && op.HasOperand())
            Warn(key, what + " has no operand; it is read as 0, and " + WithoutOperand(opType) + ".");
        // The loop stops at the words the operator reads; later ones are dealt with below. Word 1
        // is shown as ReadDouble takes it, word 2, the item uid, as ReadInt does. The word's
        // number is added to the key, so both can be reported for one piece.
        for (std::size_t w = 1; w < words.size() && w <= takes; ++w)
        {
            if (IsNumber(words[w]))
                continue;
            const std::string read =
                w == 1 ? FormatText("%g", ReadDouble(words[w])) : std::to_string(ReadInt(words[w]));
            Warn(key + " " + std::to_string(w),
                 what + ": " + Quoted(words[w]) + " is not a number; it is read as " + read + ".");
        }
        // The name itself is word 0, hence takes + 1. If an operator takes one number and three
        // words are given, words[1] is its operand and words[2] is the first to be ignored.
        if (words.size() > takes + 1)
        {
            const char* reads = takes == 0 ? "no operand" : takes == 1 ? "one number" : "an operand and an item uid";
            Warn(key + " extra", what + ": " + known[static_cast<std::size_t>(opType - 1)] + " reads " + reads +
                                     "; " + Quoted(words[takes + 1]) + " and what follows are ignored.");
        }
    }
}

void CRynexXml::CheckItemWords(const CRynexItem& item, const std::string& name)
{
    // The words and the fallback's text are made only for an attribute the
    // item has: most items have none of them, and a long layout many items.
    const auto check = [&](const char* attribute, const auto& wordsOf, bool withCase, const auto& fallbackOf) {
        if (!HasAttribute(attribute))
            return;
        const std::string text = GetAttrib(attribute);
        const std::vector<std::string> words = wordsOf();
        // Rotation and Range are compared with their exact case, as the reader does it: "3d" does
        // not select the slant range and has to be reported. Reference and Orientation pass in
        // either case.
        for (const std::string& word : words)
            if (withCase ? text == word : EqualsNoCase(text, word))
                return;
        Warn(std::string("word ") + attribute + " " + name + " " + text,
             UnknownWord(attribute, text, words) + " (known: " + Joined(words) +
                 (withCase ? ", with this case" : "") + "); item " + Quoted(name) +
                 " " + fallbackOf() + ".");
    };
    using Words = std::vector<std::string>;
    check("Reference", [] { return Words{GetReferenceText(false), GetReferenceText(true)}; }, false,
          [] { return "takes the " + GetReferenceText(false) + " reference"; });
    check("Orientation", [] { return OrientationWords(); }, false,
          [] { return "takes the heading (" + OrientationWords().front() + ")"; });
    check("Rotation", [] { return Words{"XYZ"}; }, true, [] { return std::string("takes the standard rotation"); });
    check("Range", [] { return Words{"2D", "3D"}; }, true,
          [] { return std::string("takes the horizontal range (2D)"); });
    // With a TranslatorCount the reader takes the numbered rules and leaves the compact text
    // unread, so there is nothing to report about it.
    if (!HasAttribute("TranslatorCount"))
    {
        // A rule runs to its last ':'; what follows the last rule has none.
        const std::string rules = GetAttrib("Translator");
        // Finds what follows the last complete rule. In "1:A,2:B,foo" the last ':' is at 5, the
        // next comma at 7, and the first character after commas and blanks at 8, so "foo" is
        // reported. "1:A" has no comma after its ':' and gives npos. Text without a ':' is
        // searched from 0 and reported from its first character that is neither comma nor blank.
        const std::size_t end = rules.rfind(':');
        const std::size_t tail = end == std::string::npos ? 0 : rules.find(',', end);
        const std::size_t rest = tail == std::string::npos ? tail : rules.find_first_not_of(", ", tail);
        if (rest != std::string::npos)
            Warn("word Translator " + name + " " + rules,
                 "Translator " + Quoted(rules) + " of item " + Quoted(name) + ": " + Quoted(rules.substr(rest)) +
                     " holds no ':' between input and output; it is no rule and is left out.");
    }
    const CRynexTimeFormat* time = item.property.timeFormat.get();
    if (!time)
        return;
    // Older files keep the zone in Offset, read after Zone.
    for (const char* attribute : {"Zone", "Offset"})
    {
        const std::string zone = GetAttrib(attribute);
        if (zone.empty() || EqualsNoCase(zone, "Local") || EqualsNoCase(zone, "UD") || IsNumber(zone))
            continue;
        Warn(std::string("word ") + attribute + " " + name + " " + zone,
             std::string(attribute) + " " + Quoted(zone) + " of item " + Quoted(name) +
                 " is none of Local, UD or a number; it is read as " + std::to_string(ReadInt(zone)) + ".");
    }
    // userOffset holds what the item took from the text, so the message shows the value in use and
    // not a second reading.
    if (const std::string offset = GetAttrib("TimeOffset"); !offset.empty() && !IsNumber(offset))
        Warn("number TimeOffset " + name, "TimeOffset " + Quoted(offset) + " of item " + Quoted(name) +
                                              " is not a number; it is read as " +
                                              FormatText("%g", time->userOffset) + ".");
}
