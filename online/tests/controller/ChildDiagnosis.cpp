/*
 * Reports what a child process is doing, for a test that has waited too long for it. The figures
 * come from /proc: the process, then each of its threads, then the load and memory of the whole
 * machine. DiagnoseChild takes that picture twice, a second apart, so that counters which moved
 * can be told from those which stand still, and then has gdb print the stacks. The child may end
 * at any moment, so a file that cannot be read counts as empty text and turns into a "?" or a
 * skipped line, not an error.
 */
#include "online/tests/controller/ChildDiagnosis.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProcessSpawn.h"

namespace fs = std::filesystem;

namespace {

// Reads to the end of the stream instead of asking for the size, which /proc files give as 0.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields of a stat line after the command name, which may hold spaces
// and parentheses: fields[0] is the state (field 3 of proc(5)).
std::vector<std::string> StatFields(const std::string& stat, std::string* name) {
  const auto open = stat.find('(');
  // The last parenthesis closes the name: "7 (a) b) S 1" gives the name "a) b" and the state S. An
  // empty result tells the callers that the process or thread is gone.
  const auto close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  if (name) *name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// Takes the field number as proc(5) counts it: 14, the user time, is fields[11]. A field that is
// not there gives -1.
long long Ticks(const std::vector<std::string>& fields, std::size_t procField) {
  const std::size_t at = procField - 3;
  return at < fields.size() ? std::atoll(fields[at].c_str()) : -1;
}

std::string StatusValue(const std::string& status, const std::string& key) {
  // Finds the first match anywhere in the text. "voluntary_ctxt_switches" is also the tail of
  // "nonvoluntary_ctxt_switches", and comes out right because the kernel writes the voluntary line
  // first.
  const auto at = status.find(key + ":");
  if (at == std::string::npos) return "?";
  std::istringstream line(status.substr(at + key.size() + 1));
  std::string value;
  line >> value;
  return value;
}

// One line per thread: what the scheduler knows of it. The run-queue wait
// of schedstat is the time the thread was ready but got no processor.
void WriteThreads(pid_t pid, std::FILE* out) {
  const long tick = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
  std::error_code error;
  // With the error code, a process that has already ended gives an empty loop instead of an
  // exception.
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
    std::string name;
    const auto fields = StatFields(FileText(task.path() / "stat"), &name);
    // The thread ended after the directory was listed.
    if (fields.empty()) continue;
    // User plus system time in clock ticks: at 100 ticks a second, 250 ticks are 2500 ms.
    // Multiplying first keeps the fraction of a second.
    const long long cpuMs = (Ticks(fields, 14) + Ticks(fields, 15)) * 1000 / tick;
    std::istringstream sched(FileText(task.path() / "schedstat"));
    // Both stay -1 when schedstat is empty, so an unknown wait is not shown as 0.
    long long onCpuNs = -1, waitNs = -1;
    sched >> onCpuNs >> waitNs;
    std::string wchan = FileText(task.path() / "wchan");
    std::string syscall = FileText(task.path() / "syscall");
    // Keeps the call number and drops its arguments. A thread on a processor reads "running" with
    // no space, and then only the line feed goes.
    if (const auto space = syscall.find(' '); space != std::string::npos) syscall.resize(space);
    if (!syscall.empty() && syscall.back() == '\n') syscall.pop_back();
    const std::string status = FileText(task.path() / "status");
    std::fprintf(out,
                 "  thread %s %s: state %s, cpu %lld ms, waited for a processor %lld ms, wchan %s, syscall %s, "
                 "switches %s voluntary %s forced\n",
                 task.path().filename().c_str(), name.c_str(), fields[0].c_str(), cpuMs,
                 waitNs < 0 ? -1LL : waitNs / 1000000, wchan.empty() ? "?" : wchan.c_str(),
                 syscall.empty() ? "?" : syscall.c_str(), StatusValue(status, "voluntary_ctxt_switches").c_str(),
                 StatusValue(status, "nonvoluntary_ctxt_switches").c_str());
  }
}

// The machine's side: a child can be slow because the processors are
// shared out thinly, or because memory ran short and every page it touches
// is read back from disk. The pressure lines are the kernel's stall times.
void WriteMachine(std::FILE* out) {
  // The text of loadavg brings its own line feed.
  std::fprintf(out, "  machine: load %s", FileText("/proc/loadavg").c_str());
  const std::string meminfo = FileText("/proc/meminfo");
  std::fprintf(out, "  machine: memory free %s kB, available %s kB\n", StatusValue(meminfo, "MemFree").c_str(),
               StatusValue(meminfo, "MemAvailable").c_str());
  for (const char* kind : {"cpu", "memory", "io"}) {
    // A kernel without pressure figures has no such file, and the loop prints nothing.
    std::istringstream lines(FileText(fs::path("/proc/pressure") / kind));
    for (std::string line; std::getline(lines, line);) std::fprintf(out, "  machine: %s pressure %s\n", kind, line.c_str());
  }
}

void WriteProcess(pid_t pid, std::FILE* out) {
  std::string name;
  const auto fields = StatFields(FileText(fs::path("/proc") / std::to_string(pid) / "stat"), &name);
  if (fields.empty()) {
    std::fprintf(out, "child %d: no process information (it has ended)\n", static_cast<int>(pid));
    return;
  }
  const long tick = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
  std::istringstream uptime(FileText("/proc/uptime"));
  double up = 0;
  uptime >> up;
  // Field 22 is the start in ticks after boot: up 1000 s with a start at 95000 ticks of 1/100 s
  // makes the child 50 s old.
  const double age = up - static_cast<double>(Ticks(fields, 22)) / static_cast<double>(tick);
  std::fprintf(out, "child %d (%s): %.1f s old, user %lld ms, system %lld ms, %lld pages read from disk (major faults)\n",
               static_cast<int>(pid), name.c_str(), age, Ticks(fields, 14) * 1000 / tick,
               Ticks(fields, 15) * 1000 / tick, Ticks(fields, 12));
  WriteThreads(pid, out);
  WriteMachine(out);
}

void WriteStacks(pid_t pid, std::FILE* out, int alarmMs) {
  const fs::path gdb = Kve::Platform::FindProgramOnSearchPath("gdb");
  if (gdb.empty()) {
    std::fprintf(out, "no gdb on the search path: no stacks\n");
    return;
  }
  // gdb writes straight to the same descriptor. Text still held in the stream's buffer would
  // otherwise appear after the stacks.
  std::fflush(out);
  // Gives gdb an input that is at its end, so it cannot sit waiting for an answer from the
  // terminal.
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  Kve::Platform::SpawnOptions options;
  // -batch makes gdb leave after the command, and -nx keeps personal start-up files out of the
  // result.
  options.arguments = {gdb.string(), "-batch", "-nx", "-q", "-p", std::to_string(pid), "-ex", "thread apply all bt"};
  options.standardInput = nothing;
  options.standardOutput = ::fileno(out);
  options.standardError = ::fileno(out);
  const pid_t debugger = Kve::Platform::SpawnProcess(gdb.string(), options);
  if (nothing >= 0) ::close(nothing);
  if (debugger <= 0) {
    std::fprintf(out, "gdb could not be started: no stacks\n");
    return;
  }
  // 0 is the index of the only process waited for. Any other answer means that gdb did not end in
  // time, and it is killed so the diagnosis cannot hang as well.
  if (Kve::Platform::WaitForAnyProcess({debugger}, alarmMs) != 0) {
    ::kill(debugger, SIGKILL);
    // Waits for the killed gdb, so that it does not remain as a zombie.
    Kve::Platform::CollectProcess(debugger);
    std::fprintf(out, "gdb gave no stacks within %d ms and was ended\n", alarmMs);
    return;
  }
  Kve::Platform::CollectProcess(debugger);
}

}  // namespace

// The short form: one picture, with no pause and no debugger.
void DescribeChild(pid_t pid, std::FILE* out) {
  if (pid <= 0) return;
  WriteProcess(pid, out);
  std::fflush(out);
}

// Takes at least a second, and up to gdbAlarmMs more for gdb. The stacks come last because gdb
// stops the child while attached, which would distort the times and states in both pictures.
void DiagnoseChild(pid_t pid, std::FILE* out, int gdbAlarmMs) {
  if (pid <= 0) return;
  std::fprintf(out, "--- what the child is doing\n");
  WriteProcess(pid, out);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::fprintf(out, "a second later:\n");
  WriteProcess(pid, out);
  std::fprintf(out, "--- its stacks\n");
  WriteStacks(pid, out, gdbAlarmMs);
  std::fprintf(out, "--- end of the diagnosis\n");
  std::fflush(out);
}
