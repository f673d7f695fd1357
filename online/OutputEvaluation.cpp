// The live evaluation of one online output: preparation, the item loop with
// its per-group error containment, the operand second pass and the items
// that belong to no sensor or result category.

#include "online/CRynexOutputList.h"

#include "core/LittleEndian.h"
#include "online/ControllerItems.h"

#include "core/AnsiText.h"
#include "core/CCpuLoadMeter.h"
#include "core/CSysInfo.h"
#include "core/Klog.h"
#include "core/TimeTexts.h"
#include "layout/AnchorItems.h"
#include "layout/EvaluatorSupport.h"
#include "layout/MonitoringItems.h"
#include "layout/FixSettingItems.h"
#include "layout/OperandValues.h"
#include "layout/ResultBufferItems.h"
#include "layout/SoundVelocityItems.h"
#include "layout/SourceSelection.h"
#include "online/ControllerItems.h"
#include "online/BufferDamage.h"
#include "session/CProjectSettings.h"
#include "geometry/CSurveyLine.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CFixDef.h"
#include "surveydb/CObjDefList.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/sysinfo.h>
#include <cstring>
#include <stdexcept>

namespace
{
// The item ids of this evaluation.
constexpr int kLocalTimeZone = 41;
constexpr int kCounter = 70;
constexpr int kTime = 71;
constexpr int kDate = 72;
constexpr int kRecordingStatus = 74;
constexpr int kVesselCount = 684;
constexpr int kComputationCount = 685;
constexpr int kAnchorCount = 686;
constexpr int kProfileEntries = 687;
// The fix generator's record is read only from a block that carries this id; see ReadFixRecords.
constexpr std::int32_t kFixGeneratorBlockId = 64;

// The steady clock does not jump when the system time is set, so the difference of two values is a
// true waiting time. ReadPpsRecord relies on that for its read interval.
std::uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

/// Program-wide cached figures (one evaluating thread).
struct CachedFigure
{
    // While false, the figure is measured at the next request whatever the time says.
    bool set = false;
    // The reference time of the evaluation that measured the figure, not the time of day at that
    // moment.
    CKVETime time;
    double value = 0.0;
};
// The entry does not record which folder it was measured for, so another storage path takes effect
// with the next measurement.
CachedFigure g_diskSpace;
CachedFigure g_cpuLoad;

/// A figure of /proc/self/status in kilobytes (0 when absent).
double ProcessStatusFigure(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(name);
    // A line reads like "VmRSS:   2048 kB". strtod starts behind the name, skips the blanks and
    // stops at the unit, which gives 2048.
    while (std::getline(status, line))
        if (line.compare(0, length, name) == 0)
            return std::strtod(line.c_str() + length, nullptr);
    return 0.0;
}

} // namespace

// Evaluates the output in up to two passes. The first reads the shared records, drops the copies
// of the last run and evaluates each visible group. If the output uses operands, the function then
// calls itself once with operandPass set, and only the groups that use operands are evaluated
// again with the values just collected.
void CRynexOutputList::EvaluateOutput(int index, const CKVETime& referenceTime, bool operandPass)
{
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("output index outside the list");
    CRynexEncode& output = *outputs_[static_cast<std::size_t>(index)];

    // The records read for this call live here, so the groups of one pass see the same figures.
    // The operand pass starts with a state of its own and reads again.
    CallState call;
    if (output.EvalFlags & CRynexEncode::EvalFixInfo)
        ReadFixRecords(call);
    // Counted before the loop, so a counter item shows the number of the current evaluation. The
    // operand pass must not count, or one evaluation would advance the counter by two.
    if ((output.EvalFlags & CRynexEncode::EvalCounter) && !operandPass)
        ++output.Counter;
    if (output.EvalFlags & CRynexEncode::EvalPps)
        ReadPpsRecord(call);
    if (output.EvalFlags & CRynexEncode::EvalEventSettings)
        ReadEventSettings();
    // The operand pass keeps the copies, because those that use operands still have to be
    // evaluated in it.
    if ((output.EvalFlags & CRynexEncode::EvalExpands) && !operandPass)
    {
        // The copies belong to the run, not to the stored layout: taking
        // them away is no change a program would save.
        const auto modified = output.Layout.header.modified;
        // The flat list is cleared while the marks still stand, since they are what tells the
        // copies from the layout's own items.
        CRynex::RemoveMarkedFromArray(output.Items);
        output.Layout.ClearItemMarks();
        output.Layout.header.modified = modified;
    }

    // The count is read again after each item: clones appended by an
    // expansion are evaluated in the same call.
    for (int i = 0; i < output.Layout.GetItemCount(); ++i)
    {
        CRynexItem& item = *output.Layout.GetItem(i);
        // Groups without operands keep the value of the first pass.
        if (operandPass && !item.UsesOperandItem())
            continue;
        // A group that was expanded is hidden and its clones stand in for it, so evaluating it
        // again would expand it a second time.
        if (item.flags & CRynexItem::FlagHidden)
            continue;
        // Only std::invalid_argument is contained here. Any other exception leaves the function,
        // and the groups after this one are not evaluated.
        try
        {
            EvaluateItem(index, output, item, referenceTime, call);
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
        // The order matters: the keys say which values are wanted, and the values come from the
        // groups as the first pass left them. An operand may stand later in the list than the
        // group that uses it, which is why a single pass is not enough.
        CollectOperandKeys(output.Layout, output.Operands);
        UpdateOperandValues(output.Layout, output.Operands);
        EvaluateOutput(index, referenceTime, true);
    }
}

// Passes the group to the evaluator for its item id. Cases that return are complete; cases that
// break may have filled the expansion list, and one clone per value is then added through
// SlotExpansion. With an empty list the group itself stays visible with what its evaluator set.
void CRynexOutputList::EvaluateItem(int index, CRynexEncode& output, CRynexItem& item,
                                    const CKVETime& referenceTime, CallState& call)
{
    if (EvaluateGeneralItem(output, item, referenceTime, call))
        return;
    std::vector<std::int32_t> expansion;
    switch (item.itemId)
    {
    case 166:
        EvaluateSystemObsItem(index, item, referenceTime);
        return;
    case 83:
    case 406:
        EvaluateLineGroup(item, referenceTime);
        return;
    case 332:
        EvaluateComputationItem(item);
        return;
    case 343:
        EvaluateNodeResultItem(index, item, referenceTime);
        return;
    case 522:
        EvaluateDredgeItem(item);
        return;
    case 441:
        EvaluateHeightItem(item, referenceTime);
        return;
    case 490:
        EvaluateTideSourceItem(item, referenceTime);
        return;
    case 467:
        EvaluateTideResultItem(item, referenceTime);
        return;
    case 241:
        EvaluatePositionItem(index, item, referenceTime);
        return;
    case 708:
        EvaluateGridOrDesignItem(item, referenceTime);
        return;
    case 203:
        expansion = EvaluateMultibeamItem(index, item, referenceTime, call);
        break;
    case 266:
        EvaluateMruItem(index, item, referenceTime);
        return;
    case 179:
        EvaluateEchosounderItem(index, item, referenceTime);
        return;
    case 282:
        EvaluateUsblItem(index, item, referenceTime);
        return;
    case 297:
        EvaluateLaybackItem(index, item, referenceTime);
        return;
    case 307:
        expansion = EvaluateAdcpSystemItem(index, item, referenceTime, call);
        break;
    case 639:
        expansion = EvaluateEventItem(index, item, referenceTime);
        break;
    case 500:
        // Blanked first, so that whatever the evaluator does not set shows no data instead of the
        // value of the last run.
        RynexEvaluation::MarkNoData(item);
        EvaluateAdcpItem(*this, item, referenceTime, expansion);
        break;
    case 557:
        // An anchor id below 1 stands for all anchors with at least one of the status bits 4, 8
        // and 16. Status 12 passes, status 3 does not. The ids added must be 1 or more: a clone
        // with a lower id would land here again and expand without end.
        if (item.sourceIds[CRynexItem::SlotAnchor] < 1)
        {
            if (anchors)
                for (const auto& anchor : *anchors)
                    if (anchor->nStatusBits & (4 | 8 | 16))
                        expansion.push_back(anchor->nAnchorId);
            RynexEvaluation::MarkNoData(item);
            // Expanded here and not at the end of the function, because these clones differ in
            // their anchor slot. Each is evaluated later in the same loop and then takes the
            // branch for a single anchor.
            Expand(output, item, expansion, CRynexItem::SlotAnchor);
            return;
        }
        EvaluateAnchorItem(*this, item);
        return;
    default:
        EvaluateDelegatedItem(output, item, referenceTime);
        return;
    }
    Expand(output, item, expansion, CRynexItem::SlotExpansion);
}

// Hides the group and adds one marked clone for each value, with that value in the given source
// slot. The clones go to the end of the layout, where the running loop reaches them, and their
// fields go into the flat list next to the group's own. Without values nothing changes.
void CRynexOutputList::Expand(CRynexEncode& output, CRynexItem& item, const std::vector<std::int32_t>& values,
                              int slot)
{
    if (values.empty())
        return;
    // Nor is adding them.
    const auto modified = output.Layout.header.modified;
    item.SetHiddenRecursive(true);
    // The group's fields in the flat list: the item's own, then each
    // clone's right after the last of them.
    std::vector<const CRynexItem*> groupFields;
    // Both the group and its sub-items are entered, as either may be what the flat list holds.
    groupFields.push_back(&item);
    for (const auto& sub : item.subItems)
        groupFields.push_back(sub.get());
    for (std::int32_t value : values)
    {
        auto clone = std::make_unique<CRynexItem>();
        clone->CopyFrom(item);
        clone->sourceIds[static_cast<std::size_t>(slot)] = value;
        clone->SetMarkRecursive(true);
        // The reference is taken before the move: the layout owns the clone from the next line on,
        // and the flat list holds plain pointers to it.
        CRynexItem& added = *clone;
        output.Layout.AddItem(std::move(clone));

        // Searched anew for each clone, since the insertion below invalidates iterators. If no
        // field of the group is in the flat list, the clone's fields go to the end.
        auto last = output.Items.end();
        for (auto at = output.Items.begin(); at != output.Items.end(); ++at)
            if (std::find(groupFields.begin(), groupFields.end(), *at) != groupFields.end())
                last = at + 1;
        std::vector<CRynexItem*> fields;
        if (added.subItems.empty())
            fields.push_back(&added);
        for (auto& sub : added.subItems)
            fields.push_back(sub.get());
        output.Items.insert(last, fields.begin(), fields.end());
        // The new fields now count as part of the group, so the next clone follows them and the
        // order of the values is kept. Group A with fields a1, a2 before b1 and two values becomes
        // a1 a2, a1 a2, a1 a2, b1.
        groupFields.insert(groupFields.end(), fields.begin(), fields.end());
    }
    output.Layout.header.modified = modified;
}

void CRynexOutputList::ReadFixRecords(CallState& call)
{
    // Kept apart from the generator record below: the driver's own fix can be valid while the
    // buffer gives nothing, and the other way round.
    call.fixInfoValid = sources_.FixInfo && sources_.FixInfo->time.IsValid();
    CIpcBlockBuffer* buffer = buffers[BufferFixGeneration];
    if (!buffer || !buffer->Lock())
        return;
    try
    {
        // The block must exist, hold an item and carry the expected id. Otherwise fixGenRead is
        // not set and items 110 to 112 are left as they are.
        if (ControllerBlockCount(*buffer) >= 2 && buffer->GetItemCount(2) > 0 &&
            buffer->Buffer().GetBlockId(1) == kFixGeneratorBlockId)
        {
            std::uint8_t record[28] = {};
            if (ReadControllerItem(*buffer, 2, 1, record, sizeof record))
            {
                // Three 4-byte fields at 16, 20 and 24 fill the record exactly to its 28 bytes.
                // They are copied because the byte array promises no alignment for direct access.
                std::memcpy(&call.nextFixNumber, record + 16, 4);
                std::memcpy(&call.timeToNextFix, record + 20, 4);
                std::memcpy(&call.distanceToNextFix, record + 24, 4);
                call.fixGenRead = true;
            }
        }
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        // A read that broke off must not leave half a record to be shown.
        call.fixGenRead = false;
    }
    buffer->Unlock();
}

// Takes a record into the call only when its 16 bytes at offset 32 differ from those of the last
// one taken. Otherwise ppsRead is not set and the PPS items keep their present value.
void CRynexOutputList::ReadPpsRecord(CallState& call)
{
    if (!GpsTimeBuffer || !GpsTimeBuffer->buffer)
        return;
    PpsReader& reader = *GpsTimeBuffer;
    const std::uint64_t now = SteadyMilliseconds();
    // A tick of 0 means nothing has been taken yet. The tick moves only when a new record is
    // taken, so with an interval of 1000 and a record taken at 5000, a call at 5400 returns here,
    // while calls from 6000 on read each time until a new record appears.
    if (reader.lastReadTick != 0 && now - reader.lastReadTick < reader.readIntervalMs)
        return;
    if (!reader.buffer->Lock())
        return;
    try
    {
        std::array<std::uint8_t, 128> record{};
        if (ReadControllerItem(*reader.buffer, 1, 1, record.data(), record.size()))
        {
            std::array<std::uint8_t, 16> ppsTime{};
            std::memcpy(ppsTime.data(), record.data() + 32, ppsTime.size());
            // The held time is optional. While it is empty it differs from any value, so the next
            // record that can be read is taken.
            if (ppsTime != reader.ppsTime)
            {
                reader.record = record;
                reader.ppsTime = ppsTime;
                reader.lastReadTick = now;
                call.pps = record;
                call.ppsRead = true;
            }
        }
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        call.ppsRead = false;
        // The items the damage blanked get the record at the next read,
        // whether or not its time changed by then.
        reader.ppsTime.reset();
    }
    reader.buffer->Unlock();
}

// Refreshes the held header at each call, but reads the templates only when the 16-bit value at
// offset 268 has changed or no complete read has been made yet.
void CRynexOutputList::ReadEventSettings()
{
    if (!EventSettingsBuffer || !EventSettingsBuffer->Lock())
        return;
    try
    {
        const int blocks = ControllerBlockCount(*EventSettingsBuffer);
        std::array<std::uint8_t, kEventSettingsHeaderSize> header{};
        if (blocks > 0 && ReadControllerItem(*EventSettingsBuffer, 1, 1, header.data(), header.size()))
        {
            std::uint16_t before = 0;
            std::uint16_t after = 0;
            std::memcpy(&before, EventSettingsHeader.data() + 268, 2);
            std::memcpy(&after, header.data() + 268, 2);
            const bool first = !eventTemplatesRead_;
            // Stored before the templates are read, because ReadEventTemplates takes their number
            // from the held header. The old value at 268 has to be fetched before this line.
            EventSettingsHeader = header;
            if (first || before != after)
                ReadEventTemplates(blocks);
        }
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        // Blocks that changed under us: the templates are read next time.
        eventTemplatesRead_ = false;
    }
    EventSettingsBuffer->Unlock();
}

// Rebuilds the template list from the buffer. The caller holds the buffer's lock and has already
// stored the header.
void CRynexOutputList::ReadEventTemplates(int blocks)
{
    std::int32_t claimed = 0;
    std::memcpy(&claimed, EventSettingsHeader.data() + 272, 4);
    // Template k ends in block 5 + 4k; a count the buffer cannot hold is
    // cut to what it holds.
    const std::int32_t room = blocks >= 5 ? (blocks - 5) / 4 + 1 : 0;
    std::int32_t count = claimed;
    // With 9 blocks, an announced 7 is cut to 2 and an announced -3 becomes 0.
    if (claimed < 0 || claimed > room)
    {
        Klog::Write(Klog::Warning, "event settings: %d templates announced, the buffer holds %d", claimed, room);
        count = claimed < 0 ? 0 : room;
    }
    EventTemplates.clear();
    for (std::int32_t k = 0; k < count; ++k)
    {
        Kve::Event::TemplateCollection templates;
        // A block that gives no templates is passed over, and the ones behind it are still read.
        if (Kve::Event::ReadTemplateBlock(*EventSettingsBuffer, 5 + 4 * k, templates))
            EventTemplates.insert(EventTemplates.end(), templates.Templates.begin(), templates.Templates.end());
    }
    // Set only after the loop, so an exception on the way leaves the read to be repeated.
    eventTemplatesRead_ = true;
}

// Returns true when the id belongs here, even if there was no value to set. False sends the group
// on to the sensor and result categories in EvaluateItem.
bool CRynexOutputList::EvaluateGeneralItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime,
                                           const CallState& call)
{
    const int id = item.itemId;
    // Must come before the range 130 to 137 below: item 135 lies inside that range but takes its
    // value from the PPS record.
    if (id == 73 || id == 135 || (id >= 691 && id <= 706))
    {
        if (call.ppsRead)
            EvaluatePpsItem(item, call.pps.data());
        return true;
    }
    if ((id >= 75 && id <= 81) || id == 124)
    {
        EvaluateRunItem(output, item);
        return true;
    }
    if ((id >= 105 && id <= 112))
    {
        EvaluateFixItem(output, item, call);
        return true;
    }
    if (id >= 115 && id <= 123)
    {
        EvaluateLineStatisticsItem(item);
        return true;
    }
    if (id >= 130 && id <= 137)
    {
        EvaluateSystemItem(item, referenceTime);
        return true;
    }
    if (id >= 150 && id <= 152)
    {
        if (DredgeSystemCount >= 1)
            item.SetValueText(id == 150 ? DredgeDesignText : id == 151 ? DredgeLayerText : DredgeMaterialName);
        return true;
    }
    if (IsFixSettingItem(id))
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
        // Time and date receive the same value. An invalid reference time is blanked explicitly,
        // so the last valid one does not stay on show.
        if (referenceTime.IsValid())
            item.SetValueTime(referenceTime);
        else
            item.SetNoData({}, false);
        return true;
    case kRecordingStatus:
        item.SetValueInt(RecordingStateValue());
        return true;
    case kVesselCount:
        if (objects)
            item.SetValueInt(static_cast<std::int32_t>(objects->GetCount()));
        return true;
    case kComputationCount:
        if (adjustments)
            item.SetValueInt(static_cast<std::int32_t>(adjustments->GetCount()));
        return true;
    // Uses the same status bits as the expansion of item 557, so the number matches the clones
    // made there.
    case kAnchorCount:
        if (anchors)
            item.SetValueInt(static_cast<std::int32_t>(std::count_if(
                anchors->begin(), anchors->end(), [](const auto& a) { return (a->nStatusBits & (4 | 8 | 16)) != 0; })));
        return true;
    case kProfileEntries:
        if (velocityProfile)
            item.SetValueInt(static_cast<std::int32_t>(velocityProfile->Samples().size()));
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
    // The settings are carried over into the record that SetFixSettingValue takes. Fields not
    // assigned below stay zero, and without a current line the length is 0.
    sFixDef fix{};
    fix.nMode = fixing.mode;
    fix.fPreloadTime = fixing.preloadTime;
    fix.fInterval = fixing.fixInterval;
    fix.fTriggerTimeout = fixing.triggerTimeout;
    fix.nSolFix = fixing.firstFix;
    fix.nIncrement = fixing.fixIncrement;
    fix.byPortNumber = fixing.serialPort;
    SetFixSettingValue(item, fix, sources_.CurrentLine ? sources_.CurrentLine->GetLength() : 0.0);
}

void CRynexOutputList::ReportRejectedGroup(const CRynexItem& item, const char* what)
{
    // The list lasts beyond the call, so a group that fails at each evaluation is logged once. A
    // different error of the same group later on is not logged either.
    if (std::find(reportedItems_.begin(), reportedItems_.end(), item.uid) != reportedItems_.end())
        return;
    reportedItems_.push_back(item.uid);
    Klog::Write(Klog::Error, "item %s (uid %d) not evaluated: %s", item.GetName().c_str(), item.uid, what);
}

// The record must hold 128 bytes: item 705 reads the float at 124, its last four.
void CRynexOutputList::EvaluatePpsItem(CRynexItem& item, const std::uint8_t* pps)
{
    const std::int64_t frequency = Kve::GetLE<std::int64_t>(pps, 0);
    switch (item.itemId)
    {
    case 73: item.SetValueInt(pps[49]); return;
    case 135:
    case 706:
        // Ticks divided by ticks per second: 5000000 at a frequency of 10000000 gives 0.5 seconds.
        // With a frequency of 0 the item is left alone.
        if (frequency != 0)
            item.SetValueTimeSeconds(static_cast<double>(Kve::GetLE<std::int64_t>(pps, 56)) /
                                     static_cast<double>(frequency));
        return;
    case 691:
        // Parameters 5 to 8 select the bytes 48 to 51. Parameter 6 thus reads byte 49, which item
        // 73 shows as the plain number, while here anything but 0 becomes 1.
        if (item.property.parameter >= 5 && item.property.parameter <= 8)
            item.SetValueInt(pps[48 + (item.property.parameter - 5)] != 0 ? 1 : 0);
        return;
    case 692: item.SetValueTime(RecordTimeAt(pps, 16)); return;
    case 693: item.SetValueTime(RecordTimeAt(pps, 32)); return;
    case 694: item.SetValueTime(RecordTimeAt(pps, 64)); return;
    case 695: item.SetValueTime(RecordTimeAt(pps, 88)); return;
    case 696: item.SetValueInt64(frequency); return;
    case 697: item.SetValueInt64(Kve::GetLE<std::int64_t>(pps, 8)); return;
    case 698: item.SetValueInt64(Kve::GetLE<std::int64_t>(pps, 56)); return;
    case 699: item.SetValueInt64(Kve::GetLE<std::int64_t>(pps, 80)); return;
    default:
        if (item.itemId >= 700 && item.itemId <= 705)
            item.SetValueDouble(Kve::GetLE<float>(pps, 104 + 4 * static_cast<std::size_t>(item.itemId - 700)));
        return;
    }
}

void CRynexOutputList::EvaluateRunItem(CRynexEncode& output, CRynexItem& item)
{
    const CProjectSettings* settings = output.Layout.Project().Settings();
    const std::vector<std::string>* paths = sources_.PathList;
    // (names on disk are UTF-8; item texts are the layout's 8-bit text until
    // the line is written)
    auto path = [&](std::size_t entry) {
        // A missing or shorter list leaves the item untouched.
        if (paths && entry < paths->size())
            item.SetValueDiskText((*paths)[entry]);  // (as the disk names it)
    };
    switch (item.itemId)
    {
    case 75:
        if (settings)
        {
            bool isSet = false;
            const std::string name = settings->GetUserNameText(isSet);
            // The flag decides, not the text: a name that is set but empty is still shown.
            if (isSet)
                item.SetValueText(name);
        }
        return;
    case 76: path(0); return;
    case 77: path(1); return;
    case 78: path(2); return;
    case 79: path(5); return;
    case 124: path(4); return;
    case 80:
        if (sources_.SequenceInfo)
            item.SetValueInt(sources_.SequenceInfo->sequenceNumber);
        return;
    case 81:
        // The driver's job number goes before the one in the layout's project settings.
        if (sources_.JobNumber)
            item.SetValueText(*sources_.JobNumber);
        else if (settings)
            item.SetValueText(settings->GetJobNumber());
        return;
    default: return;
    }
}

void CRynexOutputList::EvaluateFixItem(CRynexEncode& output, CRynexItem& item, const CallState& call)
{
    // Null unless the fix has a valid time, so the cases below need only this one test.
    const sFixInfo* fix = call.fixInfoValid ? sources_.FixInfo : nullptr;
    switch (item.itemId)
    {
    case 105: if (fix) item.SetValueInt(fix->fixNumber); return;
    case 106: if (fix) item.SetValueTime(fix->time); return;
    case 107:
        if (output.EvalFlags & CRynexEncode::EvalFixInfo)
        {
            // Read from the source directly, so the state also shows while the fix has no valid
            // time. Without a fix record it counts as 0 and reads "waiting".
            const std::int32_t state = sources_.FixInfo ? sources_.FixInfo->state : 0;
            item.SetValueText(state == 1 ? "Normal" : state == 2 ? "No trigger" : "waiting");
        }
        return;
    case 108:
    case 109:
        if (fix && RecordingStateValue() < 3)
            item.SetValueDouble(item.itemId == 108 ? fix->timeInterval : fix->distanceInterval);
        return;
    case 110: if (call.fixGenRead) item.SetValueInt(call.nextFixNumber); return;
    case 111: if (call.fixGenRead) item.SetValueTimeSeconds(call.timeToNextFix); return;
    case 112: if (call.fixGenRead) item.SetValueDouble(call.distanceToNextFix); return;
    default: return;
    }
}

void CRynexOutputList::EvaluateLineStatisticsItem(CRynexItem& item)
{
    if (!sources_.LineStatistics)
        return;
    const std::array<double, 18>& figures = *sources_.LineStatistics;
    // The flag picks the second pair of figures, two places further on: 3 and 4 for 1 and 2, 8 and
    // 9 for 6 and 7.
    const bool alternative = (item.property.flags & 0x4) != 0;
    switch (item.itemId)
    {
    case 115: item.SetValueDouble(figures[0]); return;
    case 116: item.SetValueDouble(figures[alternative ? 3 : 1]); return;
    case 117: item.SetValueDouble(figures[alternative ? 4 : 2]); return;
    case 118: item.SetValueDouble(figures[5]); return;
    case 119: item.SetValueDouble(figures[alternative ? 8 : 6]); return;
    case 120: item.SetValueDouble(figures[alternative ? 9 : 7]); return;
    // Items 121 and 123 show positive times only, whereas item 122 also shows 0.
    case 121: if (figures[10] > 0) item.SetValueTimeSeconds(figures[10]); return;
    case 122: item.SetValueTimeSeconds(figures[11]); return;
    case 123: if (figures[12] > 0) item.SetValueTimeSeconds(figures[12]); return;
    default: return;
    }
}

void CRynexOutputList::EvaluateSystemItem(CRynexItem& item, const CKVETime& referenceTime)
{
    switch (item.itemId)
    {
    case 130:
        // The absolute difference also renews the figure when the reference time goes back.
        // Measured at 100 s, it is reused at 104.9 and measured again at 105 or at 94.
        if (!g_diskSpace.set || std::abs(referenceTime.TotalSeconds() - g_diskSpace.time.TotalSeconds()) >= 5.0)
        {
            const std::vector<std::string>* paths = sources_.PathList;
            std::string folder = ".";
            if (paths && paths->size() > 1 && !(*paths)[1].empty())
            {
                const std::string& storage = (*paths)[1];
                const std::size_t cut = storage.find_last_of("\\/");
                // The separator is kept, so "/a.db" gives the root "/" and not an empty name. A
                // bare file name gives the current folder.
                folder = cut == std::string::npos ? "." : storage.substr(0, cut + 1);
            }
            g_diskSpace = {true, referenceTime, CSysInfo::GetFreeDiskSpace(folder)};
        }
        item.SetValueDouble(g_diskSpace.value);
        return;
    case 136:
    {
        std::uint8_t acLine = 0;
        std::uint8_t battery = 0;
        if (CSysInfo::GetPowerStatus(acLine, battery))
            item.SetValueInt(acLine == 1 ? 0 : battery > 1 ? 2 : 1);
        return;
    }
    case 131:
    case 132:
    {
        struct sysinfo info{};
        if (::sysinfo(&info) != 0 || info.totalram == 0)
            return;
        // sysinfo counts memory in units of mem_unit bytes, so the figures must be scaled before
        // they are shown as bytes.
        const double unit = info.mem_unit ? info.mem_unit : 1;
        const double total = static_cast<double>(info.totalram) * unit;
        const double available = static_cast<double>(info.freeram + info.bufferram) * unit;
        // With 16 GB in total and 4 GB available the load is 75. Item 131 then shows 25 and item
        // 132 shows 75, and the two always add up to 100 because both use the rounded load.
        const double load = std::round(100.0 * (total - available) / total);
        if (item.property.flags & 0x4)
            item.SetValueDouble(item.itemId == 131 ? 100.0 - load : load);
        else
            item.SetValueDouble(item.itemId == 131 ? available : total - available);
        return;
    }
    case 133:
    {
        static const char* const kFigures[] = {"VmRSS:", "VmHWM:", "VmSize:"};
        const std::int32_t parameter = item.property.parameter;
        // The check keeps the index into the three names within bounds.
        if (parameter < 1 || parameter > 3)
            return;
        const double kilobytes = ProcessStatusFigure(kFigures[parameter - 1]);
        // 0 means the line was not found. Otherwise kilobytes become units of 1048576 bytes: 2048
        // gives 2.
        if (kilobytes != 0.0)
            item.SetValueDouble(kilobytes * 1024.0 / 1048576.0);
        return;
    }
    case 134:
        if (!CpuLoad)
        {
            // The first sample gives no load: the item shows from the next
            // evaluation on.
            CpuLoad = std::make_unique<CCpuLoadMeter>();
            CpuLoad->GetCpuLoad();
            return;
        }
        // The load is sampled at most once per second of reference time. Items asking in between
        // share the held figure.
        if (!g_cpuLoad.set || std::abs(referenceTime.TotalSeconds() - g_cpuLoad.time.TotalSeconds()) >= 1.0)
            g_cpuLoad = {true, referenceTime, static_cast<double>(CpuLoad->GetCpuLoad())};
        item.SetValueInt(static_cast<std::int32_t>(g_cpuLoad.value));
        return;
    case 137:
    {
        timespec resolution{};
        // Seconds and nanoseconds are combined into milliseconds: 4000000 ns gives 4.
        if (::clock_getres(CLOCK_MONOTONIC, &resolution) == 0)
            item.SetValueDouble(static_cast<double>(resolution.tv_sec) * 1000.0 + resolution.tv_nsec * 1e-6);
        return;
    }
    default:
        return;
    }
}

void CRynexOutputList::EvaluateDelegatedItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime)
{
    (void)output;
    switch (item.itemId)
    {
    case 154:
    {
        RynexNodeResult result;
        const bool found = GetNodeResult(item, &referenceTime, 1, nullptr, result, true) != nullptr;
        // Blanked after the node result has been fetched and before the evaluator fills in what it
        // has. The evaluator is called even without a node result and then gets null.
        RynexEvaluation::MarkNoData(item);
        EvaluateSoundVelocityItem(*this, item, referenceTime, found ? &result : nullptr);
        return;
    }
    case 583:
        // Unlike item 557, this one is not expanded over the anchors: without a chosen anchor it
        // is left as it is.
        if (item.sourceIds[CRynexItem::SlotAnchor] >= 1)
            EvaluateCatenaryItem(*this, item, referenceTime);
        return;
    case 611:
        EvaluateBargetrackItem(*this, item);
        return;
    case 663:
        EvaluateMonitoringItem(*this, item, referenceTime);
        return;
    // An id that no evaluator takes ends here without a report, and the item is not changed.
    default:
        return;
    }
}
