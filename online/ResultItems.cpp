// The result categories of the online outputs: computation results, node
// results and their comparison, grid and design results, dredge results
// and the survey-line groups.

#include "online/CRynexOutputList.h"

#include "core/LittleEndian.h"
#include "online/ControllerItems.h"

#include "core/ByteVectorArchive.h"
#include "dredging/CDesignCalculator.h"
#include "dredging/DredgingTexts.h"
#include "geometry/AngleFolding.h"
#include "layout/EvaluatorSupport.h"
#include "layout/GridResultItems.h"
#include "layout/LineItems.h"
#include "layout/SourceNames.h"
#include "session/CTideStrategyResult.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"
#include "online/ControllerItems.h"
#include "online/BufferDamage.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ComputationStatusTexts.h"
#include "surveydb/SerializedResultBuffers.h"
#include "surveydb/TypeCodes.h"
#include "geometry/CSurveyLine.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{

using RynexEvaluation::ForEachSubItem;
using RynexEvaluation::MarkNoData;
using RynexEvaluation::SecondsBetween;
using RynexEvaluation::SetAge;

std::string FixedName(const char* text, std::size_t room)
{
    // A name that fills its array has no terminating zero, so the search for one stops at the
    // array's size.
    return std::string(text, strnlen(text, room));
}

/// Age of a design result without a node.
constexpr double kNoNodeAge = 999999.9;
/// Source kind of a grid result that shows the dredging design.
constexpr std::int32_t kSourceDredgingDesign = 5;
constexpr std::int32_t kDredgeResultBlockId = 93;
constexpr std::size_t kDredgeResultSize = 3312;
// The size of the local buffer and of the read; the highest field used below is the four bytes at
// 68.
constexpr std::size_t kComputationResultSize = 88;

void SetWithStale(const CRynexItem& group, bool stale, CRynexItem& sub)
{
    // Runs after the value has been set, because the stale text is applied to a sub-item that
    // already has its value.
    if (stale)
        RynexEvaluation::ApplyStaleText(group, sub);
}

} // namespace

bool CRynexOutputList::FindHeightRecord(std::int32_t vesselId, std::vector<std::uint8_t>& record,
                                        std::size_t idOffset) const
{
    try
    {
        return FindBufferRecord(vesselId, record, idOffset);
    }
    catch (const std::exception& error)
    {
        // An exception from the buffer search counts as "no record", so the height and tide
        // evaluations need no handler of their own; the record's content is not to be used after
        // false.
        Kve::Online::ReportIfDamaged(error);
        return false;
    }
}

void CRynexOutputList::EvaluateComputationItem(CRynexItem& item)
{
    // Marked before anything else, so each early return below leaves the item as having no data.
    MarkNoData(item);
    std::int32_t computationId = item.sourceIds[CRynexItem::SlotAdjustment1];
    // An item without a computation of its own (0 or a negative id) shows the default one.
    if (computationId <= 0)
        computationId = sources_.DefaultComputation ? *sources_.DefaultComputation : 0;
    CIpcBlockBuffer* buffer = buffers[BufferAdjustment];
    if (!buffer || !adjustments || !buffer->Lock())
        return;
    std::uint8_t record[kComputationResultSize] = {};
    bool found = false;
    try
    {
        const int blocks = ControllerBlockCount(*buffer);
        // Looks at blocks 1, 4, 7 and so on, up to the block count, and stops at the first whose
        // leading int32 is the wanted computation id.
        for (int block = 1; block <= blocks && !found; block += 3)
            found = ReadControllerItem(*buffer, block, 1, record, sizeof record) &&
                    Kve::GetLE<std::int32_t>(record, 0) == computationId;
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        found = false;
    }
    // The unlock follows the handler, so a caught exception cannot leave the buffer locked; the
    // record is a local copy and stays usable.
    buffer->Unlock();
    const CAdjustDef* definition = found ? adjustments->FindAdjustment(Kve::GetLE<std::int32_t>(record, 0)) : nullptr;
    if (!definition)
        return;
    // Ids not listed keep their "no data" mark. The numbers in the cases are byte offsets into the
    // record, and the float fields are widened to double when set.
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 334: sub.SetValueText(definition->GetName()); break;
        case 335: sub.SetValueInt(definition->GetId()); break;
        case 336: sub.SetValueTime(RecordTimeAt(record, 32)); break;
        case 337: sub.SetValueText(FormatStatusFlags(Kve::GetLE<std::uint32_t>(record, 68), " ")); break;
        case 338: sub.SetValueDouble(Kve::GetLE<float>(record, 4)); break;
        case 339: sub.SetValueDouble(Kve::GetLE<float>(record, 56)); break;
        case 340: sub.SetValueInt(Kve::GetLE<std::int32_t>(record, 64)); break;
        case 341: sub.SetValueInt(Kve::GetLE<std::int32_t>(record, 8)); break;
        default: break;
        }
    });
}

void CRynexOutputList::EvaluateGridOrDesignItem(CRynexItem& item, const CKVETime& referenceTime)
{
    RynexNodeResult result;
    // The last argument refuses the fallback search, so a node without a strict result counts as
    // missing for both kinds of source.
    const sNodeDef* node = GetNodeResult(item, &referenceTime, 1, nullptr, result, true);
    if (item.property.source != kSourceDredgingDesign)
    {
        // The ordinary grid result is evaluated elsewhere and also has to cope with a null node;
        // the code after this branch is for the dredging design alone.
        EvaluateGridResultItem(*this, item, referenceTime, node, result.time, result);
        return;
    }
    MarkNoData(item);
    const Kve::Dredging::CDredgingSetup* setup = sources_.DredgeSettings;
    // The design is handed over at each evaluation, so changed settings take effect at once.
    // Without a setup or datum the calculator goes on with the design it already has.
    if (setup && datum)
        DesignCalculator.SetDesign(*setup, datum->GetDatumSetup());
    const auto& design = DesignCalculator.GetSetup().design;
    const std::string designName = design.fileName.empty() ? std::string("Manual") : design.fileName;
    std::int32_t status = GridResultStatus::NoNode;
    Kve::Dredging::DesignFootprintResult found;
    bool related = false;
    if (node && result.IsUsable())
    {
        // 7 is the starting value for a usable position. A hit with design state 1 to 3 raises it
        // to 8 to 10, so state 2 gives 9; a hit with another state stays at 7.
        status = 7;
        related = DesignCalculator.ComputePoint(result.easting, result.northing, result.heights[0], found);
        if (related)
        {
            // Found, but without a level there: the position lies outside it.
            if (found.designState >= 1 && found.designState <= 3)
                status = 7 + found.designState;
        }
        else if (design.type >= Kve::Dredging::LayeredGrid && design.type <= Kve::Dredging::BfzGrid)
        {
            // A design taken from a file that did not answer: what is
            // missing of it.
            std::error_code error;
            // The tests run from the outside in, and the first thing missing decides: no file name
            // gives 2, a file not on disk 3, no layer name 5. If none applies the status stays 7.
            // The error_code form of exists() returns false instead of throwing, so a path that
            // cannot be queried also gives 3.
            if (design.fileName.empty())
                status = 2;
            else if (!std::filesystem::exists(design.fileName, error))
                status = 3;
            else if (design.layerName.empty())
                status = 5;
        }
        // Narrowed after the status is settled: the difference and the design height are shown for
        // states 1 to 3, not for each hit.
        related = related && found.designState >= 1 && found.designState <= 3;
    }
    // Without a node there is no time to compare with, so a very large fixed age is used for the
    // stale test.
    const double age = node ? SecondsBetween(referenceTime, result.time) : kNoNodeAge;
    // Asked once for the whole group, so that its sub-items share one verdict.
    const bool stale = item.UpdateStale(age, true);
    double binSize = 0.0;
    const bool hasBin = DesignCalculator.GetResolution(binSize);
    // In this switch "return" leaves the sub-item marked as having no data, while "break" goes on
    // to the stale text after the value is set. A new case that may lack its value has to return.
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 710: sub.SetValueInt(status); break;
        case 711: sub.SetValueText(designName); break;
        case 712: if (design.fileName.empty()) return; sub.SetValueText(design.layerName); break;
        case 713: if (!hasBin) return; sub.SetValueDouble(binSize); break;
        case 714: if (!node) return; sub.SetValueText(FixedName(node->szName, sizeof node->szName)); break;
        case 715: if (!node || !result.IsUsable()) return; sub.SetValueDouble(result.heights[0]); break;
        case 716: if (!related) return; sub.SetValueDouble(found.difference); break;
        case 717: if (!related) return; sub.SetValueDouble(found.designHeight); break;
        default: return;
        }
        SetWithStale(item, stale, sub);
    });
}

void CRynexOutputList::EvaluateLineGroup(CRynexItem& item, const CKVETime& referenceTime)
{
    // The item's line index names one of the driver's line slots: 0 the
    // current line, 1 to 9 the further main lines. The controller's line
    // records place no current section or description for the lines, so
    // the evaluation has no host line records and searches every line whole.
    lineSlots_.clear();
    // The slots are copied anew at each evaluation; without a source the list is empty and does
    // not keep the lines of the last call.
    if (sources_.LineSlots)
        lineSlots_.assign(sources_.LineSlots->begin(), sources_.LineSlots->end());
    // Points at the member and not at a local list, so the pointer stays good after this method
    // returns.
    surveyLines = &lineSlots_;
    RynexNodeResult result;
    const sNodeDef* node = nullptr;
    // Item 406 is the one evaluated here with a node; the other line items go on with a null node
    // and an empty result.
    if (item.itemId == 406)
        node = GetNodeResult(item, &referenceTime, 1, nullptr, result, true);
    // The line's times (the arrival at its end) count from the output's
    // reference time: a fixed node has no result time of its own.
    EvaluateLineItem(*this, item, node, referenceTime, result);
}

void CRynexOutputList::EvaluateDredgeItem(CRynexItem& item)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CIpcBlockBuffer* buffer = buffers[BufferMultibeam];
    if (!buffer || !buffer->Lock())
        return;
    // Sized in full before the search, as the read writes straight into it and the fields below
    // are fetched at fixed offsets without further tests.
    std::vector<std::uint8_t> record(kDredgeResultSize, 0);
    bool found = false;
    try
    {
        const int blocks = ControllerBlockCount(*buffer);
        // GetBlockId counts blocks from 0 and ReadControllerItem from 1, so block 1 is asked for
        // as id index 0. The type is tested before the record is read, and the system id at byte 0
        // after it. An item with system 0 takes the first dredge block that can be read.
        for (int block = 1; block <= blocks && !found; ++block)
            found = buffer->Buffer().GetBlockId(static_cast<std::uint32_t>(block - 1)) == kDredgeResultBlockId &&
                    ReadControllerItem(*buffer, block, 1, record.data(), record.size()) &&
                    (systemId == 0 || Kve::GetLE<std::int32_t>(record.data(), 0) == systemId);
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        found = false;
    }
    buffer->Unlock();
    if (!found)
        return;
    const std::uint8_t* bytes = record.data();
    // The record holds two parts of the same layout, at 32 and at 744, and the item's head slot
    // chooses one. Offsets taken from "part" count from there: 160 is byte 192 of the record for
    // the first and 904 for the second.
    const std::uint8_t* part = bytes + (item.sourceIds[CRynexItem::SlotHead] == 1 ? 744 : 32);
    const sNodeDef* node = nodes ? nodes->FindNode(Kve::GetLE<std::int32_t>(part, 0)) : nullptr;
    // One flag of the record decides for the four volumes together; when it is clear, items 525 to
    // 528 keep no data.
    const bool volumes = (Kve::GetLE<std::uint32_t>(bytes, 3080) & 0x100) != 0;
    const sSysDef* system = systems ? systems->FindSystem(systemId) : nullptr;
    const sObjDef* object = node && objects ? objects->FindObject(node->nObjectId) : nullptr;
    // Works in three steps: values of the whole record, which need no node; special cases of the
    // chosen part; and last the plain reals, found through a table.
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 523: sub.SetValueText(Kve::Dredging::GetDredgeStateText(Kve::GetLE<std::int32_t>(bytes, 24))); return;
        case 524: sub.SetValueTime(RecordTimeAt(bytes, 8)); return;
        case 525: case 526: case 527: case 528:
        {
            // Indexed by id - 525, and the offsets do not rise with the ids: 525 reads 3088, but
            // 526 reads 3112. The order of the list is what ties them together.
            static constexpr std::size_t kAt[] = {3088, 3112, 3104, 3096};
            if (volumes)
                sub.SetValueDouble(Kve::GetLE<double>(bytes, kAt[id - 525]));
            return;
        }
        default: break;
        }
        // Values of the part are shown only if its node id is known; the state, time and volumes
        // above do not depend on it.
        if (!node)
            return;
        switch (id)
        {
        case 529: if (system) sub.SetValueText(FixedName(system->szName, sizeof system->szName)); return;
        case 530: if (object) sub.SetValueText(FixedName(object->szName, sizeof object->szName)); return;
        // The state is stored as a double in the record and cut to an integer before its text is
        // looked up.
        case 531: sub.SetValueText(Kve::Dredging::GetDesignStateText(static_cast<std::int32_t>(Kve::GetLE<double>(part, 296)))); return;
        case 532: sub.SetValueInt(Kve::GetLE<std::int32_t>(part, 216) != 0 ? 1 : 0); return;
        case 533: sub.SetValueInt(Kve::GetLE<std::int32_t>(part, 492) != 0 ? 1 : 0); return;
        case 539:
            // The production kind is the sub-item's parameter (23 or 24).
            if (sub.property.parameter == 23 || sub.property.parameter == 24)
                sub.SetValueDouble(Kve::GetLE<double>(part, sub.property.parameter == 23 ? 144 : 152));
            return;
        case 534:
            // Packs three flags into one number: 1 for the int32 at 492, 2 for the one at 216 and
            // 4 for the one at 220. With 492 and 220 set and 216 zero the value is 5. Items 533
            // and 532 show the first two singly.
            sub.SetValueInt((Kve::GetLE<std::int32_t>(part, 492) != 0 ? 1 : 0) | (Kve::GetLE<std::int32_t>(part, 216) != 0 ? 2 : 0) |
                            (Kve::GetLE<std::int32_t>(part, 220) != 0 ? 4 : 0));
            return;
        default: break;
        }
        // Maps an item id to the offset of its double within the part. The offsets do not follow
        // the order of the ids, and an id that is not in the table leaves its sub-item without
        // data.
        static const std::map<int, std::size_t> kReals = {
            {535, 160}, {536, 168}, {537, 136}, {538, 128}, {540, 120}, {541, 112}, {542, 104},
            {543, 80},  {544, 88},  {545, 96},  {546, 56},  {547, 64},  {548, 72},  {549, 272},
            {550, 280}, {551, 288}, {552, 312}, {553, 304}, {554, 480}, {555, 200}};
        const auto at = kReals.find(id);
        if (at != kReals.end())
            sub.SetValueDouble(Kve::GetLE<double>(part, at->second));
    });
}

void CRynexOutputList::EvaluateHeightItem(CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    // An unset vessel, 0 or negative, means vessel 1.
    const std::int32_t vesselId = std::max(item.sourceIds[CRynexItem::SlotObject1], 1);
    const sObjDef* vessel = objects ? objects->FindObject(vesselId) : nullptr;
    if (!vessel)
        return;
    // Height records carry the vessel id at byte 24; which values are valid
    // is told by the status byte.
    constexpr std::size_t kVesselIdAt = 24;
    constexpr std::size_t kValidBitsAt = 152;
    std::vector<std::uint8_t> record;
    // Asking for 153 bytes covers the status byte and every other field read below, as the last
    // real starts at 144 and ends just before 152. A shorter record counts as not found.
    const bool found = FindHeightRecord(vesselId, record, kVesselIdAt) && record.size() >= kValidBitsAt + 1;
    const std::uint8_t valid = found ? record[kValidBitsAt] : 0;
    auto real = [&](std::size_t at) { return Kve::GetLE<double>(record.data(), at); };
    // The reference value: the vessel's node result, the second height
    // less the real at 288 (flag 0x2) or less the height (flag 0x20).
    CRynexItem probe(item.itemId);
    // The probe borrows the lookup for the vessel's own reference node, whatever node the item
    // names. Its computation is -1, and the null time below keeps the position from being shifted.
    probe.sourceIds[CRynexItem::SlotNode1] = vessel->nRefNodeId;
    probe.sourceIds[CRynexItem::SlotAdjustment1] = -1;
    RynexNodeResult node;
    // The fallback search is allowed here, so a result that fails the strict search can still give
    // the reference.
    const bool haveNode = GetNodeResult(probe, nullptr, 1, nullptr, node, false) != nullptr;
    auto reference = [&](const CRynexItem& sub) {
        if (!haveNode)
            return 0.0;
        // Flag 0x2 is tested first and wins if both are set. With a difference of 2.2 and a real
        // of 3.0 at byte 40, item 445 shows 0.8. Without a node result, or with neither flag,
        // nothing is taken off.
        if (sub.property.flags & 0x2)
            return node.heights[RynexNodeResult::HeightWgs84] - node.heights[RynexNodeResult::HeightGeoid];
        if (sub.property.flags & 0x20)
            return node.heights[RynexNodeResult::HeightWgs84] - node.heights[RynexNodeResult::HeightSurvey];
        return 0.0;
    };
    const CKVETime time = found ? RecordTimeAt(record.data(), 8) : CKVETime();
    // The item's stale state is left alone when there is no record, since there is no time to
    // judge it by.
    const bool stale = found && item.UpdateStale(SecondsBetween(referenceTime, time), true);
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        // The vessel's name comes from its definition, so it is shown even without a height
        // record, and without the stale text.
        if (id == 444)
        {
            sub.SetValueText(FixedName(vessel->szName, sizeof vessel->szName));
            return;
        }
        if (!found)
            return;
        // Maps an id to the offset of its real and the status bit that vouches for it. The id that
        // follows each entry shows the bit itself: 450 is the real at 80, valid with bit 7, and
        // 451 is that bit as 0 or 1.
        static const std::map<int, std::pair<std::size_t, int>> kBitValues = {
            {448, {56, 0}}, {450, {80, 7}}, {452, {72, 6}}, {454, {88, 5}}, {456, {136, 4}}, {458, {64, 1}}};
        const auto bitValue = kBitValues.find(id);
        if (bitValue != kBitValues.end())
        {
            // With a status byte of 0x81, 448 and 450 get their values while 452 keeps no data;
            // 453 still reports 0, so an absent value can be told from an absent record.
            if (!(valid & (1 << bitValue->second.second)))
                return;
            sub.SetValueDouble(real(bitValue->second.first));
        }
        else if (kBitValues.count(id - 1))
            sub.SetValueInt((valid >> kBitValues.at(id - 1).second) & 1);
        else
            switch (id)
            {
            case 443: sub.SetValueTime(time); break;
            case 445: sub.SetValueDouble(real(40) - reference(sub)); break;
            case 446: sub.SetValueInt(Kve::GetLE<std::int32_t>(record.data(), 28) > 0 ? 1 : 0); break;
            case 447: sub.SetValueDouble(real(48)); break;
            case 460:
            case 461:
            case 462:
            {
                // The three levels build on each other: 460 is the real at 144 less the reference,
                // 461 also takes off the real at 56, and 462 the one at 88 as well. With 10.0, 1.5
                // and 0.5 and no reference they are 10.0, 8.5 and 8.0. A correction whose status
                // bit is clear is left out, not treated as an error.
                double level = real(144) - reference(sub);
                if (id >= 461 && (valid & 0x1))
                    level -= real(56);
                if (id == 462 && (valid & 0x20))
                    level -= real(88);
                sub.SetValueDouble(level);
                break;
            }
            case 463: sub.SetValueDouble(real(112)); break;
            case 464: sub.SetValueDouble(real(120)); break;
            case 465: sub.SetValueDouble(real(128)); break;
            default: return;
            }
        SetWithStale(item, stale, sub);
    });
}

namespace
{
/// Reads a tide results buffer into its container when it changed; false
/// when the reader is missing or the read fails.
template <typename Container>
bool ReadTideResults(CTideResultsBuffer* reader, Container& container)
{
    std::vector<char> bytes;
    bool changed = false;
    // A true result means that the container may be used, not that it is new.
    if (!reader || !reader->Read(bytes, changed))
        return false;
    // Nothing new in the buffer: the results read before stay in place and remain valid for the
    // caller.
    if (!changed || bytes.empty())
        return true;
    try
    {
        // Read into a fresh container and moved over at the end, so an exception halfway leaves
        // the earlier results whole.
        Container fresh;
        Kve::ByteVectorArchive archive(bytes);
        fresh.serialize_from(archive);
        container = std::move(fresh);
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        return false;
    }
    return true;
}
} // namespace

bool CRynexOutputList::ReadTideBuffers(bool strategies)
{
    // Refreshes the settings first and then the results. The first failure ends the call with
    // false, though what was read up to then has already been replaced.
    CSerializedIpcBuffer* settingsReader = TideSettingsReader();
    if (!settingsReader)
        return false;
    // The settings buffer is opened on first use, and tried again at a later call if it could not
    // be opened.
    if (settingsReader->GetState() == CSerializedIpcBuffer::kClosed && !settingsReader->Open())
        return false;
    bool changed = false;
    if (!settingsReader->Read(tideSettings, changed))
        return false;
    // Only the tide result item needs the strategy results; the tide source item passes false, so
    // trouble in that buffer does not cost it its values.
    if (strategies && !ReadTideResults(TideStrategyResultsReader(), tideStrategyResults))
        return false;
    return ReadTideResults(TideSourceResultsReader(), tideSourceResults);
}

void CRynexOutputList::EvaluateTideSourceItem(CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    if (!ReadTideBuffers(false))
        return;
    const auto sourceId = static_cast<std::uint32_t>(item.sourceIds[CRynexItem::SlotTideSource]);
    // Source 0 stands for no source chosen, and the item stays without data.
    if (sourceId == 0)
        return;
    const Kve::Tides::CTideSourceResult* result = tideSourceResults.FindResult(static_cast<std::int32_t>(sourceId));
    if (!result)
        return;
    const auto* source = tideSettings.GetSources().FindById(sourceId);
    // Stays null unless the source is in the settings, has kind 2 and really is a file source; the
    // file name of item 498 depends on it. The other values come from the result and are shown
    // without it.
    const auto* file = source && source->GetKind() == 2 ? dynamic_cast<const Kve::Tides::CTideSourceFile*>(source) : nullptr;
    const CKVETime time = result->GetTime();
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 491: sub.SetValueText(GetTideSourceText(sourceId, tideSettings, nodes, observations, systems)); break;
        case 492: sub.SetValueTime(time); break;
        case 493: SetAge(sub, age); break;
        // The flag is read from the sub-item, so one group can show both values side by side.
        case 494: sub.SetValueDouble((sub.property.flags & 0x4) ? result->GetFirstValue() : result->GetSecondValue()); break;
        case 495: sub.SetValueDouble(result->GetSd()); break;
        case 496: sub.SetValueDouble(result->GetQuality()); break;
        case 497: sub.SetValueUInt(static_cast<std::uint32_t>(result->GetStatus())); break;
        case 498: if (!file) return; sub.SetValueText(FileNamePart(file->GetFilePath())); break;
        default: return;
        }
        SetWithStale(item, stale, sub);
    });
}

namespace
{
/// A closest-gauge strategy measures its gauge distances along a route
/// when its second integer setting is set.
bool UsesRoute(const Kve::Tides::CTideStrategyBase* strategy)
{
    // The cast of a null strategy gives null, so callers may pass one and get false.
    const auto* closest = dynamic_cast<const Kve::Tides::CTideStrategyClosest*>(strategy);
    return closest && closest->GetSecondIntegerSetting() != 0;
}

/// Position 1 to 10 of the strategy in the vessel's strategy priorities,
/// 0 when it is not among them.
std::uint32_t StrategyPriority(const sObjDef& vessel, std::uint32_t strategyId)
{
    constexpr std::size_t kPriorities = 172;
    // Reads ten int32 values from byte 172 of the definition, so the layout of sObjDef must not
    // shift. An id found at byte 180 is at k = 2 and gives priority 3; if it is listed twice, the
    // first place counts.
    for (std::uint32_t k = 0; k < 10; ++k)
        if (Kve::GetLE<std::int32_t>(&vessel, kPriorities + 4 * k) == static_cast<std::int32_t>(strategyId))
            return k + 1;
    return 0;
}
} // namespace

void CRynexOutputList::EvaluateTideResultItem(CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t vesselId = std::max(item.sourceIds[CRynexItem::SlotObject1], 1);
    const sObjDef* vessel = objects ? objects->FindObject(vesselId) : nullptr;
    // The buffers are read only once the vessel is known. If one of them fails, the whole group
    // stays without data, even the vessel's name.
    if (!vessel || !ReadTideBuffers(true))
        return;
    // The vessel's height record names the strategy the vessel runs now;
    // a record too short to hold it names none.
    constexpr std::size_t kVesselIdAt = 24;
    constexpr std::size_t kStrategyIdAt = 192;
    std::vector<std::uint8_t> heights;
    const bool haveHeights = FindHeightRecord(vesselId, heights, kVesselIdAt);
    // Until a strategy result has been seen, the time of the height record serves as the starting
    // point for the age.
    if (haveHeights && !lastTideTime_.IsValid())
        lastTideTime_ = RecordTimeAt(heights.data(), 8);
    std::int32_t strategyId = item.sourceIds[CRynexItem::SlotStrategy];
    // -1 asks for the strategy the vessel runs now, taken from the int32 at 192, so the record
    // needs 196 bytes. Other ids are used as they are.
    if (strategyId == -1)
        strategyId = haveHeights && heights.size() >= kStrategyIdAt + 4 ? Kve::GetLE<std::int32_t>(heights.data(), kStrategyIdAt)
                                                                        : -1;
    // A height record is needed even when the item names its strategy itself. The test for a
    // positive id keeps -1 from becoming a huge unsigned id in the cast.
    const Kve::Tides::CTideStrategyBase* strategy =
        haveHeights && strategyId > 0 ? tideSettings.GetStrategies().FindById(static_cast<std::uint32_t>(strategyId))
                                      : nullptr;
    const Kve::Tides::CTideStrategyResult* result =
        strategy ? tideStrategyResults.FindResult(static_cast<std::uint32_t>(vesselId), strategy->GetId()) : nullptr;
    // Kept in the member for later calls: if the result disappears, the age goes on growing from
    // the last known time and the group can turn stale.
    if (result)
        lastTideTime_ = result->GetTime();
    const CKVETime time = result ? result->GetTime() : lastTideTime_;
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    // Null when the strategy does not use a route, when none is loaded, or when the line has no
    // sections; the cases below test this one pointer.
    const CSurveyLine* route =
        UsesRoute(strategy) && sources_.RouteLine && sources_.RouteLine->GetSectionCount() > 0 ? sources_.RouteLine
                                                                                              : nullptr;
    auto gauge = [&](bool closest) -> const sObsDef* {
        if (!result || !observations)
            return nullptr;
        return observations->FindObservation(closest ? result->GetClosestGauge() : result->GetSecondGauge());
    };
    // The tide values of a gauge are found by its source id, while its name and position come from
    // the observation above; one can be present without the other.
    auto gaugeResult = [&](bool closest) -> const Kve::Tides::CTideSourceResult* {
        if (!result)
            return nullptr;
        return tideSourceResults.FindResult(
            static_cast<std::int32_t>(closest ? result->GetClosestGaugeSource() : result->GetSecondGaugeSource()));
    };
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        // Ids 479 to 483 show the closest gauge and 484 to 488 the second one in the same order,
        // so 481 and 486 share a case. For other ids the flag has no meaning.
        const bool closest = id >= 479 && id <= 483;
        switch (id)
        {
        // The remembered time is not shown: without a current result both time and age stay empty,
        // and it serves the stale test only.
        case 469: if (!result || !time.IsValid()) return; sub.SetValueTime(time); break;
        case 470: if (!result || !time.IsValid()) return; SetAge(sub, age); break;
        case 471: sub.SetValueText(FixedName(vessel->szName, sizeof vessel->szName)); break;
        case 472: if (!strategy) return; sub.SetValueText(strategy->GetName()); break;
        case 473: if (!strategy) return; sub.SetValueText(TideSourceTypeText(strategy->GetKind())); break;
        case 476:
        {
            // 0 covers both a missing strategy and one outside the vessel's list, and is not
            // shown.
            const std::uint32_t priority = strategy ? StrategyPriority(*vessel, strategy->GetId()) : 0;
            if (priority == 0) return;
            sub.SetValueUInt(priority);
            break;
        }
        case 478: if (!route) return; sub.SetValueText(route->LineName()); break;
        case 474: if (!result) return; sub.SetValueDouble(result->GetTide()); break;
        case 475: if (!result) return; sub.SetValueInt(result->GetStatus()); break;
        case 477:
        {
            // The strategy's file source of the closest gauge's node.
            const auto* withSources = dynamic_cast<const Kve::Tides::CTideStrategyWithSources*>(strategy);
            const sObsDef* closestGauge = gauge(true);
            if (!withSources || !closestGauge)
                return;
            const Kve::Tides::CTideSourceFile* found = nullptr;
            for (std::uint32_t sourceId : withSources->GetSourceIds())
            {
                const auto* file =
                    dynamic_cast<const Kve::Tides::CTideSourceFile*>(tideSettings.GetSources().FindById(sourceId));
                // The first match in the order of the strategy's source ids is kept; later files
                // for the same node are ignored.
                if (!found && file && file->GetNodeId() == static_cast<std::uint32_t>(closestGauge->nFromNodeId))
                    found = file;
            }
            if (!found)
                return;
            sub.SetValueText(FileNamePart(found->GetFilePath()));
            break;
        }
        case 479:
        case 484:
            if (!gauge(closest)) return;
            sub.SetValueText(ObservationSlotText(*gauge(closest)));
            break;
        case 480:
        case 485:
        {
            const sObsDef* observation = gauge(closest);
            if (!observation) return;
            std::string name = FixedName(observation->szName, sizeof observation->szName);
            const sNodeDef* node = nodes ? nodes->FindNode(observation->nFromNodeId) : nullptr;
            // An observation without a name of its own is shown under the name of the node it
            // starts from.
            if (name.empty() && node)
                name = FixedName(node->szName, sizeof node->szName);
            sub.SetValueText(name);
            break;
        }
        case 481:
        case 486:
            if (!gaugeResult(closest)) return;
            sub.SetValueDouble(gaugeResult(closest)->GetFirstValue());
            break;
        case 482:
        case 487:
            if (!gaugeResult(closest)) return;
            sub.SetValueDouble(gaugeResult(closest)->GetQuality());
            break;
        case 483:
        case 488:
        {
            // From the item's node to the gauge: along the route, or straight.
            const sObsDef* observation = gauge(closest);
            RynexNodeResult gaugePosition;
            RynexNodeResult here;
            // Both ends must be known. The item's own node may come from the fallback search here,
            // so a distance can appear without a strict result.
            if (!observation || !GetNodePosition(observation->nFromNodeId, gaugePosition) ||
                !GetNodeResult(item, &referenceTime, 1, nullptr, here, false))
                return;
            // A strategy set to use a route shows no distance when the route is missing; it does
            // not fall back to the straight line, which would be a different measure.
            if (UsesRoute(strategy))
            {
                if (!route) return;
                // GetKp is called on a local copy, so the driver's route itself is left alone.
                CSurveyLine line = *route;
                // The distance is the gap between the two positions along the line, whichever
                // comes first: 12.4 and 10.1 give 2.3 either way round.
                sub.SetValueDouble(std::abs(line.GetKp(gaugePosition.easting, gaugePosition.northing) -
                                            line.GetKp(here.easting, here.northing)));
            }
            else
                sub.SetValueDouble(std::hypot(gaugePosition.easting - here.easting, gaugePosition.northing - here.northing));
            break;
        }
        default: return;
        }
        SetWithStale(item, stale, sub);
    });
}
