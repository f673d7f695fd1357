// The smallest online program: opens its link from "Prefix", writes one
// line per command it receives to the transcript file given as its first
// argument, acknowledges after handling as the drivers do, and ends on
// CMD_EXIT (or after 20 s without a command, so it never outlives a test).
// With a fired-events buffer name as third argument it lists the fired
// events new at each command.
// With "history" as fourth argument it lists the line histories of the
// session history buffer whenever it changed.
//   kve_probe_child <transcript> [poll ms] [fired-events buffer] [history]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "online/CChildProcess.h"
#include "online/CFiredEvent.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"

int main(int argc, char** argv) {
  const char* prefix = std::getenv("Prefix");
  if (!prefix || argc < 2) {
    std::fprintf(stderr, "probe child: needs \"Prefix\" and a transcript path\n");
    return 2;
  }
  std::ofstream transcript(argv[1], std::ios::binary);
  CChildProcess link(prefix);
  transcript << "link " << (link.IsStarted() ? "open" : "closed") << "\n";
  const int pollMs = argc > 2 ? std::atoi(argv[2]) : 5;
  int idleMs = 0;
  Kve::Event::CFiredEventReader fired;
  const bool readsEvents = argc > 3 && fired.Open(argv[3]);
  const bool readsHistory = argc > 4 && std::string(argv[4]) == "history";
  SessionHistory::CHistory history;
  for (;;) {
    std::uint32_t result = CChildProcess::kWaitTimeout;
    link.Wait(EVT_NEW_SETTINGS, pollMs, result);
    if (result != CChildProcess::kWaitSignalled) {
      idleMs += pollMs;
      if (idleMs > 20000) return 3;
      continue;
    }
    idleMs = 0;
    const std::int32_t code = link.GetCommand();
    transcript << "command " << code << " " << CChildProcess::CommandName(code) << "\n";
    bool changed = false;
    if (readsHistory && ReadSessionHistoryBufferIfChanged(history, &changed) && changed) {
      for (const auto& [key, line] : history.Lines) transcript << "history " << key << " " << line.Runs.size() << "\n";
    }
    if (readsEvents) {
      for (const auto& e : fired.ReadNew()) {
        const auto* comment = e.m_GenEventEntry.FindProperty(100);
        transcript << "fired " << e.GetEventId() << " " << e.m_GenEventEntry.GetEventNumber() << " "
                   << (comment ? comment->Value : std::string()) << "\n";
      }
    }
    transcript.flush();
    link.Reset(EVT_NEW_SETTINGS);
    link.Signal(EVT_SETTINGS_READ);
    if (code == CMD_EXIT) break;
  }
  link.Signal(EVT_CLOSE);
  transcript << "closed\n";
  return 0;
}
