#pragma once
// The command line's view of an export's progress: every list line goes to
// the list stream as it is added; on a terminal, one status line on the
// progress stream shows the two bars, redrawn at most twice a second.
#include <chrono>
#include <cstdio>

#include "programs/export/engine/CDiaProgress.h"

class TerminalProgressView : public IProgressView {
 public:
  TerminalProgressView(std::FILE* list, std::FILE* status);
  void Update(const CDiaProgress& progress, Change change) override;
  // Clears the status line.
  void Finish();

 private:
  std::FILE* m_list;
  std::FILE* m_status;
  bool m_terminal;
  bool m_shown = false;
  std::chrono::steady_clock::time_point m_last{};
};
