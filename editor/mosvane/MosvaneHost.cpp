// Loads libmosvane.so by name, as the programs do, and runs one request.
//   mosvane_host <library> editor|format <record file> null|noapp|ok|cancel|crash|okstate|shared
// The record file holds the raw record; it is written back after the call.
// "ok" and "cancel" press the button of the window the call opens; "crash"
// hands the editor a parent window that is no window, so that the call
// faults inside the library, under the crash handler every program
// installs. "okstate" is "ok" under a handler of the program's own that
// prints each message the call shows ("program asked: <first line>") and
// answers with its default; before the result it prints the threads and
// signal handlers the call added or changed ("state kept" when none), and
// after it the library is unloaded and the program's event loop runs and
// ends as a program's does ("ended after unloading"). "shared" is "ok"
// under a message handler the program installs through its own core, with
// nothing offered to the library besides: the call's messages reach it
// only when the library and the program share that core. While the
// editor's window is open it prints each library of the suite mapped into
// the process, with the files it is mapped from ("library <name> <path>").
// The call's result is printed on standard output.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include "core/CCrashHandler.h"
#include "core/MessageNotifier.h"
#include "ui/GuiTestMap.h"
#include "ui/KeepDataLocale.h"
#include "ui/MessageBoxHandler.h"

#include <dlfcn.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using EditorCall = int (*)(void*, void*);
using FormatCall = int (*)(void*);

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // A fault later on must not take the lines printed so far with it.
    std::fflush(stdout);
}

/// The suite's libraries mapped into the process: each name with every
/// file it is mapped from.
void PrintSuiteLibraries()
{
    std::map<std::string, std::set<std::string>> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::filesystem::path path = line.substr(slash);
        const std::string name = path.filename().string();
        if (name.rfind("libkve_", 0) == 0 || name == "libmosvane.so")
            files[name].insert(path.string());
    }
    for (const auto& [name, paths] : files)
        for (const std::string& path : paths)
            PrintLine("library " + name + " " + path);
}

/// Answers every modal window as it comes up: a file dialog (the editor
/// asking for a template database) is cancelled, the call's own window is
/// closed with OK or Cancel. With `printLibraries` the libraries are
/// printed the first time the call's window is up.
void CloseModal(bool ok, bool printLibraries = false)
{
    QTimer::singleShot(50, [ok, printLibraries] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        bool print = printLibraries;
        if (dialog && print)
        {
            PrintSuiteLibraries();
            print = false;
        }
        if (qobject_cast<QFileDialog*>(dialog))
            dialog->reject();
        else if (dialog)
            ok ? dialog->accept() : dialog->reject();
        CloseModal(ok, print);
    });
}

/// The process's threads (id → name).
std::map<std::string, std::string> Threads()
{
    std::map<std::string, std::string> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        threads[task.path().filename().string()] = name;
    }
    return threads;
}

/// The handler of every standard signal.
std::vector<void*> SignalHandlers()
{
    std::vector<void*> handlers;
    for (int sig = 1; sig < 32; ++sig)
    {
        struct sigaction action{};
        ::sigaction(sig, nullptr, &action);
        handlers.push_back(action.sa_flags & SA_SIGINFO ? reinterpret_cast<void*>(action.sa_sigaction)
                                                        : reinterpret_cast<void*>(action.sa_handler));
    }
    return handlers;
}

/// The program's own answers: each message printed, its default taken.
void PrintMessagesAsked()
{
    Kve::SetMessageHandler([](const std::string& text, const std::string&, int type) {
        PrintLine("program asked: " + text.substr(0, text.find('\n')));
        return Kve::DefaultMessageAnswer(type);
    });
}

/// Unloads the library and lets the event loop run and quit, then closes
/// the call's parent window and ends the application: whatever of the
/// library's outlived the call runs here.
void UnloadAndQuit(void* library, std::unique_ptr<QWidget>& window, std::unique_ptr<QApplication>& app)
{
    ::dlclose(library);
    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    app->exec();
    window.reset();
    app.reset();
    PrintLine("ended after unloading");
}

void PrintStateChanges(const std::map<std::string, std::string>& threads, const std::vector<void*>& handlers)
{
    bool kept = true;
    for (const auto& [id, name] : Threads())
        // Qt's global thread pool keeps idle workers for a while; they run
        // Qt's code, not the library's.
        if (!threads.count(id) && name != "Thread (pooled)")
        {
            PrintLine("thread left running: " + name + " (" + id + ")");
            kept = false;
        }
    const std::vector<void*> now = SignalHandlers();
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != handlers[i])
        {
            PrintLine("handler of signal " + std::to_string(i + 1) + " changed");
            kept = false;
        }
    if (kept)
        PrintLine("state kept");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: mosvane_host <library> editor|format <record file> "
                             "null|noapp|ok|cancel|crash|okstate|shared\n");
        return 64;
    }
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 65;
    }
    const auto editor = reinterpret_cast<EditorCall>(::dlsym(library, "InvokeMosvane"));
    const auto format = reinterpret_cast<FormatCall>(::dlsym(library, "InvokeFormatSpecifier"));
    if (!editor || !format)
    {
        std::fprintf(stderr, "entry points missing\n");
        return 66;
    }
    const bool isEditor = std::strcmp(argv[2], "editor") == 0;
    const std::string mode = argv[4];
    std::vector<char> record;
    {
        std::ifstream in(argv[3], std::ios::binary);
        record.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (record.size() != (isEditor ? 1356u : 532u))
    {
        std::fprintf(stderr, "record of %zu bytes\n", record.size());
        return 67;
    }
    if (mode == "crash")
        Kve::CCrashHandler::Install();
    std::unique_ptr<QApplication> app;
    if (mode != "noapp")
    {
        app = std::make_unique<QApplication>(argc, argv);
        Kve::KeepDataLocale();
    }
    // As a program does: message boxes, and the map for the GUI tests.
    std::optional<Kve::MessageBoxHandlerScope> messageBoxes;
    if (mode != "shared")
        messageBoxes.emplace();
    Kve::StartGuiTestMap();
    if (mode == "okstate" || mode == "shared")
        PrintMessagesAsked();
    if (mode == "ok" || mode == "cancel" || mode == "okstate" || mode == "shared")
        CloseModal(mode != "cancel", mode == "shared");
    void* data = mode == "null" ? nullptr : record.data();
    // "okstate" hands the call a window of the program's, as the programs do.
    std::unique_ptr<QWidget> window;
    if (mode == "okstate")
        window = std::make_unique<QWidget>();
    void* parent = mode == "crash" ? reinterpret_cast<void*>(std::uintptr_t{16}) : window.get();
    const auto threads = Threads();
    const auto handlers = SignalHandlers();
    const int result = isEditor ? editor(data, parent) : format(data);
    if (mode == "okstate")
        PrintStateChanges(threads, handlers);
    std::ofstream(argv[3], std::ios::binary | std::ios::trunc).write(record.data(), static_cast<std::streamsize>(record.size()));
    PrintLine(std::to_string(result));
    if (mode == "okstate")
        UnloadAndQuit(library, window, app);
    return 0;
}
