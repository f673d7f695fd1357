// Export throughput: composing records of a 5-item and a 50-item layout,
// composing and writing them to a file against writing the same bytes
// alone, and a run's progress reporting on and off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "programs/export/engine/CDiaProgress.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/ComposeRecord.h"
#include "programs/export/engine/OpenOutputs.h"
#include "programs/export/engine/TerminalProgressView.h"

namespace {

// Records composed, written or reported in one pass of a timed loop. Every benchmark here uses the
// same count, so their times per pass can be set side by side.
constexpr int kTriggers = 86400;

// Gives each item a fixed text, so no survey data is read. The record items are collected only
// after the loop has added them all.
void Fill(CRynexExport& object, int items) {
  for (int i = 0; i < items; ++i) {
    auto item = std::make_unique<CRynexItem>(68, nullptr);
    item->valueText = "123.456";
    object.layout.AddItem(std::move(item));
  }
  object.layout.CollectOutputItems(object.recordItems);
  object.Output().prefix = "$KVPOS,";
  object.Output().delimiter = ",";
  object.Output().checksumKind = 1;
}

void BM_ComposeRecords(benchmark::State& state) {
  CRynexExport object;
  Fill(object, static_cast<int>(state.range(0)));
  // The layout is filled before this loop and stays out of the time. DoNotOptimize keeps the
  // compiler from dropping records nobody reads.
  for (auto _ : state)
    for (int i = 0; i < kTriggers; ++i) benchmark::DoNotOptimize(ComposeRecord(object));
  state.SetItemsProcessed(state.iterations() * kTriggers);
}
// The argument is the item count that Fill receives: 5, then 50.
BENCHMARK(BM_ComposeRecords)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ComposeAndWrite(benchmark::State& state) {
  CRynexExport object;
  Fill(object, 5);
  for (auto _ : state) {
    // A fresh map for each pass, so opening and closing the file are timed too, spread over 86400
    // records.
    OpenOutputMap outputs;
    std::string error;
    OpenOutput* out = outputs.Open("/tmp/kve-export-bench.txt", true, error);
    for (int i = 0; i < kTriggers; ++i) outputs.Write(*out, ComposeRecord(object), error);
    outputs.CloseAll();
  }
  state.SetItemsProcessed(state.iterations() * kTriggers);
}
BENCHMARK(BM_ComposeAndWrite)->Unit(benchmark::kMillisecond);

// Writing records already composed, one by one, through the output files.
void BM_WriteComposedRecords(benchmark::State& state) {
  CRynexExport object;
  Fill(object, 5);
  // Composed once, outside the timing: what BM_ComposeAndWrite takes beyond this benchmark is
  // roughly the cost of composing.
  const std::string record = ComposeRecord(object);
  for (auto _ : state) {
    OpenOutputMap outputs;
    std::string error;
    OpenOutput* out = outputs.Open("/tmp/kve-export-bench.txt", true, error);
    for (int i = 0; i < kTriggers; ++i) outputs.Write(*out, record, error);
    outputs.CloseAll();
  }
  state.SetItemsProcessed(state.iterations() * kTriggers);
}
BENCHMARK(BM_WriteComposedRecords)->Unit(benchmark::kMillisecond);

// The same bytes written as `cat` would, for comparison.
void BM_WriteSameBytes(benchmark::State& state) {
  CRynexExport object;
  Fill(object, 5);
  std::string all;
  // Joined before the timing starts, so the loop below times one large write and no composing.
  for (int i = 0; i < kTriggers; ++i) all += ComposeRecord(object);
  for (auto _ : state) {
    std::FILE* f = std::fopen("/tmp/kve-export-bench-cat.txt", "wb");
    std::fwrite(all.data(), 1, all.size(), f);
    // fsync sees only what the kernel holds, so the stream's own buffer must be flushed first.
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kTriggers);
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_ProgressPerTrigger(benchmark::State& state) {
  for (auto _ : state) {
    CDiaProgress progress;
    // Argument 0 gives the view no stream at all, 1 gives it stderr; the view is attached either
    // way, so the difference is the cost of the output.
    TerminalProgressView view(nullptr, state.range(0) ? stderr : nullptr);
    progress.AddView(&view);
    for (int i = 0; i < kTriggers; ++i) {
      progress.SetLowerProgress(kTriggers, i, true);
      benchmark::DoNotOptimize(progress.CheckCancel(false));
    }
  }
}
BENCHMARK(BM_ProgressPerTrigger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
