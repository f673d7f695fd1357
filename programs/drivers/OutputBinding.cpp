/*
 * Connects a list of outputs to the data they show, and decides when each output is due. Bind
 * hands the list the helper's definitions and buffers, then ShareDataSources hands it a set of
 * addresses, partly of the helper's members and partly of the binding's own. RefreshFix decodes
 * the helper's raw fix record into those own members, so a later call renews the values at the
 * same addresses. IsOutputDue and ModeMaskOf work from the trigger kind in each output's settings
 * and need no binding.
 */
#include "programs/drivers/OutputBinding.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/DatumWithoutShift.h"
#include "geodesy/legacy_survey/GeodesyCaptions.h"
#include "core/LittleEndian.h"
#include "layout/RynexDatumTrafo.h"
#include "online/BufferDamage.h"
#include "online/CRynexEncode.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "online/SessionHistory.h"
#include "surveydb/CAdjDefList.h"

#include <algorithm>
#include <cstring>

namespace Kve::Drivers
{

namespace
{
/// Where the fixing settings begin in the helper's fix record.
constexpr std::size_t kFixingSettingsOffset = GenericHelper::kFixSettingsOffset;
// The settings take 25 bytes: six 4-byte values at 0 to 20 and the serial port's single byte at
// 24.
static_assert(kFixingSettingsOffset + 25 <= GenericHelper::kFixRecordSize);
} // namespace

// A zero year marks a time that was never set and gives a default CKVETime. Milliseconds become a
// fraction of the second: 7 s and 250 ms give 7.25.
CKVETime TimeOfSystemTime(const SYSTEMTIME& time)
{
    if (time.wYear == 0) return CKVETime();
    return CKVETime::FromDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                                  time.wSecond + time.wMilliseconds / 1000.0);
}

// Constructor and destructor are defined where the chart datum and transformation classes are
// complete, as a unique_ptr needs to delete its object.
OutputBinding::OutputBinding() = default;
OutputBinding::~OutputBinding() = default;

namespace
{
/// Where the fix record keeps what the fix information shows.
constexpr std::size_t kFixNumber = 16;
constexpr std::size_t kFixTimeInterval = 48;
constexpr std::size_t kFixDistanceInterval = 56;
constexpr std::size_t kFixState = 64;
// The state is a 4-byte value at 64, so it ends at 68 and must not reach into the fixing settings.
static_assert(kFixState + 4 <= kFixingSettingsOffset);

// A text that fills its field has no terminating zero, so the length is bounded by the field size.
std::string FixedText(const char* text, std::size_t size) { return TrimSpaces(std::string(text, strnlen(text, size))); }

/// A height model of the set-up: the level model when there is one, else
/// the geoid model.
sOnlineDatumSettings::Model ModelOf(const sDatumTrafoSetup& setup, const sDatumDef& def)
{
    sOnlineDatumSettings::Model model;
    model.id = def.datumNumber;
    // Datum numbers count from 1, so number 1 names datums[0]. Number 0 takes the name of
    // datums[0] as well, but the id stays 0. A number outside the table leaves both names empty.
    if (def.datumNumber >= 1 && def.datumNumber <= static_cast<std::int32_t>(std::size(setup.datums)))
    {
        const sDatumRecord& datum = setup.datums[def.datumNumber - 1];
        model.shortName = model.longName = FixedText(datum.datumName, sizeof datum.datumName);
    }
    else if (def.datumNumber == 0)
        model.shortName = model.longName = FixedText(setup.datums[0].datumName, sizeof setup.datums[0].datumName);
    const bool level = def.levelModelId > kNoLevelModel;
    model.heightModelId = level ? def.levelModelId : def.geoidModelId;
    // Either "none" value leaves the height model's names and file empty; the fixed offset below
    // is still taken.
    if (model.heightModelId != kNoGeoidModel && model.heightModelId != kNoLevelModel)
    {
        model.heightModelShortName = GetModelShortName(model.heightModelId);
        model.heightModelLongName = GetModelDatumName(model.heightModelId);
        model.heightModelFile = level ? FixedText(def.levelFileName, sizeof def.levelFileName)
                                      : FixedText(def.geoidFileName, sizeof def.geoidFileName);
    }
    model.offset = def.fixedVerticalOffset;
    return model;
}
} // namespace

// The first vertical definition of the set-up becomes the chart datum, the second the mean water
// level.
sOnlineDatumSettings DatumSettingsOf(const CDatumTrafo& chartDatum)
{
    const sDatumTrafoSetup& setup = chartDatum.Setup();
    sOnlineDatumSettings settings;
    settings.surveyDatumName = FixedText(setup.datums[0].datumName, sizeof setup.datums[0].datumName);
    settings.projectionName = FixedText(setup.projectionName, sizeof setup.projectionName);
    settings.chartDatum = ModelOf(setup, setup.verticalDefinitions[0]);
    settings.meanWaterLevel = ModelOf(setup, setup.verticalDefinitions[1]);
    return settings;
}

void OutputBinding::Bind(GenericHelper& helper, CRynexOutputList& list)
{
    list.SetDefinitions(helper.headers, helper.objects, helper.systems, helper.observations, helper.nodes,
                        helper.adjustments, helper.anchors, helper.echosounders);
    list.SetIpcBuffers(helper.AdjustmentBuffer(), helper.PosFilterBuffer(), helper.FixGenBuffer(),
                       helper.LineOffsetBuffer(), helper.MultibeamerBuffer(), helper.HeightAidingBuffer(),
                       helper.firedEvents.get());
    // Binding again keeps the areas given in an earlier ShareDataSources call. They are copied
    // because that function assigns to own_ while it reads its argument.
    const OwnAreas own = own_;
    ShareDataSources(helper, list, own);
}

namespace
{

/// Two datums linked by no shift (the header upgrade's default between them
/// is nobody's): nothing crosses to WGS 84, and the program says so, naming
/// the dataset's shift the survey could take.
void ReportNoShiftToWgs84(const CDatumTrafo& trafo, const CHdrList& headers)
{
    if (trafo.GetState() != 2 || trafo.DatumShift())
        return;
    // When no shift can be named the text is empty, and the message then ends without the "; "
    // part.
    const std::string shift = ShiftTheSurveyCouldTake(headers);
    Kve::Online::ReportOnce("the survey holds no datum shift between its datum and WGS 84 that the programs can make" +
                                (shift.empty() ? shift : "; " + shift),
                            "its WGS 84 values show no data");
}

} // namespace

void OutputBinding::ShareDataSources(GenericHelper& helper, CRynexOutputList& list, const OwnAreas& own)
{
    // Stored before RefreshFix runs, which reads the fixing settings and the sequence node from
    // own_.
    own_ = own;
    RefreshFix(helper);
    // The addresses point into the helper and this binding, so both must stay in place for as long
    // as the list uses them. An area the caller supplies in `own` takes the place of the matching
    // one here.
    sOnlineDataSources sources;
    sources.RecordingState = own.recordingState ? own.recordingState : &helper.recordingState;
    sources.FixInfo = &fix_;
    sources.FixingSettings = &fixing_;
    sources.PathList = own.pathList ? own.pathList : &paths_;
    sources.SequenceInfo = &sequence_;
    sources.NodeSettingsNodeId = &steeredNode_;
    sources.DefaultComputation = &defaultComputation_;
    sources.LineStatistics = &lineStatistics_;
    sources.DredgeSettings = &helper.dredgingSetup;
    sources.CurrentLine = &helper.runLine;
    sources.RouteLine = &helper.runLine;
    sources.LineRecords = &helper.lines;
    sources.LineSlots = &helper.lineSlots;
    sources.SequenceRecords = &helper.sequenceRecords;
    sources.ProjectFolder = &helper.projectFolder;
    sources.JobNumber = &helper.jobNumber;
    // Only the address is passed and the helper stays the owner: after it makes a new profile, the
    // list needs this call again.
    list.velocityProfile = helper.velocityProfile.get();
    if (helper.chartDatum)
    {
        // Copied into a member first, since the list is given its address. Without a chart datum
        // in the helper the source is not set.
        datumSettings_ = DatumSettingsOf(*helper.chartDatum);
        sources.DatumSettings = &datumSettings_;
    }
    // With a caller's transformation no chart datum is built here, and the check for a missing
    // shift looks at the helper's instead.
    if (own.datum)
    {
        // The display's own transformation, of the same records.
        sources.Datum = own.datum;
        if (helper.chartDatum)
            ReportNoShiftToWgs84(*helper.chartDatum, helper.headers);
    }
    else
    {
        // The survey's datum transformation and chart datum from the
        // settings' header list, as the export takes them from the
        // database's: a fixed node's chart height is reduced by the chart
        // datum's models, and is no data where they fail. Grid lengths are
        // in the survey's unit, made current as the database reader makes
        // it for the export. The binding's own chart datum, not the
        // helper's: its models and work point are used only by the thread
        // that evaluates the outputs.
        helper.headers.ApplySurveyUnits();
        trafo_ = std::make_unique<CChartDatum>(helper.headers, nullptr, 0, -2, 1);
        // A survey written without its datum records (or with records the
        // set-up cannot take) places nothing.
        if (trafo_->GetState() == 0)
            Kve::Online::ReportOnce(helper.headers.CountRecords(13) == 0
                                        ? "the survey holds no geodesy (it has no datum records)"
                                        : "the survey's geodesy cannot be set up from its records",
                                    "its positions show no data");
        ReportNoShiftToWgs84(*trafo_, helper.headers);
        // Built from the chart datum just made, so trafo_ has to be set first.
        datum_ = std::make_unique<RynexDatumTrafo>(*trafo_);
        // The sink captures nothing, so it stays valid after this function returns. The report is
        // made once for each grid name.
        datum_->SetShiftGapSink([](const std::string& grid) {
            Kve::Online::ReportOnce("positions outside the grid " + grid + " of the survey's datum shift to WGS 84",
                                    "their values across the shift show no data");
        });
        sources.Datum = datum_.get();
    }
    // Passed last, when every address above has been filled in.
    list.SetDataSources(sources);
}

// Renews the values behind the addresses that ShareDataSources handed out, without touching the
// list.
void OutputBinding::RefreshFix(const GenericHelper& helper)
{
    const std::uint8_t* record = helper.fixRecord.data();
    SYSTEMTIME time{};
    // The record starts with the 16 bytes of a SYSTEMTIME, which is why the fix number follows at
    // 16. It is copied out because a byte buffer promises no alignment.
    std::memcpy(&time, record, sizeof time);
    fix_.time = TimeOfSystemTime(time);
    fix_.fixNumber = Kve::GetLE<std::int32_t>(record, kFixNumber);
    fix_.timeInterval = Kve::GetLE<double>(record, kFixTimeInterval);
    fix_.distanceInterval = Kve::GetLE<double>(record, kFixDistanceInterval);
    fix_.state = Kve::GetLE<std::int32_t>(record, kFixState);
    // The drivers' fixing settings follow the fix in the same record.
    const std::uint8_t* fixing = own_.fixingSettings ? own_.fixingSettings : record + kFixingSettingsOffset;
    // The offsets are the same for the helper's record and for a caller's own area, which must
    // therefore hold at least 25 bytes.
    fixing_.mode = Kve::GetLE<std::int32_t>(fixing, 0);
    fixing_.preloadTime = Kve::GetLE<float>(fixing, 4);
    fixing_.fixInterval = Kve::GetLE<float>(fixing, 8);
    fixing_.triggerTimeout = Kve::GetLE<float>(fixing, 12);
    fixing_.firstFix = Kve::GetLE<std::int32_t>(fixing, 16);
    fixing_.fixIncrement = Kve::GetLE<std::int32_t>(fixing, 20);
    fixing_.serialPort = fixing[24];
    sequence_.sequenceNumber = helper.metaData.sequenceNumber;
    sequence_.nodeId = own_.sequenceNodeId ? *own_.sequenceNodeId : helper.metaData.settingsValue;
    std::int32_t computation = -1, node = -1;
    // Both results start at -1 and only positive numbers are taken over, so a search that finds
    // nothing gives 0 for node and computation.
    helper.adjustments.FindMainComputation(&helper.objects, &helper.nodes, computation, node);
    steeredNode_ = node > 0 ? node : 0;
    defaultComputation_ = computation > 0 ? computation : 0;
    const SessionHistory::CStats& stats = helper.history.Stats;
    // Each row starts at five times its number: row 2 fills 10 to 14, just before the measured
    // speed at 15.
    for (std::size_t row = 0; row < stats.Rows.size(); ++row)
        std::copy(stats.Rows[row].begin(), stats.Rows[row].end(), lineStatistics_.begin() + 5 * row);
    lineStatistics_[15] = stats.MeasuredSpeed;
    lineStatistics_[16] = stats.SetSpeed;
    lineStatistics_[17] = stats.Selector;
    // Without a driver or its texts the path list keeps what it held before.
    if (helper.driver)
        if (const std::array<std::string, 6>* texts = helper.driver->GetSessionTexts())
            paths_.assign(texts->begin(), texts->end());
}

// Tells whether one output is to be written in this pass and, for kinds 0, 1, 2 and 4, sets the
// time it refers to. When the answer is false, referenceTime is left unchanged. The index must be
// one of the list's own, as the entry is used without a check.
bool IsOutputDue(GenericHelper& helper, CRynexOutputList& list, int index, std::int32_t mode,
                 const SYSTEMTIME& ppsTime, CKVETime& referenceTime)
{
    CRynexEncode& output = *list.GetAt(index);
    const CQOutput& settings = output.Layout.header.output;
    if (!settings.IsEnabled()) return false;
    switch (settings.triggerKind)
    {
    case 0:
        // The mode is tested first, so SkipThisCycle is not asked in a pass that belongs to
        // another trigger kind.
        if (mode != GenericHelper::ModeUpdate || output.SkipThisCycle(false)) return false;
        referenceTime = TimeOfSystemTime(ppsTime);
        return true;
    case 1:
    {
        // A fix output refers to the time stored in the fix record, not to the PPS time.
        if (mode != GenericHelper::ModeFix || output.SkipThisCycle(false)) return false;
        SYSTEMTIME fix{};
        std::memcpy(&fix, helper.fixRecord.data(), sizeof fix);
        referenceTime = TimeOfSystemTime(fix);
        return true;
    }
    case 2:
    {
        CKVETime eventTime;
        // Due only if the list has an event time for this very output; that time becomes the
        // reference.
        if (mode != GenericHelper::ModeEvent || !list.GetEventTime(index, eventTime)) return false;
        if (output.SkipThisCycle(false)) return false;
        referenceTime = eventTime;
        return true;
    }
    case 4:
        // Every bit set in the state code must also be set in the output's event mask. With mask
        // 6, codes 2, 4 and 6 are due, while 1 and 3 are not because of bit 0. Code 0 is never
        // due. Neither the mode nor SkipThisCycle is asked for this kind.
        if (helper.stateCode == 0 || (helper.stateCode & ~settings.event) != 0) return false;
        referenceTime = helper.stateTime;
        return true;
    default:
        // Kinds without a mode of their own keep the previous reference time.
        return !output.SkipThisCycle(false);
    }
}

// Collects the modes that the enabled outputs wait for; an empty list or one with every output
// disabled gives 0.
std::uint32_t ModeMaskOf(const CRynexOutputList& list)
{
    std::uint32_t mask = 0;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CQOutput& settings = list.GetAt(i)->Layout.header.output;
        if (!settings.IsEnabled()) continue;
        // The kinds match those of IsOutputDue, so a new kind with its own mode has to be added in
        // both places. Other kinds add no bit, although IsOutputDue accepts them in whichever mode
        // is running.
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
