#include "programs/display/gui/CDspApp.h"
#include "ui/GuiTestMap.h"
#include "ui/KeepDataLocale.h"
#include "ui/MessageBoxHandler.h"

#include "core/CKVERegistry.h"
#include "core/IpcReaderWriterLock.h"
#include "online/CChildProcess.h"
#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "programs/display/engine/CSettingsProvider.h"
#include "programs/display/engine/ExitDeadline.h"
#include "programs/display/gui/CMainFrame.h"
#include "programs/display/gui/COrduneView.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>
#include <unistd.h>

namespace Kve
{

namespace
{

// The product and module of the program's own settings.
constexpr int kProfileProduct = 2;
constexpr int kProfileModule = 2;

// Named after this process, so no other process uses them: gone with it.
std::string ProcessEventName(const char* kind)
{
    std::string name = std::string(kind) + " " + std::to_string(::getpid());
    Platform::RemoveIpcObjectAtExit(name);
    return name;
}

// How long the close waits for the windows it closed to return to the
// code that opened them: 200 tries 10 ms apart.
constexpr int kUnwindTries = 200;
constexpr int kUnwindStepMs = 10;

// A test stands in for a window that cannot close in time: the GUI thread
// does not come back from the exit for as long as this variable says.
void StallForTest()
{
    if (const char* ms = std::getenv("KVE_ORDUNE_EXIT_STALL_TEST_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

/// The controller's exit ends the program whatever window is open: boxes
/// from now on take their default answer, open dialogs and menus are
/// closed, and the frame closes once their event loops have returned to
/// the code that opened them (a close inside a box would run the layout's
/// save in the middle of that code, and the application's loop would not
/// end while the box's loop runs).
void EndOnControllerExit(QPointer<CMainFrame> frame, int triesLeft)
{
    if (triesLeft == kUnwindTries)
        StallForTest();
    AnswerBoxesByDefault();
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    std::vector<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            open.emplace_back(dialog);
    for (const QPointer<QDialog>& dialog : open)
        if (dialog)
            dialog->reject();
    if (!frame)
        return;
    if (QThread::currentThread()->loopLevel() > 1 && triesLeft > 0)
    {
        QTimer::singleShot(kUnwindStepMs, frame, [frame, triesLeft] { EndOnControllerExit(frame, triesLeft - 1); });
        return;
    }
    frame->close();
    QCoreApplication::quit();
}

} // namespace

CDspControllerLink::CDspControllerLink(const std::string& prefix, CMainFrame* frame)
    : link_(std::make_unique<CChildProcess>(prefix)),
      exit_(std::make_unique<Platform::NamedEvent>(ProcessEventName("Exit Event"))),
      readData_(std::make_unique<Platform::NamedEvent>(ProcessEventName("Read Data Event"))), frame_(frame)
{
}

CDspControllerLink::~CDspControllerLink() = default;

int CDspControllerLink::GetCommand(int timeoutMs)
{
    std::uint32_t result = CChildProcess::kWaitTimeout;
    if (!link_->Wait(EVT_NEW_SETTINGS, timeoutMs, result) || result != CChildProcess::kWaitSignalled)
        return -1;
    link_->Reset(EVT_NEW_SETTINGS);
    const int code = link_->GetCommand();
    // The controller goes on before the command is handled.
    link_->Signal(EVT_SETTINGS_READ);
    return code;
}

bool CDspControllerLink::ExitRequested()
{
    return exit_->IsSet();
}

bool CDspControllerLink::ControllerGone()
{
    return link_->ControllerGone();
}

bool CDspControllerLink::ReadDataSet()
{
    return readData_->IsSet();
}

void CDspControllerLink::ResetReadData()
{
    readData_->Reset();
}

void CDspControllerLink::SetReadData()
{
    readData_->Set();
}

void CDspControllerLink::RequestExit()
{
    exit_->Set();
    // A controller stopped while it holds a buffer's lock must not keep the
    // worker, and with it the display, from ending.
    IpcReaderWriterLock::CancelUnlimitedWaits();
}

void CDspControllerLink::Close()
{
    // Armed here, on the worker, so that it holds also when the GUI thread
    // never gets to the close.
    ArmExitDeadline(kExitDeadline, "Ordune: not ended " + std::to_string(kExitDeadline.count() / 1000) +
                                       " s after the exit began; it ends now",
                    Platform::RemoveExitIpcObjectsNow);
    link_->Signal(EVT_CLOSE);
    if (CMainFrame* frame = frame_.data())
        QMetaObject::invokeMethod(frame, [frame] { EndOnControllerExit(frame, kUnwindTries); }, Qt::QueuedConnection);
}

CIpcBlockBuffer* CDspControllerLink::SettingsBuffer()
{
    return link_->GetSettingsBuffer();
}

std::unique_ptr<CIpcBlockBuffer> CDspControllerLink::OpenBuffer(const std::string& name)
{
    if (name.empty() || !CIpcBlockBuffer::Exists(name))
        return nullptr;
    return std::make_unique<CIpcBlockBuffer>(name, 0);
}

void CDspControllerLink::Post(int code)
{
    if (CMainFrame* frame = frame_.data())
        QMetaObject::invokeMethod(frame, [frame, code] { frame->OnWorkerMessage(code); }, Qt::QueuedConnection);
}

int RunDisplay(int argc, char** argv, const DisplayCommandLine& line, const std::string& prefix,
               const std::string& snapshot)
{
    QApplication application(argc, argv);
    Kve::KeepDataLocale();
    const Kve::MessageBoxHandlerScope messageBoxes;
    Kve::StartGuiTestMap();
    CMainFrame frame(line, GetDisplaySettingsFolder());
    frame.SetSnapshotPath(snapshot);
    // The program's recent files, shared by all displays, kept between runs.
    CKVERegistry profile(line.programName, COrduneDoc::kRecentFileSection, kProfileProduct, kProfileModule);
    frame.Doc().LoadRecentFiles(profile);
    CDspControllerLink link(prefix, &frame);
    frame.SetRefreshTick([&link] { link.SetReadData(); });
    // The worker meets the document's records under their mutex only.
    CDspWorkerThread worker(link, frame.LiveData());
    worker.SetOutputDocument(&frame.Doc());
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread thread([&] {
        worker.Run();
        worker.Exit();
        finished.set_value();
    });
    QObject::connect(&application, &QApplication::lastWindowClosed, [&] { link.RequestExit(); });
    const int result = application.exec();
    link.RequestExit();
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        QMessageBox::warning(nullptr, QString(), QStringLiteral("Workerthread timeout while shutting down"));
        thread.detach();
        std::_Exit(1);
    }
    thread.join();
    frame.Doc().SaveRecentFiles(profile);
    return result;
}

} // namespace Kve
