#include "programs/export/engine/TriggerPlan.h"

#include <algorithm>

#include "programs/export/engine/CRawObsDbMap.h"
#include "programs/export/engine/LayoutTriggerSink.h"
#include "programs/export/engine/RawDataBlock.h"
#include "programs/export/engine/TriggerGeneration.h"
#include "programs/export/engine/sObsWrap.h"

namespace {

constexpr std::int32_t kPpsRecord = 242;

double SortSeconds(const CKVETime& t) { return CQTrigger(t, 0).SortSeconds(); }

class StepStream final : public TimeStream {
 public:
  explicit StepStream(const TimeStreamSpec& spec) : m_steps(spec.first, spec.last, spec.interval) {}
  bool Next(CKVETime& time) override { return m_steps.Next(time); }

 private:
  TimeSteps m_steps;
};

// A chain of block 7, every n-th record, through a window of its own that
// the block's other streams look into.
class ChainStream final : public TimeStream {
 public:
  ChainStream(const TimeStreamSpec& spec, RawDataBlock& block)
      : m_block(block), m_stream(*spec.stream), m_every(std::max(spec.every, 1)), m_offset(spec.stream->firstOffset) {
    m_block.AddWindow(&m_window);
  }
  ~ChainStream() override { m_block.RemoveWindow(&m_window); }
  bool Next(CKVETime& time) override {
    while (m_offset >= 0)
      if (Step(time)) return true;
    return false;
  }

 private:
  // One record; true when it gave a time.
  bool Step(CKVETime& time) {
    const auto size = static_cast<std::size_t>(m_stream.recordSize);
    const std::int64_t at = m_offset;
    m_offset = -1;
    // Looked at where the block's windows hold it, else read.
    const std::uint8_t* record = m_block.Peek(at, size);
    if (!record) {
      if (!m_block.ReadRecord(m_window, at, size, m_record)) return false;
      record = m_record.data();
    }
    const CKVETime t = RawObservationTime(m_stream.recordType, record, size);
    if (!t.IsValid()) {
      if (m_stream.recordType != kPpsRecord) m_block.TimeCut(at);  // time-sync records of another status have none
      return false;
    }
    const std::int32_t link = LinkOfRecord(record, size);
    bool counted = false;
    if (link > 0 || link == -1) {
      m_counter = (m_counter + 1) % m_every;
      counted = m_counter == 0;
    }
    // The chain moves forward inside the block or it ends here.
    if (m_block.FollowLink(at, link, size)) m_offset = link;
    if (counted) time = t;
    return counted;
  }

  RawDataBlock& m_block;
  const sObsWrap& m_stream;
  std::int32_t m_every;
  std::int64_t m_offset;
  std::int64_t m_counter = -1;
  ReadAheadWindow m_window;
  std::vector<std::uint8_t> m_record;
};

class HeldStream final : public TimeStream {
 public:
  explicit HeldStream(std::shared_ptr<const std::vector<CKVETime>> times) : m_times(std::move(times)) {}
  bool Next(CKVETime& time) override {
    if (!m_times || m_next >= m_times->size()) return false;
    time = (*m_times)[m_next++];
    return true;
  }

 private:
  std::shared_ptr<const std::vector<CKVETime>> m_times;
  std::size_t m_next = 0;
};

}  // namespace

bool LoneRunInStays(const CKVETime& time, const CKVETime& start, double reach) {
  const double before = start.TotalSeconds() - time.TotalSeconds();
  return before <= reach;
}

TimeStreamSpec ChainSpec(const sObsWrap* stream, std::int32_t every) {
  TimeStreamSpec spec;
  spec.kind = TimeStreamSpec::Kind::Chain;
  spec.stream = stream;
  spec.every = every;
  return spec;
}

std::unique_ptr<TimeStream> OpenTimeStream(const TimeStreamSpec& spec, RawDataBlock& block) {
  switch (spec.kind) {
    case TimeStreamSpec::Kind::Step: return std::make_unique<StepStream>(spec);
    case TimeStreamSpec::Kind::Chain: return std::make_unique<ChainStream>(spec, block);
    case TimeStreamSpec::Kind::Held: break;
  }
  return std::make_unique<HeldStream>(spec.held);
}

LayoutTimes::LayoutTimes(const LayoutPlan& plan, RawDataBlock& block)
    : m_runInEnd(plan.runInEnd), m_loneRunInReach(plan.loneRunInReach) {
  for (const TimeStreamSpec& spec : plan.streams) m_sources.emplace_back().stream = OpenTimeStream(spec, block);
  Prime();
}

bool LayoutTimes::Pull(Source& s, CKVETime& time) {
  if (!s.stream->Next(time)) return false;
  const double seconds = SortSeconds(time);
  if (s.any && seconds < s.last) m_ordered = false;
  s.last = seconds;
  return true;
}

// Each stream's run-in part is read ahead: of it only the last time can
// stay, when the stream goes on after the start, or, for a stream wholly
// in the run-in, when the next stream with times starts after the start.
void LayoutTimes::Prime() {
  const bool thinned = m_runInEnd.IsValid();
  for (Source& s : m_sources) {
    CKVETime t;
    while (Pull(s, t)) {
      const bool runIn = thinned && t.TotalSeconds() < m_runInEnd.TotalSeconds();
      if (!s.any) s.startsInRunIn = runIn;
      s.any = true;
      if (!runIn) {
        s.head = t;
        s.hasHead = true;
        break;
      }
      s.runIn = t;
      s.hasRunIn = true;
    }
  }
  for (std::size_t k = 0; k < m_sources.size(); ++k) {
    const Source& s = m_sources[k];
    if (!s.hasRunIn) continue;
    bool stays = s.hasHead;
    if (!stays) {
      std::size_t next = k + 1;
      while (next < m_sources.size() && !m_sources[next].any) ++next;
      stays = next < m_sources.size() && !m_sources[next].startsInRunIn;
    }
    if (stays) m_runIn.push_back(s.runIn);
  }
  if (m_runIn.empty()) KeepLoneRunIn();
  std::stable_sort(m_runIn.begin(), m_runIn.end(),
                   [](const CKVETime& a, const CKVETime& b) { return SortSeconds(a) < SortSeconds(b); });
}

// With no time after the start, the run-in time taken last may stay (the
// sink's Finish keeps the same one).
void LayoutTimes::KeepLoneRunIn() {
  const Source* last = nullptr;
  for (const Source& s : m_sources) {
    if (s.hasHead) return;
    if (s.hasRunIn) last = &s;
  }
  if (last && LoneRunInStays(last->runIn, m_runInEnd, m_loneRunInReach)) m_runIn.push_back(last->runIn);
}

// A source's `last` is its head's sort key while it has a head: the key is
// worked out once a time, not at every comparison.
bool LayoutTimes::Next(CKVETime& time) {
  for (;;) {
    double seconds;
    if (m_runInNext < m_runIn.size()) {
      time = m_runIn[m_runInNext++];
      seconds = SortSeconds(time);
    } else {
      Source* earliest = nullptr;
      for (Source& s : m_sources)
        if (s.hasHead && (!earliest || s.last < earliest->last)) earliest = &s;
      if (!earliest) return false;
      time = earliest->head;
      seconds = earliest->last;
      earliest->hasHead = Pull(*earliest, earliest->head);
    }
    if (m_given && seconds == m_lastGiven) continue;
    m_given = true;
    m_lastGiven = seconds;
    return true;
  }
}

// `beside` hears each time as it is counted: a walk of the same block kept
// in step reads its bytes with this one's.
namespace {

// The stop check costs a look at the progress views: asked every few
// thousand triggers, a stop is still heard within milliseconds.
constexpr std::size_t kStopCheckEvery = 4096;

bool StopDue(const TriggerStopCheck& stop, std::size_t n) { return stop && n % kStopCheckEvery == 0 && stop(); }

}  // namespace

CountedLayout CountLayout(const LayoutPlan& layout, RawDataBlock& block,
                          const std::function<void(const CKVETime&)>& beside, const TriggerStopCheck& stop) {
  CountedLayout counted;
  LayoutTimes times(layout, block);
  for (CKVETime t; times.Next(t);) {
    ++counted.count;
    if (beside) beside(t);
    if (StopDue(stop, counted.count)) {
      counted.stopped = true;
      break;
    }
  }
  counted.ordered = times.Ordered();
  return counted;
}

std::size_t TriggerPlan::Count(RawDataBlock& block, bool& ordered, const std::map<std::int32_t, CountedLayout>* counted,
                               const TriggerStopCheck& stop, bool* stopped) const {
  std::size_t count = 0;
  ordered = true;
  if (stopped) *stopped = false;
  for (const LayoutPlan& layout : layouts) {
    const auto known = counted ? counted->find(layout.exportIndex) : decltype(counted->end()){};
    const CountedLayout c =
        counted && known != counted->end() ? known->second : CountLayout(layout, block, nullptr, stop);
    count += c.count;
    ordered = ordered && c.ordered;
    if (c.stopped) {
      if (stopped) *stopped = true;
      break;
    }
  }
  return count;
}

bool TriggerPlan::Fill(RawDataBlock& block, CQTriggerList& triggers, const TriggerStopCheck& stop) const {
  std::size_t taken = 0;
  for (const LayoutPlan& layout : layouts) {
    const std::size_t first = triggers.size();
    LayoutTriggerSink sink(triggers, layout.exportIndex, layout.runInEnd, layout.loneRunInReach);
    for (const TimeStreamSpec& spec : layout.streams) {
      sink.NextStream();
      const auto stream = OpenTimeStream(spec, block);
      for (CKVETime t; stream->Next(t);) {
        sink.Take(t);
        if (StopDue(stop, ++taken)) {
          triggers.RemoveAll();
          return false;
        }
      }
    }
    sink.Finish();
    triggers.SortAndDropRepeats(first);
  }
  for (const auto& [index, name] : sourceNames) triggers.SetSourceName(index, name);
  triggers.SortAndSetWindows();
  return true;
}

BatchTriggers::BatchTriggers(const TriggerPlan& plan, RawDataBlock& block) {
  for (const LayoutPlan& layout : plan.layouts) {
    Layout l;
    l.times = std::make_unique<LayoutTimes>(layout, block);
    l.index = layout.exportIndex;
    l.hasNext = l.times->Next(l.next);
    m_layouts.push_back(std::move(l));
    Advance(m_layouts.back());
  }
}

// The layout's next trigger becomes its current one, its next one read.
void BatchTriggers::Advance(Layout& l) {
  l.hasPrevious = l.held > 0;
  l.previous = l.current;
  l.held = l.hasNext ? 1 : 0;
  if (!l.hasNext) return;
  l.current = l.next;
  l.hasNext = l.times->Next(l.next);
}

// Its windows reach halfway to its layout's neighbours; the ends mirror
// their only neighbour, a layout's only trigger has none.
CQTrigger BatchTriggers::Current(const Layout& l) const {
  CQTrigger t(l.current, l.index);
  const double at = t.SortSeconds();
  const double before = l.hasPrevious ? (at - CQTrigger(l.previous, l.index).SortSeconds()) / 2.0 : 0.0;
  const double after = l.hasNext ? (CQTrigger(l.next, l.index).SortSeconds() - at) / 2.0 : 0.0;
  t.windowBefore = l.hasPrevious ? before : after;
  t.windowAfter = l.hasNext ? after : before;
  return t;
}

bool BatchTriggers::Next(CQTrigger& trigger) {
  Layout* earliest = nullptr;
  CQTrigger best;
  for (Layout& l : m_layouts) {
    if (l.held == 0) continue;
    const CQTrigger t = Current(l);
    if (!earliest || CompareTriggers(t, best) < 0) {
      earliest = &l;
      best = t;
    }
  }
  if (!earliest) return false;
  trigger = best;
  Advance(*earliest);
  return true;
}
