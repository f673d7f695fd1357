#include "surveydb/RecordedTimeRanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "core/TimeTexts.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "core/ReadAheadWindow.h"

namespace {

struct Chain {
  std::uint64_t start = 0;  // P
  std::uint64_t size = 0;   // S
  std::int64_t link = -1;
  // The walk's records come through one window, not a read each; chains
  // walked side by side share the first one's (Share).
  ReadAheadWindow ownWindow;
  ReadAheadWindow* window = &ownWindow;
  std::uint64_t opening = ReadAheadWindow::NextOpening();
  // Reads the caller makes instead (offsets in the block's payload).
  const RecordedRangeWalk::Reader* reader = nullptr;

  Chain() = default;
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  void Share(Chain& other) {
    window = other.window;
    opening = other.opening;
  }
};

// Record layouts: size, fix number offset (-1 none), time offset.
struct Layout {
  std::uint32_t size;
  std::int32_t fixAt;
  std::uint32_t timeAt;
};
constexpr Layout kFix{56, 4, 32}, kOldFix{64, 4, 48}, kHeartbeat{24, -1, 8}, kVersion{112, -1, 8};

bool FindBlock(CKVEFile& f, Chain& c) {
  if (!f.SeekBlock(7)) return false;
  KveBlockHeader h;
  if (!f.ReadBlockHeader(h) || h.id != 7) return false;
  c.start = f.GetPosition();
  c.size = h.size;
  return true;
}

bool FindChain(CKVEFile& f, const sHdrEntry* e, Chain& c) {
  if (!e || e->nLink == -1 || !FindBlock(f, c)) return false;
  c.link = e->nLink;
  return true;
}

struct Record {
  std::uint64_t at = 0;
  std::int32_t next = -1;
  std::int32_t fix = 0;
  CKVETime time;
  std::vector<std::uint8_t> bytes;
};

bool ReadAt(CKVEFile* f, Chain& c, std::uint64_t offset, const Layout& l, Record& r) {
  // A chain's first link comes from the header list: a negative one other
  // than "empty" is an offset near 2^64, and a sum with it would wrap.
  if (offset > c.size || l.size > c.size - offset) return false;
  r.bytes.resize(l.size);
  r.at = offset;
  if (c.reader) {
    if (!(*c.reader)(offset, r.bytes.data(), l.size)) return false;
  } else if (c.window->Read(*f, c.opening, c.start + offset, r.bytes.data(), l.size) != l.size) {
    return false;
  }
  std::memcpy(&r.next, r.bytes.data(), 4);
  if (l.fixAt >= 0) std::memcpy(&r.fix, r.bytes.data() + l.fixAt, 4);
  TimeRecord t;
  std::memcpy(&t, r.bytes.data() + l.timeAt, sizeof t);
  r.time = CKVETime::FromTimeRecord(t);
  return true;
}

// Walks a chain forward-only, a record a step; `visit` returns false to
// stop early. The result: whether the walk ended well (at the chain's end
// or where `visit` stopped it).
template <typename Visit>
class Walker {
 public:
  Walker(CKVEFile* f, Chain& c, const Layout& l, Visit visit)
      : m_file(f), m_chain(c), m_layout(l), m_visit(visit), m_offset(static_cast<std::uint64_t>(c.link)) {}

  bool Done() const { return m_done; }
  bool Result() const { return m_result; }
  std::uint64_t Offset() const { return m_offset; }

  void Step() {
    if (!ReadAt(m_file, m_chain, m_offset, m_layout, m_record)) return Finish(false);
    if (!m_visit(m_record)) return Finish(true);
    const std::int32_t next = m_record.next;
    if (next == -1) return Finish(true);
    if (next <= 0 || static_cast<std::uint64_t>(next) > m_chain.size || static_cast<std::uint64_t>(next) <= m_offset)
      return Finish(false);
    m_offset = static_cast<std::uint64_t>(next);
  }

 private:
  void Finish(bool result) {
    m_done = true;
    m_result = result;
  }

  CKVEFile* m_file;
  Chain& m_chain;
  const Layout& m_layout;
  Visit m_visit;
  std::uint64_t m_offset;
  Record m_record;
  bool m_done = false;
  bool m_result = false;
};

template <typename Visit>
bool Walk(CKVEFile& f, Chain& c, const Layout& l, Visit visit) {
  Walker<Visit> w(&f, c, l, visit);
  while (!w.Done()) w.Step();
  return w.Result();
}

// A record a range walk reports: its fix number and time, handed out when
// the walk is over.
struct Reported {
  bool seen = false;
  std::int32_t fix = 0;
  CKVETime time;

  void Take(const Record& r) {
    seen = true;
    fix = r.fix;
    time = r.time;
  }
  void Report(std::int32_t* fixOut, SYSTEMTIME* timeOut) const {
    if (!seen) return;
    if (fixOut) *fixOut = fix;
    if (timeOut) *timeOut = SystemTimeFromKveTime(time);
  }
};

const sHdrEntry* FixEntry(const CHdrList& header, const Layout*& layout) {
  if (const sHdrEntry* e = header.FindEntry(215, 1)) {
    layout = &kFix;
    return e;
  }
  layout = &kOldFix;
  return header.FindEntry(125, 1);
}

}  // namespace

namespace {

// The fix chain's ends: the first record was read whole and is reported
// whatever its link; a damaged link only ends the walk after it.
struct FixEnds {
  Reported first, last;
  bool Visit(const Record& r) {
    if (!first.seen)
      first.Take(r);
    else if (r.next != 0 && r.next >= -1)
      last.Take(r);  // a damaged one is not reported
    return true;
  }
};

// The heartbeat chain's ends: the first record always is reported, a
// damaged one after it is not. The records next to the ends are kept too:
// they say whether an end's time is damaged.
struct HeartbeatEnds {
  std::uint64_t blockSize = 0;
  Reported first, second, beforeLast, last;
  std::uint64_t firstAt = 0, lastAt = 0;
  std::size_t count = 0;
  bool Visit(const Record& r) {
    const bool damaged = r.next == 0 || r.next < -1 || (r.next > 0 && static_cast<std::uint64_t>(r.next) > blockSize);
    if (!first.seen) {
      first.Take(r);
      firstAt = r.at;
      count = 1;
    } else if (!damaged) {
      if (!second.seen) second.Take(r);
      if (last.seen) beforeLast = last;
      last.Take(r);
      lastAt = r.at;
      ++count;
    }
    return true;
  }
  // Needs three records: each end's neighbour (with four or more, a span
  // between the neighbours).
  void JudgeEnds(HeartbeatChainBreak& out) const {
    out.records = count;
    if (count < 3 || !beforeLast.seen) return;
    out.innerSpan = std::max(0.0, beforeLast.time.TotalSeconds() - second.time.TotalSeconds());
    const double bound = std::max(out.innerSpan, kLongestHeartbeatGap);
    const auto judge = [bound](const Reported& end, std::uint64_t at, const Reported& neighbour, HeartbeatEndDamage& d) {
      if (!neighbour.time.IsValid()) return;
      if (end.time.IsValid() && !(std::fabs(end.time.TotalSeconds() - neighbour.time.TotalSeconds()) > bound)) return;
      d.damaged = true;
      d.offset = at;
      d.time = end.time;
      d.neighbour = neighbour.time;
    };
    judge(first, firstAt, second, out.first);
    judge(last, lastAt, beforeLast, out.last);
  }
};

}  // namespace

// The ends are kept as read and converted once the walk is over: a
// conversion per record cost more than reading it.
bool ReadFixRange(CKVEFile& f, const CHdrList& header, std::int32_t* firstFix, SYSTEMTIME* firstTime,
                  std::int32_t* lastFix, SYSTEMTIME* lastTime) {
  if (firstFix) *firstFix = 0;
  if (lastFix) *lastFix = 0;
  if (firstTime) *firstTime = SYSTEMTIME{};
  if (lastTime) *lastTime = SYSTEMTIME{};
  const Layout* layout;
  Chain c;
  if (!FindChain(f, FixEntry(header, layout), c)) return false;
  FixEnds ends;
  const bool walked = Walk(f, c, *layout, [&](const Record& r) { return ends.Visit(r); });
  ends.first.Report(firstFix, firstTime);
  ends.last.Report(lastFix, lastTime);
  return walked;
}

bool ReadHeartbeatRange(CKVEFile& f, const CHdrList& header, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime) {
  if (firstTime) *firstTime = SYSTEMTIME{};
  if (lastTime) *lastTime = SYSTEMTIME{};
  Chain c;
  if (!FindChain(f, header.FindEntry(149, 1), c)) return false;
  HeartbeatEnds ends;
  ends.blockSize = c.size;
  const bool walked = Walk(f, c, kHeartbeat, [&](const Record& r) { return ends.Visit(r); });
  ends.first.Report(nullptr, firstTime);
  ends.last.Report(nullptr, lastTime);
  return walked;
}

// Both chains step by step, the one whose next record lies first, so that
// reads in order pass over the block once for both.
struct RecordedRangeWalk::State {
  using FixVisit = std::function<bool(const Record&)>;
  Reader read;
  Chain fixes, beats;
  bool haveFixes = false, haveBeats = false;
  FixEnds fixEnds;
  HeartbeatEnds beatEnds;
  std::optional<Walker<FixVisit>> fixWalk, beatWalk;
  CKVETime lastTime;
};

namespace {

bool ChainOfBlock(const sHdrEntry* e, std::uint64_t blockSize, const RecordedRangeWalk::Reader& read, Chain& c) {
  if (!e || e->nLink == -1) return false;
  c.size = blockSize;
  c.link = e->nLink;
  c.reader = &read;
  return true;
}

}  // namespace

RecordedRangeWalk::RecordedRangeWalk(const CHdrList& header, std::uint64_t blockSize, Reader read)
    : m(std::make_unique<State>()) {
  m->read = std::move(read);
  const Layout* layout;
  m->haveFixes = ChainOfBlock(FixEntry(header, layout), blockSize, m->read, m->fixes);
  m->haveBeats = ChainOfBlock(header.FindEntry(149, 1), blockSize, m->read, m->beats);
  m->beatEnds.blockSize = blockSize;
  State* s = m.get();
  if (s->haveFixes)
    s->fixWalk.emplace(nullptr, s->fixes, *layout, [s](const Record& r) {
      s->lastTime = r.time;
      return s->fixEnds.Visit(r);
    });
  if (s->haveBeats)
    s->beatWalk.emplace(nullptr, s->beats, kHeartbeat, [s](const Record& r) {
      s->lastTime = r.time;
      return s->beatEnds.Visit(r);
    });
}

RecordedRangeWalk::~RecordedRangeWalk() = default;

bool RecordedRangeWalk::Done() const {
  return (!m->fixWalk || m->fixWalk->Done()) && (!m->beatWalk || m->beatWalk->Done());
}

bool RecordedRangeWalk::Started() const {
  // A chain whose first record cannot be read has ended there.
  const auto started = [](const auto& walk, const Reported& first) { return !walk || walk->Done() || first.seen; };
  return started(m->fixWalk, m->fixEnds.first) && started(m->beatWalk, m->beatEnds.first);
}

const CKVETime& RecordedRangeWalk::LastTime() const { return m->lastTime; }

void RecordedRangeWalk::Step() {
  auto& a = m->fixWalk;
  auto& b = m->beatWalk;
  const bool aOn = a && !a->Done(), bOn = b && !b->Done();
  // The first records go first: they give the start, wherever they lie.
  if (aOn && !m->fixEnds.first.seen)
    a->Step();
  else if (bOn && !m->beatEnds.first.seen)
    b->Step();
  else if (aOn && (!bOn || a->Offset() <= b->Offset()))
    a->Step();
  else if (bOn)
    b->Step();
}

void RecordedRangeWalk::Report(std::int32_t* firstFix, std::int32_t* lastFix, SYSTEMTIME* firstTime,
                               SYSTEMTIME* lastTime, HeartbeatChainBreak* chainBreak) const {
  if (chainBreak) *chainBreak = HeartbeatChainBreak{};
  // A break is told where both chains were walked together, as before.
  if (chainBreak && m->haveBeats) m->beatEnds.JudgeEnds(*chainBreak);
  if (chainBreak && m->haveFixes && m->haveBeats && m->beatWalk->Done() && !m->beatWalk->Result()) {
    chainBreak->broken = true;
    chainBreak->offset = m->beatWalk->Offset();
    if (m->fixEnds.last.seen) chainBreak->lastFixTime = m->fixEnds.last.time;
  }
  if (firstFix) *firstFix = 0;
  if (lastFix) *lastFix = 0;
  if (firstTime) *firstTime = SYSTEMTIME{};
  if (lastTime) *lastTime = SYSTEMTIME{};
  m->fixEnds.first.Report(firstFix, nullptr);
  m->fixEnds.last.Report(lastFix, nullptr);
  m->beatEnds.first.Report(nullptr, firstTime);
  m->beatEnds.last.Report(nullptr, lastTime);
}

void ReadFixNumbersAndHeartbeatRange(CKVEFile& f, const CHdrList& header, std::int32_t* firstFix,
                                     std::int32_t* lastFix, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                                     HeartbeatChainBreak* chainBreak) {
  // Both chains read through the block's one window.
  Chain block;
  if (!FindBlock(f, block)) {
    RecordedRangeWalk(CHdrList(), 0, nullptr).Report(firstFix, lastFix, firstTime, lastTime, chainBreak);
    return;
  }
  RecordedRangeWalk walk(header, block.size, [&](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    return block.window->Read(f, block.opening, block.start + offset, out, size) == size;
  });
  while (!walk.Done()) walk.Step();
  walk.Report(firstFix, lastFix, firstTime, lastTime, chainBreak);
}

bool ReadFirstFix(CKVEFile& f, const CHdrList& header, CKVETime* time, std::int32_t* fix) {
  if (!time && !fix) return false;
  Chain c;
  if (!FindChain(f, header.FindEntry(215, 1), c)) return false;
  Record r;
  if (!ReadAt(&f, c, static_cast<std::uint64_t>(c.link), kFix, r)) return false;
  if (r.next != -1 && (r.next < 1 || static_cast<std::uint64_t>(r.next) > c.size)) return false;
  if (time) *time = r.time;
  if (fix) *fix = r.fix;
  return true;
}

bool FindFixAtOrAfter(CKVEFile& f, const CHdrList& header, const CKVETime& target, CKVETime* time,
                      std::int32_t* fix) {
  if (!target.IsValid() || (!time && !fix)) return false;
  Chain c;
  if (!FindChain(f, header.FindEntry(215, 1), c)) return false;
  bool found = false;
  Walk(f, c, kFix, [&](const Record& r) {
    if (!(r.time >= target)) return true;
    if (time) *time = r.time;
    if (fix) *fix = r.fix;
    found = true;
    return false;
  });
  return found;
}

namespace {

bool FindVersion(CKVEFile& f, const CHdrList& header, const CKVETime* target, bool kindFive, CKVETime& time) {
  Chain c;
  if (!FindChain(f, header.FindEntry(151, 1), c)) return false;
  bool found = false;
  Walk(f, c, kVersion, [&](const Record& r) {
    std::int32_t kind;
    std::memcpy(&kind, r.bytes.data() + 24, 4);
    const bool kindOk = kind == 1 || kind == 2 || (kindFive && kind == 5);
    if (!kindOk || (target && !(r.time >= *target))) return true;
    time = r.time;
    found = true;
    return false;
  });
  return found;
}

}  // namespace

bool FindFirstRecordingStart(CKVEFile& f, const CHdrList& header, CKVETime& time) {
  return FindVersion(f, header, nullptr, false, time);
}

bool FindVersionEventAtOrAfter(CKVEFile& f, const CHdrList& header, const CKVETime& target, CKVETime& time) {
  if (!target.IsValid()) return false;
  return FindVersion(f, header, &target, true, time);
}

bool FindHeartbeatGaps(CKVEFile& f, const CHdrList& header, CKVETime& first, CKVETime& last,
                       std::vector<std::pair<CKVETime, CKVETime>>& gaps, double minimumGap) {
  gaps.clear();
  first = last = CKVETime();
  CDbIterator it(f, header, 149, 1);
  bool any = false;
  while (it.Next(false)) {
    const CKVETime t = it.GetTime();
    if (!any) first = t;
    else if (CKVETime::Difference(t, last) > minimumGap) gaps.emplace_back(last, t);
    last = t;
    any = true;
  }
  return first.IsValid() && last.IsValid();
}

bool CollectVersionRecords(CKVEFile& f, const CHdrList& header,
                           std::vector<std::vector<std::uint8_t>>& records) {
  records.clear();
  CDbIterator it(f, header, 151, 1);
  while (it.Next(true))
    if (it.GetTime().IsValid()) records.emplace_back(it.GetRecord().begin(), it.GetRecord().end());
  return it.GetError() == 0;
}

double RecordingDuration(const CHdrList& header) {
  const std::uint8_t* meta = header.GetRecord(233, 1);
  if (!meta) return 0.0;
  TimeRecord a, b;
  std::memcpy(&a, meta + 16, sizeof a);
  std::memcpy(&b, meta + 56, sizeof b);
  if (a.day == 0 || b.day == 0) return 0.0;
  return CKVETime::Difference(CKVETime::FromTimeRecord(b), CKVETime::FromTimeRecord(a));
}
