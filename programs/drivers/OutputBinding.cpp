#include "programs/drivers/OutputBinding.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "core/LittleEndian.h"
#include "layout/RynexDatumTrafo.h"
#include "online/CRynexEncode.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"

#include <cstring>

namespace Kve::Drivers
{

namespace
{
/// Where the fixing settings begin in the helper's fix record.
constexpr std::size_t kFixingSettingsOffset = 72;
static_assert(kFixingSettingsOffset + 25 <= GenericHelper::kFixRecordSize);
} // namespace

CKVETime TimeOfSystemTime(const SYSTEMTIME& time)
{
    if (time.wYear == 0) return CKVETime();
    return CKVETime::FromDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                                  time.wSecond + time.wMilliseconds / 1000.0);
}

OutputBinding::OutputBinding() = default;
OutputBinding::~OutputBinding() = default;

void OutputBinding::Bind(GenericHelper& helper, CRynexOutputList& list)
{
    list.SetDefinitions(helper.headers, helper.objects, helper.systems, helper.observations, helper.nodes,
                        helper.adjustments, helper.anchors, helper.echosounders);
    list.SetIpcBuffers(helper.AdjustmentBuffer(), helper.PosFilterBuffer(), helper.FixGenBuffer(),
                       helper.LineOffsetBuffer(), helper.MultibeamerBuffer(), helper.HeightAidingBuffer(),
                       helper.firedEvents.get());
    RefreshFix(helper);
    sOnlineDataSources sources;
    sources.RecordingState = &helper.recordingState;
    sources.FixInfo = &fix_;
    sources.FixingSettings = &fixing_;
    sources.PathList = &paths_;
    sources.SequenceInfo = &sequence_;
    sources.DredgeSettings = &helper.dredgingSetup;
    sources.CurrentLine = &helper.runLine;
    sources.RouteLine = &helper.runLine;
    sources.LineRecords = &helper.lines;
    sources.LineSlots = &helper.lineSlots;
    sources.SequenceRecords = &helper.sequenceRecords;
    list.velocityProfile = helper.velocityProfile.get();
    // The survey's datum transformation from the settings' header list.
    trafo_ = std::make_unique<CDatumTrafo>();
    LoadFromHeaderList(*trafo_, helper.headers, nullptr, 0, -2, 1);
    datum_ = std::make_unique<RynexDatumTrafo>(*trafo_);
    sources.Datum = datum_.get();
    list.SetDataSources(sources);
}

void OutputBinding::RefreshFix(const GenericHelper& helper)
{
    SYSTEMTIME time{};
    std::memcpy(&time, helper.fixRecord.data(), sizeof time);
    std::memcpy(&fix_.fixNumber, helper.fixRecord.data() + 16, sizeof fix_.fixNumber);
    fix_.time = TimeOfSystemTime(time);
    // The controller's fixing settings follow the fix in the same record.
    const std::uint8_t* fixing = helper.fixRecord.data() + kFixingSettingsOffset;
    fixing_.mode = Kve::GetLE<std::int32_t>(fixing, 0);
    fixing_.preloadTime = Kve::GetLE<float>(fixing, 4);
    fixing_.fixInterval = Kve::GetLE<float>(fixing, 8);
    fixing_.triggerTimeout = Kve::GetLE<float>(fixing, 12);
    fixing_.firstFix = Kve::GetLE<std::int32_t>(fixing, 16);
    fixing_.fixIncrement = Kve::GetLE<std::int32_t>(fixing, 20);
    fixing_.serialPort = fixing[24];
    sequence_.sequenceNumber = helper.sequence;
    if (helper.driver)
        if (const std::array<std::string, 6>* texts = helper.driver->GetSessionTexts())
            paths_.assign(texts->begin(), texts->end());
}

bool IsOutputDue(GenericHelper& helper, CRynexOutputList& list, int index, std::int32_t mode,
                 const SYSTEMTIME& ppsTime, CKVETime& referenceTime)
{
    CRynexEncode& output = *list.GetAt(index);
    const CQOutput& settings = output.Layout.header.output;
    if (!settings.IsEnabled()) return false;
    switch (settings.triggerKind)
    {
    case 0:
        if (mode != GenericHelper::ModeUpdate || output.SkipThisCycle(false)) return false;
        referenceTime = TimeOfSystemTime(ppsTime);
        return true;
    case 1:
    {
        if (mode != GenericHelper::ModeFix || output.SkipThisCycle(false)) return false;
        SYSTEMTIME fix{};
        std::memcpy(&fix, helper.fixRecord.data(), sizeof fix);
        referenceTime = TimeOfSystemTime(fix);
        return true;
    }
    case 2:
    {
        CKVETime eventTime;
        if (mode != GenericHelper::ModeEvent || !list.GetEventTime(index, eventTime)) return false;
        if (output.SkipThisCycle(false)) return false;
        referenceTime = eventTime;
        return true;
    }
    case 4:
        if (helper.stateCode == 0 || (helper.stateCode & ~settings.event) != 0) return false;
        referenceTime = helper.stateTime;
        return true;
    default:
        // Kinds without a mode of their own keep the previous reference time.
        return !output.SkipThisCycle(false);
    }
}

std::uint32_t ModeMaskOf(const CRynexOutputList& list)
{
    std::uint32_t mask = 0;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CQOutput& settings = list.GetAt(i)->Layout.header.output;
        if (!settings.IsEnabled()) continue;
        switch (settings.triggerKind)
        {
        case 0: mask |= GenericHelper::ModeUpdate; break;
        case 1: mask |= GenericHelper::ModeFix; break;
        case 2: mask |= GenericHelper::ModeEvent; break;
        case 4: mask |= GenericHelper::ModeSystemState; break;
        default: break;
        }
    }
    return mask;
}

} // namespace Kve::Drivers
