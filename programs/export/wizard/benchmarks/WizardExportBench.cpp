// The wizard's export of several layouts on the sample survey against the
// command line exporting the same layouts one by one: eleven copies of the
// ASCII layout on one hour (argument 0) and the sample's five layouts on 48
// hours (argument 1, some 730,000 list lines). Each layout writes its own
// files, so records change the output file and the progress list gets two
// lines per change: the wizard's run should take the command line's time
// plus drawing (within 1.5 times its total). The wizard's run has the
// window the program shows; WizardRunWithoutWindow is the same run without
// it, WizardRunWithListOnStdout adds the list on standard output
// (/dev/null) that the program once also wrote.
//   kve_export_wizard_bench --benchmark_filter='/1$' 
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/engine/TerminalProgressView.h"
#include "programs/export/gui/ProgressWindow.h"

namespace fs = std::filesystem;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "kve_export_wizard_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return app;
}

// The process's resident size now, in MiB.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A sample project: `hours` of survey with eleven copies of its ASCII
// layout, each with a file-name pattern of its own, or with the sample's
// own five layouts.
struct Sample {
  fs::path root;
  std::string database;
  std::vector<std::string> layouts;
  std::size_t wanted = 0;

  Sample(int hours, bool ownLayouts) {
    root = fs::temp_directory_path() /
           ("kve-wizard-export-bench-" + std::to_string(::getpid()) + "-" + std::to_string(hours));
    fs::remove_all(root);
    ::setenv("KVE_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (root / "data").c_str(), 1);
    const std::string command = std::string(TARNIK_SAMPLE_PATH) + " --hours " + std::to_string(hours) + " " +
                                KVE_SOURCE_DIR + "/layout/samples/SampleExport.xml " + (root / "project").string() +
                                " >/dev/null";
    if (std::system(command.c_str()) != 0) return;
    database = (root / "project" / "Database" / "Sample.db").string();
    const fs::path folder = root / "project" / "Layouts";
    if (ownLayouts) {
      wanted = 5;
      for (const char* name : {"SampleBeams", "SampleExport", "SampleSession", "SampleSurvey", "SampleTrack"})
        layouts.push_back((folder / (std::string(name) + ".xml")).string());
      return;
    }
    wanted = 11;
    for (std::size_t i = 0; i < wanted; ++i) {
      CRynexXml layout;
      if (!layout.Load((folder / "SampleExport.xml").string(), -1)) return;
      const std::string name = "Bench" + std::to_string(i + 1);
      layout.header.name = name;
      layout.header.output.fileNamePattern = name + "_#S.txt";
      const std::string path = (folder / (name + ".xml")).string();
      if (!layout.Save(path)) return;
      layouts.push_back(path);
    }
  }
  ~Sample() { fs::remove_all(root); }
  bool Ready() const { return wanted > 0 && layouts.size() == wanted; }
  void ClearExports() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / "project" / "Export", error)) fs::remove(entry.path(), error);
  }
};

Sample& TheSample(std::int64_t variant) {
  if (variant == 0) {
    static Sample hour(1, false);
    return hour;
  }
  static Sample twoDays(48, true);
  return twoDays;
}

// The user does not close the window: the run ends at once.
class UnattendedWindow : public ProgressWindowView {
 public:
  void WaitForClose(CDiaProgress&) override {}
};

void CommandLineEachLayout(benchmark::State& state) {
  Sample& sample = TheSample(state.range(0));
  if (!sample.Ready()) {
    state.SkipWithError("the sample project could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    sample.ClearExports();
    state.ResumeTiming();
    for (const std::string& layout : sample.layouts) {
      CTarnikApp app;
      if (!app.ReadCommandLine({layout, sample.database})) state.SkipWithError("refused");
      benchmark::DoNotOptimize(app.Run(false));
    }
  }
}
BENCHMARK(CommandLineEachLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The views of a wizard run: none (the engine's cost of one run of all the
// layouts), the window, the window and the list on standard output.
enum class Views { None, Window, WindowAndStdout };

void WizardRun(benchmark::State& state, Views views) {
  App();
  Sample& sample = TheSample(state.range(0));
  if (!sample.Ready()) {
    state.SkipWithError("the sample project could not be made");
    return;
  }
  std::FILE* devNull = std::fopen("/dev/null", "w");
  std::size_t lines = 0;
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sample.ClearExports();
    CTarnikApp app;
    if (!app.ReadCommandLine({sample.layouts.front(), sample.database})) state.SkipWithError("refused");
    for (std::size_t i = 1; i < sample.layouts.size(); ++i) {
      auto layout = std::make_unique<CRynexXml>();
      layout->Load(sample.layouts[i], -1);
      app.headers.push_back(std::move(layout));
    }
    TerminalProgressView terminal(devNull, nullptr);
    if (views == Views::WindowAndStdout) app.Progress().AddView(&terminal);
    auto window = std::make_unique<UnattendedWindow>();
    window->Window()->show();
    if (views != Views::None) app.Progress().AddView(window.get());
    const double before = ResidentMiB();
    state.ResumeTiming();
    benchmark::DoNotOptimize(app.Run(true));
    state.PauseTiming();
    growth = std::max(growth, ResidentMiB() - before);
    lines = app.Progress().Lines().size();
    app.Progress().RemoveView(window.get());
    app.Progress().RemoveView(&terminal);
    window.reset();
    state.ResumeTiming();
  }
  std::fclose(devNull);
  state.counters["list_lines"] = double(lines);
  state.counters["resident_growth_MiB"] = growth;
}

void WizardRunWithoutWindow(benchmark::State& state) { WizardRun(state, Views::None); }
BENCHMARK(WizardRunWithoutWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void WizardRunOfAllLayouts(benchmark::State& state) { WizardRun(state, Views::Window); }
BENCHMARK(WizardRunOfAllLayouts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void WizardRunWithListOnStdout(benchmark::State& state) { WizardRun(state, Views::WindowAndStdout); }
BENCHMARK(WizardRunWithListOnStdout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
