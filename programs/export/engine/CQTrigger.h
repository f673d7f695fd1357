#pragma once
// A trigger of an export run: the moment at which one layout (an export
// object of the export list) is evaluated, with the two search windows
// (half the distance in time to the previous and the next trigger of the
// same layout) inside which a recorded result may be used for it.
//
// CQTriggerList is the run's time-ordered list of triggers of one batch,
// with the text that names each layout's trigger source ("Time", a system
// name ...), used in output file names.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "core/CKVETime.h"

class CQTrigger : public CKVETime {
 public:
  CQTrigger() = default;
  CQTrigger(const CKVETime& time, std::int32_t exportIndex) : CKVETime(time), exportIndex(exportIndex) {}

  // Seconds since 1970-01-01 on a clock that counts leap seconds, so that a
  // leap second's 23:59:60.x lies between its neighbours and never on the
  // next day's 00:00:00.x; an invalid time counts as 0. Inline, as the
  // comparison below: sorting a long recording's triggers calls them tens
  // of millions of times.
  double SortSeconds() const {
    if (!IsValid()) return 0.0;
    return ElapsedSeconds() - 40587.0 * 86400.0;
  }

  std::int32_t exportIndex = -1;
  double windowAfter = 0.0;   // seconds a result may lie after the trigger
  double windowBefore = 0.0;  // seconds a result may lie before the trigger
};

// The order of trigger lists: time, then export index. <0, 0, >0.
inline int CompareTriggers(const CQTrigger& a, const CQTrigger& b) {
  const double ta = a.SortSeconds(), tb = b.SortSeconds();
  if (ta < tb) return -1;
  if (ta > tb) return 1;
  if (a.exportIndex < b.exportIndex) return -1;
  if (a.exportIndex > b.exportIndex) return 1;
  return 0;
}

// A deque: a list of a long recording's triggers grows without copying
// itself into a twice as large one.
class CQTriggerList : public std::deque<CQTrigger> {
 public:
  void RemoveAll();
  const std::string& GetSourceName(std::int32_t exportIndex) const;
  void SetSourceName(std::int32_t exportIndex, const std::string& text) { m_names[exportIndex] = text; }
  // Sorts, drops repeated (time, export index) pairs and sets the windows.
  void SortAndSetWindows();
  // Sorts the triggers from `first` on and drops their repeated (time,
  // export index) pairs, keeping the first of each.
  void SortAndDropRepeats(std::size_t first);

 private:
  std::map<std::int32_t, std::string> m_names;
};
