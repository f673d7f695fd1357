/*
 * Fills the sub-items of a single-beam echosounder item from one raw record. The depths, the age
 * and the node position are worked out once, then one pass over the sub-items picks the value for
 * each id. A sub-item whose value cannot be given is left by an early return, which also skips the
 * stale text.
 */
#include "layout/EchosounderItems.h"

#include "core/LittleEndian.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/RynexNodeResult.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/RawRecordConverters.h"

#include <cstring>
#include <string>

using namespace RynexEvaluation;

// Read by byte offset and not through a member, so it depends on the layout of the definition
// record.
std::int16_t GetVelocityMode(const sEsDtmDef* definition)
{
    return definition ? Kve::GetLE<std::int16_t>(definition, 658) : 0;
}

void EvaluateEchosounderValues(CRynexItem& item, const CKVETime& referenceTime,
                               const EchosounderSource& source)
{
    // Comes before the test for a record, so an item without one ends as no data and not with its
    // former state.
    MarkNoData(item);
    if (!source.record)
        return;
    const std::uint8_t* record = source.record;
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    EchosounderDepthSettings settings;
    settings.soundVelocityMode = GetVelocityMode(source.definition);
    // Filled by the call below, which must stand before the test of the definition: with the two
    // swapped, a missing definition would skip the call and lose the recorded depth too.
    EchosounderDepths depths;
    // Without a definition the recorded depth still stands (draft 0,
    // velocity as used); only the correction needs one.
    const bool corrected =
        ComputeEchosounderDepths(record, &settings, source.givenVelocity,
                                 settings.soundVelocityMode == 2 ? source.profile : nullptr,
                                 source.profileScale, depths) &&
        source.definition;
    // An empty std::function throws when called; without a conversion the value stays in the
    // record's unit.
    const auto toUnits = [&](double value)
    { return source.toUnits ? source.toUnits(value) : value; };
    const CKVETime& time = source.time;
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age);
    const std::uint16_t status = Kve::GetLE<std::uint16_t>(record, 68);
    // Holds a position only if `node` is not null, so the cases below test the node before they
    // use it.
    RynexNodeResult position;
    const sNodeDef* node = item.sourceIds[CRynexItem::SlotNode1] >= 1 && source.nodeResult
                               ? source.nodeResult(position)
                               : nullptr;
    const bool heights = !source.nodeHeights || *source.nodeHeights;
    ForEachSubItem(
        item,
        [&](CRynexItem& sub, int id)
        {
            // The flag counts whether it is set on the whole item or on the single sub-item.
            const bool wantCorrected = ((item.property.flags | sub.property.flags) & 0x8) != 0;
            switch (id)
            {
            case 181:
                sub.SetValueText(SystemName(source.system));
                break;
            case 182:
                sub.SetValueInt(systemId);
                break;
            case 183:
                sub.SetValueTime(time);
                break;
            case 184:
                // A corrected depth that cannot be computed stays empty; the uncorrected one in
                // its place could not be told apart.
                if (wantCorrected && !corrected)
                    return;
                sub.SetValueDouble(toUnits(wantCorrected ? depths.correctedBelowTransducer
                                                         : depths.belowTransducer));
                break;
            case 185:
                sub.SetValueDouble(
                    toUnits(wantCorrected ? depths.actualSoundVelocity : depths.soundVelocityUsed));
                break;
            case 186:
                sub.SetValueInt(settings.soundVelocityMode);
                break;
            case 187:
                sub.SetValueDouble(toUnits(depths.draft));
                break;
            case 188:
                // The status word says which of the two floats were recorded: status 4 fills 188
                // from offset 60 and leaves 189 empty, status 8 does the reverse.
                if (!(status & 0x4))
                    return;
                sub.SetValueDouble(toUnits(Kve::GetLE<float>(record, 60)));
                break;
            case 189:
                if (!(status & 0x8))
                    return;
                sub.SetValueDouble(toUnits(Kve::GetLE<float>(record, 64)));
                break;
            case 190:
                sub.SetValueInt(status);
                break;
            case 191:
                sub.SetValueUInt(Kve::GetLE<std::uint32_t>(record, 72));
                break;
            case 192:
                SetAge(sub, age);
                break;
            case 193:
                sub.SetValueDouble(Kve::GetLE<double>(record, 48));
                break;
            case 194:
            case 195:
            case 196:
            case 197:
            case 198:
            case 199:
                // Ids 194 to 199 become fields 0 to 5, so 197 is field 3, the latitude.
                // SetNodeField returns false for a null node, which is why no test for it stands
                // here.
                if ((id == 199 && !heights) || !SetNodeField(sub, id - 194, node, position))
                    return;
                break;
            case 200:
                if (!node || !corrected || !heights)
                    return;
                // Only the depth is converted; the node's height is subtracted as it comes. A
                // converted depth of 12.5 and a height of 2.0 give 10.5.
                sub.SetValueDouble(toUnits(depths.correctedBelowSurface) - position.heights[0]);
                break;
            case 201:
                if (!node)
                    return;
                sub.SetValueDouble(node->dOffsetZ);
                break;
            default:
                return;
            }
            // Must follow the value, because the stale text may quote the value's text.
            if (stale)
                ApplyStaleText(item, sub);
        });
}
