// One output cycle of an online program: evaluating and composing every
// output from the raw-observation buffers (a value buffer of 20 systems
// and a multibeam ping). Reports p50 and p99 per cycle over 2,000 cycles;
// target: p99 <= 0.5 ms for 10 outputs of 10 fields (half the datagram
// budget). 20 outputs of 50 fields are measured for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "online/CRynexOutputList.h"
#include "platform/IpcName.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

namespace {

// The same instant is written into the raw records and passed to EvaluateOutput, so the two match
// whenever the benchmark runs.
const CKVETime kTime = CKVETime::FromDateTime(2026, 12, 18, 1, 30, 0.0);
constexpr int kSystems = 20;

// Builds everything a cycle reads: definitions, one filled buffer and the output layouts. The
// process id in the prefix keeps parallel runs from sharing IPC objects.
struct Fixture {
  explicit Fixture(int outputs, int fields) : prefix("kvebench_cycle_" + std::to_string(::getpid()) + "_") {
    for (int s = 1; s <= kSystems; ++s) {
      sSysDef system{};
      system.nSystemId = s;
      system.nSystemType = 5;
      std::snprintf(system.szName, sizeof system.szName, "Sensor %d", s);
      systems.Append(system);
      sObsDef observation{};
      // The id 100 + s ties three places together: this definition, the raw record and the group's
      // observation slot.
      observation.nObsId = 100 + s;
      observation.nSystemId = s;
      observation.nObsType = 1;
      observation.nUnitKind = 5;
      std::strcpy(observation.szTag3, "OBS");
      observations.Append(observation);
    }
    raw = std::make_unique<CIpcBlockBuffer>(prefix + "OBS", 1);
    // Held from adding the block to the last record, so nobody taking the same lock meets a
    // half-filled block.
    raw->Lock();
    const std::uint32_t index = raw->Buffer().AddBlock(11, 56 * kSystems, 56);
    raw->Buffer().SetRecordCount(index, kSystems);
    for (int s = 1; s <= kSystems; ++s) {
      // Time goes to byte 0, the id to 16 and the value to 24; the rest stays zero. System 3 gets
      // id 103 and value 30.25.
      std::uint8_t record[56] = {};
      const TimeRecord time = kTime.ToTimeRecord();
      const std::int32_t id = 100 + s;
      const double value = 10.0 * s + 0.25;
      std::memcpy(record, &time, 16);
      std::memcpy(record + 16, &id, 4);
      std::memcpy(record + 24, &value, 8);
      raw->WriteItem(1, s, record);
    }
    raw->Unlock();

    list.bufferNamePrefix = prefix;
    list.SetDefinitions(headers, objects, systems, observations, nodes, adjustments, anchors, echosounders);
    for (int o = 0; o < outputs; ++o) {
      CRynexEncode& output = *list.AddEncode();
      output.Layout.header.output.delimiter = ",";
      output.Layout.header.output.checksumKind = 1 + o % 4;
      output.Layout.header.output.prefix = "$OUT";
      output.Layout.AddItem(std::make_unique<CRynexItem>(70));
      output.Layout.AddItem(std::make_unique<CRynexItem>(71));
      // Groups of four fields: name, time, value, quality.
      for (int g = 0; 2 + 4 * g < fields; ++g) {
        // Each group adds four fields to the two single items: 10 fields need two groups, 50 need
        // twelve. Other counts round up, so 12 would give 14.
        auto made = std::make_unique<CRynexItem>(166);
        CRynexItem& group = *made;
        // Spreads the groups over the systems: output 3, group 1 gives 1 + 22 % 20 = 3.
        const int system = 1 + (o * 7 + g) % kSystems;
        group.sourceIds[CRynexItem::SlotSystem1] = system;
        group.sourceIds[CRynexItem::SlotObservation1] = 100 + system;
        output.Layout.AddItem(std::move(made));
        // The reference stays valid after the move above, because only ownership of the item
        // changed hands.
        for (int sub : {168, 172, 173, 175}) output.Layout.AddSubItem(group, std::make_unique<CRynexItem>(sub));
      }
    }
    // Runs once all layouts are complete, and outside the measured time.
    list.ResolveItems();
  }
  ~Fixture() {
    list.RemoveAll();
    Kve::Platform::RemoveIpcObjectsWithPrefix(prefix);
  }

  // Members are destroyed in reverse order, so the list goes before the definitions it was given,
  // and the prefix outlives them all.
  std::string prefix;
  CHdrList headers;
  CObjDefList objects;
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CAdjDefList adjustments;
  CAnchorDefList anchors;
  CEsDtmDefList echosounders;
  std::unique_ptr<CIpcBlockBuffer> raw;
  CRynexOutputList list;
};

// Times each cycle itself, because percentiles need the single durations. With 2,000 sorted
// cycles, p50 is element 1000 and p99 element 1980.
void OutputCycle(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<double> ms;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < fixture.list.GetSize(); ++i) {
      fixture.list.EvaluateOutput(i, kTime);
      bytes += fixture.list.GetAt(i)->GetOutputText().size();
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

}  // namespace

// The arguments are outputs and fields per output.
BENCHMARK(OutputCycle)->Args({10, 10})->Args({20, 50})->Iterations(2000)->Unit(benchmark::kMicrosecond);
