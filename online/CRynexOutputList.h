#pragma once
// The outputs of one online program and, at the same time, the evaluation
// context they share. It borrows the survey definitions, the controller's
// result buffers and the fired events from the program, so that the
// evaluation and the text composition find everything in one place. The
// program keeps the list of layout files in its settings ("Msg Count",
// "Msg_%02d").

#include "layout/CRynexShared.h"
#include "core/CKVETime.h"
#include "dredging/CDesignCalculator.h"
#include "online/CRawObsIpcMap.h"
#include "online/CRynexEncode.h"
#include "online/EventTemplate.h"
#include "online/OnlineRecords.h"

#include <array>
#include <cstdint>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCpuLoadMeter;
class CSoundVelocityObs;
class CHdrList;
class LayoutProject;
struct ControllerNodeResult;
namespace Kve
{
class ISettingsProvider;
namespace Event
{
class CFiredEvent;
}
} // namespace Kve

/// The text after the last backslash or slash: stored layout and model
/// paths use either separator.
std::string FileNamePart(const std::string& path);

class CRynexOutputList : public CRynexShared
{
public:
    CRynexOutputList();
    ~CRynexOutputList() override;

    /// Deletes every output and releases what the evaluation opened.
    void RemoveAll();
    CRynexEncode* AddEncode();
    /// Deletes the output at the index; std::invalid_argument outside the list.
    void RemoveEncode(int index);
    /// Exchanges two outputs; std::invalid_argument outside the list.
    void SwapOutputs(int first, int second);
    void CopyFrom(const CRynexOutputList& other);

    int GetSize() const { return static_cast<int>(outputs_.size()); }
    CRynexEncode* GetAt(int index) const;

    /// Stores the definitions (the evaluation reads them) and brings old
    /// record forms of the header list up to date.
    void SetDefinitions(CHdrList& headers, const CObjDefList& objectDefs, const CSysDefList& systemDefs,
                        const CObsDefList& observationDefs, const CNodeDefList& nodeDefs,
                        const CAdjDefList& adjustmentDefs, const CAnchorDefList& anchorDefs,
                        const CEsDtmDefList& echosounderDefs);
    /// The controller's result buffers in their slot order (adjustment,
    /// position filter, fix generation, line offset, multibeam, height
    /// aiding; the last two may be null) and the helper's fired events.
    void SetIpcBuffers(CIpcBlockBuffer* adjustment, CIpcBlockBuffer* posFilter, CIpcBlockBuffer* fixGen,
                       CIpcBlockBuffer* lineOffset, CIpcBlockBuffer* multibeamer, CIpcBlockBuffer* heightAiding,
                       const std::vector<Kve::Event::CFiredEvent>* firedEvents);

    /// The driver's data areas the evaluation reads (one record of named
    /// pointers; each may be null).
    void SetDataSources(const sOnlineDataSources& sources);
    const sOnlineDataSources& DataSources() const { return sources_; }

    /// The node definition of the item's first (1) or second (2) node with
    /// its live result, or null. Node id -1 is the driver's steered node and
    /// -2 the sequence's node (both with computation -1); a computation id
    /// of 0 gives null without reading. With property flag 0x1 and a valid
    /// time the result is moved to that time. `header` (40 bytes) may be null.
    const sNodeDef* GetNodeResult(const CRynexItem& item, const CKVETime* time, int which, std::uint8_t* header,
                                  RynexNodeResult& result, bool noSecondAttempt);
    /// The same with the whole controller record (attitude, covariances,
    /// priorities, dilutions).
    const sNodeDef* GetNodeResult(const CRynexItem& item, const CKVETime* time, int which, std::uint8_t* header,
                                  ControllerNodeResult& result, bool noSecondAttempt);

    /// The text of a node result's priority value: an observation id's
    /// observation (or its system's) name, an object id the node's object
    /// name, or the fixed texts of -1 ("COG" for the heading), -2 and -3;
    /// none for 0 and others.
    std::optional<std::string> PriorityText(std::int32_t value, bool heading, const sNodeDef& node) const;

    /// The vessel's draft observation: the first of type 88 on a system of
    /// type 46 whose first node is the vessel's own node; null when none.
    const sObsDef* FindDraftObservation(std::int32_t vesselId) const;

    /// True (and `time` set) when the first trigger system of the output
    /// has a newer raw observation than at the last call.
    bool GetEventTime(int index, CKVETime& time);

    /// Clears the system of each item whose system is unknown or does not
    /// fit it, and gives layback items their observations and nodes; needs
    /// the definitions. Nothing without system definitions.
    void ValidateItemSystems();
    /// Loads every output's layout file again; an output whose file no
    /// longer loads, or holds a layout of another kind than `kind` (-1:
    /// any), is removed without a report. Fields are rebuilt by the next
    /// resolution. Returns the paths of the outputs removed, in list order.
    std::vector<std::string> ReloadLayouts(int kind = -1);
    /// What the last ReloadLayouts read in its layouts but could not use,
    /// with file and line (those of a layout removed too).
    std::vector<std::string> LoadWarnings;
    /// What a time trigger does in this program, for those warnings
    /// (CRynexXml::SetTimeTriggerNote).
    std::string TimeTriggerNote;
    /// The outputs named in the settings; their layouts are not loaded yet.
    void LoadFromSettings(Kve::ISettingsProvider& settings, int layoutKind, const LayoutProject& project);
    /// Stores each output by its layout's file name.
    void SaveToSettings(Kve::ISettingsProvider& settings) const;
    /// Stores each output as LoadFromSettings finds it again: by its file
    /// name when the layout lies in the kind's layout folder, else by its
    /// full path in double quotes.
    void SaveToSettings(Kve::ISettingsProvider& settings, int layoutKind, const LayoutProject& project) const;

    /// Binds every output's fields to its layout: rebuilds `Items` and
    /// assigns the JSON group paths; the items' unit factors are refreshed.
    void ResolveItems();
    /// Every item's unit factor for the current survey unit: a layout read
    /// before the settings made the survey's unit current (the command
    /// line's) keeps the factors of the unit current then.
    void RefreshUnitFactors();

    /// Fills every field of output `index` with its value at the reference
    /// time. std::invalid_argument outside the list, before anything
    /// changes. A group whose evaluation rejects its arguments is left
    /// without data and logged once.
    void EvaluateOutput(int index, const CKVETime& referenceTime, bool operandPass = false);

    const std::vector<Kve::Event::CFiredEvent>* FiredEvents = nullptr;
    /// The driver's fixing settings; null when the driver has none.
    const sFixingSettings* FixingSettings = nullptr;

    /// The raw observations of the outputs' sensor items.
    CRawObsIpcMap RawObs;

    /// The reader of the controller's time-pulse buffer and what it read.
    struct PpsReader
    {
        std::unique_ptr<CIpcBlockBuffer> buffer;
        std::uint64_t lastReadTick = 0;
        std::uint64_t readIntervalMs = 500;
        /// The pulse time of the record last handed on; none when forgotten
        /// (new or blanked items are waiting for the record).
        std::optional<std::array<std::uint8_t, 16>> ppsTime;
        /// The 128-byte record of the last read.
        std::array<std::uint8_t, 128> record{};
    };
    std::unique_ptr<PpsReader> GpsTimeBuffer;
    /// The reader of the controller's event settings and what it holds.
    std::unique_ptr<CIpcBlockBuffer> EventSettingsBuffer;
    static constexpr std::size_t kEventSettingsHeaderSize = 544;
    std::array<std::uint8_t, kEventSettingsHeaderSize> EventSettingsHeader{};
    /// The event templates of the event settings (their codes, names and
    /// descriptions show in the eventing items).
    std::vector<Kve::Event::Template> EventTemplates;

    /// The full path of each eventing system's definitions file (by
    /// system id; empty when no product folder holds it).
    std::map<std::int32_t, std::string> EventDefinitionPaths;

    /// The sound-velocity readers of the echosounder items, by observation id.
    std::map<std::int32_t, std::unique_ptr<CSoundVelocityObs>> SoundVelocityObs;

    /// The processor load meter of the CPU Usage item, made on first use.
    std::unique_ptr<CCpuLoadMeter> CpuLoad;

    /// The dredging design of the design items (grid results of source 5).
    Kve::Dredging::CDesignCalculator DesignCalculator;

    /// Dredging texts, set once per resolution (-1: not counted yet).
    std::int32_t DredgeSystemCount = -1;
    std::string DredgeDesignText;
    std::string DredgeLayerText;
    std::string DredgeMaterialName;

    /// Names of the buffers this list opens ("GPSTIME", "QEvtSettings"),
    /// prefixed by `bufferNamePrefix`.
    static constexpr const char* kGpsTimeBufferName = "GPSTIME";
    static constexpr const char* kEventSettingsBufferName = "QEvtSettings";

private:
    /// Per-call state of one evaluation (records read before the item loop).
    struct CallState
    {
        bool fixGenRead = false;
        std::int32_t nextFixNumber = 0;
        float timeToNextFix = 0.0f;
        float distanceToNextFix = 0.0f;
        bool fixInfoValid = false;
        bool ppsRead = false;
        std::array<std::uint8_t, 128> pps{};
        /// Multibeam pings read in this call (by raw-observation key).
        std::map<std::int32_t, bool> multibeamPings;
        /// ADCP pings read in this call (by raw-observation key).
        std::map<std::int32_t, bool> adcpPings;
    };

    /// The vessel's height record (FindBufferRecord); a read that failed
    /// finds none, a damaged table of the height buffer reported once.
    bool FindHeightRecord(std::int32_t vesselId, std::vector<std::uint8_t>& record, std::size_t idOffset) const;
    void ResolveOutput(int index, CRynexEncode& output);
    void ResolveItem(int index, CRynexEncode& output, CRynexItem& item);
    void ResolveDredgeTexts(CRynexEncode& output);
    void ReadFixRecords(CallState& call);
    void ReadPpsRecord(CallState& call);
    void ReadEventSettings();
    void ReadEventTemplates(int blocks);
    void EvaluateItem(int index, CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime,
                      CallState& call);
    void EvaluatePpsItem(CRynexItem& item, const std::uint8_t* pps);
    void EvaluateRunItem(CRynexEncode& output, CRynexItem& item);
    void EvaluateFixItem(CRynexEncode& output, CRynexItem& item, const CallState& call);
    void EvaluateLineStatisticsItem(CRynexItem& item);
    void EvaluateSystemItem(CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateDelegatedItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateComputationItem(CRynexItem& item);
    void EvaluateNodeResultItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateGridOrDesignItem(CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateLineGroup(CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateDredgeItem(CRynexItem& item);
    void EvaluateHeightItem(CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateTideSourceItem(CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateTideResultItem(CRynexItem& item, const CKVETime& referenceTime);
    /// Reads the tide settings, (with `strategies`) the strategy results and
    /// the source results; false when any read fails.
    bool ReadTideBuffers(bool strategies);
    void EvaluatePositionItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateSystemObsItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateEchosounderItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateUsblItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void EvaluateLaybackItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    std::vector<std::int32_t> EvaluateAdcpSystemItem(int index, CRynexItem& item, const CKVETime& referenceTime,
                                                     CallState& call);
    void EvaluateMruItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    std::vector<std::int32_t> EvaluateMultibeamItem(int index, CRynexItem& item, const CKVETime& referenceTime,
                                                    CallState& call);
    std::vector<std::int32_t> EvaluateEventItem(int index, CRynexItem& item, const CKVETime& referenceTime);
    void Expand(CRynexEncode& output, CRynexItem& item, const std::vector<std::int32_t>& values, int slot);
    std::int32_t RecordingStateValue() const;

    sOnlineDataSources sources_;
    /// The line slots as the layout engine's line evaluation takes them
    /// (it moves a line's current section while it evaluates).
    std::vector<CSurveyLine> lineSlots_;
    /// The header list as handed over (its system records are looked up
    /// through queries that take it writable).
    CHdrList* mutableHeaders_ = nullptr;
    std::string hostName_;
    /// The time of the last tide strategy result found.
    CKVETime lastTideTime_;
    bool eventTemplatesRead_ = false;
    /// The items of the general, fixing and count categories; false for
    /// an id another category handles.
    bool EvaluateGeneralItem(CRynexEncode& output, CRynexItem& item, const CKVETime& referenceTime,
                             const CallState& call);
    void EvaluateFixingItem(CRynexItem& item);
    void ReportRejectedGroup(const CRynexItem& item, const char* what);

    std::vector<std::unique_ptr<CRynexEncode>> outputs_;
    /// Items whose rejected evaluation was logged already (by uid).
    std::vector<std::int32_t> reportedItems_;
};
