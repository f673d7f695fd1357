#pragma once
// One layout's trigger times on their way into the batch's list. The
// run-in rule is applied as the times come (of the times before the
// recording's start only the last of each run stays, and only when a time
// follows it), and a time an earlier stream of the layout gave already is
// left out: a system's observation streams often give the same times, and
// holding each of them twice until the list is sorted doubled its memory.
// The list sorted and freed of repeats afterwards is the same as when
// every time had been held.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CKVETime.h"

class CQTriggerList;

class LayoutTriggerSink {
 public:
  // `start` invalid: the run-in is kept. `loneRunInReach`: as LayoutPlan's.
  LayoutTriggerSink(CQTriggerList& triggers, std::int32_t exportIndex, const CKVETime& start,
                    double loneRunInReach = 0);

  void Take(const CKVETime& time);
  // The times that follow come from another stream of the layout.
  void NextStream();
  // Drops a run-in time that no time followed, unless it is the layout's
  // only time and lies near enough to the start.
  void Finish();

 private:
  // Part of the list one earlier stream left, read along with the stream
  // now coming in (streams give their times in increasing order).
  struct Stream {
    std::size_t begin, next, end;
  };
  bool GivenBefore(const CKVETime& time);

  CQTriggerList& m_triggers;
  std::int32_t m_exportIndex;
  CKVETime m_start;
  double m_loneRunInReach;
  bool m_pending = false;  // the list's last trigger is a run-in time that may yet give way
  std::size_t m_layoutBegin;
  std::size_t m_streamBegin;
  std::vector<Stream> m_earlier;
};
