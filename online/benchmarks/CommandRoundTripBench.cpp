// Command round trips of the controller link: the controller sends a
// command and waits for the acknowledgement of a child process that polls
// for commands every 1 or 5 ms, as the drivers and the display do.
// Reports p50 and p99 over 10,000 commands (targets: p99 <= 2 ms at 1 ms
// polling, <= 10 ms at 5 ms).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "online/CChildProcess.h"
#include "platform/IpcName.h"

namespace {

void ChildLoop(const std::string& prefix, int pollMs) {
  CChildProcess link(prefix);
  for (;;) {
    std::uint32_t result = CChildProcess::kWaitTimeout;
    link.Wait(EVT_NEW_SETTINGS, pollMs, result);
    if (result != CChildProcess::kWaitSignalled) continue;
    const std::int32_t code = link.GetCommand();
    link.Reset(EVT_NEW_SETTINGS);
    link.Signal(EVT_SETTINGS_READ);
    if (code == CMD_EXIT) ::_exit(0);
  }
}

void CommandRoundTrip(benchmark::State& state) {
  const int pollMs = static_cast<int>(state.range(0));
  static int link = 9000;
  // The controller side without a child program: the child is forked below.
  auto controller = CChildProcess::LaunchChild("", static_cast<std::uint32_t>(::getpid()), ++link);
  controller->SendCommand(CMD_INIT);
  const pid_t child = ::fork();
  if (child == 0) ChildLoop(controller->GetPrefix(), pollMs);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    controller->SendCommand(CMD_HEARTBEAT);
    if (!controller->PostSettingsAndWait(1000)) state.SkipWithError("not acknowledged");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  controller->SendCommand(CMD_EXIT);
  controller->PostSettingsAndWait(1000);
  ::waitpid(child, nullptr, 0);
  Kve::Platform::RemoveIpcObjectsWithPrefix(controller->GetPrefix());
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
}

BENCHMARK(CommandRoundTrip)->Arg(1)->Arg(5)->Iterations(10000)->Unit(benchmark::kMillisecond);

}  // namespace
