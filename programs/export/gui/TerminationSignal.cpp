/*
 * Carries SIGTERM from the handler through a non-blocking pipe to a notifier in the Qt loop; the
 * global write end also marks the one installed object, so a second stays uninstalled.
 */
#include "programs/export/gui/TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One program, one SIGTERM: the write end of the installed pipe.
volatile sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous {};

void OnTerminate(int) {
  // The write may change errno under the code the signal interrupted.
  const int saved = errno;
  const char byte = 1;
  if (g_writeEnd >= 0) {
    const ssize_t written = ::write(g_writeEnd, &byte, 1);
    (void)written;  // a full pipe already holds the request
  }
  errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(std::function<void()> action) : m_action(std::move(action)) {
  if (g_writeEnd >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
  // Set before the handler goes in, so the first signal already finds the pipe.
  g_writeEnd = m_pipe[1];
  struct sigaction handler {};
  handler.sa_handler = &OnTerminate;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  m_installed = ::sigaction(SIGTERM, &handler, &g_previous) == 0;
  if (!m_installed) g_writeEnd = -1;
}

TerminationSignal::~TerminationSignal() {
  // The old handler returns before the pipe closes, so no later signal writes to a closed
  // descriptor.
  if (m_installed) {
    ::sigaction(SIGTERM, &g_previous, nullptr);
    g_writeEnd = -1;
  }
  m_notifier.reset();
  for (int fd : m_pipe)
    if (fd >= 0) ::close(fd);
}

void TerminationSignal::OnReadable() {
  char bytes[64];
  // Drains until the non-blocking read fails: three signals queued before the loop runs give one
  // action.
  while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
  }
  if (m_action) m_action();
}
