// The wizard's export of eleven layouts on the sample survey against the
// command line exporting the same eleven one by one. Each layout writes
// its own files, so every record changes the output file and the progress
// list gets two lines per record: the wizard's run should take the
// command line's time plus drawing (within twice its total).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "programs/export/engine/CTarnikApp.h"
#include "programs/export/gui/ProgressWindow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLayouts = 11;

QApplication& App() {
  static int argc = 1;
  static char name[] = "kve_export_wizard_bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return app;
}

// The sample project with eleven copies of its ASCII layout, each with a
// file-name pattern of its own.
struct Sample {
  fs::path root = fs::temp_directory_path() / ("kve-wizard-export-bench-" + std::to_string(::getpid()));
  std::string database;
  std::vector<std::string> layouts;

  Sample() {
    fs::remove_all(root);
    ::setenv("KVE_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (root / "data").c_str(), 1);
    const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                                "/layout/samples/SampleExport.xml " + (root / "project").string() + " >/dev/null";
    if (std::system(command.c_str()) != 0) return;
    database = (root / "project" / "Database" / "Sample.db").string();
    for (int i = 0; i < kLayouts; ++i) {
      CRynexXml layout;
      if (!layout.Load((root / "project" / "Layouts" / "SampleExport.xml").string(), -1)) return;
      const std::string name = "Bench" + std::to_string(i + 1);
      layout.header.name = name;
      layout.header.output.fileNamePattern = name + "_#S.txt";
      const std::string path = (root / "project" / "Layouts" / (name + ".xml")).string();
      if (!layout.Save(path)) return;
      layouts.push_back(path);
    }
  }
  ~Sample() { fs::remove_all(root); }
  bool Ready() const { return layouts.size() == kLayouts; }
  void ClearExports() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / "project" / "Export", error)) fs::remove(entry.path(), error);
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

// The user does not close the window: the run ends at once.
class UnattendedWindow : public ProgressWindowView {
 public:
  void WaitForClose(CDiaProgress&) override {}
};

void CommandLineEachLayout(benchmark::State& state) {
  Sample& sample = TheSample();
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
BENCHMARK(CommandLineEachLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void WizardRunOfAllLayouts(benchmark::State& state) {
  App();
  Sample& sample = TheSample();
  if (!sample.Ready()) {
    state.SkipWithError("the sample project could not be made");
    return;
  }
  std::size_t lines = 0;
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
    UnattendedWindow window;
    window.Window()->show();
    app.Progress().AddView(&window);
    state.ResumeTiming();
    benchmark::DoNotOptimize(app.Run(true));
    state.PauseTiming();
    lines = app.Progress().Lines().size();
    app.Progress().RemoveView(&window);
    state.ResumeTiming();
  }
  state.counters["list_lines"] = double(lines);
}
BENCHMARK(WizardRunOfAllLayouts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
