#pragma once
// The evaluation context that every layout of one run shares: one export
// run, or one output list of an online program. The host sets the borrowed
// references (definition lists, datum, survey lines, profile, shared-memory
// buffers) before it evaluates; the evaluators open the result buffers they
// need on first use and keep them for the run, and grid and point-data files
// are cached by name. Clear releases what was opened; the references stay
// the host's. One thread (the host's evaluating thread) uses it.

#include "core/CKVETime.h"
#include "geometry/CSurveyLine.h"
#include "layout/CGridMap.h"
#include "layout/CYwdMap.h"
#include "layout/IRynexDatum.h"
#include "layout/RynexNodeResult.h"
#include "session/MonitorCollections.h"
#include "session/PipeHandlingResults.h"
#include "session/CTideSettingsContainer.h"
#include "session/TideResultsContainers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHdrList;
class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;
class CAnchorDefList;
class CEsDtmDefList;
class CIpcBlockBuffer;
namespace Kve::Svp
{
class CVelocityProfile;
}
class CSerializedIpcBuffer;
class CAnchorResultBuffer;
class CPipeResultBuffer;
class CTideResultsBuffer;
class CRynexProperty;
class CRynexItem;
struct sNodeDef;
struct sObsDef;

/// The host's state of one survey line.
struct RynexLineRecord
{
    std::int32_t currentSection = -1;
    bool valid = false;
    std::string description;
};

/// The host's bargetrack state (pipe laying).
struct RynexBargetrackRecord
{
    bool active = false;
    CKVETime time;
    std::int32_t nodeId = 0;
    double easting = 0.0;
    double northing = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double latitudeWgs84 = 0.0;
    double longitudeWgs84 = 0.0;
    float distanceAcross = 0.0f;
    float speedAcross = 0.0f;
    float speedAlong = 0.0f;
    double laybackRange = 0.0;
    double flopForwardLength1 = 0.0;
    double flopForwardLength2 = 0.0;
};

/// The host's active sounding grid.
struct RynexActiveGridRecord
{
    std::string fileName;
};

class CRynexShared
{
public:
    /// The shared-memory buffers of the online system, in the order the
    /// online output list sets them.
    enum Buffer
    {
        BufferAdjustment = 0,
        BufferPositionFilter,
        BufferFixGeneration,
        BufferLineOffset,
        BufferMultibeam,
        BufferHeightAiding,
        BufferCount
    };

    /// The host's run data; zeroed when the shared data is destroyed.
    struct sMetaData
    {
        virtual ~sMetaData() = default;
        CKVETime start;
        CKVETime end;
        std::int32_t recordCount = 0;
    };

    CRynexShared();
    virtual ~CRynexShared();
    CRynexShared(const CRynexShared&) = delete;
    CRynexShared& operator=(const CRynexShared&) = delete;

    /// Frees the grid files and the result-buffer readers; the references,
    /// the containers and the point-data map keep their contents.
    void Clear();

    // Borrowed references, set by the host.
    const CHdrList* headerList = nullptr;
    const CObjDefList* objects = nullptr;
    const CSysDefList* systems = nullptr;
    const CObsDefList* observations = nullptr;
    const CNodeDefList* nodes = nullptr;
    const CAdjDefList* adjustments = nullptr;
    const CAnchorDefList* anchors = nullptr;
    const CEsDtmDefList* echosounders = nullptr;
    const IRynexDatum* datum = nullptr;
    std::array<CIpcBlockBuffer*, BufferCount> buffers{};
    std::vector<CSurveyLine>* surveyLines = nullptr;
    const std::vector<RynexLineRecord>* lineRecords = nullptr;
    const std::vector<std::int32_t>* steeredNodes = nullptr;
    const Kve::Svp::CVelocityProfile* velocityProfile = nullptr;
    const RynexBargetrackRecord* bargetrack = nullptr;
    const RynexActiveGridRecord* activeGrid = nullptr;
    sMetaData metaData;

    CGridMap gridMap;
    CYwdMap ywdMap;
    Kve::Tides::CTideSettingsContainer tideSettings;
    Kve::Tides::CTideStrategyResultsContainer tideStrategyResults;
    Kve::Tides::CTideSourceResultsContainer tideSourceResults;
    Kve::Monitor::CMonitorSettingsCollection monitorSettings;
    Kve::Monitor::CMonitorResultsCollection monitorResults;
    /// The last anchor and pipe handling results read.
    Kve::Anchor::AnchorHandlingResults anchorResults;
    Kve::Pipe::PipeHandlingResults pipeResults;

    /// Put in front of the names of the result buffers; empty in the
    /// programs (tests keep their buffers apart with it).
    std::string bufferNamePrefix;

    // Result-buffer readers: created and opened on first use; a reader that
    // failed to open stays and is tried again through its own open state.
    CAnchorResultBuffer* AnchorResultsReader();
    CPipeResultBuffer* PipeResultsReader();
    CSerializedIpcBuffer* AdcpResultsReader();
    CSerializedIpcBuffer* MonitorResultsReader();
    CSerializedIpcBuffer* MonitorSettingsReader();
    CSerializedIpcBuffer* TideSettingsReader();
    CTideResultsBuffer* TideStrategyResultsReader();
    CTideResultsBuffer* TideSourceResultsReader();
    bool HasAnchorResultsReader() const { return anchorReader_ != nullptr; }
    bool HasPipeResultsReader() const { return pipeReader_ != nullptr; }
    /// Whether any reader exists (for tests of Clear).
    bool HasReaders() const;

    /// Reads the monitor settings buffer into the collection when it
    /// changed; false when the reader cannot be created or is not open.
    bool ReadMonitorSettings(bool& readResult, bool& changed);

    // Evaluation operations.
    /// The recorded value corrected by the observation's definition, once:
    /// an angle in degrees (folded for bearings and rotations), a length or
    /// speed in the survey unit (a second), any other value divided by the
    /// definition's unit factor; the raw value without a definition.
    double GetObservationValue(double raw, const sObsDef* observation) const;
    /// The recorded value as it is, a length or speed brought from the unit
    /// its definition's kind names to the survey unit (a second).
    double GetRecordedValueInSurveyUnit(double raw, const sObsDef* observation) const;
    /// A "System Obs" value, and a motion sensor's pitch, roll or heave by
    /// its definition: corrected (GetObservationValue) when `corrected`, as
    /// recorded (GetRecordedValueInSurveyUnit) otherwise.
    double GetObservationValueInSurveyUnit(double raw, const sObsDef* observation, bool corrected) const;
    /// The unit kind code of the item's first (1) or second (2) source
    /// observation, with its scale factor; -1 when the observation is not
    /// found.
    std::int32_t GetObservationScale(const CRynexItem& item, double& scale, int source) const;
    /// The unit type that suits the item's first (1) or second (2) source
    /// observation; -1 when the observation is not found.
    std::int32_t GetObservationUnitType(const CRynexItem& item, int source, double& unitFactor) const;
    const sNodeDef* GetNodePosition(std::int32_t nodeId, RynexNodeResult& position) const;
    const sNodeDef* GetNodePositionOf(const sNodeDef* node, RynexNodeResult& position) const;
    /// The first record of the height-aiding buffer's blocks with id 95
    /// whose 32-bit id field at `idOffset` equals `id`; false when there is
    /// none, also when a block or record went away under the read. The
    /// buffer layer's other failures (a damaged block table) reach the
    /// caller, the buffer unlocked.
    bool FindBufferRecord(std::int32_t id, std::vector<std::uint8_t>& record, std::size_t idOffset = 0) const;
    /// The height the property's height-reference flags select; NaN where
    /// the result has no such height.
    static double SelectHeightValue(const CRynexProperty& property, const RynexNodeResult& result);
    /// The height reference the property's flags select (WGS 84 before
    /// chart datum, actual and mean water level and the geoid model level).
    static int SelectedHeightReference(const CRynexProperty& property);
    /// Told when an item asked for a node's chart height and the node has
    /// none, so the host can report it.
    virtual void NoteChartHeightMissing() const {}
    int ShiftToReferenceTime(const CKVETime& time, RynexNodeResult& result) const;

private:
    const sObsDef* SourceObservation(const CRynexItem& item, int source) const;

    std::unique_ptr<CAnchorResultBuffer> anchorReader_;
    std::unique_ptr<CPipeResultBuffer> pipeReader_;
    std::unique_ptr<CSerializedIpcBuffer> adcpReader_;
    std::unique_ptr<CSerializedIpcBuffer> monitorResultsReader_;
    std::unique_ptr<CSerializedIpcBuffer> monitorSettingsReader_;
    std::unique_ptr<CSerializedIpcBuffer> tideSettingsReader_;
    std::unique_ptr<CTideResultsBuffer> tideStrategyReader_;
    std::unique_ptr<CTideResultsBuffer> tideSourceReader_;
};
