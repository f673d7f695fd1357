#pragma once
// Waiting for a forked child in the shared-memory tests without hanging the
// test run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace surveydb_test {

// Waits for a child at most `seconds`: its exit code, 100 when it did not
// exit normally; kills it and gives 99 (hung) after.
inline int WaitBounded(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return 99;
}

}  // namespace surveydb_test
