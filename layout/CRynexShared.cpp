/*
 * Serves one run with three things: result-buffer readers opened on demand, observation values
 * brought to degrees or the survey unit, and lookups of node positions, heights and height-aiding
 * records. The reader accessors all go through one helper, so a reader appears on the first
 * request and lives until Clear. The value functions work from the observation definition, with
 * GetObservationValueInSurveyUnit choosing between the corrected and the recorded path. Lookups
 * depend on references the host has set and report "not found" while the list, datum or buffer
 * they need is null.
 */
#include "layout/CRynexShared.h"

#include "core/MultiIPCBuffer.h"
#include "geometry/AngleFolding.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CorrectedAngle.h"
#include "surveydb/DefinitionRecordOperations.h"
#include "surveydb/SerializedResultBuffers.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
// Block id of the height-aiding records the online system publishes.
constexpr std::int32_t kHeightRecordBlockId = 95;

// The result of opening is not looked at: a reader whose open step failed stays in its slot and is
// returned non-null, so the caller has to ask the reader for its state. A later call neither makes
// nor opens it again. Null comes back only when the factory itself yields null.
template <class Reader, class Make, class Open>
Reader* OpenOnFirstUse(std::unique_ptr<Reader>& reader, Make make, Open open)
{
    if (!reader)
    {
        reader = make();
        if (reader)
            open(*reader);
    }
    return reader.get();
}

// With a prefix, the model only lends its name and block id to a new buffer; a prefix "T_" and a
// model named "X" give "T_X" with the same block id. Without one, the model itself is moved into
// the result.
std::unique_ptr<CSerializedIpcBuffer> NamedBuffer(const std::string& prefix, CSerializedIpcBuffer model)
{
    if (prefix.empty())
        return std::make_unique<CSerializedIpcBuffer>(std::move(model));
    return std::make_unique<CSerializedIpcBuffer>(prefix + model.GetName(), model.GetBlockId());
}

// The unit kinds of lengths and speeds, which the items show in the survey
// unit (a second) or in a unit they name from it.
bool IsLengthOrSpeedKind(std::int32_t kind)
{
    return IsLengthUnitKind(kind) || IsSpeedUnitKind(kind);
}

// A length or speed of `kind` (recorded, or corrected without a scale) in
// the survey unit.
double InSurveyUnit(double value, std::int32_t kind)
{
    // Callers check for a length or speed kind first, because every kind that is not a speed is
    // converted as a length here.
    return IsSpeedUnitKind(kind) ? SpeedToSurveyUnits(value, kind) : LengthToSurveyUnits(value, kind);
}

// Nodes of other types have no position to ask the datum for, so GetNodePositionOf answers null
// for them.
bool IsPositionedNode(const sNodeDef& node)
{
    return node.nNodeType == 1 || node.nNodeType == 2;
}
} // namespace

CRynexShared::CRynexShared()
{
    Clear();
}

// Clear leaves the monitor collections, tide settings, point data and run data alone, so they are
// emptied here. The borrowed references are not touched, as the host owns what they point to.
CRynexShared::~CRynexShared()
{
    Clear();
    monitorResults.RemoveAll();
    monitorSettings.RemoveAll();
    tideSettings.Clear();
    ywdMap.RemoveAll();
    metaData = sMetaData();
}

// Resetting a slot destroys its reader, so pointers obtained from the accessors earlier must not
// be used after this call. The next accessor call builds a new reader with the prefix in force at
// that time.
void CRynexShared::Clear()
{
    gridMap.RemoveAllGrids();
    adcpReader_.reset();
    anchorReader_.reset();
    pipeReader_.reset();
    monitorResultsReader_.reset();
    monitorSettingsReader_.reset();
    tideSettingsReader_.reset();
    tideStrategyReader_.reset();
    tideSourceReader_.reset();
}

bool CRynexShared::HasReaders() const
{
    return anchorReader_ || pipeReader_ || adcpReader_ || monitorResultsReader_ || monitorSettingsReader_ ||
           tideSettingsReader_ || tideStrategyReader_ || tideSourceReader_;
}

CAnchorResultBuffer* CRynexShared::AnchorResultsReader()
{
    // The prefix is read when the reader is created. Changing bufferNamePrefix later does not
    // rename an existing reader; set it before the first access or call Clear in between.
    return OpenOnFirstUse(
        anchorReader_, [this] { return std::make_unique<CAnchorResultBuffer>(bufferNamePrefix + "ANCHOR_RES_BUFFER"); },
        [](CAnchorResultBuffer& r) { r.Open(); });
}

CPipeResultBuffer* CRynexShared::PipeResultsReader()
{
    return OpenOnFirstUse(
        pipeReader_, [this] { return std::make_unique<CPipeResultBuffer>(bufferNamePrefix + "PIPE_RES_BUFFER"); },
        [](CPipeResultBuffer& r) { r.Open(); });
}

CSerializedIpcBuffer* CRynexShared::AdcpResultsReader()
{
    return OpenOnFirstUse(
        adcpReader_, [this] { return NamedBuffer(bufferNamePrefix, CSerializedIpcBuffer::AdcpResults()); },
        [](CSerializedIpcBuffer& r) { r.Open(); });
}

CSerializedIpcBuffer* CRynexShared::MonitorResultsReader()
{
    return OpenOnFirstUse(
        monitorResultsReader_,
        [this] { return NamedBuffer(bufferNamePrefix, CSerializedIpcBuffer::MonitorResults()); },
        [](CSerializedIpcBuffer& r) { r.Open(); });
}

CSerializedIpcBuffer* CRynexShared::MonitorSettingsReader()
{
    return OpenOnFirstUse(
        monitorSettingsReader_,
        [this] { return NamedBuffer(bufferNamePrefix, CSerializedIpcBuffer::MonitorSettings()); },
        [](CSerializedIpcBuffer& r) { r.Open(); });
}

CSerializedIpcBuffer* CRynexShared::TideSettingsReader()
{
    return OpenOnFirstUse(
        tideSettingsReader_,
        [this] { return NamedBuffer(bufferNamePrefix, CSerializedIpcBuffer::TideSettings()); },
        [](CSerializedIpcBuffer& r) { r.Open(); });
}

CTideResultsBuffer* CRynexShared::TideStrategyResultsReader()
{
    // The tide result buffers take their name when they are opened, not when constructed, so here
    // the prefix goes into the open step.
    return OpenOnFirstUse(
        tideStrategyReader_, [] { return std::make_unique<CTideResultsBuffer>(); },
        [this](CTideResultsBuffer& r) { r.Open(bufferNamePrefix + CTideResultsBuffer::kStrategyResultsName); });
}

CTideResultsBuffer* CRynexShared::TideSourceResultsReader()
{
    return OpenOnFirstUse(
        tideSourceReader_, [] { return std::make_unique<CTideResultsBuffer>(); },
        [this](CTideResultsBuffer& r) { r.Open(bufferNamePrefix + CTideResultsBuffer::kSourceResultsName); });
}

// The return value says whether a read was attempted, readResult how that read went. Both outputs
// are set to false first, so they are defined on the early returns too.
bool CRynexShared::ReadMonitorSettings(bool& readResult, bool& changed)
{
    readResult = false;
    changed = false;
    CSerializedIpcBuffer* reader = MonitorSettingsReader();
    if (!reader)
        return false;
    // A reader that failed to open is retried here rather than left closed
    // for the rest of the run.
    if (reader->GetState() == CSerializedIpcBuffer::kClosed && !reader->Open())
        return false;
    readResult = reader->Read(monitorSettings, changed);
    return true;
}

double CRynexShared::GetObservationValue(double raw, const sObsDef* observation) const
{
    if (!observation)
        return raw;
    double value = CorrectObservationValue(raw, observation);
    // A divisor of 0 marks an observation that is not converted to degrees, so it must be tested
    // before dividing.
    const double degrees = DivisorToDegrees(*observation);
    if (degrees != 0.0)
        value /= degrees;
    // Folding has to follow the division because it works on degrees: a corrected bearing of 740
    // with divisor 2 becomes 370 and then 10.
    if (IsBearingObservation(*observation))
        value = NormalizeAngle360(value);
    else if (IsRotationObservation(*observation))
        value = NormalizeAngle180(value);
    // Angles leave here, before the unit kind is looked at, so one whose definition names a length
    // kind is not converted as a length.
    if (degrees != 0.0)
        return value;
    const std::int32_t kind = observation->nUnitKind;
    // The definition's scale is the factor of its unit kind in the survey
    // unit: a corrected length or speed is in the survey unit already, and
    // one without a scale is brought there by its kind.
    if (IsLengthOrSpeedKind(kind))
        return observation->dScale != 0.0 ? value : InSurveyUnit(value, kind);
    // A factor of 0 leaves the value undivided; with a factor of 1000, 1500 becomes 1.5.
    const double factor = ObservationUnitFactor(*observation, true, true);
    return factor != 0.0 ? value / factor : value;
}

double CRynexShared::GetRecordedValueInSurveyUnit(double raw, const sObsDef* observation) const
{
    if (!observation || !IsLengthOrSpeedKind(observation->nUnitKind) || DivisorToDegrees(*observation) != 0.0)
        return raw;
    return InSurveyUnit(raw, observation->nUnitKind);
}

double CRynexShared::GetObservationValueInSurveyUnit(double raw, const sObsDef* observation, bool corrected) const
{
    return corrected ? GetObservationValue(raw, observation) : GetRecordedValueInSurveyUnit(raw, observation);
}

// Any source number other than 2 selects the first observation slot. Null also results when the
// host has set no observation list.
const sObsDef* CRynexShared::SourceObservation(const CRynexItem& item, int source) const
{
    const int slot = source == 2 ? CRynexItem::SlotObservation2 : CRynexItem::SlotObservation1;
    return observations ? observations->FindObservation(item.sourceIds[slot]) : nullptr;
}

// When -1 is returned, scale keeps the value the caller had in it.
std::int32_t CRynexShared::GetObservationScale(const CRynexItem& item, double& scale, int source) const
{
    const sObsDef* observation = SourceObservation(item, source);
    if (!observation)
        return -1;
    scale = observation->dScale;
    return observation->nUnitKind;
}

std::int32_t CRynexShared::GetObservationUnitType(const CRynexItem& item, int source, double& unitFactor) const
{
    const sObsDef* observation = SourceObservation(item, source);
    if (!observation)
        return -1;
    unitFactor = ObservationUnitFactor(*observation, true, true);
    // The sub-item's unit is the one the observation is measured in (its
    // unit kind), the same rule for the export and the live programs. An
    // angle whose definition names a length kind is in the degrees
    // recorded, as its value is.
    if (IsLengthUnitKind(observation->nUnitKind) && DivisorToDegrees(*observation) != 0.0)
        return 13;
    // Type 0 is the one whose name follows the current survey unit. Kinds not listed give 255,
    // which stays distinct from the -1 for an observation that was not found.
    switch (observation->nUnitKind)
    {
    case 0: return 3;
    case 1: return 5;
    case 3: return 13;
    case 4: return 15;
    case 5: return 14;
    case 19:
    case 25: return 0;
    case 20: return 9;
    case 21: return 10;
    case 22: return 11;
    case 23: return 12;
    case 24: return 8;
    case 27: return 25;
    case 28: return 27;
    case 29: return 26;
    case 30: return 28;
    default: return 255;
    }
}

const sNodeDef* CRynexShared::GetNodePosition(std::int32_t nodeId, RynexNodeResult& position) const
{
    return GetNodePositionOf(nodes ? nodes->FindNode(nodeId) : nullptr, position);
}

// The returned pointer is the node passed in and doubles as the success flag; use position only
// when it is not null.
const sNodeDef* CRynexShared::GetNodePositionOf(const sNodeDef* node, RynexNodeResult& position) const
{
    if (!node || !IsPositionedNode(*node) || !datum)
        return nullptr;
    return datum->GetNodePosition(*node, position) ? node : nullptr;
}

// The record vector is also the scratch space of the search: after a false return it may be
// resized and hold the last record read, so its contents count only on true.
bool CRynexShared::FindBufferRecord(std::int32_t id, std::vector<std::uint8_t>& record, std::size_t idOffset) const
{
    CIpcBlockBuffer* buffer = buffers[BufferHeightAiding];
    if (!buffer || !buffer->Lock())
        return false;
    bool found = false;
    // A block or record that went away under us is a record not found;
    // anything else (a damaged table, no memory) is the caller's to guard.
    struct Unlocking
    {
        CIpcBlockBuffer& buffer;
        // The guard is created only after Lock has succeeded, and it unlocks on a normal return as
        // well as when an exception leaves the function.
        ~Unlocking() { buffer.Unlock(); }
    } unlocking{*buffer};
    try
    {
        Kve::MultiIPCBuffer& raw = buffer->Buffer();
        const int blocks = raw.GetBlockCount();
        for (int b = 0; b < blocks && !found; ++b)
        {
            if (raw.GetBlockId(b) != kHeightRecordBlockId)
                continue;
            // The id field must fit in the record: with an idOffset of 8, records shorter than 12
            // bytes are skipped.
            const std::uint32_t size = raw.GetRecordSize(b);
            // A record larger than its block cannot be read from it.
            if (size < idOffset + sizeof(std::int32_t) || size > raw.GetBlockSize(b))
                continue;
            const std::uint32_t count = raw.GetRecordCount(b);
            record.resize(size);
            for (std::uint32_t r = 1; r <= count && !found; ++r)
            {
                // Block indexes above start at 0, but ReadItem counts blocks and records from 1:
                // the first block's three records are read as (1, 1) to (1, 3). A failed read ends
                // this block only; later blocks are still searched.
                if (buffer->ReadItem(b + 1, static_cast<int>(r), record.data()) <= 0)
                    break;
                std::int32_t recordId = 0;
                // Copied bytewise because idOffset need not be aligned for a 32-bit integer.
                std::memcpy(&recordId, record.data() + idOffset, sizeof recordId);
                found = recordId == id;
            }
        }
    }
    catch (const std::out_of_range&)
    {
        found = false;
    }
    return found;
}

// NaN keeps a missing height apart from a real height of 0.
double CRynexShared::SelectHeightValue(const CRynexProperty& property, const RynexNodeResult& result)
{
    const auto which = static_cast<RynexNodeResult::Height>(SelectedHeightReference(property));
    return result.HasHeight(which) ? result.heights[which] : std::numeric_limits<double>::quiet_NaN();
}

// The first matching flag wins when several are set: 0x22 holds both the WGS 84 and the chart flag
// and selects WGS 84. With no height flag the survey height is used.
int CRynexShared::SelectedHeightReference(const CRynexProperty& property)
{
    const std::uint32_t flags = property.flags;
    RynexNodeResult::Height which = RynexNodeResult::HeightSurvey;
    if (flags & CRynexProperty::FlagHeightWgs84)
        which = RynexNodeResult::HeightWgs84;
    else if (flags & CRynexProperty::FlagHeightChart)
        which = RynexNodeResult::HeightChart;
    else if (flags & CRynexProperty::FlagHeightActualWater)
        which = RynexNodeResult::HeightActualWater;
    else if (flags & CRynexProperty::FlagHeightMeanWater)
        which = RynexNodeResult::HeightMeanWater;
    else if (flags & CRynexProperty::FlagHeightGeoid)
        which = RynexNodeResult::HeightGeoid;
    return which;
}

int CRynexShared::ShiftToReferenceTime(const CKVETime& time, RynexNodeResult& result) const
{
    if (time != result.time)
    {
        // The shift is the target time minus the result's own time, so a result at 100 s asked for
        // 103 s moves by +3 s. The new time may be stored only afterwards, since the difference
        // needs the old one.
        if (datum)
            datum->ShiftByTime(result, time.TotalSeconds() - result.time.TotalSeconds());
        result.time = time;
    }
    return 1;
}
