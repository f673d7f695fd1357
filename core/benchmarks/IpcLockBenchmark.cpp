// Shared-lock/unlock pairs of the cross-process reader/writer lock, alone
// and with one writer and three readers on the same named lock. Each lock
// object stands for a process: objects of one name lock against each other
// as processes do. Reports p50 and p99 of single pairs in microseconds.

#include "core/IpcReaderWriterLock.h"
#include "platform/IpcName.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace
{

std::string LockName()
{
    return "kvebench_" + std::to_string(::getpid()) + "_lock";
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
}

double PairMicroseconds(Kve::IpcReaderWriterLock& lock, bool exclusive)
{
    const auto start = std::chrono::steady_clock::now();
    if (exclusive)
    {
        lock.LockExclusive(-1);
        lock.UnlockExclusive();
    }
    else
    {
        lock.LockShared(-1);
        lock.UnlockShared();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_SharedLockUncontended(benchmark::State& state)
{
    Kve::IpcReaderWriterLock lock(LockName());
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state)
        samples.push_back(PairMicroseconds(lock, false));
    ReportPercentiles(state, samples);
    Kve::Platform::RemoveIpcObjectsWithPrefix(LockName());
}
BENCHMARK(BM_SharedLockUncontended)->UseRealTime();

// Thread 0 writes, threads 1-3 read; the figures are those of the readers.
void BM_SharedLockOneWriterThreeReaders(benchmark::State& state)
{
    static std::mutex merge;
    static std::vector<double> all;
    Kve::IpcReaderWriterLock lock(LockName());
    const bool writer = state.thread_index() == 0;
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state)
    {
        const double us = PairMicroseconds(lock, writer);
        if (!writer)
            samples.push_back(us);
    }
    {
        std::lock_guard lock2(merge);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    if (writer)
    {
        // Thread 0 reports once the others have merged (they leave the loop together).
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock2(merge);
        ReportPercentiles(state, all);
        all.clear();
        Kve::Platform::RemoveIpcObjectsWithPrefix(LockName());
    }
}
BENCHMARK(BM_SharedLockOneWriterThreeReaders)->Threads(4)->UseRealTime();

} // namespace
