#include "programs/export/engine/CQTrigger.h"

#include <algorithm>
#include <set>

double CQTrigger::SortSeconds() const {
  if (!IsValid()) return 0.0;
  return (static_cast<double>(Day()) - 40587.0) * 86400.0 + Seconds();
}

int CompareTriggers(const CQTrigger& a, const CQTrigger& b) {
  const double ta = a.SortSeconds(), tb = b.SortSeconds();
  if (ta < tb) return -1;
  if (ta > tb) return 1;
  if (a.exportIndex < b.exportIndex) return -1;
  if (a.exportIndex > b.exportIndex) return 1;
  return 0;
}

void CQTriggerList::RemoveAll() {
  clear();
  shrink_to_fit();
  m_names.clear();
}

std::string CQTriggerList::GetSourceName(std::int32_t exportIndex) const {
  const auto it = m_names.find(exportIndex);
  return it == m_names.end() ? std::string() : it->second;
}

void CQTriggerList::SortAndSetWindows() {
  if (size() < 2) return;
  std::sort(begin(), end(), [](const CQTrigger& a, const CQTrigger& b) { return CompareTriggers(a, b) < 0; });
  std::vector<CQTrigger> kept;
  kept.reserve(size());
  std::set<std::int32_t> indexes;
  for (const CQTrigger& t : *this) {
    indexes.insert(t.exportIndex);
    if (!kept.empty() && CompareTriggers(kept.back(), t) == 0) continue;
    kept.push_back(t);
  }
  static_cast<std::vector<CQTrigger>&>(*this) = std::move(kept);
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
