#pragma once
// The part of an online generic-layout driver that knows the controller's
// data model: it opens the controller's result buffers, follows the current
// survey lines, the fix record and the fired events, turns commands and
// fired events into system-state codes and decides per cycle whether a
// trigger mode is due, calling the driver back when it is.

#include "core/CKVETime.h"
#include "dredging/CDredgingSetup.h"
#include "geometry/CSurveyLine.h"
#include "online/CFiredEvent.h"
#include "online/SessionHistory.h"
#include "platform/SystemTime.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveysession/CSession.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CChartDatum;
class CChildProcess;
class CIpcBlockBuffer;
class CIpcEvent;
namespace Kve::Svp
{
class CVelocityProfile;
}

/// How GenericHelper calls back into its driver.
class IDriverBase
{
public:
    virtual ~IDriverBase() = default;
    virtual bool SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual const SYSTEMTIME* GetPpsTime() = 0;
    virtual void ReadSettingsTexts(CIpcBlockBuffer& settings) = 0;
    /// Default storage path, storage database, block-31 text, project name,
    /// next line name, block-24 text.
    virtual std::array<std::string, 6>* GetSessionTexts() = 0;
    virtual void SetAsciiLoggingActive(bool active) = 0;
};

/// The driver's own window, as far as the controller shows or hides it.
class IDriverWindow
{
public:
    virtual ~IDriverWindow() = default;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsMinimised() const = 0;
    virtual void Restore() = 0;
};

class GenericHelper
{
public:
    enum Mode : std::int32_t
    {
        ModeUpdate = 1,
        ModeFix = 2,
        ModeEvent = 4,
        ModeSystemState = 16
    };

    // System-state codes.
    static constexpr std::int32_t StateFirstLine = 1;
    static constexpr std::int32_t StateExit = 2;
    static constexpr std::int32_t StateRecord = 4;
    static constexpr std::int32_t StatePause = 8;
    static constexpr std::int32_t StateStop = 16;
    static constexpr std::int32_t StateSplit = 32;
    static constexpr std::int32_t StateFixUpdate = 64;
    static constexpr std::int32_t StateEvents = 128;

    static constexpr std::size_t kLineOffsetRecordSize = 5520;
    static constexpr std::size_t kLineRecordSize = 464;
    static constexpr std::size_t kFixRecordSize = 100;
    /// Where the fix record holds the fixing settings of settings block 32.
    static constexpr std::size_t kFixSettingsOffset = 72;
    static constexpr int kLineRecordCount = 10;

    GenericHelper(IDriverBase* driver, CChildProcess* link, bool asciiLoggingEnabled);
    ~GenericHelper();
    GenericHelper(const GenericHelper&) = delete;
    GenericHelper& operator=(const GenericHelper&) = delete;

    void SetModeCallback(std::function<void(Mode)> callback) { modeCallback = std::move(callback); }

    /// The controller's settings buffer: the one set for this helper, or
    /// the controller link's; null when there is none.
    CIpcBlockBuffer* SettingsBuffer() const;

    /// The settings command: observation definitions (reloaded when empty
    /// or wanted), the result buffers (once), computation set-ups, anchors,
    /// echosounders, fix settings, the driver's settings texts, the
    /// velocity profile, the dredging set-up and the session history.
    /// False when the settings buffer cannot be locked.
    bool OnCmdSettings();
    /// The current project (the project application's last one): its job
    /// number, and in the driver's session texts its name (text 3) and the
    /// default storage path (text 0). Before the first settings command.
    void ReadProjectSettings();
    /// The computation set-ups from block pairs 37/38 on, the value of
    /// block 8 item 2, and the driver's active flag from block 33. The
    /// caller holds the lock.
    void LoadAdjustments(CIpcBlockBuffer& settings);
    /// The definitions the driver needs before its first settings command:
    /// driver record, name text, datum transformation set-up, headers,
    /// objects, systems and nodes, then the chart datum. False when the
    /// settings buffer cannot be locked.
    bool LoadDefinitions();
    /// Fills each line slot whose line record no longer matches from the
    /// session, and the next line's name into the fifth session text.
    void UpdateLines();

    /// Opens the controller's buffers by the names in the settings buffer,
    /// the fired-events reader and the start/stop logging event ids; once
    /// per process (nothing when the fix buffer is already open).
    void CreateIPCSettingsBuffers(CIpcBlockBuffer& settings);

    /// Collects the template ids whose action starts (1) or stops (2)
    /// ASCII logging from the controller's event settings; a count that
    /// claims more definitions than the buffer holds is cut to what it holds.
    void ReadEventDefinitions(CIpcBlockBuffer& eventSettings);

    /// Copies settings block 32 item 1 into the fix record from byte 72 on,
    /// at most the record's remaining room. The caller holds the lock.
    void CopyFixSettings(CIpcBlockBuffer& settings);

    void Trigger(std::int32_t mode);
    void ReadEventing();
    /// Reads the line records; once the first-line event was sent, also
    /// follows the session and the line slots. Whether line information
    /// is present.
    bool ReadLineInfo();
    /// Whether the stored line record takes the new one; `nameChanged`
    /// reports a change of name, kind or count.
    static void CompareLine(const std::uint8_t* fresh, std::uint8_t* stored, bool& nameChanged);

    void OnCycle();
    bool OnExit();
    bool OnFixUpdate();
    bool OnPause();
    bool OnRecord();
    bool OnStop();
    bool OnSplit();

    /// Shows or hides the driver's window as settings block 34 wants (shown
    /// when the block holds nothing); a shown window that is minimised is
    /// restored. The wanted visibility; true without a window.
    static bool ShowDriverWindow(CIpcBlockBuffer& settings, IDriverWindow* window);

    CIpcBlockBuffer* AdjustmentBuffer() const { return adjustmentBuffer.get(); }
    CIpcBlockBuffer* PosFilterBuffer() const { return posFilterBuffer.get(); }
    CIpcBlockBuffer* FixGenBuffer() const { return fixGenBuffer.get(); }
    CIpcBlockBuffer* LineOffsetBuffer() const { return lineOffsetBuffer.get(); }
    CIpcBlockBuffer* MultibeamerBuffer() const { return multibeamerBuffer.get(); }
    CIpcBlockBuffer* HeightAidingBuffer() const { return heightAidingBuffer.get(); }

    /// Names of the shared objects the helper opens are prefixed with this
    /// (empty in the programs; tests keep their objects apart with it).
    std::string namePrefix;

    IDriverBase* driver;
    CChildProcess* link;
    std::uint32_t modeMask = 0;
    bool wholeSecondInterval = false;
    bool asciiLoggingEnabled;
    std::function<void(Mode)> modeCallback;
    bool initialised = false;
    std::unique_ptr<CIpcEvent> loggingEvent;
    bool obsDefsChanged = false;
    bool obsReloadWanted = false;
    std::unique_ptr<CIpcBlockBuffer> adjustmentBuffer, posFilterBuffer, fixGenBuffer, lineOffsetBuffer,
        multibeamerBuffer, heightAidingBuffer;
    Kve::Event::CFiredEventReader firedEventsReader;
    bool firedEventsReaderOpen = false;
    std::unique_ptr<std::vector<Kve::Event::CFiredEvent>> firedEvents;
    std::int32_t asciiLoggingState = 0;
    std::set<std::int32_t> startEventIds, stopEventIds;
    std::vector<std::uint8_t> lineOffsetRecord;
    std::array<std::vector<std::uint8_t>, kLineRecordCount> lines;
    std::int32_t sequence = 0;
    std::array<std::vector<std::uint8_t>, 3> sequenceRecords;
    std::array<std::uint8_t, kFixRecordSize> fixRecord{};
    std::int32_t recordingState = 0;
    bool recording = false;
    bool paused = false;
    bool lineEventSent = false;
    bool lineNameChanged = false;
    std::int32_t stateCode = 0;
    CKVETime stateTime;

    /// Set by tests and by drivers without a controller link.
    CIpcBlockBuffer* settingsBuffer = nullptr;
    /// Whether a settings buffer without the settings blocks was logged.
    bool shortSettingsReported = false;

    // Survey definitions, refreshed by the settings command.
    CHdrList headers;
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList adjustments;
    CAnchorDefList anchors;
    CEsDtmDefList echosounders;
    std::unique_ptr<Kve::Svp::CVelocityProfile> velocityProfile;
    Kve::Dredging::CDredgingSetup dredgingSetup;
    CSession session;
    SessionHistory::CHistory history;
    CSurveyLine runLine;
    std::array<CSurveyLine, kLineRecordCount> lineSlots;

    /// The session's sequence number, settings block 8 item 2 and the
    /// session's unique counter.
    struct MetaData
    {
        std::int32_t sequenceNumber = 0;
        std::int32_t settingsValue = 0;
        std::int32_t uniqueCounter = 0;
    } metaData;

    // What LoadDefinitions reads for the driver.
    static constexpr std::size_t kDriverRecordSize = 512;
    static constexpr std::size_t kDatumSetupSize = 3072;
    std::vector<std::uint8_t> driverRecord = std::vector<std::uint8_t>(kDriverRecordSize, 0);
    std::string nameText;
    std::vector<std::uint8_t> datumSetup = std::vector<std::uint8_t>(kDatumSetupSize, 0);
    /// The job number and folder of the project the program names its
    /// files after (the project application's last project).
    std::string jobNumber;
    std::string projectFolder;
    std::int32_t negatedValue = 0;
    std::unique_ptr<CChartDatum> chartDatum;

private:
    void StartStateCycle(std::int32_t code);
    std::int32_t LineOffsetValue(std::size_t offset) const;
};
