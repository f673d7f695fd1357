#include "programs/export/engine/LayoutTriggerSink.h"

#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/TriggerPlan.h"

LayoutTriggerSink::LayoutTriggerSink(CQTriggerList& triggers, std::int32_t exportIndex, const CKVETime& start,
                                     double loneRunInReach)
    : m_triggers(triggers),
      m_exportIndex(exportIndex),
      m_start(start),
      m_loneRunInReach(loneRunInReach),
      m_layoutBegin(triggers.size()),
      m_streamBegin(triggers.size()) {}

void LayoutTriggerSink::Take(const CKVETime& time) {
  if (m_start.IsValid() && time.TotalSeconds() < m_start.TotalSeconds()) {
    if (m_pending)
      m_triggers.back() = CQTrigger(time, m_exportIndex);
    else
      m_triggers.emplace_back(time, m_exportIndex);
    m_pending = true;
    return;
  }
  // Even a time left out ends a run of run-in times: the last of them stays.
  m_pending = false;
  if (!GivenBefore(time)) m_triggers.emplace_back(time, m_exportIndex);
}

// Only the very same time (day and seconds) counts, so that the list's
// sorting meets the same times as before; a run-in time never matches,
// being before the start where this time is not.
bool LayoutTriggerSink::GivenBefore(const CKVETime& time) {
  // In the order of the triggers' sort key, which puts a leap second
  // between its neighbours.
  const double seconds = time.ElapsedSeconds();
  for (Stream& s : m_earlier) {
    while (s.next < s.end && m_triggers[s.next].ElapsedSeconds() < seconds) ++s.next;
    for (std::size_t i = s.next; i < s.end && m_triggers[i].ElapsedSeconds() == seconds; ++i)
      if (m_triggers[i].Day() == time.Day() && m_triggers[i].Seconds() == time.Seconds()) return true;
  }
  return false;
}

void LayoutTriggerSink::NextStream() {
  if (m_triggers.size() > m_streamBegin) m_earlier.push_back({m_streamBegin, m_streamBegin, m_triggers.size()});
  m_streamBegin = m_triggers.size();
  for (Stream& s : m_earlier) s.next = s.begin;
}

void LayoutTriggerSink::Finish() {
  const bool lone = m_pending && m_triggers.size() == m_layoutBegin + 1;
  if (m_pending && !(lone && LoneRunInStays(m_triggers.back(), m_start, m_loneRunInReach))) m_triggers.pop_back();
  m_pending = false;
}
