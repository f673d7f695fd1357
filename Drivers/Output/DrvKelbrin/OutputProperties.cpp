/*
 * Presents the output part of a layout header as rows of text and turns chosen text back into
 * stored numbers. The choice rows use two parallel lists, texts_ and values_, in which one index
 * pairs a label with its number; TextOf and ValueOf search them in opposite directions. Edits go
 * straight into the caller's header, which must therefore outlive this object, and set its
 * modified flag when a value differs. The trigger kind decides which rows show and which update
 * intervals are offered, so changing it rebuilds the lists.
 */
#include "Drivers/Output/DrvKelbrin/OutputProperties.h"

#include "layout/CRynexHeader.h"

#include <algorithm>

namespace Kve::Udp
{

namespace
{
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as an empty string is found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

OutputProperties::OutputProperties(CRynexHeader& header, double interval, bool settingsLocked,
                                   ChoiceTexts systemTexts, ChoiceValues systemValues)
    : header_(header), interval_(interval), locked_(settingsLocked)
{
    // Starting from 0 makes Changed tell of edits made since construction.
    header_.modified = 0;
    // The system lists are handed in once. FillChoices leaves this row alone, so they survive each
    // rebuild.
    texts_[RowSystem] = std::move(systemTexts);
    values_[RowSystem] = std::move(systemValues);
    FillChoices();
}

const char* OutputProperties::Label(int row)
{
    // The order must match the Row enum, whose values are the indexes.
    static const char* kLabels[] = {"Output:",      "System:",    "Update:",      "Events:",
                                    "Output Type:", "Checksum:", "Termination:", "Prefix:"};
    return row >= 0 && row < kRowCount ? kLabels[row] : "";
}

void OutputProperties::FillChoices()
{
    texts_[RowOutput] = {"Time based", "Fix based", "System based", "Event based"};
    // The numbers are trigger kinds, not positions: "Event based" is 4. A stored kind of 3 matches
    // no entry and shows as empty text.
    values_[RowOutput] = {0, 1, 2, 4};
    // Emptied before refilling because this method runs again after a change of trigger kind.
    texts_[RowUpdate].clear();
    values_[RowUpdate].clear();
    GetUpdateIntervalList(interval_, header_.output.triggerKind, texts_[RowUpdate], values_[RowUpdate]);
    texts_[RowType].clear();
    values_[RowType].clear();
    GetOutputTypeChoices(texts_[RowType], values_[RowType]);
    texts_[RowChecksum].clear();
    values_[RowChecksum].clear();
    GetChecksumChoices(texts_[RowChecksum], values_[RowChecksum]);
    texts_[RowTermination].clear();
    values_[RowTermination].clear();
    GetLineTerminatorChoices(texts_[RowTermination], values_[RowTermination]);
}

bool OutputProperties::LayoutLocked() const { return (header_.readonlyFlags & CRynexHeader::ReadonlyLayout) != 0; }

// A time based output (kind 0) shows Update but neither System nor Events; kind 4 swaps Update for
// Events. Output type 1 hides both Checksum and Prefix.
bool OutputProperties::IsVisible(int row) const
{
    const CQOutput& out = header_.output;
    switch (row)
    {
    case RowSystem: return out.triggerKind == 2;
    case RowUpdate: return out.triggerKind != 4;
    case RowEvents: return out.triggerKind == 4;
    case RowChecksum:
    case RowPrefix: return out.outputType != 1;
    default: return row >= 0 && row < kRowCount;
    }
}

bool OutputProperties::IsReadOnly(int row) const
{
    // The cell cannot be typed in; the events change through SetEventMask.
    if (row == RowEvents) return true;
    if (row == RowType) return false;
    // Relies on the enum order: Output, System and Update come first and heed the settings lock
    // alone, while the later rows that reach the last line also need a layout that may be written.
    if (row <= RowUpdate) return locked_;
    return locked_ || LayoutLocked();
}

std::string OutputProperties::TextOf(int row, std::int64_t value, const std::string& missing) const
{
    const auto& values = values_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < values.size(); ++i)
        if (static_cast<std::int64_t>(values[i]) == value) return texts_[static_cast<std::size_t>(row)][i];
    return missing;
}

// Gives the value of the first equal label, or -1 for a text that is not in the list.
std::int64_t OutputProperties::ValueOf(int row, const std::string& text) const
{
    const auto& texts = texts_[static_cast<std::size_t>(row)];
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? -1 : values_[static_cast<std::size_t>(row)][found - texts.begin()];
}

std::string OutputProperties::ValueText(int row) const
{
    const CQOutput& out = header_.output;
    switch (row)
    {
    case RowOutput: return TextOf(row, out.triggerKind);
    // Without a stored system the id is 0, the "[not selected]" entry. An id that is not among the
    // choices shows as "[unknown]".
    case RowSystem: return TextOf(row, out.systemIds.empty() ? 0 : out.systemIds[0], "[unknown]");
    case RowUpdate:
        // A cleared enabled bit shows the entry for 0, whatever divider is stored; an enabled
        // output without a divider counts as 1. With the bit set and a divider of 5, the label for
        // 5 is looked up.
        return TextOf(row, !(out.outputFlags & CQOutput::FlagEnabled)
                               ? 0
                               : (out.systemUpdates.empty() ? 1 : out.systemUpdates[0]));
    case RowEvents: return out.GetEventTriggerText();
    case RowType: return TextOf(row, out.outputType);
    case RowChecksum: return TextOf(row, out.checksumKind);
    case RowTermination: return TextOf(row, out.terminator);
    case RowPrefix: return out.GetPrefixDisplayText();
    default: return {};
    }
}

void OutputProperties::Edit(int row, const std::string& text)
{
    if (IsReadOnly(row)) return;
    CQOutput& out = header_.output;
    auto store = [this](std::int32_t& field, std::int64_t value) {
        // Compared before the write, so choosing the current entry again does not mark the header
        // as changed.
        if (field != static_cast<std::int32_t>(value)) header_.modified = 1;
        field = static_cast<std::int32_t>(value);
    };
    // The prefix is free text with no choice list, so there is nothing to look up.
    const std::int64_t value = row == RowPrefix ? 0 : ValueOf(row, text);
    switch (row)
    {
    case RowOutput:
    {
        const std::int32_t before = out.triggerKind;
        store(out.triggerKind, value);
        // The update intervals depend on the trigger kind, so the old list would no longer fit the
        // new kind.
        if (before != out.triggerKind) FillChoices();
        break;
    }
    case RowSystem:
        if (out.systemIds.empty() || out.systemIds[0] != value) header_.modified = 1;
        out.SetSystemId(0, static_cast<std::int32_t>(value));
        break;
    case RowUpdate:
    {
        // The update-enabled bit is bit 0 of the output flags; "Disabled"
        // clears it and keeps the stored divider.
        const std::int32_t flags = out.outputFlags;
        if (value <= 0)
            out.outputFlags &= ~CQOutput::FlagEnabled;
        else
        {
            out.outputFlags |= CQOutput::FlagEnabled;
            if (out.systemUpdates.empty() || out.systemUpdates[0] != value) header_.modified = 1;
            out.SetSystemUpdate(0, static_cast<std::int32_t>(value));
        }
        // Catches a change of the bit alone. If the output is disabled with a stored divider of 5
        // and 5 is chosen, the divider is equal, but the flag differs and the header is marked.
        if (flags != out.outputFlags) header_.modified = 1;
        break;
    }
    case RowType: store(out.outputType, value); break;
    case RowChecksum: store(out.checksumKind, value); break;
    case RowTermination: store(out.terminator, value); break;
    case RowPrefix:
    {
        // Both sides are in display form here, so the comparison has to use the typed text before
        // its escapes are turned into bytes.
        if (text != out.GetPrefixDisplayText()) header_.modified = 1;
        std::string bytes = text;
        const std::pair<const char*, const char*> escapes[] = {{"\\SOH", "\x01"}, {"\\STX", "\x02"}, {"\\ETX", "\x03"},
                                                               {"\\EOT", "\x04"}, {"\\CR", "\r"},    {"\\LF", "\n"},
                                                               {"\\TAB", "\t"}};
        // The names match by exact case: a typed A\CR becomes "A" and byte 13, while \cr stays as
        // three characters.
        for (const auto& [from, to] : escapes) ReplaceAll(bytes, from, to);
        out.prefix = bytes;
        break;
    }
    default: break;
    }
}

std::string OutputProperties::Notice() const
{
    // The settings lock is tested first, so its notice wins when both locks apply.
    if (locked_) return "Please notice that settings are locked. (See Settings...)";
    if (LayoutLocked()) return "Please notice that selected layout (XML) is locked for writing.";
    return {};
}

std::int32_t OutputProperties::EventMask() const { return header_.output.event; }

bool OutputProperties::SetEventMask(std::int32_t mask)
{
    // An equal mask returns false without marking the header, so false does not by itself mean
    // locked.
    if (locked_ || mask == header_.output.event) return false;
    header_.output.event = mask;
    header_.modified = 1;
    return true;
}

bool OutputProperties::Changed() const { return header_.modified != 0; }

} // namespace Kve::Udp
