#include "online/tests/controller/ScenarioRings.h"

#include <memory>
#include <vector>

#include "geometry/CSurveyLine.h"
#include "online/CFiredEvent.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {
std::vector<std::unique_ptr<CIpcBlockBuffer>>& OwnedBuffers() {
  static std::vector<std::unique_ptr<CIpcBlockBuffer>> buffers;
  return buffers;
}
}  // namespace

namespace {
bool WriteHistory(const ControllerScenario& s) {
  if (s.history.empty()) return true;
  SessionHistory::CHistory history;
  for (const auto& l : s.history) {
    const CSurveyLine line(l.second, l.name, 0, l.attribute, 0);
    for (std::int32_t kind : l.runs) {
      SessionHistory::CMetaData run;
      run.Kind = kind;
      history.AddLineEvent(&line, run);
    }
  }
  return OpenSessionHistoryBuffer(true) && WriteSessionHistoryBuffer(history);
}
}  // namespace

bool WriteScenarioRings(const ControllerScenario& s) {
  if (!WriteHistory(s)) return false;
  if (s.firedEventsBuffer.empty()) return true;
  auto buffer = std::make_unique<CIpcBlockBuffer>(s.firedEventsBuffer, 1);
  if (!buffer->Lock()) return false;
  bool ok = true;
  try {
    buffer->Buffer().AddRingBlock(1, s.firedEventsCapacity * 256, 256);
    for (const auto& f : s.firedEvents) {
      Kve::Event::CFiredEvent event;
      event.m_GenEventEntry.EventId = f.eventId;
      event.m_GenEventEntry.EventNumber = f.eventNumber;
      if (!f.comment.empty()) event.m_GenEventEntry.SetTextProperty(100, f.comment, true);
      ok = Kve::Event::WriteRingObject(event, *buffer, 1) && ok;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  buffer->Unlock();
  OwnedBuffers().push_back(std::move(buffer));
  return ok;
}
