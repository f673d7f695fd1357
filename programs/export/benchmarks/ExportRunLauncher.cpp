// Starts one program for kve_export_run_bench and reports its wall time and
// peak resident size. A process keeps its resident high-water mark across
// exec, so a child forked from the bench itself would start from the bench's
// size; the program here is forked from this small, statically linked image
// instead. Only the C library is used, for the same reason.
//
//   kve_export_run_launcher <report fd> <program> [argument ...]
//
// Writes "<wall seconds> <peak KiB> <bytes read>\n" to the report descriptor
// (the bytes the program read through system calls, its "rchar") and ends
// with the program's exit status (127: it could not be started, 126: this
// launcher failed).
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes the ended, not yet reaped program read: its "rchar" line.
long long BytesRead(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(pid));
  std::FILE* in = std::fopen(path, "r");
  if (!in) return -1;
  long long bytes = -1;
  char line[128];
  while (std::fgets(line, sizeof line, in))
    if (std::strncmp(line, "rchar:", 6) == 0) bytes = std::atoll(line + 6);
  std::fclose(in);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 126;
  const int report = std::atoi(argv[1]);
  timespec start{}, end{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = ::fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    ::close(report);
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  // Its counters are read while it is a zombie, before it is reaped.
  siginfo_t ended{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0)
    if (errno != EINTR) return 126;
  const long long bytes = BytesRead(pid);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return 126;
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  const double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.6f %ld %lld\n", seconds, usage.ru_maxrss, bytes);
  if (n <= 0 || ::write(report, text, static_cast<std::size_t>(n)) != n) return 126;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 126;
}
