/*
 * Prints list lines and redraws one status line in place; m_shown tells whether that line is on
 * the screen and must be wiped before a list line is printed.
 */
#include "programs/export/engine/TerminalProgressView.h"

#include "core/ConsoleText.h"

#include <unistd.h>

#include <string>

TerminalProgressView::TerminalProgressView(std::FILE* list, std::FILE* status)
    : m_list(list), m_status(status), m_terminal(status && ::isatty(::fileno(status))) {}

void TerminalProgressView::Update(const CDiaProgress& progress, Change change) {
  if (change == Line && m_list) {
    if (m_shown) Finish();
    // (the list is UTF-8; the terminal shows the locale's character set)
    const std::string line = Kve::ConsoleText(progress.Lines().back());
    std::fprintf(m_list, "%s\n", line.c_str());
    std::fflush(m_list);
    return;
  }
  if (!m_terminal || (change != UpperBar && change != LowerBar)) return;
  const auto now = std::chrono::steady_clock::now();
  // The first draw, also after a list line wiped the status, comes at once; updates within the
  // next 500 ms are dropped, not postponed.
  if (m_shown && now - m_last < std::chrono::milliseconds(500)) return;
  m_last = now;
  // The closing escape erases what a longer earlier text would leave behind.
  std::fprintf(m_status, "\r%s %s  %s %s\x1b[K", Kve::ConsoleText(progress.UpperTextValue()).c_str(),
               progress.Upper().percentText.c_str(), Kve::ConsoleText(progress.LowerTextValue()).c_str(),
               progress.Lower().percentText.c_str());
  std::fflush(m_status);
  m_shown = true;
}

void TerminalProgressView::Finish() {
  if (m_shown && m_status) {
    std::fputs("\r\x1b[K", m_status);
    std::fflush(m_status);
  }
  m_shown = false;
}
