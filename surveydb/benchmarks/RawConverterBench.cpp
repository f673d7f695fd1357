// Raw GNSS position records (165) converted to value records: the export
// program converts every recorded position this way (target: at least a
// million records a second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/LittleEndian.h"
#include "surveydb/RawRecordConverters.h"

namespace {

// Builds one 160-byte input record. Only the integer at 8 and the doubles at 136 and 152 depend on
// i, so the records differ in values but not in layout.
std::vector<std::uint8_t> Raw165(int i) {
  std::vector<std::uint8_t> r(160, 0);
  Kve::PutLE<std::int32_t>(r.data(), 0, -1);
  Kve::PutLE<std::int32_t>(r.data(), 4, 52);
  Kve::PutLE<std::int32_t>(r.data(), 8, i % 60);
  Kve::PutLE<float>(r.data(), 12, 15.5f);
  r[16] = 'N';
  Kve::PutLE<std::int32_t>(r.data(), 20, 4);
  r[32] = 'E';
  for (int k = 0; k < 8; ++k) r[44 + k] = static_cast<std::uint8_t>(3 + k);
  Kve::PutLE<float>(r.data(), 68, 0.3f);
  Kve::PutLE<float>(r.data(), 72, 0.4f);
  Kve::PutLE<float>(r.data(), 76, 0.5f);
  for (int k = 0; k < 6; ++k) Kve::PutLE<std::int32_t>(r.data(), 80 + 4 * k, k == 0 ? 6 : -1);
  Kve::PutLE<std::int32_t>(r.data(), 128, 60000);
  // With i = 10 this is 1001.0 and the double at 152 is 1019.0.
  Kve::PutLE<double>(r.data(), 136, 1000.0 + i * 0.1);
  Kve::PutLE<std::int32_t>(r.data(), 144, 60000);
  Kve::PutLE<double>(r.data(), 152, 1018.0 + i * 0.1);
  return r;
}

void BM_Raw165ToValue(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> records;
  for (int i = 0; i < 1024; ++i) records.push_back(Raw165(i));
  std::uint8_t value[kGnssValueSize];
  std::size_t n = 0;
  for (auto _ : state) {
    // Each conversion starts from the same zeroed output; the clearing is part of the measured
    // time.
    std::memset(value, 0, sizeof value);
    // The mask works as a remainder only because 1024, the number of records built, is a power of
    // two: n = 1024 takes record 0 again.
    Raw165ToGnssValue(value, records[n++ & 1023].data());
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_Raw165ToValue);
