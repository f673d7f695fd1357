#include "online/tests/controller/ScenarioRings.h"

#include <memory>
#include <vector>

#include "online/CFiredEvent.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {
std::vector<std::unique_ptr<CIpcBlockBuffer>>& OwnedBuffers() {
  static std::vector<std::unique_ptr<CIpcBlockBuffer>> buffers;
  return buffers;
}
}  // namespace

bool WriteScenarioRings(const ControllerScenario& s) {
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
