#include "Drivers/Output/DrvKelbrin/CKelbrinApp.h"

#include "Drivers/Output/DrvKelbrin/CDrvKelbrin.h"
#include "core/IpcReaderWriterLock.h"
#include "core/Klog.h"
#include "platform/IpcName.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>

namespace Kve::Udp
{

CKelbrinApp::CKelbrinApp(const std::string& prefix, const std::string& names)
    : prefix_(prefix), names_(names),
      exitEvent_(std::make_unique<CIpcEvent>("CYCLE_EXIT_" + std::to_string(::getpid())))
{
    // Named after this process: removed when it exits (named objects
    // outlive their process here).
    Kve::Platform::RemoveIpcObjectAtExit("CYCLE_EXIT_" + std::to_string(::getpid()));
}

CKelbrinApp::~CKelbrinApp()
{
    if (worker_.joinable() && !Stop())
        ::_exit(1); // logged by Stop: a hung worker cannot be joined
}

bool CKelbrinApp::Start(std::function<void(CDrvKelbrin&)> onCreated)
{
    if (worker_.joinable()) return false;
    worker_ = std::thread([this, onCreated] {
        CDrvKelbrin driver(prefix_, &model);
        driver.helper.namePrefix = names_;
        driver.outputs.bufferNamePrefix = names_;
        if (onCreated) onCreated(driver);
        driver.Run(&stop_);
        finished_ = true;
    });
    return true;
}

bool CKelbrinApp::Stop(int timeoutMs)
{
    if (exitEvent_->m_hEvent) exitEvent_->m_hEvent->Set();
    stop_ = true;
    // A controller stopped while it holds a buffer's lock must not keep the
    // worker, and with it the driver, from ending.
    Kve::IpcReaderWriterLock::CancelUnlimitedWaits();
    if (!worker_.joinable()) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!finished_.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!finished_.load())
    {
        Klog::Write(Klog::Error, "Worker thread timeout while shutting down");
        worker_.detach();
        return false;
    }
    worker_.join();
    return true;
}

} // namespace Kve::Udp
