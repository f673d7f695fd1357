#pragma once
// The display's side of the controller link at run time: polls the exit
// event, takes the controller's commands, reads definitions, settings and
// live records from the controller's buffers into the document and tells
// the main window what happened by posting fixed codes (1 initialised,
// 2 settings read, 4 reset, 5 new data to show, 7 fix read, 8 results read,
// 11 play, 12 pause, 13 stop). It never touches a window itself.

#include "programs/display/engine/DisplayLiveData.h"
#include "programs/drivers/DamagedBufferGuard.h"

#include <memory>
#include <string>

class CIpcBlockBuffer;

namespace Kve
{

/// What the worker needs of the program and its controller link.
class COrduneDoc;

class IDisplayWorkerLink
{
public:
    virtual ~IDisplayWorkerLink() = default;
    /// The next command code, -1 when none came within the time-out.
    virtual int GetCommand(int timeoutMs) = 0;
    virtual bool ExitRequested() = 0;
    /// True once the controller has ended without its exit command.
    virtual bool ControllerGone() { return false; }
    /// The read-data event (set by the frame's refresh timer).
    virtual bool ReadDataSet() = 0;
    virtual void ResetReadData() = 0;
    /// Signals the link's "_CLOSE" event and asks the main window to close.
    virtual void Close() = 0;
    /// The link's settings buffer; null when there is none.
    virtual CIpcBlockBuffer* SettingsBuffer() = 0;
    /// A controller buffer opened as a reader; null when it does not exist.
    virtual std::unique_ptr<CIpcBlockBuffer> OpenBuffer(const std::string& name) = 0;
    /// Posts a code to the main window (queued, never blocking).
    virtual void Post(int code) = 0;
};

enum class WorkerCommand : int
{
    Init = 0,
    Play = 1,
    Trigger = 2,
    Reset = 3,
    Settings = 4,
    Stop = 5,
    Pause = 6,
    Exit = 7,
    ResultsUpdate = 8,
    RawUpdate = 9,
    Record = 10,
    FixUpdate = 11,
    Split = 12,
};

class CDspWorkerThread
{
public:
    CDspWorkerThread(IDisplayWorkerLink& link, DisplayLiveData& document);
    virtual ~CDspWorkerThread();
    CDspWorkerThread(const CDspWorkerThread&) = delete;
    CDspWorkerThread& operator=(const CDspWorkerThread&) = delete;

    /// The loop; returns when the exit event is set or command 7 came.
    void Run();
    /// Closes the link side ("_CLOSE" and the window).
    void Exit();
    /// One pass of the loop; false when the loop is to end.
    bool RunOnce();

    bool IsInitialised() const { return initialised_; }
    /// The document whose definitions and output list the settings feed.
    void SetOutputDocument(COrduneDoc* document) { outputDocument_ = document; }
    int RefreshMode() const { return refreshMode_; }
    /// Commands and reads skipped because a controller buffer was damaged.
    int SkippedSteps() const { return damageGuard_.Skipped(); }

protected:
    virtual bool OnFixUpdate();
    virtual bool OnDataUpdate();
    virtual bool OnInit();
    virtual bool OnSettings();
    virtual bool OnStop();
    virtual bool OnRecord();
    virtual bool OnPause();
    virtual bool OnPlay();
    virtual bool OnSplit();
    virtual bool OnRawUpdate();

    bool HandleCommand(int code);
    template <typename Step>
    void SkipOnDamage(Step&& step);
    bool ChangeState(std::int32_t (*transition)(std::int32_t));
    /// The line-offset buffer's records into the document (locked, with
    /// blocks); true when slot 0's line record was read, `changed` when a
    /// line record differed.
    bool ReadLineOffsets(CIpcBlockBuffer& buffer, bool& changed);

    // The output document's part; each runs under the document's lock.
    /// The session and its history (each read when its buffer changed),
    /// then the line slots.
    void ReadSession();
    /// The line slots from the session, then their history marks and the
    /// next line's name.
    void UpdateSurveyLines();
    /// The document's chart datum, from the survey's datum transformation.
    void CreateChartDatum();
    /// The records just read into the areas the evaluation reads.
    void ShareLineRecords();
    /// Points the output list at the display's own areas (recording state,
    /// session texts, chart datum).
    void ShareDataSources();

    IDisplayWorkerLink& link_;
    DisplayLiveData& document_;
    COrduneDoc* outputDocument_ = nullptr;
    int refreshMode_ = 0;
    bool initialised_ = false;
    Drivers::DamagedBufferGuard damageGuard_;
    std::unique_ptr<CIpcBlockBuffer> adjustmentBuffer_;
    std::unique_ptr<CIpcBlockBuffer> posFilterBuffer_;
    std::unique_ptr<CIpcBlockBuffer> lineOffsetBuffer_;
    std::unique_ptr<CIpcBlockBuffer> fixBuffer_;
    std::unique_ptr<CIpcBlockBuffer> multibeamBuffer_;
    std::unique_ptr<CIpcBlockBuffer> heightAidingBuffer_;
    std::unique_ptr<CIpcBlockBuffer> triggerBuffer_;
};

} // namespace Kve
