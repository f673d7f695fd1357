#include "surveydb/RecordedTimeRanges.h"

#include <cstring>
#include <optional>

#include "core/TimeTexts.h"
#include "surveydb/CDbIterator.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/ReadAheadWindow.h"

namespace {

struct Chain {
  std::uint64_t start = 0;  // P
  std::uint64_t size = 0;   // S
  std::int64_t link = -1;
  // The walk's records come through one window, not a read each.
  ReadAheadWindow window;
  std::uint64_t opening = ReadAheadWindow::NextOpening();
};

// Record layouts: size, fix number offset (-1 none), time offset.
struct Layout {
  std::uint32_t size;
  std::int32_t fixAt;
  std::uint32_t timeAt;
};
constexpr Layout kFix{56, 4, 32}, kOldFix{64, 4, 48}, kHeartbeat{24, -1, 8}, kVersion{112, -1, 8};

bool FindChain(CKVEFile& f, const sHdrEntry* e, Chain& c) {
  if (!e || e->nLink == -1) return false;
  if (!f.SeekBlock(7)) return false;
  KveBlockHeader h;
  if (!f.ReadBlockHeader(h) || h.id != 7) return false;
  c.start = f.GetPosition();
  c.size = h.size;
  c.link = e->nLink;
  return true;
}

struct Record {
  std::int32_t next = -1;
  std::int32_t fix = 0;
  CKVETime time;
  std::vector<std::uint8_t> bytes;
};

bool ReadAt(CKVEFile& f, Chain& c, std::uint64_t offset, const Layout& l, Record& r) {
  if (offset + l.size > c.size) return false;
  r.bytes.resize(l.size);
  if (c.window.Read(f, c.opening, c.start + offset, r.bytes.data(), l.size) != l.size) return false;
  std::memcpy(&r.next, r.bytes.data(), 4);
  if (l.fixAt >= 0) std::memcpy(&r.fix, r.bytes.data() + l.fixAt, 4);
  TimeRecord t;
  std::memcpy(&t, r.bytes.data() + l.timeAt, sizeof t);
  r.time = CKVETime::FromTimeRecord(t);
  return true;
}

// Walks a chain forward-only; `visit` returns false to stop early.
template <typename Visit>
bool Walk(CKVEFile& f, Chain& c, const Layout& l, Visit visit) {
  std::uint64_t offset = static_cast<std::uint64_t>(c.link);
  Record r;
  for (;;) {
    if (!ReadAt(f, c, offset, l, r)) return false;
    if (!visit(r)) return true;
    if (r.next == -1) return true;
    if (r.next <= 0 || static_cast<std::uint64_t>(r.next) > c.size ||
        static_cast<std::uint64_t>(r.next) <= offset)
      return false;
    offset = static_cast<std::uint64_t>(r.next);
  }
}

const sHdrEntry* FixEntry(const CHdrList& header, const Layout*& layout) {
  if (const sHdrEntry* e = header.FindEntry(215, 1)) {
    layout = &kFix;
    return e;
  }
  layout = &kOldFix;
  return header.FindEntry(125, 1);
}

}  // namespace

bool ReadFixRange(CKVEFile& f, const CHdrList& header, std::int32_t* firstFix, SYSTEMTIME* firstTime,
                  std::int32_t* lastFix, SYSTEMTIME* lastTime) {
  if (firstFix) *firstFix = 0;
  if (lastFix) *lastFix = 0;
  if (firstTime) *firstTime = SYSTEMTIME{};
  if (lastTime) *lastTime = SYSTEMTIME{};
  const Layout* layout;
  Chain c;
  if (!FindChain(f, FixEntry(header, layout), c)) return false;
  bool first = true;
  return Walk(f, c, *layout, [&](const Record& r) {
    // The first record was read whole and is reported whatever its link;
    // a damaged link only ends the walk after it.
    if (first) {
      if (firstFix) *firstFix = r.fix;
      if (firstTime) *firstTime = SystemTimeFromKveTime(r.time);
      first = false;
    } else if (r.next == 0 || r.next < -1) {
      return true;  // damaged: not reported
    } else {
      if (lastFix) *lastFix = r.fix;
      if (lastTime) *lastTime = SystemTimeFromKveTime(r.time);
    }
    return true;
  });
}

bool ReadHeartbeatRange(CKVEFile& f, const CHdrList& header, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime) {
  if (firstTime) *firstTime = SYSTEMTIME{};
  if (lastTime) *lastTime = SYSTEMTIME{};
  Chain c;
  if (!FindChain(f, header.FindEntry(149, 1), c)) return false;
  bool first = true;
  // Only the last time is wanted of the many: its fields are built once.
  std::optional<CKVETime> last;
  const bool walked = Walk(f, c, kHeartbeat, [&](const Record& r) {
    if (!first && (r.next == 0 || r.next < -1 || (r.next > 0 && static_cast<std::uint64_t>(r.next) > c.size)))
      return true;  // damaged: not reported (the first record always is)
    if (first && firstTime) *firstTime = SystemTimeFromKveTime(r.time);
    if (!first) last = r.time;
    first = false;
    return true;
  });
  if (last && lastTime) *lastTime = SystemTimeFromKveTime(*last);
  return walked;
}

bool ReadFirstFix(CKVEFile& f, const CHdrList& header, CKVETime* time, std::int32_t* fix) {
  if (!time && !fix) return false;
  Chain c;
  if (!FindChain(f, header.FindEntry(215, 1), c)) return false;
  Record r;
  if (!ReadAt(f, c, static_cast<std::uint64_t>(c.link), kFix, r)) return false;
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
