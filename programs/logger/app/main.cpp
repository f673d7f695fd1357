// DrvVastel, the logger: a console program the controller starts with
// "Prefix" in its environment.
//   drvvastel [--help] [--version] [--layouts FOLDER] [--names PREFIX]
// FOLDER holds the log-file layouts (default: the current project's
// log-file layout folder). Exit codes: 0 after the exit command (or
// SIGTERM/SIGINT, which act as it), 1 without "Prefix" or without room for
// shared memory, 2 bad command line, 3 lines of a log file that stayed locked could be kept nowhere.
#include "platform/ProgramResources.h"
#include "core/CCrashHandler.h"
#include "core/IpcReaderWriterLock.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "core/Klog.h"
#include "core/MessageNotifier.h"
#include "core/ProgramInfo.h"
#include "core/ProgramVersion.h"
#include "layout/LayoutFolders.h"
#include "layout/LayoutProject.h"
#include "programs/logger/CDrvVastel.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::atomic<bool> g_stop{false};
void OnSignal(int)
{
    g_stop = true;
    // The run goes on this thread: a controller stopped while it holds a
    // buffer's lock would otherwise keep the logger from seeing the stop.
    Kve::IpcReaderWriterLock::CancelUnlimitedWaits();
}

void Usage(FILE* to)
{
    std::fputs("Usage: drvvastel [--help] [--version] [--layouts FOLDER] [--names PREFIX]\n"
               "Appends the text of each due output layout to the log file its file-name\n"
               "pattern names and transfers closed files. Started by the controller with\n"
               "\"Prefix\" in the environment.\n"
               "  --layouts FOLDER  the log-file layouts (default: the project's folder)\n"
               "  --names PREFIX    prefix of the controller's buffer names (test runs)\n"
               "  --help            this text\n"
               "  --version         the program's version\n"
               "Exit codes: 0 done, 1 no \"Prefix\", 2 bad command line, 3 lines of a locked\n"
               "log file lost (neither it nor its side file FILE.unwritten took them).\n",
               to);
}
int Run(int argc, char** argv)
{
    InstallProgramGeodesy();
    std::string folder;
    std::string names;
    for (int a = 1; a < argc; ++a)
    {
        if (!std::strcmp(argv[a], "--help") || !std::strcmp(argv[a], "-h"))
        {
            Usage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[a], "--version"))
            return Kve::PrintProgramVersion("drvvastel");
        if (!std::strcmp(argv[a], "--layouts") && a + 1 < argc)
        {
            folder = argv[++a];
            continue;
        }
        if (!std::strcmp(argv[a], "--names") && a + 1 < argc)
        {
            names = argv[++a];
            continue;
        }
        std::fprintf(stderr, "drvvastel: unknown argument %s\n", argv[a]);
        Usage(stderr);
        return 2;
    }
    // A crash writes its log and ends the process with the signal, never 0.
    Kve::CCrashHandler::Install();
    // A file over the process's size limit fails its write (and is logged)
    // instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Questions and error boxes of a console program: a log line, the default answer.
    Kve::SetMessageHandler([](const std::string& text, const std::string& caption, int type) {
        Klog::Write(Klog::Error, "%s: %s", caption.c_str(), text.c_str());
        return (type & 0xF) == Kve::kMbYesNoCancel ? Kve::kIdYes : Kve::kIdOk;
    });
    const std::string prefix = Kve::GetEnvVariable("Prefix");
    if (prefix.empty())
    {
        Klog::Write(Klog::Error, "drvvastel: no \"Prefix\" in the environment; no controller to follow");
        std::fputs("drvvastel: no \"Prefix\" in the environment\n", stderr);
        return 1;
    }
    if (folder.empty()) folder = GetLayoutFolder(LayoutKindLogFile, LayoutProject());
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    Kve::Logger::CDrvVastel driver(prefix, folder);
    driver.helper.namePrefix = names;
    driver.outputs.bufferNamePrefix = names;
    driver.Run(&g_stop);
    return driver.files.LinesLost() ? 3 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Kve::Platform::RunWithResources("drvvastel", Run, argc, argv);
}
