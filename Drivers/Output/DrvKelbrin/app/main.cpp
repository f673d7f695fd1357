// DrvKelbrin without its window: the controller starts it with "Prefix" in
// its environment; the layouts named on the command line are its outputs.
//   drvkelbrin [--help] [--no-window] [--names PREFIX] [layout.xml ...]
// Exit codes: 0 after the controller's exit command (or SIGTERM/SIGINT),
// 1 without "Prefix", 2 for a bad command line.
#include "platform/ProgramResources.h"
#include "Drivers/Output/DrvKelbrin/CDrvKelbrin.h"
#include "Drivers/Output/DrvKelbrin/CKelbrinApp.h"
#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "surveydb/CIpcBlockBuffer.h"
#ifdef KVE_KELBRIN_HAS_GUI
#include "Drivers/Output/DrvKelbrin/gui/CKelbrinDlg.h"
#include "ui/GuiTestMap.h"
#include "ui/KeepDataLocale.h"
#include "ui/MessageBoxHandler.h"

#include <QApplication>
#include <QTimer>
#endif
#include "core/CCrashHandler.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "core/Klog.h"
#include "core/ProgramInfo.h"
#include "core/ProgramVersion.h"
#include "online/CRynexEncode.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

#ifdef KVE_KELBRIN_HAS_GUI
// The dialog as the driver thread sees it: changes go to the window's thread
// as queued calls, its state comes from the last look that thread took.
class DialogWindow : public IDriverWindow
{
public:
    explicit DialogWindow(QDialog& dialog) : dialog_(dialog) {}
    bool IsVisible() const override { return visible_; }
    bool IsMinimised() const override { return minimised_; }
    void SetVisible(bool visible) override
    {
        visible_ = visible;
        QMetaObject::invokeMethod(&dialog_, [this, visible] { dialog_.setVisible(visible); }, Qt::QueuedConnection);
    }
    void Restore() override
    {
        minimised_ = false;
        QMetaObject::invokeMethod(&dialog_, [this] { dialog_.showNormal(); }, Qt::QueuedConnection);
    }
    /// On the window's thread.
    void Look()
    {
        visible_ = dialog_.isVisible();
        minimised_ = dialog_.isMinimized();
    }

private:
    QDialog& dialog_;
    std::atomic<bool> visible_{true};
    std::atomic<bool> minimised_{false};
};

// The window on this thread, the driver on the worker; the window closes
// once the driver has handled the exit command (or a signal arrived). The
// controller may hide the window: the program ends when the dialog is
// done, not when it is hidden.
int RunWithWindow(int argc, char** argv, Kve::Udp::CKelbrinApp& app,
                  const std::vector<std::string>& commandLine)
{
    QApplication qt(argc, argv);
    Kve::KeepDataLocale();
    const Kve::MessageBoxHandlerScope messageBoxes;
    Kve::StartGuiTestMap();
    CIpcEvent cycleUi(Kve::Drivers::CycleUiEventName());
    Kve::Udp::CKelbrinDlg dialog(app.model, &cycleUi);
    // The window's settings replace the outputs unless the command line
    // names layouts (a folder, files, files of the output definitions).
    dialog.commandLine = commandLine;
    app.model.notify = [&dialog](Kve::Udp::CKelbrinModel::Notice notice) { dialog.PostNotice(notice); };
    DialogWindow window(dialog);
    app.model.window = &window;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
        window.Look();
        if (!app.Finished() && !g_stop.load()) return;
        dialog.mayClose = true;
        dialog.reject();
    });
    watch.start(50);
    qt.setQuitOnLastWindowClosed(false);
    QObject::connect(&dialog, &QDialog::finished, &qt, &QApplication::quit);
    app.Start();
    dialog.show();
    qt.exec();
    if (!app.Stop())
    {
        std::fputs("drvkelbrin: worker thread timeout while shutting down\n", stderr);
        std::_Exit(1);
    }
    return 0;
}
#endif

void Usage(FILE* to)
{
    std::fputs("Usage: drvkelbrin [--help] [--version] [--no-window] [--names PREFIX] [layout.xml ...]\n"
               "Sends the texts of the due outputs of each cycle as one UDP datagram to the\n"
               "host and port of the controller's driver record. Started by the controller\n"
               "with \"Prefix\" in the environment.\n"
               "  --names PREFIX  prefix of the controller's buffer names (test runs)\n"
               "  --no-window     run without the window (also where no window can be shown)\n"
               "  --help          this text\n"
               "  --version       the program's version\n"
               "Exit codes: 0 done, 1 no \"Prefix\", 2 bad command line.\n",
               to);
}
int Run(int argc, char** argv)
{
    InstallProgramGeodesy();
    std::string names;
    std::vector<std::string> layouts;
    bool noWindow = false;
    for (int a = 1; a < argc; ++a)
    {
        if (!std::strcmp(argv[a], "--help") || !std::strcmp(argv[a], "-h"))
        {
            Usage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[a], "--version"))
            return Kve::PrintProgramVersion("drvkelbrin");
        if (!std::strcmp(argv[a], "--no-window"))
        {
            noWindow = true;
            continue;
        }
        if (!std::strcmp(argv[a], "--names") && a + 1 < argc)
        {
            names = argv[++a];
            continue;
        }
        if (argv[a][0] == '-')
        {
            std::fprintf(stderr, "drvkelbrin: unknown option %s\n", argv[a]);
            Usage(stderr);
            return 2;
        }
        layouts.push_back(argv[a]);
    }
    // A crash writes its log and ends the process with the signal, never 0.
    Kve::CCrashHandler::Install();
    const std::string prefix = Kve::GetEnvVariable("Prefix");
    if (prefix.empty())
    {
        Klog::Write(Klog::Error, "drvkelbrin: no \"Prefix\" in the environment; no controller to follow");
        std::fputs("drvkelbrin: no \"Prefix\" in the environment\n", stderr);
        return 1;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    Kve::Udp::CKelbrinApp app(prefix, names);
    Kve::Udp::CKelbrinModel& model = app.model;
    for (const std::string& path : layouts) model.outputs.AddEncode()->Layout.header.filePath = path;
    Kve::Udp::ReloadDriverLayouts(model.outputs);
    model.lastTexts.resize(static_cast<std::size_t>(model.outputs.GetSize()));
#ifdef KVE_KELBRIN_HAS_GUI
    if (!noWindow)
        return RunWithWindow(argc, argv, app, layouts);
#endif
    CIpcEvent* cycleUi = nullptr;
    // Without a window the first settings notice is answered here, as the
    // dialog does: every change bit, the output column shown.
    model.notify = [&](Kve::Udp::CKelbrinModel::Notice notice) {
        if (notice != Kve::Udp::CKelbrinModel::SettingsDone) return;
        Kve::Udp::ModelLock lock(model);
        // Loaded again now that the interval is known, so that the
        // layouts' warnings say what this driver does.
        model.outputs.RemoveAll();
        for (const std::string& path : layouts) model.outputs.AddEncode()->Layout.header.filePath = path;
        Kve::Udp::ReloadDriverLayouts(model.outputs, model.interval);
        model.lastTexts.assign(static_cast<std::size_t>(model.outputs.GetSize()), std::string());
        model.changeFlags = Kve::Udp::CKelbrinModel::ChangedAll;
        model.showOutput = true;
        if (cycleUi && cycleUi->m_hEvent) cycleUi->m_hEvent->Set();
    };
    app.Start([&](Kve::Udp::CDrvKelbrin& driver) { cycleUi = driver.cycleUiEvent.get(); });
    while (!app.Finished() && !g_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!app.Stop())
    {
        std::fputs("drvkelbrin: worker thread timeout while shutting down\n", stderr);
        std::_Exit(1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Kve::Platform::RunWithResources("drvkelbrin", Run, argc, argv);
}
