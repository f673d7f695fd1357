#pragma once
// The UDP output program's application: the driver runs on one worker
// thread while the calling thread holds the view (the dialog, or nothing in
// the console form). The exit command ends the worker; a worker that has
// not ended 20 s after the application asked it to is logged, and the
// process ends with status 1 (no thread is cut off).
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CIpcEvent;

namespace Kve::Udp
{

class CDrvKelbrin;

class CKelbrinApp
{
public:
    static constexpr int kWorkerTimeoutMs = 20000;

    CKelbrinApp(const std::string& prefix, const std::string& names);
    ~CKelbrinApp();

    /// Starts the worker. `onCreated` runs on the worker once the driver
    /// exists, before its loop (the view hooks itself up there).
    bool Start(std::function<void(CDrvKelbrin&)> onCreated = {});
    /// Asks the worker to end (sets "CYCLE_EXIT_<pid>" and the stop flag)
    /// and waits for it; false when it did not end in time.
    bool Stop(int timeoutMs = kWorkerTimeoutMs);
    /// Whether the worker's driver has handled the exit command.
    bool Finished() const { return finished_.load(); }

    CKelbrinModel model;

private:
    std::string prefix_;
    std::string names_;
    std::unique_ptr<CIpcEvent> exitEvent_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

} // namespace Kve::Udp
