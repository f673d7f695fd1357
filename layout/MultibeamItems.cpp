/*
 * Turns one ping into the values of a multibeam item, or into a list of beam numbers when the item
 * stands for several beams. The selection is first resolved to a beam number, then to that beam's
 * record and, on multi-transducer systems, to the beam's node. The sub-items then draw on the ping
 * header, the beam and the node position. The beam kind in the header decides how the three
 * doubles at offsets 8, 16 and 24 of a beam are read, so the nadir search and the sub-items must
 * branch on it alike.
 */
#include "layout/MultibeamItems.h"

#include "core/LittleEndian.h"
#include "core/TimeTexts.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/RynexNodeResult.h"
#include "layout/SensorPing.h"
#include "layout/SourceSelection.h"
#include "layout/SoundVelocityItems.h"
#include "platform/UnitLibrary.h"
#include "surveydb/DefinitionRecords.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace RynexEvaluation;

std::vector<std::int32_t> EvaluateMultibeamValues(const CRynexShared& shared, CRynexItem& item,
                                                  const CKVETime& referenceTime,
                                                  const MultibeamSource& source)
{
    MarkNoData(item);
    std::vector<std::int32_t> expansion;
    // An empty return does not prove that values were set: it also occurs here without a header,
    // and for "all" on a ping without beams.
    if (!source.header)
        return expansion;
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    const std::uint8_t* header = source.header;
    const std::int32_t beamKind = Kve::GetLE<std::int16_t>(header, 26);
    const std::int32_t beamCount = source.beamCount;
    // Beams lie at a fixed stride, so with 48-byte entries beam index 2 starts at byte 96. The
    // index must stay within 0 to beamCount - 1.
    auto beamAt = [&](std::int32_t i)
    { return source.beams + static_cast<std::size_t>(i) * kMultibeamPingForm.entrySize; };
    // The number stored in the record identifies a beam, not its place in the ping; selections are
    // compared with this number.
    auto beamNumber = [&](std::int32_t i) { return Kve::GetLE<std::int32_t>(beamAt(i), 44); };

    // Holds either one of the special selections or a beam number. The centre selection is turned
    // into a number by (beamCount + 1) / 2, so 5 beams give 3 and 256 give 128.
    std::int32_t selection = item.sourceIds[CRynexItem::SlotExpansion];
    if (selection == SourceSelection::List)
    {
        // The listed numbers are returned as parsed, without a check here that the ping contains
        // them.
        ParseIdList(item, expansion);
        return expansion;
    }
    if (selection == SourceSelection::All)
    {
        for (std::int32_t i = 0; i < beamCount; ++i)
            expansion.push_back(beamNumber(i));
        return expansion;
    }
    const bool multiTransducer = source.system && source.system->nSystemType == 26;
    RynexNodeResult position;
    // For a multi-transducer system the node stays null here, because it depends on the beam that
    // is still to be chosen. Otherwise the callback fills the position and returns the node.
    const sNodeDef* node = !multiTransducer && item.sourceIds[CRynexItem::SlotNode1] >= 1
                               ? (source.nodeResult ? source.nodeResult(position) : nullptr)
                               : nullptr;
    double mounting = 0.0;
    // The size test covers the last float that may be read, bytes 52 to 55. Without a long enough
    // record the mounting angle is 0 and beam angles are used uncorrected.
    if (source.transducerRecord && source.transducerRecord->size() >= 56)
        mounting = Kve::GetLE<float>(
            source.transducerRecord->data(),
            Kve::GetLE<std::int32_t>(source.transducerRecord->data(), 28) == 2 ? 52 : 48);
    // A multi-transducer ping without beams still has a middle transducer.
    if (selection == SourceSelection::Center ||
        (selection == SourceSelection::Nadir && multiTransducer && beamCount == 0))
        selection = (beamCount + 1) / 2;
    else if (selection == SourceSelection::Nadir)
    {
        // Picks the beam whose corrected angle is nearest to zero. With no mounting angle and a
        // roll of 2, angles -1, 1 and 3 are off by 3, 1 and 1; the strict comparison keeps the
        // earlier beam of the tie, the one at 1.
        double best = 0.0;
        for (std::int32_t i = 0; i < beamCount; ++i)
        {
            const std::uint8_t* beam = beamAt(i);
            // Kind 1 stores lengths, so the angle is derived: 10 across and 10 in the third value
            // give 45 degrees. Other kinds hold the angle in degrees in the third value.
            const double angle = beamKind == 1 ? std::atan2(Kve::GetLE<double>(beam, 8),
                                                            Kve::GetLE<double>(beam, 24)) *
                                                     180.0 / M_PI
                                               : Kve::GetLE<double>(beam, 24);
            // Across the transducer, and level when the node's roll is known.
            const double off = std::abs(angle - mounting - (node ? position.roll : 0.0));
            if (i == 0 || off < best)
            {
                best = off;
                selection = beamNumber(i);
            }
        }
    }

    // Stays null when no beam carries the selected number. Header values are still filled then,
    // while the sub-items that need a beam are left unset.
    const std::uint8_t* beam = nullptr;
    for (std::int32_t i = 0; i < beamCount && !beam; ++i)
        if (beamNumber(i) == selection)
            beam = beamAt(i);
    // A multi-transducer system's beam names its transducer node.
    if (multiTransducer && selection >= 1)
    {
        // The default iterator only fills the branch without a map; the next condition tests the
        // map pointer first, so it is not compared.
        const auto mapped = source.beamNodes ? source.beamNodes->find(selection)
                                             : decltype(source.beamNodes->end()){};
        if (source.beamNodes && mapped != source.beamNodes->end() && mapped->second)
        {
            // The node id must be stored before the callback runs, since the callback works from
            // the item's current node id. The item keeps this id afterwards.
            item.sourceIds[CRynexItem::SlotNode1] = mapped->second->nNodeId;
            node = (source.nodeResult ? source.nodeResult(position) : nullptr);
        }
    }

    const CKVETime time = CKVETime::FromTimeRecord(Kve::GetLE<TimeRecord>(header, 2));
    const double age = SecondsBetween(referenceTime, time);
    // Staleness is updated once for the ping, then applied to each sub-item that received a value.
    const bool stale = item.UpdateStale(age);
    const double soundVelocity = Kve::GetLE<double>(header, 32);
    const std::int32_t sampleRate = Kve::GetLE<std::int32_t>(header, 68);
    const float pingRate = Kve::GetLE<float>(header, 40);
    ForEachSubItem(
        item,
        [&](CRynexItem& sub, int id)
        {
            switch (id)
            {
            case 205:
                sub.SetValueText(SystemName(source.system));
                break;
            case 206:
                sub.SetValueInt(systemId);
                break;
            case 207:
                sub.SetValueTime(time);
                break;
            case 208:
                sub.SetValueDouble(UnitLib::MetersToUnits(soundVelocity));
                break;
            case 209:
                sub.SetValueInt(sampleRate);
                break;
            case 210:
                sub.SetValueInt(Kve::GetLE<std::int32_t>(header, 44));
                break;
            case 211:
                sub.SetValueInt(Kve::GetLE<std::int32_t>(header, 72));
                break;
            case 212:
                sub.SetValueInt(beamCount);
                break;
            case 213:
                SetAge(sub, age);
                break;
            case 214:
                sub.SetValueDouble(pingRate);
                break;
            case 215:
                // The product is cut to a whole number: 101 beams at 2.5 pings give 252.
                sub.SetValueInt(static_cast<std::int32_t>(beamCount * pingRate));
                break;
            case 216:
                sub.SetValueUInt(Kve::GetLE<std::uint32_t>(header, 64));
                break;
            case 217:
                sub.SetValueDouble(Kve::GetLE<double>(header, 56));
                break;
            case 218:
            case 219:
            case 220:
            case 221:
            case 222:
            case 223:
                // Returning leaves the lambda before the stale step at its end, so a sub-item
                // without a value gets no stale text. A break leads on to that step.
                if (!SetNodeField(sub, id - 218, node, position))
                    return;
                break;
            case 224:
            {
                if (!node || !beam)
                    return;
                const double first = Kve::GetLE<double>(beam, 8);
                const double third = Kve::GetLE<double>(beam, 24);
                double range = 0.0;
                if (beamKind == 0 || beamKind == 2 || beamKind == 3 || beamKind == 21)
                {
                    // The first value counts samples here: at 1500 m/s, 300 samples at a rate of
                    // 3000 give 150 m before unit conversion. A zero rate is replaced by 1 to
                    // avoid dividing by zero.
                    range = UnitLib::MetersToUnits(soundVelocity) * first /
                            (sampleRate != 0 ? sampleRate : 1);
                    // Projects the slant range onto the vertical with the same mounting and roll
                    // correction as the nadir search. A corrected angle of 60 degrees turns 150
                    // into 75; kind 21 is used without projection.
                    if (beamKind != 21)
                        range *= std::cos((third - mounting - position.roll) * M_PI / 180.0);
                }
                else if (beamKind == 1 || beamKind == 20)
                    range = UnitLib::MetersToUnits(beamKind == 1 ? third : first);
                sub.SetValueDouble(range - position.heights[0]);
                break;
            }
            case 225:
            {
                // The lookup runs even without a node, using the default depth, and the test below
                // then discards its result.
                const std::optional<double> velocity = ProfileVelocityAtDepth(shared, position.depth);
                if (!node || !velocity)
                    return;
                sub.SetValueDouble(*velocity);
                break;
            }
            default:
            {
                // These ids all read the beam record, so one test guards the whole inner switch.
                if (!beam || id < 226 || id > 239)
                    return;
                const double first = Kve::GetLE<double>(beam, 8);
                const double second = Kve::GetLE<double>(beam, 16);
                const double third = Kve::GetLE<double>(beam, 24);
                const double delay = Kve::GetLE<double>(beam, 0);
                switch (id)
                {
                case 226:
                    sub.SetValueTime(delay != 0.0 ? time + delay : time);
                    break;
                case 227:
                    sub.SetValueInt(Kve::GetLE<std::int32_t>(beam, 44));
                    break;
                case 228:
                    // For kind 1 the first value is a length, not a sample count, so this sub-item
                    // stays unset.
                    if (beamKind == 1)
                        return;
                    sub.SetValueDouble(first);
                    break;
                case 229:
                    // Kind 1 has no travel time to convert; the range is the length of its vector,
                    // so 3, 4 and 12 give 13.
                    if (beamKind == 1)
                        sub.SetValueDouble(UnitLib::MetersToUnits(
                            std::sqrt(first * first + second * second + third * third)));
                    else
                        sub.SetValueDouble(UnitLib::MetersToUnits(soundVelocity) * first /
                                           (sampleRate != 0 ? sampleRate : 1));
                    break;
                case 230:
                    if (beamKind != 0)
                        return;
                    sub.SetValueDouble(second);
                    break;
                case 231:
                case 232:
                case 233:
                    if (beamKind != 1)
                        return;
                    sub.SetValueDouble(UnitLib::MetersToUnits(id == 231   ? first
                                                              : id == 232 ? second
                                                                          : third));
                    break;
                case 234:
                    // For kind 1, flag 0x4 selects the angle away from the third axis: 3, 4 and 5
                    // give 45 degrees. Without it the value is the direction in the plane of the
                    // first two, where -1 and 0 give -90, folded to 270.
                    if (beamKind != 1)
                        sub.SetValueDouble(third);
                    else if (sub.property.flags & 0x4)
                        sub.SetValueDouble(std::atan2(std::hypot(first, second), third) * 180.0 /
                                           M_PI);
                    else
                        sub.SetValueDouble(
                            RynexEvaluation::Fold360(std::atan2(first, second) * 180.0 / M_PI));
                    break;
                case 235:
                    sub.SetValueDouble(delay);
                    break;
                case 236:
                    sub.SetValueInt(Kve::GetLE<std::int16_t>(beam, 40));
                    break;
                case 237:
                    sub.SetValueDouble(Kve::GetLE<double>(beam, 32));
                    break;
                case 238:
                    sub.SetValueInt(beam[42]);
                    break;
                case 239:
                    sub.SetValueInt(beam[43]);
                    break;
                default:
                    return;
                }
            }
            }
            if (stale)
                ApplyStaleText(item, sub);
        });
    return expansion;
}
