/*
 * Runs one child process per notice, its standard streams on /dev/null, and numbers those that
 * start.
 */
#include "programs/export/engine/CSpeech.h"

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "platform/ProcessSpawn.h"

CSpeech::CSpeech() : m_program(Kve::Platform::FindProgramOnSearchPath("espeak-ng").string()) {}

CSpeech::CSpeech(std::string program) : m_program(std::move(program)) {}

std::int32_t CSpeech::Speak(const char* text, std::int32_t flags) {
  if (!text || !HasVoice()) return -1;
  // 9 has bit 1 set but becomes 0, so that call waits.
  if (flags < 1 || flags > 7) flags = 0;
  Kve::Platform::SpawnOptions options;
  // "--" ends the options: a notice that starts with "-" is spoken as it is.
  options.arguments = {m_program, "--", text};
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  options.standardInput = options.standardOutput = options.standardError = null;
  const pid_t pid = Kve::Platform::SpawnProcess(m_program, options);
  // The parent's copy is closed only after the spawn has used it.
  if (null >= 0) ::close(null);
  if (pid < 0) return -1;
  // The thread copies the pid because it outlives this call; uncollected, the ended child would
  // stay a zombie.
  if (flags & SpeakAsync)
    std::thread([pid] { Kve::Platform::CollectProcess(pid); }).detach();
  else
    Kve::Platform::CollectProcess(pid);
  return ++m_streams;
}
