// tarnik: exports a recorded survey database through a generic layout.
//
//   tarnik [--window] [P111|P211] LAYOUT.xml DATABASE.db
//
// Progress goes to stderr (one updating line on a terminal), the run's
// list lines to stdout. Exit status: 0 finished, 1 finished with a
// reported error, 2 command line refused, 3 cancelled (SIGINT, SIGTERM).
//
// The same program is built twice: `tarnik`, the command line without Qt,
// and `tarnik-gui` beside it with the wizard and the progress window.
// Loading Qt's library tree costs a command-line run more than its work,
// so `tarnik` hands a run that needs a window to `tarnik-gui` (exec: the
// same process, arguments, streams and exit status).
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CrashSignals.h"
#include "platform/OpenFileLimit.h"
#include "platform/SharedMemory.h"
#include "platform/SettingsStore.h"
#include "platform/WriterLock.h"
#include "core/CCrashHandler.h"
#include "core/ConsoleText.h"
#include "core/MissingDataFile.h"
#include "core/ProgramInfo.h"
#include "core/ProgramVersion.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/app/ReadTestSeam.h"
#include "programs/export/engine/TerminalProgressView.h"
#if KVE_EXPORT_HAS_GUI
#include "programs/export/gui/ProgressWindow.h"
#endif
#if KVE_EXPORT_HAS_WIZARD
#include "programs/export/wizard/gui/WizardProgram.h"
#else
#include "programs/export/wizard/model/WizardStart.h"
#endif

namespace {

CDiaProgress* g_progress = nullptr;

volatile std::sig_atomic_t g_stopSignalled = 0;

// Sticky: a signal that comes before the run has started stops it too; one
// that comes while the run waits for another program's save ends the wait.
void OnStopSignal(int) {
  g_stopSignalled = 1;
  Kve::Platform::EndSaveLockWaits();
  if (g_progress) g_progress->OnEnd();
}

// Hands a crash to the shared crash handler once; the process then ends
// with the signal, never with success.
void ExportExceptionFilter(const Kve::Platform::CrashContext& context) {
  static bool entered = false;
  if (entered) return;
  entered = true;
  Kve::CCrashHandler::Handle(&context);
}

// A stop request on the command line is answered OK.
bool AnswerStop(void*) { return true; }

void Usage(std::FILE* out) {
  std::fputs(
      "Usage: tarnik [--window] [P111|P211] LAYOUT.xml DATABASE.db\n"
      "       tarnik --help | --version\n"
      "Exports a recorded survey database through a generic layout (ASCII, KML,\n"
      "OGP P1/11 with P111, OGP P2/11 with P211).\n"
      "  --window   show the progress window (needs a display)\n"
      "  --help     this text\n"
      "  --version  the program's version\n"
      "Exit status: 0 finished, 1 finished with a reported error, 2 command line\n"
      "refused, 3 cancelled.\n"
      "What a layout holds but the export cannot use (an unknown item name, format,\n"
      "mask, setting word or attribute) and what the run works around (a missing\n"
      "CRS file) is a warning: listed once each in the run's list and on standard\n"
      "error as \"tarnik: warning: ...\"; the export goes on with the fallback it\n"
      "names, and warnings alone keep the exit status 0. So is an id the survey\n"
      "lacks, with the ids it has; an output that loses every position to such ids\n"
      "(or a P1/11 to a missing results file) is written and the exit status is 1.\n",
      out);
}

#ifdef KVE_TARNIK_GUI_PROGRAM
// Replaces this process by the GUI program beside it; returns only when
// that cannot be started, having said why.
void StartGuiProgram(char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string program = (self.parent_path() / KVE_TARNIK_GUI_PROGRAM).string();
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "tarnik: %s cannot be started: %s\n", program.c_str(), std::strerror(errno));
}
#endif

}  // namespace

namespace {

int Export(int argc, char** argv);

}  // namespace

// A stop signal that ends a wait for another program's save ends the read
// that waited with an exception: the run was stopped, not failed.
int main(int argc, char** argv) {
  Kve::Platform::RaiseOpenFileLimit();
  try {
    return Export(argc, argv);
  } catch (const Kve::Platform::SharedMemoryFull& e) {
    std::fprintf(stderr, "tarnik: %s\n", e.what());
    return CTarnikApp::StatusError;
  } catch (const std::bad_alloc& e) {
    std::fprintf(stderr, "tarnik: the export stopped: %s\n", e.what());
    return CTarnikApp::StatusError;
  } catch (const std::system_error& e) {
    if (g_stopSignalled) return CTarnikApp::StatusCancelled;
    // A thread the memory limit leaves no room for is short memory too.
    if (e.code() != std::errc::resource_unavailable_try_again && e.code() != std::errc::not_enough_memory) throw;
    std::fprintf(stderr, "tarnik: the export stopped: %s (no memory for a thread)\n", e.what());
    return CTarnikApp::StatusError;
  } catch (const std::exception&) {
    if (g_stopSignalled) return CTarnikApp::StatusCancelled;
    throw;
  }
}

namespace {

int Export(int argc, char** argv) {
  bool window = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) return Kve::PrintProgramVersion(Kve::GetModuleFileTitle(true));
    if (!std::strcmp(argv[i], "--window"))
      window = true;
    else
      args.emplace_back(argv[i]);
  }
#ifdef KVE_TARNIK_GUI_PROGRAM
  std::int32_t wizardMode = 0;
  if (window || (CanShowWizard() && WizardArguments(args, wizardMode))) StartGuiProgram(argv);
#endif
  Kve::CCrashHandler::FullDump = true;
  Kve::Platform::InstallCrashSignalHandler(&ExportExceptionFilter);
  if (std::getenv("KVE_TARNIK_CRASH_TEST")) std::raise(SIGSEGV);
  InstallReadTestSeam();
  // A full disk or file-size limit must be a write error, not the end.
  std::signal(SIGXFSZ, SIG_IGN);

  InstallProgramGeodesy();

  // The run reads and writes its settings at a dozen places, each through
  // a key that opens the store when none is open and closes it after (a
  // database opened, set up and checkpointed each time): one connection
  // held for the run serves them all. Where it cannot be opened, each key
  // says why as before.
  std::shared_ptr<Kve::Platform::SettingsStore> settings;
  try {
    settings = Kve::Platform::SettingsStore::Open();
  } catch (const std::exception&) {
  }

  CTarnikApp app;
  TerminalProgressView terminal(stdout, stderr);
  app.Progress().AddView(&terminal);
#if KVE_EXPORT_HAS_GUI
  std::unique_ptr<ProgressWindowView> gui;
  if (window) gui = ProgressWindowView::Create(argc, argv);
  if (gui) app.Progress().AddView(gui.get());
#else
  if (window) std::fputs("tarnik: built without the progress window\n", stderr);
#endif
  g_progress = &app.Progress();
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

#if KVE_EXPORT_HAS_WIZARD
  // Without export arguments the wizard collects the databases and layouts.
  if (CanShowWizard() && WizardArguments(args, app.ogpMode)) {
    // The wizard's list is its progress window's: a long run's hundreds of
    // thousands of lines are not also the program's output.
    app.Progress().RemoveView(&terminal);
    app.ReadSettings();
    const int status = RunWizardProgram(app, argc, argv);
    app.WriteSettings();
    return status;
  }
#endif
  // The wizard's runs ask the user; nobody is there to ask on a command line.
  app.SetStopQuestion(&AnswerStop, nullptr);
  if (args.empty()) {
    Usage(stderr);
    return CTarnikApp::StatusRefused;
  }
  if (!app.ReadCommandLine(args)) {
    for (const std::string& r : app.Reports()) std::fprintf(stderr, "tarnik: %s\n", Kve::ConsoleText(r).c_str());
    // Only a command line that asked for the wizard (no layout, no
    // database) and could not show it hears about it.
    std::int32_t asked = 0;
    if (WizardArguments(args, asked))
      std::fputs("tarnik: the export wizard needs a layout and a database that both load; nothing exported\n", stderr);
    return g_stopSignalled ? CTarnikApp::StatusCancelled : CTarnikApp::StatusRefused;
  }
  app.ReadSettings();
  const int status = app.Run();
  app.WriteSettings();
  terminal.Finish();
  // (in the terminal's character set)
  for (const std::string& w : app.Warnings()) std::fprintf(stderr, "tarnik: warning: %s\n", Kve::ConsoleText(w).c_str());
  for (const std::string& r : app.Reports()) std::fprintf(stderr, "tarnik: %s\n", Kve::ConsoleText(r).c_str());
  // (the files as the disk names them)
  for (const std::string& f : app.WrittenFiles()) std::fprintf(stdout, "Output file:\t%s\n", Kve::ConsoleText(f).c_str());
  // A stop that ended a wait for another program's save ends the run as
  // any stop does, whatever the read that waited made of it.
  if (g_stopSignalled && status != CTarnikApp::StatusFinished) return CTarnikApp::StatusCancelled;
  // A data file the run needed and did not find (said on standard error
  // when it was looked for) leaves outputs that cannot be trusted.
  if (status == CTarnikApp::StatusFinished && Kve::AnyDataFileMissing()) return CTarnikApp::StatusError;
  return status;
}

}  // namespace
