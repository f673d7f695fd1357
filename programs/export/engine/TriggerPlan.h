#pragma once
// A batch's triggers made in order as the export asks for them, instead of
// held in one list: a long recording's list held one trigger per record of
// every layout, its memory growing with the recording's length.
//
// Each layout's times come from streams: a time step, chains of recorded
// observations walked forward, or times already collected (node updates,
// pings). A layout's stream gives its times thinned by the run-in rule
// and freed of repeats, merged in time order; the batch merges its layouts
// in the list's order (time, then layout) and gives each trigger the
// windows halfway to its layout's neighbours. Where every stream's times
// come in increasing order (as recorded data does), that is the sorted
// list, trigger for trigger; a batch with a stream that goes back in time
// is held as a sorted list as before (TriggerPlan::Ordered tells).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/CQTrigger.h"

class RawDataBlock;
struct sObsWrap;

// Where one stream of a layout's times comes from.
struct TimeStreamSpec {
  enum class Kind { Step, Chain, Held };
  Kind kind = Kind::Held;
  CKVETime first, last;  // Step: from, to (inclusive)
  double interval = 0;   // Step: seconds
  const sObsWrap* stream = nullptr;  // Chain
  std::int32_t every = 1;            // Chain: every n-th record
  std::shared_ptr<const std::vector<CKVETime>> held;  // Held
};

TimeStreamSpec ChainSpec(const sObsWrap* stream, std::int32_t every);

// A stream's times in the stream's own order.
class TimeStream {
 public:
  virtual ~TimeStream() = default;
  virtual bool Next(CKVETime& time) = 0;
};
std::unique_ptr<TimeStream> OpenTimeStream(const TimeStreamSpec& spec, RawDataBlock& block);

struct LayoutPlan {
  std::int32_t exportIndex = 0;
  CKVETime runInEnd;  // times before it are run-in; invalid: run-in kept
  // A layout whose every time is run-in keeps the last of them when it lies
  // at most this many seconds before runInEnd (the survey's length: a rate
  // longer than the survey gives it its first trigger before the start,
  // while one that reaches back years gives none).
  double loneRunInReach = 0;
  std::vector<TimeStreamSpec> streams;
};

// Whether a layout's only run-in time, with no time after `start`, stays.
bool LoneRunInStays(const CKVETime& time, const CKVETime& start, double reach);

// One layout's times in increasing order, each once, the run-in thinned as
// taking the streams one after another into the list did.
class LayoutTimes {
 public:
  LayoutTimes(const LayoutPlan& plan, RawDataBlock& block);
  bool Next(CKVETime& time);
  // False once a stream gave a time before its previous one.
  bool Ordered() const { return m_ordered; }

 private:
  struct Source {
    std::unique_ptr<TimeStream> stream;
    bool any = false, startsInRunIn = false, hasRunIn = false, hasHead = false;
    CKVETime runIn, head;
    double last = 0;
  };
  bool Pull(Source& s, CKVETime& time);
  void Prime();
  void KeepLoneRunIn();

  std::vector<Source> m_sources;
  std::vector<CKVETime> m_runIn;  // the run-in times that stay, in order
  std::size_t m_runInNext = 0;
  CKVETime m_runInEnd;
  double m_loneRunInReach = 0;
  bool m_ordered = true;
  bool m_given = false;
  double m_lastGiven = 0;
};

// Asked now and then by the walks over triggers: true ends the walk (the
// user stopped the run).
using TriggerStopCheck = std::function<bool()>;

// A layout's trigger count, and whether its streams' times all came in
// order; `stopped` when the stop check ended the walk.
struct CountedLayout {
  std::size_t count = 0;
  bool ordered = true;
  bool stopped = false;
};
CountedLayout CountLayout(const LayoutPlan& layout, RawDataBlock& block,
                          const std::function<void(const CKVETime&)>& beside = nullptr,
                          const TriggerStopCheck& stop = nullptr);

class TriggerPlan {
 public:
  std::vector<LayoutPlan> layouts;
  std::map<std::int32_t, std::string> sourceNames;

  // Walks every stream once: the number of triggers, and whether all came
  // in order. The layouts in `counted` are not walked again.
  // `stopped` (when given) tells whether the stop check ended the walk.
  std::size_t Count(RawDataBlock& block, bool& ordered,
                    const std::map<std::int32_t, CountedLayout>* counted = nullptr,
                    const TriggerStopCheck& stop = nullptr, bool* stopped = nullptr) const;
  // Every trigger held in the list (sorted, repeats dropped, windows set);
  // false (the list emptied) when the stop check ended the walk.
  bool Fill(RawDataBlock& block, CQTriggerList& triggers, const TriggerStopCheck& stop = nullptr) const;
};

// The batch's triggers in the list's order, each with its windows.
class BatchTriggers {
 public:
  BatchTriggers(const TriggerPlan& plan, RawDataBlock& block);
  bool Next(CQTrigger& trigger);

 private:
  struct Layout {
    std::unique_ptr<LayoutTimes> times;
    std::int32_t index = 0;
    int held = 0;  // 0..2 of previous, current, next below
    CKVETime previous, current, next;
    bool hasPrevious = false, hasNext = false;
  };
  void Advance(Layout& l);
  CQTrigger Current(const Layout& l) const;

  std::vector<Layout> m_layouts;
};
