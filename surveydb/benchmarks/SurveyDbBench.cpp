// Walking block 7 with the iterator against reading the file straight
// through, and rewriting the definitions of a database with a huge block 7.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/testing/BenchFolder.h"
#include "core/testing/CatRead.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CHisList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/MainDatabaseLists.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/benchmarks/TwoChainDatabase.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchFolder() { return KveBench::BenchFolder("kve_surveydb_bench"); }

using KveBench::MakeTwoChainDatabase;

void BM_IteratorWalk(benchmark::State& state) {
  const fs::path path = BenchFolder() / ("walk_" + std::to_string(state.range(0)) + ".db");
  const std::int64_t expected = MakeTwoChainDatabase(path, state.range(0));
  CKVEFile f;
  f.Open(path, CKVEFile::modeRead);
  CHdrList h;
  h.ReadBlock(f, 0, 0);
  std::int64_t records = 0;
  // One chain (GNSS positions) spans the whole block: one pass over the
  // file, as the straight read makes.
  for (auto _ : state) {
    CDbIterator it(f, h, 205, 1);
    while (it.Next(true)) ++records;
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(fs::file_size(path)) * state.iterations() / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["heartbeats"] = static_cast<double>(expected);
}

void BM_CatSameFile(benchmark::State& state) {
  const fs::path path = BenchFolder() / ("walk_" + std::to_string(state.range(0)) + ".db");
  MakeTwoChainDatabase(path, state.range(0));
  // `cat`: read() into a page-aligned buffer (a std::vector's storage is
  // not, and its offset swings the copy's speed threefold).
  for (auto _ : state) benchmark::DoNotOptimize(KveBench::CatRead(path.string()));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(fs::file_size(path)) * state.iterations() / 1e6,
                                              benchmark::Counter::kIsRate);
}

// Rewriting a database whose block 7 is 4 GB (a sparse file): the bytes
// written follow the definitions only.
void BM_RewriteHugeDatabase(benchmark::State& state) {
  const fs::path path = BenchFolder() / "huge.db";
  const std::uint64_t rawSize = 4000000000ull;
  {
    CHdrList header;
    header.SetVersion(700, 18);
    std::vector<std::uint8_t> object(28080, 0);
    header.AddRecord(166, 28080, object.data(), -1);
    CKVEFile f;
    f.Open(path, CKVEFile::modeCreate);
    f.WriteValue(std::int32_t{4});
    f.WriteValue(std::int32_t{7});
    f.WriteValue(static_cast<std::uint32_t>(rawSize));
    f.SetLength(12 + rawSize);
    f.Seek(12 + rawSize);
    header.WriteBlock(f, false);
    CSysDefList().WriteBlock(f);
    CHisList().WriteBlock(f);
  }
  MainDatabaseLists l;
  CKVEDatabase reader;
  reader.ReadMain(path.string(), false, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations,
                  &l.nodes, 0);
  const auto writtenBefore = [] {
    // Bytes this process has written, from the kernel's accounting.
    FILE* io = std::fopen("/proc/self/io", "r");
    char key[64];
    unsigned long long value = 0, written = 0;
    while (io && std::fscanf(io, "%63s %llu", key, &value) == 2)
      if (std::strcmp(key, "wchar:") == 0) written = value;
    if (io) std::fclose(io);
    return written;
  };
  const unsigned long long start = writtenBefore();
  for (auto _ : state) {
    CKVEDatabase db;
    db.Save(path.string(), true, 0, &l.header, &l.history, &l.systems, &l.objects, &l.observations, &l.nodes);
  }
  const unsigned long long written = writtenBefore() - start;
  state.counters["bytes written per rewrite"] = static_cast<double>(written) / static_cast<double>(state.iterations());
  state.counters["file bytes"] = static_cast<double>(fs::file_size(path));
  fs::remove(path);
}

}  // namespace

BENCHMARK(BM_IteratorWalk)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatSameFile)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteHugeDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);
