#include "layout/AdcpSystemItems.h"

#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/RynexNodeResult.h"
#include "layout/SensorPing.h"
#include "layout/SourceSelection.h"
#include "surveydb/DefinitionRecords.h"

#include <cstring>
#include <string>

using namespace RynexEvaluation;

std::vector<std::int32_t> EvaluateAdcpSystemValues(CRynexItem& item, const CKVETime& referenceTime,
                                                   const AdcpSource& source)
{
    MarkNoData(item);
    std::vector<std::int32_t> expansion;
    if (!source.header)
        return expansion;
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    const std::uint8_t* header = source.header;
    const std::int32_t cellCount = source.cellCount;
    const std::int32_t selection = item.sourceIds[CRynexItem::SlotExpansion];
    if (selection == SourceSelection::List)
    {
        ParseIdList(item, expansion);
        return expansion;
    }
    if (selection == SourceSelection::All)
    {
        for (std::int32_t i = 0; i < cellCount; ++i)
            expansion.push_back(
                Kve::GetLE<std::int32_t>(
                    source.cells + static_cast<std::size_t>(i) * kAdcpPingForm.entrySize, 4) +
                1);
        return expansion;
    }
    const std::uint8_t* cell =
        selection >= 1 && selection <= cellCount
            ? source.cells + static_cast<std::size_t>(selection - 1) * kAdcpPingForm.entrySize
            : nullptr;
    RynexNodeResult position;
    const sNodeDef* node = item.sourceIds[CRynexItem::SlotNode1] >= 1 && source.nodeResult
                               ? source.nodeResult(position)
                               : nullptr;
    const CKVETime time = CKVETime::FromTimeRecord(Kve::GetLE<TimeRecord>(header, 2));
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age);
    ForEachSubItem(
        item,
        [&](CRynexItem& sub, int id)
        {
            switch (id)
            {
            case 309:
                sub.SetValueText(SystemName(source.system));
                break;
            case 310:
                sub.SetValueInt(systemId);
                break;
            case 311:
                sub.SetValueTime(time);
                break;
            case 312:
                SetAge(sub, age);
                break;
            case 313:
                sub.SetValueUInt(Kve::GetLE<std::uint32_t>(header, 56));
                break;
            case 314:
                sub.SetValueUInt(Kve::GetLE<std::uint32_t>(header, 24));
                break;
            case 315:
                sub.SetValueUInt(static_cast<std::uint32_t>(cellCount));
                break;
            case 316:
                sub.SetValueDouble(Kve::GetLE<float>(header, 32));
                break;
            case 317:
                sub.SetValueDouble(Kve::GetLE<float>(header, 40));
                break;
            case 318:
                if (cellCount < 1)
                    return;
                sub.SetValueInt(source.cells[16]);
                break;
            case 319:
            case 320:
            case 321:
            case 322:
            case 323:
            case 324:
                if (!SetNodeField(sub, id - 319, node, position))
                    return;
                break;
            case 325:
                if (!node)
                    return;
                sub.SetValueDouble(position.speed);
                break;
            case 326:
                if (!node)
                    return;
                sub.SetValueDouble(RynexEvaluation::Fold360(
                    position.course + ((sub.property.flags & 0x4) ? position.convergence : 0.0)));
                break;
            case 327:
            {
                if (!node)
                    return;
                double heading = position.heading == -1.0 ? position.course + position.convergence
                                                          : position.heading;
                if (!(sub.property.flags & 0x4))
                    heading -= position.convergence;
                heading = RynexEvaluation::Fold360(heading);
                sub.SetValueDouble((sub.property.flags & 0x10)
                                       ? RynexEvaluation::Fold360(90.0 - heading)
                                       : heading);
                break;
            }
            case 328:
                if (!cell)
                    return;
                sub.SetValueInt(Kve::GetLE<std::int32_t>(cell, 4) + 1);
                break;
            case 329:
                if (!cell)
                    return;
                sub.SetValueDouble(Kve::GetLE<double>(cell, 8));
                break;
            case 330:
            {
                const std::int32_t component = sub.property.parameter - 13;
                if (!cell || component < 0 || component > 3)
                    return;
                sub.SetValueDouble(
                    Kve::GetLE<double>(cell, 32 + 24 * static_cast<std::size_t>(component)));
                break;
            }
            default:
                return;
            }
            if (stale)
                ApplyStaleText(item, sub);
        });
    return expansion;
}
