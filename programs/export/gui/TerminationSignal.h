#pragma once
// SIGTERM handed to the Qt event loop: the handler only writes a byte to a
// pipe, and the loop (also the run's pumping of events) calls the action
// when it reads it, on the GUI thread. The previous handler comes back
// when the object goes.
#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignal {
 public:
  explicit TerminationSignal(std::function<void()> action);
  ~TerminationSignal();
  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

  // False when the pipe or the handler could not be set up (the signal
  // then keeps its previous handling).
  bool Installed() const { return m_installed; }

 private:
  void OnReadable();

  std::function<void()> m_action;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
  bool m_installed = false;
};
