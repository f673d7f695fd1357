/*
 * Turns a layout's header into two lists of numbered rows, info rows and mode rows, and writes
 * edited cell text back into that header. The row number is the shared key: label, visibility,
 * choices, value, text and read-back each switch on it, so a row that is added or moved must be
 * changed in all of them. A list cell goes out as a stored value looked up in the row's choices
 * and comes back as text matched against the same choices. Edits go straight into the document's
 * layout, which is then marked modified.
 */
#include "editor/GeneralPageModel.h"

#include "core/StoredPathOnDisk.h"
#include "layout/CRynexXmlShared.h"
#include "core/TypedNumber.h"
#include "editor/DatabaseChoiceLists.h"
#include "editor/EditorTitle.h"
#include "layout/ChoiceLists.h"
#include "layout/CRynexXml.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace
{

// Pairs the two lists by index and stops at the shorter one. The target is cleared first, so
// entries added to it before the call are lost; ModeChoices relies on returning early for that
// reason.
void FromLayoutLists(const ChoiceTexts& texts, const ChoiceValues& values, EditorChoices& choices)
{
    choices.Clear();
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i)
        choices.Add(texts[i], static_cast<std::int32_t>(values[i]));
}

// Fills the %s in the mode labels. Kind 4 and anything outside the table give an empty word.
const char* PurposeWord(int purpose)
{
    static const char* const words[] = {"Export", "Output", "Update", "Log", ""};
    return purpose >= 0 && purpose <= 4 ? words[purpose] : "";
}

// Tells the delimiters the plain list can express from those that need the advanced row: none at
// all, or exactly one of NUL, tab, space and comma. Two commas, or a single semicolon, are already
// advanced.
bool IsBasicDelimiter(const std::string& delimiter)
{
    return delimiter.empty() ||
           (delimiter.size() == 1 && (delimiter[0] == 0 || delimiter[0] == 9 || delimiter[0] == 32 || delimiter[0] == 44));
}

} // namespace

// Gives the display name of one byte, for codes 0 to 255; anything else gives an empty string.
// Code 9 takes controls[8], "TAB".
std::string DelimiterName(int code)
{
    static const char* const controls[] = {"SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF", "VT",
                                           "FF",  "CR",  "SO",  "ST",  "SLE", "CS1", "DC2", "DC3", "DC4", "NAK", "SYN",
                                           "ETB", "CAN", "EM",  "STB", "ESC", "FS",  "GS",  "RS",  "US"};
    char text[32];
    if (code == 0)
        return "[None]";
    if (code >= 1 && code <= 31)
        return controls[code - 1];
    if (code == 32)
        return "SPACE";
    // Comma lies inside the printable range below, so it has to be tested before it; otherwise it
    // would show as a bare character.
    if (code == 44)
        return "COMMA";
    if (code >= 33 && code <= 126)
    {
        std::snprintf(text, sizeof text, " %c", code);
        return text;
    }
    if (code >= 127 && code <= 255)
    {
        std::snprintf(text, sizeof text, "ASCII %d", code);
        return text;
    }
    return {};
}

GeneralPageModel::GeneralPageModel(EditorDocument document, int fixedKind, std::string templateDatabase,
                                   std::string projectDatabaseFolder)
    : m_document(document), m_fixedKind(fixedKind), m_templateDatabase(std::move(templateDatabase)),
      m_projectDatabaseFolder(std::move(projectDatabaseFolder))
{
    // The flag is kept apart from the delimiter itself, because choosing "[Advanced]" in row 8
    // must reveal row 9 before any advanced delimiter has been stored. It starts out matching what
    // the layout holds.
    m_advancedDelimiter = !IsBasicDelimiter(Output().delimiter);
}

// A const method that hands out a writable reference into the document's layout, so the layout
// pointer must not be null. The reading and the writing methods both go through this same object.
CQOutput& GeneralPageModel::Output() const
{
    return m_document.layout->header.output;
}

int GeneralPageModel::Purpose() const
{
    return m_document.Kind();
}

// ReadMode strips exactly this text from the end of row 33, so the unit shown and the unit removed
// have to come from here. Trigger modes other than 0, 5 and 6 have no unit.
std::string GeneralPageModel::RateUnit() const
{
    const int mode = TriggerMode();
    return mode == 0 ? "seconds" : (mode == 5 || mode == 6) ? GetUnitAbbreviation(0) : "";
}

int GeneralPageModel::TriggerMode() const
{
    return Output().triggerKind;
}

std::string GeneralPageModel::ModeCaption() const
{
    return GetKindName(Purpose()) + " specific settings";
}

std::string GeneralPageModel::InfoLabel(int row) const
{
    static const char* const labels[] = {"Layout Purpose:", "",           "Layout Locking:",         "Layout Version:",
                                         "Layout Name:",    "Additional Information:", "Database:", ""};
    return row >= 0 && row < InfoRowCount ? labels[row] : "";
}

// The locking row stays editable even in a locked layout, since it is the row through which the
// lock is taken off again. The purpose row is also fixed when the model was made for one
// particular kind, that is, when m_fixedKind is not -1.
bool GeneralPageModel::InfoReadOnly(int row) const
{
    const bool layoutLocked = m_document.IsLocked();
    switch (row)
    {
    case 0: return m_fixedKind != -1 || layoutLocked;
    case 2: return false;
    case 3:
    case 4:
    case 5: return layoutLocked;
    default: return true;
    }
}

// Rows without a list leave the choices empty. InfoText and ReadInfo both search this list, so a
// value added here needs its counterpart in their lock mappings when it belongs to row 2.
void GeneralPageModel::InfoChoices(int row, EditorChoices& choices) const
{
    choices.Clear();
    if (row == 0)
    {
        if (m_fixedKind == LayoutKindController)
            choices.Add("Controller", 4);
        else
            for (const int purpose : {1, 2, 3, 0})
                choices.Add(GetKindName(purpose), purpose);
    }
    else if (row == 2)
    {
        choices.Add("Not Locked", 0);
        choices.Add("All Settings Locked", 1);
        choices.Add("Only Layout Settings", 2);
        choices.Add("Only Data Settings", 3);
    }
}

std::string GeneralPageModel::InfoText(int row) const
{
    const CRynexHeader& header = m_document.layout->header;
    const auto choiceText = [this, row](std::int32_t value) {
        EditorChoices choices;
        InfoChoices(row, choices);
        for (std::size_t i = 0; i < choices.values.size(); ++i)
            if (choices.values[i] == value)
                return choices.names[i];
        return std::string();
    };
    switch (row)
    {
    case 0: return choiceText(header.kind);
    case 2:
    {
        const std::int32_t locks = header.readonlyFlags & 3;
        // Translates the two lock bits into the list's values: 0 to 0, 3 to 1, 1 to 2 and 2 to 3.
        // ReadInfo holds the inverse table and the two must stay in step.
        return choiceText(locks == 0 ? 0 : locks == 3 ? 1 : locks == 1 ? 2 : 3);
    }
    case 3: return header.version;
    case 4: return header.name;
    case 5: return header.information;
    case 6: return std::filesystem::path(m_templateDatabase).filename().string();
    default: return {};
    }
}

// Marks the database row when the template database does not lie in the project's database folder.
// The two folders are compared as text, ignoring case.
bool GeneralPageModel::InfoRed(int row) const
{
    if (row != 6)
        return false;
    const std::string folder = std::filesystem::path(m_templateDatabase).parent_path().string();
    return ::strcasecmp(folder.c_str(), m_projectDatabaseFolder.c_str()) != 0;
}

// Returns whether the header was changed; purposeChanged is set apart from that because the kind
// decides which mode rows exist and what they offer. InfoReadOnly is not consulted here, so the
// caller must not pass edits of read-only rows.
bool GeneralPageModel::ReadInfo(int row, const std::string& text, bool& purposeChanged)
{
    purposeChanged = false;
    CRynexXml& layout = *m_document.layout;
    CRynexHeader& header = layout.header;
    EditorChoices choices;
    InfoChoices(row, choices);
    std::int32_t value = -1;
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        if (::strcasecmp(choices.names[i].c_str(), text.c_str()) == 0)
            value = choices.values[i];
    bool changed = false;
    switch (row)
    {
    case 0:
        if (value >= 0 && value != header.kind)
        {
            header.kind = value;
            purposeChanged = changed = true;
        }
        break;
    case 2:
    {
        // Indexed by list value and giving the lock bits: "Only Data Settings" is value 3 and
        // stores 2, which InfoText turns back into 3. The mask keeps the other bits of
        // readonlyFlags as they are.
        static const std::int32_t locks[] = {0, 3, 1, 2};
        header.readonlyFlags = (header.readonlyFlags & ~3) | (value >= 0 && value <= 3 ? locks[value] : 0);
        changed = true;
        break;
    }
    case 3:
        if (text != header.version)
        {
            layout.SetLayoutVersion(text);
            changed = true;
        }
        break;
    case 4:
        if ((changed = text != header.name))
            header.name = text;
        break;
    case 5:
        if ((changed = text != header.information))
            header.information = text;
        break;
    default: break;
    }
    if (changed)
        m_document.MarkModified();
    return changed;
}

// Extra rows exist only for an export in trigger mode 2, two for each system list entry beyond the
// second. With 5 entries that makes 2 * (5 - 2) = 6 rows, three pairs of system and rate; with 2
// or fewer there are none.
int GeneralPageModel::ModeRowCount() const
{
    if (Purpose() != LayoutKindExport || TriggerMode() != 2)
        return ModeBaseRowCount;
    EditorChoices systems;
    FillLayoutSystemChoices(m_document.Sources(), systems);
    const int entries = static_cast<int>(systems.names.size());
    return ModeBaseRowCount + (entries > 2 ? 2 * (entries - 2) : 0);
}

// Maps a row to its index in the output's system and rate lists. Rows 31 and 32 share slot 0, and
// after them each even row and the odd row following it share one: 34 and 35 give 1, 36 and 37
// give 2. Rows without a slot give -1. The literal 34 has to match the first row after the fixed
// ones.
int GeneralPageModel::SlotOfRow(int row) const
{
    if (row == 31 || row == 32)
        return 0;
    return row >= 34 ? (row - row % 2 - 34) / 2 + 1 : -1;
}

std::string GeneralPageModel::ModeLabel(int row) const
{
    static const char* const labels[ModeBaseRowCount] = {
        "%s Folder:",     "%s Filename:",       "%s When:",          "File Mode:",          "Transfer Method:",
        "Transfer Folder:", "File Header:",     "Prefix:",           "Field Delimiter:",    "Advanced Delimiter:",
        "Checksum:",      "Termination:",       "Output Type:",      "Pen Width:",          "Pen Color:",
        "Pen Color:",     "Color Source:",      "Background Color:", "Background Color (RGB):", "Font Name:",
        "Font Size:",     "Font Color:",        "Font Color (RGB):", "Font Style:",         "Italic:",
        "Underline:",     "Strike Through:",    "%s Mode:",          "Events:",             "Node:",
        "Computation:",   "System:",            "%s Rate:",          "User Defined:"};
    std::string label;
    // Past the fixed rows, even rows name a system and odd rows its rate. The same parity test
    // recurs in the methods below.
    if (row >= ModeBaseRowCount)
        label = row % 2 == 0 ? "Another System:" : "Export Rate:";
    else if (row == 31 && TriggerMode() == 6)
        label = "Transducer:";
    else if (row >= 0)
        label = labels[row];
    if (const auto at = label.find("%s"); at != std::string::npos)
        label.replace(at, 2, PurposeWord(Purpose()));
    return label;
}

bool GeneralPageModel::ModeVisible(int row) const
{
    const int p = Purpose();
    const int mode = TriggerMode();
    const CQOutput& output = Output();
    const bool exportOrLog = p == LayoutKindExport || p == LayoutKindLogFile;
    const bool framed = p == LayoutKindExport || p == LayoutKindDriver || p == LayoutKindLogFile;
    // With output type 1 a driver or log file layout has no prefix, delimiter or checksum rows.
    const bool json = (p == LayoutKindDriver || p == LayoutKindLogFile) && output.outputType == 1;
    const bool display = p == LayoutKindDisplay;
    const bool rgb = (m_document.layout->header.display.flags & CQDisplay::FlagRgb) != 0;
    switch (row)
    {
    case 0:
    case 1:
    case 3:
    case 6: return exportOrLog;
    case 2:
    case 4: return p == LayoutKindLogFile;
    case 5: return p == LayoutKindLogFile && output.transferMode != 0;
    case 7: return (p == LayoutKindDriver || p == LayoutKindLogFile) && output.outputType != 1;
    case 8:
    case 10: return p == LayoutKindExport || ((p == LayoutKindDriver || p == LayoutKindLogFile) && !json);
    case 9: return framed && m_advancedDelimiter && !json;
    case 11: return framed;
    case 12: return p == LayoutKindDriver || p == LayoutKindLogFile;
    case 13:
    case 15: return p == LayoutKindExport && output.headerMode == 3;
    case 14: return false;
    case 16:
    case 19:
    case 20:
    case 23:
    case 24:
    case 25:
    case 26: return display;
    // The palette rows 17 and 21 and the RGB rows 18 and 22 exclude each other through the
    // display's RGB flag, so a display shows one colour row for the background and one for the
    // font.
    case 17:
    case 21: return display && !rgb;
    case 18:
    case 22: return display && rgb;
    case 27: return p != LayoutKindController;
    case 28: return mode == 4;
    case 29:
    case 30: return mode == 3 || mode == 5;
    case 31: return mode == 2 || mode == 6;
    case 32: return p != LayoutKindController && mode != 4;
    case 33:
    {
        if (p != LayoutKindExport || !(mode == 0 || mode == 5 || mode == 6))
            return false;
        // A rate of 0 in the first slot stands for a user-defined interval. The row therefore
        // shows when that slot is 0 or when updateRate is not one of the standard rates; an empty
        // list counts as not 0.
        const bool firstRateZero = !output.systemUpdates.empty() && output.systemUpdates.front() == 0;
        return !(CQOutput::IsStandardUpdateRate(output.updateRate) && !firstRateZero);
    }
    default: break;
    }
    if (row >= ModeBaseRowCount && row < ModeRowCount())
    {
        const int slot = SlotOfRow(row);
        const auto systemOf = [&output](int index) {
            return index >= 0 && index < static_cast<int>(output.systemIds.size()) ? output.systemIds[static_cast<std::size_t>(index)] : 0;
        };
        // A system row also shows when the slot before it is filled, which leaves one empty row
        // for adding the next system. With slots 0 and 1 set and the rest empty, rows 34 and 36
        // show but 38 does not, while of the rate rows 35 shows and 37 does not.
        if (row % 2 == 0)
            return systemOf(slot) >= 1 || systemOf(slot - 1) >= 1;
        return systemOf(slot) >= 1;
    }
    return false;
}

bool GeneralPageModel::ModeReadOnly(int row) const
{
    const std::int32_t locks = m_document.layout->header.readonlyFlags & 3;
    const bool allLocked = locks == 3;
    // These cells only display their value; ReadMode has no case for them and would ignore an
    // edit.
    if (row == 0 || row == 1 || row == 5 || row == 9 || row == 28)
        return true;
    if (row == 27 || row == 29 || row == 30 || row == 31 || row == 33 || row >= ModeBaseRowCount)
        return allLocked;
    if (row == 32)
        return allLocked || (Purpose() == LayoutKindDisplay && TriggerMode() == 0);
    // The remaining rows follow lock bit 1, which is set for "Only Layout Settings" as well as for
    // the full lock.
    return (locks & 1) != 0;
}

// Fills a row's list in one of two ways. Cases that add to choices directly must return, because
// the FromLayoutLists call at the end clears choices; cases that fill texts and values break and
// reach that call. ListText and ReadMode rebuild the list on each call, so the order and the
// values have to be repeatable.
void GeneralPageModel::ModeChoices(int row, EditorChoices& choices) const
{
    choices.Clear();
    ChoiceTexts texts;
    ChoiceValues values;
    const int p = Purpose();
    const int mode = TriggerMode();
    switch (row)
    {
    case 2:
        choices.Add("Always", 1);
        choices.Add("Recording", 2);
        choices.Add("Started/Stopped by Eventing System", 3);
        return;
    case 3: GetWriteModeChoices(texts, values); break;
    case 4: if (p == LayoutKindLogFile) GetTransferModeChoices(texts, values); break;
    case 6: GetHeaderModeChoices(p == LayoutKindExport, texts, values); break;
    case 8:
        for (const int code : {0, 9, 32, 44})
            choices.Add(DelimiterName(code), code);
        // ModeValue also answers -1 for a delimiter that is not basic, so such a layout shows this
        // entry.
        choices.Add("[Advanced]", -1);
        return;
    case 10: GetChecksumChoices(texts, values); break;
    case 11: GetLineTerminatorChoices(texts, values); break;
    case 12: GetOutputTypeChoices(texts, values); break;
    case 13: for (int width = 1; width <= 6; ++width) choices.Add(std::to_string(width), width); return;
    case 16:
        choices.Add("Use S52 colors (Palette support)", 1);
        choices.Add("Use RGB colors", 0);
        return;
    case 14:
    case 17:
    case 21:
        for (int index = 0; index < 24; ++index)
            choices.Add(GetPaletteColorName(index), index);
        return;
    case 19:
        if (p == LayoutKindDisplay && m_document.fontNames)
            for (std::size_t i = 0; i < m_document.fontNames->size(); ++i)
                if (const std::string& name = (*m_document.fontNames)[i]; name.empty() || name[0] != '@')
                    choices.Add(name, static_cast<std::int32_t>(i));
        return;
    case 20:
        if (p == LayoutKindDisplay)
            AppendFontSizeChoices(choices, m_document.layout->header.display.fontSize);
        return;
    case 23: choices.Add("Normal", 0); choices.Add("Bold", 1); return;
    case 24:
    case 25:
    case 26: choices.Add("No", 0); choices.Add("Yes", 1); return;
    case 27:
        if (p == LayoutKindExport)
            GetTriggerKindChoices(texts, values);
        else if (p == LayoutKindDriver || p == LayoutKindLogFile)
            GetEventTriggerKindChoices(texts, values);
        else
            GetBaseTriggerKindChoices(texts, values);
        break;
    case 29: FillNodeChoices(m_document.Sources(), -1, 0, false, choices); return;
    case 30: FillComputationChoices(m_document.Sources(), p == LayoutKindExport, choices); return;
    case 32:
        if (p == LayoutKindExport)
            GetUpdateIntervalChoices(1.0, mode, texts, values);
        else
            GetUpdateIntervalList(1.0, mode, texts, values);
        // Only the texts are replaced and the values stay, so the cell still finds an entry for
        // its stored rate and shows the hint. ModeReadOnly and ModeGrey test for the same case.
        if (p == LayoutKindDisplay && mode == 0)
            std::fill(texts.begin(), texts.end(), "Please use Refresh Rate in the display");
        break;
    default:
        if (row == 31 || (row >= ModeBaseRowCount && row % 2 == 0))
        {
            if (mode == 6)
            {
                CRynexItem none(720);
                FillPointDataSystemChoices(m_document.Sources(), none, choices);
            }
            else
                FillLayoutSystemChoices(m_document.Sources(), choices);
            return;
        }
        if (row >= ModeBaseRowCount)
            GetUpdateIntervalList(1.0, mode, texts, values);
        break;
    }
    FromLayoutLists(texts, values, choices);
}

// Gives the number that the row's choice list uses, not always the stored field itself. Rows shown
// as plain text, the RGB colours among them, are not handled here and give 0.
std::int32_t GeneralPageModel::ModeValue(int row) const
{
    const CQOutput& output = Output();
    const CQDisplay& display = m_document.layout->header.display;
    const CQExport& pen = m_document.layout->header.exportSettings;
    const std::int32_t flags = output.outputFlags;
    // A slot beyond the end of the list reads as system 0, meaning none, and a missing rate reads
    // as 1.
    const auto systemOf = [&output](int slot) {
        return slot < static_cast<int>(output.systemIds.size()) ? output.systemIds[static_cast<std::size_t>(slot)] : 0;
    };
    const auto rateOf = [&output](int slot) {
        return slot < static_cast<int>(output.systemUpdates.size()) ? output.systemUpdates[static_cast<std::size_t>(slot)] : 1;
    };
    switch (row)
    {
    // Flag 0x10 wins over 0x2, and with neither set the answer is 1, "Always". ReadMode sets or
    // clears both bits together, so at most one of them is on after an edit.
    case 2: return (flags & 0x10) ? 3 : (flags & 0x2) ? 2 : 1;
    case 3: return (flags & 0x4) ? 1 : 0;
    case 4: return output.transferMode;
    case 6: return output.headerMode;
    case 8:
        if (output.delimiter.empty())
            return 0;
        // An empty delimiter and a single NUL byte both show as "[None]", since both give 0.
        return IsBasicDelimiter(output.delimiter) ? static_cast<unsigned char>(output.delimiter[0]) : -1;
    case 10: return output.checksumKind;
    case 11: return output.terminator;
    case 12: return output.outputType;
    case 13: return pen.penWidth;
    case 14: return pen.penS52;
    case 16: return (display.flags & CQDisplay::FlagRgb) ? 0 : 1;
    case 17: return display.backS52;
    case 19:
        if (m_document.fontNames)
            for (std::size_t i = 0; i < m_document.fontNames->size(); ++i)
                if (::strcasecmp((*m_document.fontNames)[i].c_str(), display.fontName.c_str()) == 0)
                    return static_cast<std::int32_t>(i);
        return -1;
    case 20: return display.fontSize;
    case 21: return display.fontS52;
    case 23: return display.fontProperty & 0x1 ? 1 : 0;
    case 24: return display.fontProperty & 0x2 ? 1 : 0;
    case 25: return display.fontProperty & 0x4 ? 1 : 0;
    case 26: return display.fontProperty & 0x8 ? 1 : 0;
    case 27: return output.triggerKind;
    case 29: return output.nodeId;
    case 30: return output.adjustmentId;
    case 31: return systemOf(0);
    case 32: return rateOf(0);
    default:
        if (row >= ModeBaseRowCount)
            return row % 2 == 0 ? systemOf(SlotOfRow(row)) : rateOf(SlotOfRow(row));
        return 0;
    }
}

// A value the list does not contain gives an empty string; the callers decide what to show
// instead.
std::string GeneralPageModel::ListText(int row, std::int32_t value) const
{
    EditorChoices choices;
    ModeChoices(row, choices);
    for (std::size_t i = 0; i < choices.values.size(); ++i)
        if (choices.values[i] == value)
            return choices.names[i];
    return {};
}

std::string GeneralPageModel::ModeText(int row) const
{
    const CQOutput& output = Output();
    char text[96];
    switch (row)
    {
    case 0:
    {
        const bool log = Purpose() == LayoutKindLogFile;
        if (!log && Purpose() != LayoutKindExport)
            return output.folder;
        const std::string project = m_document.layout->Project().GetFolder(log ? LayoutProject::kLogFilesFolder
                                                                              : LayoutProject::kExportFolder);
        // (the stored folder in the layout's text, the project's as the disk names it)
        if (output.folder.empty() || LayoutXml::IsSameFolder(output.folder, project))
            return log ? "[ project's logfiles folder ]" : "[ project's export folder ]";
        return output.folder;
    }
    case 1: return output.fileNamePattern;
    case 5:
    {
        if (output.transferFolder.empty())
            return "[not selected]";
        std::error_code error;
        // The check runs on the path as the disk has it, while the cell keeps the stored spelling.
        // The error_code overload does not throw; a failed check counts as not accessible.
        return std::filesystem::is_directory(Kve::StoredPathOnDisk(output.transferFolder), error) ? output.transferFolder
                                                                            : output.transferFolder + " - [NOT ACCESSIBLE]";
    }
    case 7: return output.GetPrefixDisplayText();
    case 9:
    {
        std::string codes;
        for (const char c : output.delimiter)
            codes += DelimiterName(static_cast<unsigned char>(c)) + " ";
        return codes;
    }
    case 15: return std::to_string(m_document.layout->header.exportSettings.penRgb);
    case 18: return std::to_string(m_document.layout->header.display.backRgb);
    case 22: return std::to_string(m_document.layout->header.display.fontRgb);
    case 28: return output.GetEventTriggerText();
    case 33:
    {
        std::snprintf(text, sizeof text, "%.2lf %s", output.updateRate, RateUnit().c_str());
        return text;
    }
    case 19:
    {
        // A font this machine lacks is still the layout's (the display
        // falls back to another): its name is shown, not an empty cell.
        const std::string listed = ListText(row, ModeValue(row));
        return listed.empty() ? m_document.layout->header.display.fontName : listed;
    }
    default: break;
    }
    const std::string shown = ListText(row, ModeValue(row));
    // Only the node, computation and system rows say "[unknown]"; ModeRed compares with this exact
    // text.
    const bool unknownWhenEmpty = row == 29 || row == 30 || row == 31;
    return shown.empty() && unknownWhenEmpty ? "[unknown]" : shown;
}

bool GeneralPageModel::ModeRed(int row) const
{
    switch (row)
    {
    case 29:
    case 30:
    case 31: return ModeValue(row) == 0 || ModeText(row) == "[unknown]";
    case 32:
    {
        const int mode = TriggerMode();
        // An export in these modes may have a first rate of 0, because the interval then comes
        // from row 33, which ModeVisible shows in just these modes.
        const bool zeroAllowed = Purpose() == LayoutKindExport && (mode == 0 || mode == 5 || mode == 6);
        return ModeValue(row) == 0 && !zeroAllowed;
    }
    case 33: return Output().updateRate <= 0;
    default: return false;
    }
}

bool GeneralPageModel::ModeGrey(int row) const
{
    if (row == 32)
        return Purpose() == LayoutKindDisplay && TriggerMode() == 0;
    // An extra pair stays grey until its slot holds a system number of at least 1, so the empty
    // row offered for the next system is grey.
    if (row >= ModeBaseRowCount)
    {
        const CQOutput& output = Output();
        const int slot = SlotOfRow(row);
        return slot >= static_cast<int>(output.systemIds.size()) || output.systemIds[static_cast<std::size_t>(slot)] < 1;
    }
    return false;
}

// Takes the cell's text, finds it in the row's list ignoring case, and stores the matching value.
// The result tells the caller whether the layout changed, whether the rows have to be built anew,
// and whether the input was refused. ModeReadOnly is not consulted here, so the caller has to hold
// back edits of read-only rows.
GeneralPageModel::ReadResult GeneralPageModel::ReadMode(int row, const std::string& text)
{
    ReadResult result;
    CRynexHeader& header = m_document.layout->header;
    CQOutput& output = header.output;
    CQDisplay& display = header.display;
    EditorChoices choices;
    ModeChoices(row, choices);
    std::int32_t value = -1;
    // Needed beside value because -1 is also the real value of "[Advanced]"; only this flag tells
    // it from text that is not in the list.
    bool chosen = false;
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        if (::strcasecmp(choices.names[i].c_str(), text.c_str()) == 0)
        {
            value = choices.values[i];
            chosen = true;
            break;
        }
    // Storing what is already there does not count as a change, so leaving a cell as it was does
    // not mark the document modified.
    const auto store = [&result](std::int32_t& target, std::int32_t newValue) {
        if (target != newValue)
        {
            target = newValue;
            result.changed = true;
        }
    };
    const auto bit = [&result](std::int32_t& flags, std::int32_t mask, bool on) {
        const std::int32_t before = flags;
        flags = on ? flags | mask : flags & ~mask;
        result.changed |= before != flags;
    };
    switch (row)
    {
    case 2:
        bit(output.outputFlags, 0x2, value == 2);
        bit(output.outputFlags, 0x10, value == 3);
        break;
    case 3: bit(output.outputFlags, 0x4, value != 0); break;
    case 4: store(output.transferMode, value); break;
    case 6: store(output.headerMode, value); break;
    case 7:
        if (text != output.GetPrefixDisplayText())
        {
            output.SetPrefixFromDisplayText(text);
            result.changed = true;
        }
        break;
    case 8:
        // Choosing "[Advanced]" only switches row 9 on: the old delimiter stays and nothing is
        // reported as changed. A basic choice is passed on as its decimal code, so "TAB" becomes
        // "9".
        if (value != ModeValue(8) && chosen)
        {
            m_advancedDelimiter = value == -1;
            if (value != -1)
            {
                output.SetDelimiterCodes(std::to_string(value));
                result.changed = true;
            }
        }
        break;
    case 10: store(output.checksumKind, value); break;
    case 11: store(output.terminator, value); break;
    case 12: store(output.outputType, value); break;
    case 13: store(header.exportSettings.penWidth, value); break;
    case 14: store(header.exportSettings.penS52, value); break;
    // RGB values travel as decimal text, the form ModeText writes. Text that does not start with a
    // number reads as 0.
    case 15: store(header.exportSettings.penRgb, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10))); break;
    case 16:
        bit(display.flags, CQDisplay::FlagRgb, value == 0);
        // The colour mode swaps the palette rows for the RGB rows, so the caller has to build the
        // rows again.
        result.rebuild = result.changed;
        break;
    case 17: store(display.backS52, value); break;
    case 18: store(display.backRgb, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10))); break;
    case 19:
        if (chosen && text != display.fontName)
        {
            display.fontName = text;
            result.changed = true;
        }
        break;
    case 20: if (chosen) store(display.fontSize, value); break;
    case 21: store(display.fontS52, value); break;
    case 22: store(display.fontRgb, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10))); break;
    case 23: bit(display.fontProperty, 0x1, value == 1); break;
    case 24: bit(display.fontProperty, 0x2, value == 1); break;
    case 25: bit(display.fontProperty, 0x4, value == 1); break;
    case 26: bit(display.fontProperty, 0x8, value == 1); break;
    case 27:
        store(output.triggerKind, value);
        // The trigger mode decides which rows show, what several lists contain and even the label
        // of row 31.
        result.rebuild = result.changed;
        break;
    case 29: store(output.nodeId, value); break;
    case 30: store(output.adjustmentId, value); break;
    case 31: output.SetSystemId(0, value); result.changed = true; break;
    case 32: output.SetSystemUpdate(0, value); result.changed = true; break;
    case 33:
    {
        // (the cell shows the rate with its unit)
        std::string number = text;
        const std::string unit = RateUnit();
        // With the unit "seconds", "2.50 seconds" is cut to "2.50 ". A number typed without the
        // unit passes unchanged.
        if (!unit.empty() && number.size() >= unit.size() && number.compare(number.size() - unit.size(), unit.size(), unit) == 0)
            number.resize(number.size() - unit.size());
        const std::optional<double> typed = Kve::ReadTypedNumber(number);
        if (!typed)
        {
            // Leaves both rate fields untouched, so the previous rate remains in force.
            result.refused = true;
            break;
        }
        const double interval = *typed;
        output.updateRate = interval;
        // Holds the whole number only for a standard rate; 0 marks any other interval, whose exact
        // value is in updateRate.
        output.standardUpdateRate = CQOutput::IsStandardUpdateRate(interval) ? static_cast<std::int32_t>(interval) : 0;
        result.changed = true;
        break;
    }
    default:
        if (row >= ModeBaseRowCount)
        {
            if (row % 2 == 0)
                output.SetSystemId(SlotOfRow(row), value);
            else
                output.SetSystemUpdate(SlotOfRow(row), value);
            result.changed = true;
        }
        break;
    }
    if (result.changed)
        m_document.MarkModified();
    return result;
}

// The full lock refuses every sheet, while lock value 1 refuses only kinds 4 and 7.
bool GeneralPageModel::SheetAllowed(int sheetKind) const
{
    const std::int32_t locks = m_document.layout->header.readonlyFlags & 3;
    if (locks == 3)
        return false;
    return !((sheetKind == 4 || sheetKind == 7) && locks == 1);
}

// Only a display's and an export's colour rows get a colour cell; other rows return the spec as
// constructed.
ColourCellSpec GeneralPageModel::ModeColourCell(int row) const
{
    ColourCellSpec spec;
    const int purpose = Purpose();
    const bool palette = (purpose == LayoutKindDisplay && (row == 17 || row == 21)) ||
                         (purpose == LayoutKindExport && row == 14);
    const bool rgb = (purpose == LayoutKindDisplay && (row == 18 || row == 22)) ||
                     (purpose == LayoutKindExport && row == 15);
    if (!palette && !rgb)
        return spec;
    spec.mode = palette ? ColourCellMode::Palette : ColourCellMode::Rgb;
    // ModeValue does not cover the RGB rows, so their number is read back from the decimal text.
    spec.value = palette ? ModeValue(row) : static_cast<std::int32_t>(std::strtol(ModeText(row).c_str(), nullptr, 10));
    return spec;
}

// Turns the picked colour into the text ReadMode expects, so that storing and change detection
// stay in one place. A palette index becomes its name, which ReadMode looks up again in the
// 24-entry list; the index must therefore be 0 to 23. Negative values and rows without a colour
// cell change nothing.
GeneralPageModel::ReadResult GeneralPageModel::ReadModeColour(int row, std::int32_t value)
{
    const ColourCellMode mode = ModeColourCell(row).mode;
    if (mode == ColourCellMode::None || value < 0)
        return {};
    return ReadMode(row, mode == ColourCellMode::Palette ? GetPaletteColorName(value) : std::to_string(value));
}
