// Starts one program for kve_export_run_bench and reports its wall time and
// peak resident size. A process keeps its resident high-water mark across
// exec, so a child forked from the bench itself would start from the bench's
// size; the program here is forked from this small, statically linked image
// instead. Only the C library is used, for the same reason.
//
//   kve_export_run_launcher <report fd> <program> [argument ...]
//
// Writes "<wall seconds> <peak KiB>\n" to the report descriptor and ends
// with the program's exit status (127: it could not be started, 126: this
// launcher failed).
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return 126;
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  const double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.6f %ld\n", seconds, usage.ru_maxrss);
  if (n <= 0 || ::write(report, text, static_cast<std::size_t>(n)) != n) return 126;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 126;
}
