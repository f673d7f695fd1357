// Reading the user's list of 500 databases into batches, as the data
// selection page does when it first opens: each database's header part in
// quick mode, the sort, the first one loaded in full. The databases are
// 500 names of the sample project's database (hard links: one file's
// bytes on disk, 500 files to open).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "programs/export/engine/CTarnikApp.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDatabases = 500;

struct GeneratedDatabases {
  fs::path folder;
  fs::path list;
  bool ready = false;

  GeneratedDatabases() {
    folder = fs::temp_directory_path() / ("kve-add-batches-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path project = folder / "project";
    ::setenv("KVE_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("KVE_DATA_HOME", (folder / "data").c_str(), 1);
    const std::string command = std::string(TARNIK_SAMPLE_PATH) + " " + KVE_SOURCE_DIR +
                                "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
    if (std::system(command.c_str()) != 0) return;
    const fs::path sample = project / "Database" / "Sample.db";
    const fs::path databases = folder / "databases";
    fs::create_directories(databases);
    list = folder / "Batch.txt";
    std::ofstream out(list);
    out << "databases\n";
    for (int i = 0; i < kDatabases; ++i) {
      const fs::path name = databases / ("Line" + std::to_string(i) + ".db");
      std::error_code ec;
      fs::create_hard_link(sample, name, ec);
      if (ec) fs::copy_file(sample, name, ec);
      if (ec) return;
      out << name.string() << "\n";
    }
    ready = static_cast<bool>(out);
  }
  ~GeneratedDatabases() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

GeneratedDatabases& Databases() {
  static GeneratedDatabases databases;
  return databases;
}

void AddBatchesFromList500(benchmark::State& state) {
  GeneratedDatabases& generated = Databases();
  if (!generated.ready) {
    state.SkipWithError("the sample databases could not be generated");
    return;
  }
  std::size_t batches = 0;
  for (auto _ : state) {
    CTarnikApp app;
    if (!app.AddBatchesFromList(nullptr, generated.list.string())) {
      state.SkipWithError("no batch was read");
      return;
    }
    batches = app.batches.size();
  }
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["databases/s"] =
      benchmark::Counter(static_cast<double>(batches), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(AddBatchesFromList500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
