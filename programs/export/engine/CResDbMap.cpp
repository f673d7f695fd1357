/*
 * Finds the stored adjustment or node result that belongs to a trigger's time. Open locates the
 * two payloads of the results file, the Add methods set a cursor on a chain's first record, and
 * the searches move that cursor forward along the chain's links. A cursor remembers the record
 * passed last and the offset of the next one, so its triggers have to come in rising time order.
 * Cursors on one chain share a read-ahead window, while CollectNodeUpdateTimes walks a node chain
 * with a window of its own and leaves the cursor's position alone.
 */
#include "programs/export/engine/CResDbMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/TimeTexts.h"
#include "platform/SystemTime.h"
#include "programs/export/engine/CQTrigger.h"
#include "surveydb/ResultContainers.h"

// The time follows the 4-byte link, so 20 bytes are needed; a shorter record gives a default time
// instead of reading past its end.
CKVETime ResultRecordTime(const std::vector<std::uint8_t>& record) {
  if (record.size() < 4 + sizeof(SYSTEMTIME)) return {};
  SYSTEMTIME st;
  std::memcpy(&st, record.data() + 4, sizeof st);
  return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(st));
}

namespace {

// A record too short for a link gives 0, which FollowLink treats as a silent stop rather than a
// cut to be reported.
std::int32_t Link(const std::vector<std::uint8_t>& r) {
  std::int32_t v = 0;
  if (r.size() >= 4) std::memcpy(&v, r.data(), 4);
  return v;
}

}  // namespace

// Succeeds when at least one of the two payloads is found. An exception while looking for the node
// payload therefore keeps an adjustment payload already found, with the message left in m_error.
bool CResDbMap::Open(const std::string& path) {
  Close();
  m_error.clear();
  m_warning.clear();
  m_path = path;
  m_cuts.Clear();
  try {
    if (!m_file.Open(path, CKVEFile::modeRead)) {
      m_error = path + ": " + m_file.GetLastError();
      return false;
    }
    // Windows are not emptied by Close, so every read passes this number along to tell the present
    // opening from earlier ones.
    m_opening = ReadAheadWindow::NextOpening();
    KveBlockHeader h;
    if (m_file.SeekBlock(14) && m_file.ReadBlockHeader(h) && h.size != 0) {
      m_adjustment = {static_cast<std::int64_t>(m_file.GetPosition()), h.size, h.id};
    }
    // The node payload is not block 16 itself but the block behind it: the header is read for its
    // size, the payload skipped, and the next header taken.
    if (m_file.SeekBlock(16) && m_file.ReadBlockHeader(h)) {
      m_file.SeekRelative(h.size);
      KveBlockHeader next;
      if (m_file.ReadBlockHeader(next) && next.size != 0)
        m_node = {static_cast<std::int64_t>(m_file.GetPosition()), next.size, next.id};
    }
  } catch (const CKVEFileException& e) {
    m_error = e.what();
  }
  const std::uint64_t length = m_file.IsOpen() ? m_file.GetLength() : 0;
  // A payload the file ends inside keeps its whole records before the end:
  // a search reading past it stops there, as at the end of a chain.
  for (Payload* p : {&m_adjustment, &m_node}) {
    if (p->position < 0 || static_cast<std::uint64_t>(p->position) + p->size <= length) continue;
    // With a payload at 1000 of size 500 and a file of 1200 bytes, left is 200 and 300 bytes are
    // missing. A file ending at or before 1000 gives 0, tested first so that the unsigned
    // subtraction cannot wrap.
    const std::uint64_t left = length > static_cast<std::uint64_t>(p->position) ? length - p->position : 0;
    m_warning = path + ": the results file is cut short (" + std::to_string(p->size - left) +
                " bytes of its events missing); the results after the cut are left out";
    if (left == 0)
      *p = Payload();
    else
      p->size = left;
  }
  m_adjustmentPayload = m_adjustment.position;
  m_nodePayload = m_node.position;
  if (m_adjustment.position < 0 && m_node.position < 0) {
    if (m_error.empty()) m_error = path + ": the results file holds no adjustment or node events";
    // Close leaves m_error as it is, so the caller can still read the reason.
    Close();
    return false;
  }
  return true;
}

void CResDbMap::Close() {
  if (m_file.IsOpen()) m_file.Close();
  m_adjustment = m_node = Payload();
  m_adjustmentPayload = m_nodePayload = -1;
}

CResDb* CResDbMap::Lookup(const Key& key) const {
  const auto it = m_map.find(key);
  return it == m_map.end() ? nullptr : it->second.get();
}

// Starts the cursor anew even when the key already has one: the old cursor is destroyed, and
// pointers to it become invalid. The key's last part is 0 here and above 0 for nodes, so the two
// kinds never collide in the map.
CResDb* CResDbMap::AddAdjustmentCursor(std::int32_t e, std::int32_t k, std::int32_t id) {
  if (!m_adjustments || !m_nodes || m_adjustments->GetCount() == 0 || m_nodes->GetCount() == 0 || id <= 0)
    return nullptr;
  for (const auto& entry : m_adjustments->Entries()) {
    if (entry->nAdjId != id || entry->nFirst < 0) continue;
    auto cursor = std::make_unique<CResDb>();
    cursor->id1 = id;
    cursor->nextOffset = entry->nFirst;
    // Until a search succeeds, the record holds the index entry's value, cut or zero-filled to the
    // full record size so that fixed field positions can be read.
    cursor->record = entry->value;
    cursor->record.resize(kAdjustmentRecordSize);
    cursor->previous.assign(kAdjustmentRecordSize, 0);
    cursor->window = &m_windows[{0, id, 0}];
    auto& slot = m_map[MakeKey(e, k, id, 0)];
    slot = std::move(cursor);
    return slot.get();
  }
  return nullptr;
}

CResDb* CResDbMap::AddNodeCursor(std::int32_t e, std::int32_t k, std::int32_t c, std::int32_t n) {
  if (!m_adjustments || !m_nodes || m_adjustments->GetCount() == 0 || m_nodes->GetCount() == 0 || c <= 0 ||
      n <= 0)
    return nullptr;
  const sResIndexEntry* entry = m_nodes->Find(c, n);
  if (!entry || entry->nFirst < 0) return nullptr;
  auto cursor = std::make_unique<CResDb>();
  cursor->isNode = true;
  cursor->id1 = c;
  cursor->id2 = n;
  cursor->nextOffset = entry->nFirst;
  cursor->record = entry->value;
  cursor->record.resize(kNodeRecordSize);
  cursor->previous.assign(kNodeRecordSize, 0);
  // The leading 1 keeps node windows apart from adjustment windows, which use 0.
  cursor->window = &m_windows[{1, c, n}];
  auto& slot = m_map[MakeKey(e, k, c, n)];
  slot = std::move(cursor);
  return slot.get();
}

// Offsets count from the payload's start, and a record must lie wholly inside the payload. A short
// read and a file exception both give false; only the exception leaves a message.
bool CResDbMap::ReadAt(ReadAheadWindow& window, const Payload& p, std::int64_t offset, std::size_t size,
                       std::vector<std::uint8_t>& out) {
  if (p.position < 0 || offset < 0 || static_cast<std::uint64_t>(offset) + size > p.size) return false;
  out.resize(size);
  try {
    return window.Read(m_file, m_opening, static_cast<std::uint64_t>(p.position + offset), out.data(), size) == size;
  } catch (const CKVEFileException& e) {
    m_error = e.what();
    return false;
  }
}

// A link must skip at least the present record, which rules out loops. With size 100, current 200
// and a payload of 450, links from 300 to 350 pass.
bool CResDbMap::NextLinkOk(const Payload& p, std::int64_t current, std::int64_t link, std::size_t size) const {
  return link >= current + static_cast<std::int64_t>(size) && static_cast<std::uint64_t>(link) + size <= p.size;
}

// False means the walk stops here. Links 0 and -1 stop it silently; any other unusable link is
// noted as a cut.
bool CResDbMap::FollowLink(const Payload& p, std::int64_t current, std::int64_t link, std::size_t size) {
  if (link > 0 && NextLinkOk(p, current, link, size)) return true;
  if (link != 0 && link != -1) m_cuts.Cut(m_path, p.block, current, link);
  return false;
}

// Weighs the next record, g seconds after the trigger, against the one passed last, f seconds
// before it. With records at 10 s and 20 s, a trigger at 14 s gives f = 4 and g = 6 and takes the
// first; at 15 s the tie takes the second. The winner must still lie within its own window, and
// the loser is not tried in its place.
CResDb* CResDbMap::Nearest(CResDb* c, const Payload& p, std::size_t size, const CQTrigger& trigger) {
  if (!c || !m_file.IsOpen() || p.position < 0) return nullptr;
  std::vector<std::uint8_t>& read = m_read;
  for (;;) {
    // The last record has been passed, so there is nothing to read and only that record can
    // answer.
    if (c->nextOffset == kChainEnded) return TakePassed(c, trigger, trigger.windowBefore);
    const std::int64_t offset = c->nextOffset;
    if (offset < 0 || !ReadAt(*c->window, p, offset, size, read)) return nullptr;
    const std::int32_t e = Link(read);
    if (e <= 0 && e != -1) {
      FollowLink(p, offset, e, size);  // tells the cut
      return nullptr;
    }
    const CKVETime t = ResultRecordTime(read);
    double g = CKVETime::Difference(t, trigger);
    // The chain's last record has no later one to be weighed against: it
    // counts as lying after the trigger.
    if (e == -1) g = std::fabs(g);
    // With a last record at 20 s and a trigger at 23 s, g becomes 3 and is held against
    // windowAfter, although the record lies before the trigger.
    const double f = CKVETime::Difference(trigger, c->previousTime);
    // A node cursor answers a given trigger time once: a second trigger at the passed record's
    // time gets nothing. Adjustment cursors have no such limit.
    if (f == 0 && RepeatsNodeTrigger(c, trigger)) return nullptr;
    if (g >= 0 && f >= 0) {
      if (f >= g) {  // the record read is at least as near: ties go to the later one
        if (g > trigger.windowAfter) return nullptr;
        c->record = read;
        c->chosenFor = trigger;
        // A record after the trigger is not passed: it may be the nearer
        // one of a later trigger before it, too.
        if (CKVETime::Difference(t, trigger) <= 0) Pass(c, p, offset, read, t);
        return c;
      }
      if (f > trigger.windowBefore) return nullptr;
      // The record passed last is nearer. It stays the one passed last, and
      // the record read is read again by the next search: both may still
      // be the nearer one of a later trigger.
      c->record = c->previous;
      c->chosenFor = trigger;
      return c;
    }
    if (g > 0 && f < 0) return nullptr;  // the trigger lies before the record passed last
    // Here the record lies before the trigger and is passed. The link is checked first, so a cut
    // leaves the cursor where it was.
    if (e == -1 || !FollowLink(p, offset, e, size)) return nullptr;
    Pass(c, p, offset, read, t);
  }
}

// Every search goes through here so that found is kept up to date; in repeat mode the cursor's
// last outcome is given again without moving it. A failed search leaves an older record in the
// cursor, so callers must go by the returned pointer.
CResDb* CResDbMap::Search(CResDb* c, const Payload& p, std::size_t size, const CQTrigger& t, bool atOrBefore) {
  if (!c) return nullptr;
  if (m_repeatLastSearch) return c->found ? c : nullptr;
  CResDb* got = atOrBefore ? AtOrBefore(c, t) : Nearest(c, p, size, t);
  c->found = got != nullptr;
  return got;
}

CResDb* CResDbMap::FindNearestAdjustmentRecord(const CQTrigger& t, std::int32_t k, std::int32_t id) {
  return Search(Lookup(MakeKey(t.exportIndex, k, id, 0)), m_adjustment, kAdjustmentRecordSize, t, false);
}

CResDb* CResDbMap::FindNearestNodeRecord(const CQTrigger& t, std::int32_t k, std::int32_t c, std::int32_t n) {
  return Search(Lookup(MakeKey(t.exportIndex, k, c, n)), m_node, kNodeRecordSize, t, false);
}

CResDb* CResDbMap::FindNodeRecordAtOrBefore(const CQTrigger& trigger, std::int32_t k, std::int32_t cId,
                                            std::int32_t nId) {
  return Search(Lookup(MakeKey(trigger.exportIndex, k, cId, nId)), m_node, kNodeRecordSize, trigger, true);
}

// With records at 10, 20 and 30 s, a trigger at 25 s passes the first two, stops at the third
// without passing it, and gives the one at 20 s. The next search reads the third again.
CResDb* CResDbMap::AtOrBefore(CResDb* c, const CQTrigger& trigger) {
  if (!c || !m_file.IsOpen() || m_node.position < 0) return nullptr;
  std::vector<std::uint8_t>& read = m_read;
  // Passes every record at or before the trigger; the last one passed is
  // the answer once a later record, or the chain's proper end, shows that
  // none lies between it and the trigger.
  while (c->nextOffset != kChainEnded) {
    const std::int64_t offset = c->nextOffset;
    if (offset < 0 || !ReadAt(*c->window, m_node, offset, kNodeRecordSize, read)) return nullptr;
    const std::int32_t e = Link(read);
    if (e <= 0 && e != -1) {
      FollowLink(m_node, offset, e, kNodeRecordSize);  // tells the cut
      return nullptr;
    }
    const CKVETime t = ResultRecordTime(read);
    if (CKVETime::Difference(t, trigger) > 0) break;
    // A record whose link is cut may have later ones at or before the
    // trigger that cannot be reached: no answer rather than an old one.
    if (e != -1 && !FollowLink(m_node, offset, e, kNodeRecordSize)) return nullptr;
    Pass(c, m_node, offset, read, t);
  }
  // The negative window switches off both the distance limit and the repeated-trigger test: a
  // record of any age will do.
  return TakePassed(c, trigger, -1);
}

// Copies the record into the cursor, since the shared read buffer is overwritten by the next read.
// An ended and a cut chain are marked differently because only kChainEnded lets later searches
// answer without reading on.
void CResDbMap::Pass(CResDb* c, const Payload& p, std::int64_t offset, const std::vector<std::uint8_t>& record,
                     const CKVETime& time) {
  c->previous = record;
  c->previousTime = time;
  const std::int32_t link = Link(record);
  if (link == -1)
    c->nextOffset = kChainEnded;
  else
    c->nextOffset = FollowLink(p, offset, link, record.size()) ? link : kChainCut;
}

// Gives the record passed last, or null when the trigger lies before it, as the cursor cannot go
// back.
CResDb* CResDbMap::TakePassed(CResDb* c, const CQTrigger& trigger, double windowBefore) {
  if (!c->previousTime.IsValid()) return nullptr;  // before the chain's first record
  const double f = CKVETime::Difference(trigger, c->previousTime);
  if (f < 0) return nullptr;
  if (windowBefore >= 0 && (f > windowBefore || (f == 0 && RepeatsNodeTrigger(c, trigger)))) return nullptr;
  c->record = c->previous;
  c->chosenFor = trigger;
  return c;
}

bool CResDbMap::RepeatsNodeTrigger(const CResDb* c, const CQTrigger& trigger) {
  return c->isNode && c->chosenFor.IsValid() && CKVETime::Difference(trigger, c->chosenFor) == 0;
}

// Hands takeTime the times of selected records and tells whether there were any. By count, step
// loses its fraction: 2.5 takes every second record, and 0.5 is refused. By distance, fractions
// count in full.
bool CResDbMap::CollectNodeUpdateTimes(std::int32_t o, std::int32_t c, std::int32_t n, double step,
                                       const TimeSink& takeTime, bool byDistance) {
  if (step <= 0) return false;
  const std::int64_t period = byDistance ? 1 : static_cast<std::int64_t>(step);
  if (period < 1 || !m_file.IsOpen() || m_node.position < 0) return false;
  AddNodeCursor(o, -1, c, n);
  CResDb* cursor = Lookup(MakeKey(o, -1, c, n));
  if (!cursor) return false;
  std::int64_t offset = cursor->nextOffset;
  std::vector<std::uint8_t> read;
  std::int64_t count = -1;
  bool taken = false;
  double lastX = 0, lastY = 0;
  ReadAheadWindow window;
  while (ReadAt(window, m_node, offset, kNodeRecordSize, read)) {
    const std::int32_t e = Link(read);
    if (e > 0 || e == -1) {
      // Starting from -1, the first record gives 0 and is taken; with a period of 3 the first,
      // fourth and seventh are.
      count = (count + 1) % period;
      bool take = false;
      if (byDistance) {
        double x, y;
        std::memcpy(&x, read.data() + 56, 8);
        std::memcpy(&y, read.data() + 64, 8);
        // Distance is measured from the last record taken, not the last one read, so small moves
        // add up until they reach step. The first record is measured from (0, 0).
        if (std::hypot(x - lastX, y - lastY) >= step) {
          take = true;
          lastX = x;
          lastY = y;
        }
      } else {
        take = count == 0;
      }
      if (take) {
        takeTime(ResultRecordTime(read));
        taken = true;
      }
    }
    // A record with link -1 has been counted by now, so the chain's last record can still be taken
    // before the walk ends.
    if (!FollowLink(m_node, offset, e, kNodeRecordSize)) break;
    offset = e;
  }
  return taken;
}
