#include "programs/export/engine/LayoutTriggerSink.h"

#include "programs/export/engine/CQTrigger.h"

LayoutTriggerSink::LayoutTriggerSink(CQTriggerList& triggers, std::int32_t exportIndex, const CKVETime& start)
    : m_triggers(triggers), m_exportIndex(exportIndex), m_start(start), m_streamBegin(triggers.size()) {}

void LayoutTriggerSink::Take(const CKVETime& time) {
  if (IsRunIn(time)) {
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
  const double seconds = time.TotalSeconds();
  for (Stream& s : m_earlier) {
    while (s.next < s.end && m_triggers[s.next].TotalSeconds() < seconds) ++s.next;
    for (std::size_t i = s.next; i < s.end && m_triggers[i].TotalSeconds() == seconds; ++i)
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
  if (m_pending) m_triggers.pop_back();
  m_pending = false;
}

// Taken one stream after another, a run-in time stayed when the next time
// of the layout came after the start: within a stream that is its next
// time, at a stream's end the first time of the next stream that has any.
void LayoutTriggerSink::TakeFrom(std::size_t stream, const CKVETime& time) {
  if (stream >= m_walked.size()) m_walked.resize(stream + 1);
  Walked& w = m_walked[stream];
  const bool runIn = IsRunIn(time);
  if (!w.any) w.startsInRunIn = runIn;
  w.any = true;
  if (runIn) {
    w.runIn = time;
    w.pending = true;
    return;
  }
  if (w.pending) m_triggers.emplace_back(w.runIn, m_exportIndex);
  w.pending = false;
  AddWalked(time);
}

void LayoutTriggerSink::AddWalked(const CKVETime& time) {
  for (const CKVETime& t : m_recent)
    if (t.IsValid() && t.Day() == time.Day() && t.Seconds() == time.Seconds()) return;
  m_recent[m_recentNext] = time;
  m_recentNext = (m_recentNext + 1) % kRecent;
  m_triggers.emplace_back(time, m_exportIndex);
}

void LayoutTriggerSink::FinishStreams() {
  for (std::size_t k = 0; k < m_walked.size(); ++k) {
    if (!m_walked[k].pending) continue;
    std::size_t next = k + 1;
    while (next < m_walked.size() && !m_walked[next].any) ++next;
    if (next < m_walked.size() && !m_walked[next].startsInRunIn)
      m_triggers.emplace_back(m_walked[k].runIn, m_exportIndex);
  }
  m_walked.clear();
}
