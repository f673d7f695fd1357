// The live evaluation of one online output: preparation, the item loop with
// its per-group error containment, the operand second pass and the items
// that belong to no sensor or result category.

#include "online/CRynexOutputList.h"

#include "core/Klog.h"
#include "core/TimeTexts.h"
#include "layout/OperandValues.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CObjDefList.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// The item ids of this evaluation.
constexpr int kLocalTimeZone = 41;
constexpr int kCounter = 70;
constexpr int kTime = 71;
constexpr int kDate = 72;
constexpr int kRecordingStatus = 74;
constexpr int kFixModeFirst = 140;
constexpr int kFixModeLast = 147;
constexpr int kVesselCount = 684;
constexpr int kComputationCount = 685;

/// The operand table's keys: the uids that operators of the layout name.
void CollectOperandKeys(const CRynex& layout, std::map<std::int32_t, double>& operands)
{
    auto collect = [&](const CRynexItem& item) {
        if (item.property.nrFormat)
            for (const auto& op : item.property.nrFormat->operators)
                if (op.HasOperandItem())
                    operands.try_emplace(op.operandItem, 0.0);
    };
    for (const auto& item : layout.items)
    {
        collect(*item);
        for (const auto& sub : item->subItems)
            collect(*sub);
    }
}
} // namespace

void CRynexOutputList::EvaluateOutput(int index, const CKVETime& referenceTime, bool operandPass)
{
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("output index outside the list");
    CRynexEncode& output = *outputs_[static_cast<std::size_t>(index)];

    if ((output.EvalFlags & CRynexEncode::EvalCounter) && !operandPass)
        ++output.Counter;
    if ((output.EvalFlags & CRynexEncode::EvalExpands) && !operandPass)
    {
        CRynex::RemoveMarkedFromArray(output.Items);
        output.Layout.ClearItemMarks();
    }

    // The count is read again after each item: clones appended by an
    // expansion are evaluated in the same call.
    for (int i = 0; i < output.Layout.GetItemCount(); ++i)
    {
        CRynexItem& item = *output.Layout.GetItem(i);
        if (operandPass && !item.UsesOperandItem())
            continue;
        try
        {
            EvaluateGeneralItem(output, item, referenceTime);
        }
        catch (const std::invalid_argument& error)
        {
            // One group's bad definitions must not end the program: the
            // group keeps no data.
            item.SetNoData("", false);
            ReportRejectedGroup(item, error.what());
        }
    }

    if (!operandPass && (output.EvalFlags & CRynexEncode::EvalOperands))
    {
        CollectOperandKeys(output.Layout, output.Operands);
        UpdateOperandValues(output.Layout, output.Operands);
        EvaluateOutput(index, referenceTime, true);
    }
}

bool CRynexOutputList::EvaluateGeneralItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime)
{
    const int id = item.itemId;
    if (id >= kFixModeFirst && id <= kFixModeLast)
    {
        EvaluateFixingItem(item);
        return true;
    }
    switch (id)
    {
    case kLocalTimeZone:
        item.SetValueDouble(GetUtcOffsetHours());
        return true;
    case kCounter:
        item.SetValueInt(output.Counter);
        return true;
    case kTime:
    case kDate:
        item.SetValueTime(referenceTime);
        return true;
    case kRecordingStatus:
        item.SetValueInt(RecordingState);
        return true;
    case kVesselCount:
        if (objects)
            item.SetValueInt(static_cast<std::int32_t>(objects->GetCount()));
        return true;
    case kComputationCount:
        if (adjustments)
            item.SetValueInt(static_cast<std::int32_t>(adjustments->GetCount()));
        return true;
    default:
        return false;
    }
}

void CRynexOutputList::EvaluateFixingItem(CRynexItem& item)
{
    if (!FixingSettings)
        return;
    const sFixingSettings& fixing = *FixingSettings;
    const std::int32_t mode = fixing.mode;
    switch (item.itemId)
    {
    case 140:
        item.SetValueText(FixModeName(mode));
        break;
    case 141:
        if (mode == 2 || mode == 6)
            item.SetValueInt(fixing.serialPort);
        else
            item.SetNoData("", false);
        break;
    case 142:
        if (mode != 0 && mode != 2)
            item.SetValueDouble(fixing.fixInterval);
        else
            item.SetNoData("", false);
        break;
    case 143:
        item.SetValueInt(fixing.fixIncrement);
        break;
    case 144:
        item.SetValueInt(fixing.firstFix);
        break;
    case 145:
        // The last fix needs the current survey line's length, which the
        // driver does not hand over yet.
        item.SetNoData("", false);
        break;
    case 146:
    case 147:
        if (mode == 6)
            item.SetValueDouble(item.itemId == 146 ? fixing.preloadTime : fixing.triggerTimeout);
        else
            item.SetNoData("", false);
        break;
    default:
        break;
    }
}

void CRynexOutputList::ReportRejectedGroup(const CRynexItem& item, const char* what)
{
    if (std::find(reportedItems_.begin(), reportedItems_.end(), item.uid) != reportedItems_.end())
        return;
    reportedItems_.push_back(item.uid);
    Klog::Write(Klog::Error, "item %s (uid %d) not evaluated: %s", item.GetName().c_str(), item.uid, what);
}
