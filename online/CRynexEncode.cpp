/*
 * Turns the evaluated fields of one layout into the record an output sends, as delimited text or
 * as JSON, and decides which cycles produce one. The field list holds bare pointers into the items
 * the layout owns, so the methods here that replace the layout empty that list first and rebuild
 * it afterwards. Values are taken as they stand, so the evaluation has to run before the text is
 * asked for.
 */
#include "online/CRynexEncode.h"

#include "core/FileText.h"
#include "layout/CodedText.h"
#include "layout/OutputFileHeader.h"
#include "layout/RecordChecksum.h"
#include "online/OutputJson.h"

#include <vector>

CRynexEncode::CRynexEncode()
{
    Reset();
}

CRynexEncode::~CRynexEncode() = default;

void CRynexEncode::Reset()
{
    Layout.Clear();
    Items.clear();
    JsonGroups.clear();
    Operands.clear();
    Counter = 0;
    CycleCounter = -1;
    EvalFlags = 0;
}

void CRynexEncode::CopyFrom(const CRynexEncode& other)
{
    if (&other == this)
        return;
    Reset();
    Layout.CRynex::CopyFrom(other.Layout);
    // The other output's fields point into its own layout, so they are rebuilt rather than copied.
    // JsonGroups stays empty until the items are resolved again.
    RebuildItems();
    Counter = other.Counter;
    CycleCounter = other.CycleCounter;
    EvalFlags = other.EvalFlags;
    Operands = other.Operands;
}

void CRynexEncode::AssignLayout(const CRynexXml& layout)
{
    if (&layout == &Layout)
        return;
    Reset();
    Layout.CRynex::CopyFrom(layout);
    RebuildItems();
}

void CRynexEncode::RebuildItems()
{
    Items.clear();
    JsonGroups.clear();
    for (const auto& item : Layout.items)
    {
        if (item->subItems.empty())
            Items.push_back(item.get());
        else
            for (const auto& sub : item->subItems)
                Items.push_back(sub.get());
    }
}

bool CRynexEncode::SkipThisCycle(bool restart)
{
    const std::vector<std::int32_t>& updates = Layout.header.output.systemUpdates;
    if (!updates.empty() && updates.front() <= 0)
        return true;
    const std::int32_t divider = updates.empty() ? 1 : updates.front();
    // From -1 the next step lands on 0, the one value that produces. A divider of 3 gives 0, 1, 2,
    // 0: one cycle sent, two skipped.
    if (restart)
        CycleCounter = -1;
    CycleCounter = (CycleCounter + 1) % divider;
    return CycleCounter != 0;
}

namespace
{

bool IsHidden(const CRynexItem* item)
{
    return (item->flags & CRynexItem::FlagHidden) != 0;
}

} // namespace

std::string CRynexEncode::GetOutputText()
{
    const CQOutput& output = Layout.header.output;
    std::string text;
    if (output.outputType == 1)
    {
        text = GetOutputJson(Items, JsonGroups);
    }
    else if (output.outputType == 0)
    {
        if (output.headerPending != 0)
            text = BuildOutputFileHeader(Layout, Items);
        std::string record = output.prefix;
        std::vector<Kve::TextPiece> coded;
        // Finding the last visible field first keeps hidden fields at the end from leaving a
        // delimiter behind. With every field hidden it stays -1 and the record is the prefix
        // alone.
        std::ptrdiff_t last = -1;
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(Items.size()) - 1; i >= 0; --i)
            if (!IsHidden(Items[static_cast<std::size_t>(i)]))
            {
                last = i;
                break;
            }
        for (std::ptrdiff_t i = 0; i <= last; ++i)
        {
            const CRynexItem* item = Items[static_cast<std::size_t>(i)];
            if (IsHidden(item))
                continue;
            // The offset counts from the start of the whole text, header included: 20 header bytes
            // and 5 record bytes put this value at 25.
            if (IsTextKeptAsItStands(*item) && Kve::HasNonAsciiByte(item->valueText))
                coded.push_back({text.size() + record.size(), item->valueText.size()});
            record += item->valueText;
            if (i < last && !IsLineBreakText(*item) &&
                !IsLineBreakText(*Items[static_cast<std::size_t>(i) + 1]))
                record += output.delimiter;
        }
        text += record;
        // Files and datagrams hold UTF-8 whatever the locale (but for bytes
        // given by their codes); the checksum is that of the bytes a reader
        // gets.
        Kve::ToFileText(text, coded);
        AppendRecordChecksum(output.checksumKind, text);
    }
    // Added after the checksum, which therefore does not cover it.
    AppendLineTerminator(output.terminator, text);
    return text;
}
