// The test controller: plays the controller's side of the link for one
// child program from a JSON scenario (see ControllerScenario.h), logs each
// command round trip on standard output and fails on a missed
// acknowledgement or a missed answer.
//   kve_test_controller <scenario.json>
// Exit codes: 0 all commands acknowledged and the child ended with 0,
// 1 a missed acknowledgement or answer, or a failed child, 2 a bad scenario.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <thread>

#include "online/CChildProcess.h"
#include "online/tests/controller/ChildDiagnosis.h"
#include "online/tests/controller/ControllerScenario.h"
#include "online/tests/controller/ScenarioRings.h"
#include "online/tests/controller/SegmentCuts.h"
#include "platform/IpcName.h"
#include "platform/ProcessSpawn.h"

namespace {

std::string QuoteArgument(const std::string& a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
  std::string q = "\"";
  for (char c : a) {
    if (c == '"') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& a : arguments) line += (line.empty() ? "" : " ") + QuoteArgument(a);
  return line;
}

bool AddSettingsBlocks(CChildProcess& link, const ControllerScenario& s) {
  CIpcBlockBuffer* buffer = link.GetSettingsBuffer();
  if (s.settingsBlocks.empty() || !buffer || !buffer->Lock()) return s.settingsItems.empty();
  // The command block comes first, so that settings block n is buffer block n.
  if (buffer->Buffer().GetBlockCount() == 0) {
    const std::int32_t id = 1;
    const auto size = static_cast<std::uint32_t>(CChildProcess::kCommandRecordSize);
    buffer->AddBlocks(1, &id, &size, &size);
  }
  for (const auto& b : s.settingsBlocks) buffer->AddBlocks(1, &b.id, &b.size, &b.itemSize);
  buffer->Unlock();
  for (const auto& w : s.settingsItems)
    if (!ApplyScenarioWrite(w, buffer)) return false;
  return true;
}

// Posts the command and waits for its acknowledgement up to the command's
// alarm. One that is late is noted, with what the child is doing then, and
// the time it came at last: a loaded machine's figures stay in the log.
bool AwaitAcknowledgement(CChildProcess& link, const ScenarioCommand& c) {
  using Clock = std::chrono::steady_clock;
  const auto sent = Clock::now();
  const auto since = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count(); };
  const int first = std::min(c.timeoutMs, c.lateMs);
  if (link.PostSettingsAndWait(first)) return true;
  if (first >= c.timeoutMs) return false;
  const std::string name = CChildProcess::CommandName(c.code);
  std::printf("%s not acknowledged after %d ms; waiting up to %d ms\n", name.c_str(), first, c.timeoutMs);
  DescribeChild(link.GetProcessId(), stdout);
  const long long left = c.timeoutMs - since();
  if (left <= 0 || !link.IsSignalled(EVT_SETTINGS_READ, static_cast<int>(left))) return false;
  link.Reset(EVT_SETTINGS_READ);
  std::printf("%s acknowledged %lld ms after it was sent\n", name.c_str(), static_cast<long long>(since()));
  return true;
}

// The command's writes (unless `again`), the command and its
// acknowledgement; false (and said) when one fails.
bool Send(CChildProcess& link, const ScenarioCommand& c, bool again = false) {
  const std::string name = CChildProcess::CommandName(c.code);
  for (const auto& w : again ? std::vector<ScenarioWrite>{} : c.writes)
    if (!ApplyScenarioWrite(w, link.GetSettingsBuffer())) {
      std::printf("write to %s block %d item %d failed\n", w.buffer.c_str(), w.block, w.item);
      return false;
    }
  if (!link.SendCommand(c.code) || !AwaitAcknowledgement(link, c)) {
    std::printf("%s not acknowledged\n", name.c_str());
    return false;
  }
  std::printf("%s acknowledged\n", name.c_str());
  return true;
}

// The buffers whose locks the scenario's lock steps took, in step order.
std::vector<CIpcBlockBuffer*>& HeldBuffers() {
  static std::vector<CIpcBlockBuffer*> held;
  return held;
}

bool TakeLock(CChildProcess& link, const std::string& name) {
  CIpcBlockBuffer* buffer = ScenarioBuffer(name, link.GetSettingsBuffer());
  if (!buffer || !buffer->Buffer().LockExclusive(-1)) {
    std::printf("the lock of %s not taken\n", name.c_str());
    return false;
  }
  HeldBuffers().push_back(buffer);
  std::printf("controller holds the lock of %s\n", name.c_str());
  return true;
}

int Occurrences(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int count = 0;
  for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + text.size())) ++count;
  return count;
}

// Sends the command and, with "until", waits for the program's answer,
// sending it again (without its writes: a damage is not damaged twice) at
// its repeat time. The text is not echoed before it is
// seen: the file may be this controller's own log.
bool SendAndAwait(CChildProcess& link, const ScenarioCommand& c) {
  const ScenarioUntil& until = c.until;
  if (!c.lock.empty() && !TakeLock(link, c.lock)) return false;
  if (!c.cutsBuffer.empty()) {
    CIpcBlockBuffer* buffer = ScenarioBuffer(c.cutsBuffer, link.GetSettingsBuffer());
    if (!buffer || !StartSegmentCuts(*buffer, c.cutCount)) {
      std::printf("the cuts of %s not started\n", c.cutsBuffer.c_str());
      return false;
    }
  }
  if (c.send && !Send(link, c)) return false;
  if (until.file.empty()) return true;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto sent = start;
  int sends = 1;
  const auto since = [](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
  };
  while (Occurrences(until.file, until.text) < until.count) {
    if (since(start) >= until.timeoutMs) {
      std::printf("%s: no answer in %d ms after %d sends: %s did not show \"%s\" %d times\n",
                  c.send ? CChildProcess::CommandName(c.code).c_str() : "wait", until.timeoutMs, c.send ? sends : 0,
                  until.file.c_str(),
                  until.text.c_str(), until.count);
      return false;
    }
    if (c.send && until.repeatMs > 0 && since(sent) >= until.repeatMs) {
      if (!Send(link, c, true)) return false;
      sent = Clock::now();
      ++sends;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (c.send)
    std::printf("answered %lld ms after the first of %d sends\n", static_cast<long long>(since(start)), sends);
  else
    std::printf("shown %lld ms after the wait began\n", static_cast<long long>(since(start)));
  return true;
}

int Run(const ControllerScenario& s) {
  auto link = CChildProcess::LaunchChild(CommandLine(s.child), static_cast<std::uint32_t>(::getpid()), s.link);
  if (!link->IsStarted()) {
    std::printf("child not started\n");
    return 1;
  }
  if (!AddSettingsBlocks(*link, s) || !WriteScenarioBuffers(s) || !WriteScenarioRings(s)) {
    std::printf("settings, buffers or rings not written\n");
    link->Terminate();
    Kve::Platform::CollectProcess(link->GetProcessId());
    return 1;
  }
  std::printf("link %s started\n", link->GetPrefix().c_str());
  for (const auto& c : s.commands) {
    if (c.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
    if (!SendAndAwait(*link, c)) {
      DiagnoseChild(link->GetProcessId(), stdout);
      link->Terminate();
      Kve::Platform::CollectProcess(link->GetProcessId());
      return 1;
    }
  }
  if (s.killAfterCommands) {
    // As a controller killed would: the child is left running, its link
    // objects gone from the name space (the child keeps what it opened).
    std::printf("controller killed; child process %d left running\n", static_cast<int>(link->GetProcessId()));
    std::fflush(stdout);
    Kve::Platform::RemoveIpcObjectsWithPrefix("");
    ::raise(SIGKILL);
  }
  if (s.stopAfterCommands) {
    std::printf("controller stopped; child process %d\n", static_cast<int>(link->GetProcessId()));
    std::fflush(stdout);
    ::raise(SIGSTOP);
    std::printf("controller continued\n");
  }
  for (CIpcBlockBuffer* held : HeldBuffers()) held->Unlock();
  const bool cutsMade = JoinSegmentCuts();
  const auto lastCommand = std::chrono::steady_clock::now();
  const bool ended = Kve::Platform::WaitForAnyProcess({link->GetProcessId()}, 20000) == 0;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastCommand);
  int exitCode = -1;
  if (ended) {
    exitCode = Kve::Platform::CollectProcess(link->GetProcessId());
  } else {
    DiagnoseChild(link->GetProcessId(), stdout);
    link->Terminate();
    Kve::Platform::CollectProcess(link->GetProcessId());
  }
  std::printf("child ended with %d, %lld ms after the last command\n", exitCode, static_cast<long long>(waited.count()));
  // The child is the only process this controller waits for (a diagnosis
  // also ran gdb, and then said the child's time itself): what its
  // children used is the child's processor time (a speed run divides it).
  rusage usage{};
  if (ended && ::getrusage(RUSAGE_CHILDREN, &usage) == 0) {
    const long long us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                         usage.ru_stime.tv_usec;
    std::printf("child used %lld us of processor time\n", us);
  }
  std::fflush(stdout);
  return exitCode == 0 && cutsMade ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kve_test_controller <scenario.json>\n");
    return 2;
  }
  ControllerScenario scenario;
  try {
    scenario = LoadScenario(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The buffers a controller opens carry fixed names: scenarios run side by
  // side (parallel tests, several checkouts) each get a name space of their
  // own, which the programs they start inherit, and leave nothing behind.
  // Nested under the name space of a test run, when there is one.
  const char* outer = std::getenv("KVE_IPC_NAMESPACE");
  const std::string space = (outer && *outer ? std::string(outer) + "." : std::string()) + "ctl" +
                            std::to_string(::getpid());
  ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
  const int result = Run(scenario);
  // A run that failed early leaves its cuts running: they end first.
  JoinSegmentCuts();
  Kve::Platform::RemoveIpcObjectsWithPrefix("");
  return result;
}
