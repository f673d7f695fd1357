#include "programs/export/engine/CQTrigger.h"

#include <algorithm>
#include <set>

void CQTriggerList::RemoveAll() {
  clear();
  shrink_to_fit();
  m_names.clear();
}

const std::string& CQTriggerList::GetSourceName(std::int32_t exportIndex) const {
  static const std::string kNone;
  const auto it = m_names.find(exportIndex);
  return it == m_names.end() ? kNone : it->second;
}

void CQTriggerList::SortAndDropRepeats(std::size_t first) {
  if (size() < first + 2) return;
  const auto from = begin() + static_cast<std::ptrdiff_t>(first);
  // Triggers already in strictly increasing order (a time trigger's, a
  // merged list's) are what sorting and dropping would give: left alone.
  if (std::adjacent_find(from, end(), [](const CQTrigger& a, const CQTrigger& b) {
        return CompareTriggers(a, b) >= 0;
      }) == end())
    return;
  std::sort(from, end(), [](const CQTrigger& a, const CQTrigger& b) { return CompareTriggers(a, b) < 0; });
  // In place: a copy of the kept triggers doubled the list's memory.
  erase(std::unique(from, end(), [](const CQTrigger& a, const CQTrigger& b) { return CompareTriggers(a, b) == 0; }),
        end());
}

void CQTriggerList::SortAndSetWindows() {
  if (size() < 2) return;
  std::set<std::int32_t> indexes;
  for (const CQTrigger& t : *this) indexes.insert(t.exportIndex);
  SortAndDropRepeats(0);
  // One pass per layout: each trigger's windows reach halfway to its
  // neighbours of the same layout; the ends mirror their only neighbour.
  for (std::int32_t e : indexes) {
    CQTrigger* previous = nullptr;
    bool first = true;
    for (CQTrigger& t : *this) {
      if (t.exportIndex != e) continue;
      if (previous) {
        const double h = (t.SortSeconds() - previous->SortSeconds()) / 2.0;
        t.windowBefore = h;
        previous->windowAfter = h;
        if (first) previous->windowBefore = h;
        first = false;
      }
      previous = &t;
    }
    if (previous && !first) previous->windowAfter = previous->windowBefore;
  }
}
