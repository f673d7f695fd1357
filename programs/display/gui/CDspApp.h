#pragma once
// The running display program: the controller link named by "Prefix", the
// worker thread that reads the controller's buffers into the document, and
// the main window that turns the worker's codes into view updates.

#include "programs/display/engine/CDspWorkerThread.h"
#include "programs/display/engine/DisplayCommandLine.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <thread>

class CChildProcess;

namespace Kve
{

namespace Platform
{
class NamedEvent;
}

class CMainFrame;

/// The worker's side of the link: commands through the controller's
/// "_NEW_SETTINGS" handshake, the process's exit and read-data events, and
/// codes queued to the main window.
class CDspControllerLink : public IDisplayWorkerLink
{
public:
    CDspControllerLink(const std::string& prefix, CMainFrame* frame);
    ~CDspControllerLink() override;

    int GetCommand(int timeoutMs) override;
    bool ExitRequested() override;
    bool ControllerGone() override;
    bool ReadDataSet() override;
    void ResetReadData() override;
    void Close() override;
    CIpcBlockBuffer* SettingsBuffer() override;
    std::unique_ptr<CIpcBlockBuffer> OpenBuffer(const std::string& name) override;
    void Post(int code) override;

    void RequestExit();
    void SetReadData();

private:
    std::unique_ptr<CChildProcess> link_;
    std::unique_ptr<Platform::NamedEvent> exit_;
    std::unique_ptr<Platform::NamedEvent> readData_;
    QPointer<CMainFrame> frame_;
};

/// Runs the display under the controller; the process's exit code. A
/// non-empty `snapshot` names a PNG file the display is written to at close.
int RunDisplay(int argc, char** argv, const DisplayCommandLine& line, const std::string& prefix,
               const std::string& snapshot = {});

} // namespace Kve
