/*
 * Keeps recent observation records in a fixed-size ring and answers time queries on them, with one
 * ring form for navigation values and one for attitude. Records arrive singly through AddRecord,
 * or as a whole block copied from shared memory by Refresh. Slots hold bytes in storage order,
 * while m_order maps time positions to slots, so a change to the stored records must be followed
 * by BuildOrder or Reorder before At, TimeAt or the searches are used. The searches bisect that
 * order and return positions or pointers into the ring's own storage.
 */
#include "online/CRingBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/TimeTexts.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CorrectedAngle.h"
#include "surveydb/TypeCodes.h"

namespace {

// The circle is 360 degrees, so its span in recorded units takes the angle's
// own scale to degrees, not a length factor its unit kind may carry.
double RecordedUnitsPerDegree(const sObsDef& d) {
  // A zero scale falls back to 1, which avoids the division and treats recorded units as degrees.
  // A scale of 0.9 degrees per unit gives 1.111 units per degree, so a full circle spans 400
  // units.
  const double scale = ScaleToDegrees(d);
  return scale == 0 ? 1 : 1 / scale;
}

// Positive when a is later than b; the ordering tests below rest on this sign.
double Diff(const CKVETime& a, const CKVETime& b) { return CKVETime::Difference(a, b); }

std::int32_t ObservationIdOf(const void* record) {
  std::int32_t id;
  std::memcpy(&id, static_cast<const std::uint8_t*>(record) + 16, 4);
  return id;
}

// Holds the raw buffer's lock for one read unless the caller holds it.
class RawLock {
 public:
  // With held true neither lock nor unlock is done here, so the caller's lock outlives the read.
  // Otherwise the destructor releases it on each way out, including an exception.
  RawLock(CIpcBlockBuffer& buffer, bool held) : m_buffer(buffer), m_take(!held) {
    if (m_take) m_buffer.Lock();
  }
  ~RawLock() {
    if (m_take) m_buffer.Unlock();
  }
  // Asks the buffer itself, so a caller that passes held without holding the lock is turned away
  // as well.
  bool Locked() { return m_buffer.Buffer().IsLocked(); }

 private:
  CIpcBlockBuffer& m_buffer;
  bool m_take;
};

}  // namespace

// The first 16 bytes of a record are a SYSTEMTIME. An all-zero date gives a default time, which
// AddRecord refuses while flag 2 is set.
CKVETime CRingBuffer::RecordTime(const std::uint8_t* record) {
  SYSTEMTIME t;
  std::memcpy(&t, record, sizeof t);
  if (t.wYear == 0 && t.wMonth == 0 && t.wDay == 0) return CKVETime();
  return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t));
}

// A null definition leaves its part of the settings as it was. Negative timeouts select the
// default of the observation type, and negative extrapolation becomes 0. Call it after Allocate,
// whose Release clears the rotation order, delay, averaging window and lever arm.
void CRingBuffer::SetCorrections(const sObsDef* obsDef, double timeout, double maxExtrapolation,
                                 const sNodeDef* nodeDef) {
  if (obsDef) {
    if (timeout < 0) timeout = DefaultObservationTimeout(obsDef->nObsType);
    SetTimeout(timeout);
    SetMaxExtrapolation(maxExtrapolation < 0 ? 0 : maxExtrapolation);
    if (obsDef->nObsType >= 46 && obsDef->nObsType <= 48) {
      SetAveragingWindow(obsDef->dParamB);
      SetHeaveDelay(obsDef->dParamA);
    }
    m_rotationOrder = obsDef->nQualifier;
    // Other observations do not wrap around, which a span of 0 expresses.
    if (IsBearingObservation(*obsDef) || IsRotationObservation(*obsDef))
      SetRangeFromObservation(*obsDef);
    else
      m_range = {0, 0, 0};
  }
  if (nodeDef) {
    // The old arm goes even when no observation is given, because whether an arm applies depends
    // on the observation type.
    m_leverArm.reset();
    if (obsDef) SetLeverArm(nodeDef->dOffsetX, nodeDef->dOffsetY, nodeDef->dOffsetZ, obsDef);
  }
}

void CRingBuffer::SetAveragingWindow(double s) { m_averagingWindow = std::clamp(s, 0.0, 60.0); }
void CRingBuffer::SetHeaveDelay(double s) { m_heaveDelay = std::clamp(s, -0.2, 2.0); }

// The bounds may come in either order: (180, -180) gives -180 to 180 with span 360. Equal bounds
// leave the earlier range in force.
void CRingBuffer::SetRange(double a, double b) {
  if (a == b) return;
  m_range = {std::min(a, b), std::max(a, b), std::fabs(a - b)};
}

// Only the distance between a and b counts, not their position: (0, 360) around 90 gives -90 to
// 270.
void CRingBuffer::SetRangeAround(double a, double b, double centre) {
  const double span = std::fabs(a - b);
  if (span == 0) return;
  m_range = {centre - span / 2, centre + span / 2, span};
}

void CRingBuffer::SetRangeFromObservation(const sObsDef& d) {
  const double perDegree = RecordedUnitsPerDegree(d);
  if (IsBearingObservation(d))
    SetRange(0, 360 * perDegree);
  else if (IsRotationObservation(d))
    SetRange(-180 * perDegree, 180 * perDegree);
}

void CRingBuffer::SetRangeFromObservation(const sObsDef& d, double centre) {
  if (IsBearingObservation(d) || IsRotationObservation(d)) SetRangeAround(0, 360 * RecordedUnitsPerDegree(d), centre);
}

// An arm is kept only for vertical observations and a non-zero offset; in other cases none is set,
// even if one was there before.
void CRingBuffer::SetLeverArm(double x, double y, double z, const sObsDef* obsDef) {
  m_leverArm.reset();
  if (obsDef && IsVerticalObservation(*obsDef) && (x != 0 || y != 0 || z != 0)) m_leverArm = LeverArm{x, y, z};
}

// Discards all records and settings cleared by Release. A negative capacity becomes 0, and
// AddRecord then refuses everything.
void CRingBuffer::Allocate(std::int32_t capacity) {
  Release();
  m_capacity = std::max(capacity, 0);
  // Bit 1 checks records with IsValidRecord; bit 2 demands a valid time later than the newest one.
  m_flags = 3;
  m_storage.assign(static_cast<std::size_t>(m_capacity) * m_recordSize, 0);
  m_times.assign(static_cast<std::size_t>(m_capacity), CKVETime());
  m_order.assign(static_cast<std::size_t>(m_capacity), 0);
}

void CRingBuffer::Release() {
  m_capacity = m_start = m_count = 0;
  m_oldest = m_newest = CKVETime();
  m_rotationOrder = 0;
  m_heaveDelay = m_averagingWindow = 0;
  m_leverArm.reset();
  m_storage.clear();
  m_times.clear();
  m_order.clear();
}

// Empties the ring but, unlike Release, keeps its capacity and corrections.
void CRingBuffer::Reset() {
  m_count = m_start = 0;
  m_oldest = m_newest = CKVETime();
  std::fill(m_storage.begin(), m_storage.end(), 0);
  std::fill(m_times.begin(), m_times.end(), CKVETime());
  std::fill(m_order.begin(), m_order.end(), 0);
}

// Finds where the stored slots wrap, for records laid down from slot 0 in ring order. The first
// slot earlier than slot 0 is the oldest: times 40, 50, 10, 20, 30 give m_start 2 and the order 2,
// 3, 4, 0, 1. Without such a step slot 0 is the oldest, and m_start becomes the count, or 0 in a
// full ring.
void CRingBuffer::Reorder() {
  if (m_count >= 2) {
    const CKVETime first = m_times[0];
    m_start = m_count;
    for (std::int32_t s = 1; s < m_count; ++s)
      if (Diff(m_times[static_cast<std::size_t>(s)], first) < 0) {
        m_start = s;
        break;
      }
    if (m_start == m_capacity) m_start = 0;
  }
  BuildOrder();
}

// Fills m_order from oldest to newest and refreshes the cached end times. With capacity 4, a fifth
// record lands in slot 0 and m_start is 1, so the order is 1, 2, 3, 0. The times must be stored
// before this runs.
void CRingBuffer::BuildOrder() {
  if (m_count <= 0) return;
  std::size_t k = 0;
  // At or past the count means the slots have not wrapped; the first loop is then empty and the
  // second takes them from slot 0.
  const std::int32_t start = m_start >= m_count ? m_count : m_start;
  for (std::int32_t s = start; s < m_count; ++s) m_order[k++] = s;
  for (std::int32_t s = 0; s < start; ++s) m_order[k++] = s;
  m_oldest = TimeAt(0);
  m_newest = TimeAt(m_count - 1);
}

// Replaces the ring's contents with those of the first block that has the right kind, record size
// and observation. Returning false leaves the ring as it was, since everything that reads shared
// memory comes before the first change to it.
bool CRingBuffer::Refresh(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, bool locked) {
  RawLock lock(rawBuffer, locked);
  if (!lock.Locked()) return false;
  auto& raw = rawBuffer.Buffer();
  try {
    for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(raw.GetBlockCount()); ++b) {
      if (raw.GetBlockId(b) != m_kind) continue;
      const std::uint32_t valid = raw.GetRecordCount(b);
      if (valid == 0) continue;
      // Records of another size are not ours to copy.
      if (raw.GetRecordSize(b) != m_recordSize) continue;
      // The peer's record count is cut to the block's capacity, so that the copy does not reach
      // past the block.
      const std::uint32_t held = std::min(valid, raw.GetRecordCapacity(b));
      if (held == 0) continue;
      // Worked on in a copy: the peer's memory may be cut short under us.
      std::vector<std::uint8_t> copy(std::size_t(held) * m_recordSize);
      raw.ReadMapped(copy.data(), raw.GetBlockData(b), copy.size());
      const std::uint8_t* data = copy.data();
      // The block's first record stands for the whole block; the ids of the later ones are not
      // compared.
      if (ObservationIdOf(data) != observationId) continue;
      // The block's records in its own time order, of which the newest are kept.
      std::vector<std::uint32_t> slots;
      for (std::uint32_t s = 0; s < held; ++s)
        if (!(m_flags & 1) || IsValidRecord(data + s * m_recordSize)) slots.push_back(s);
      // With capacity 3 and times 4, 5, 1, 2, 3, the first time below slot 0 is at index 2.
      // Rotation gives 1 to 5, begin becomes 2, and 3, 4, 5 are kept. Without the rotation the cut
      // would drop the wrong records.
      std::size_t begin = 0;
      if (slots.size() > static_cast<std::size_t>(m_capacity)) {
        const CKVETime first = RecordTime(data + slots[0] * m_recordSize);
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < slots.size(); ++i)
          if (Diff(RecordTime(data + slots[i] * m_recordSize), first) < 0) {
            oldest = i;
            break;
          }
        std::rotate(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(oldest), slots.end());
        begin = slots.size() - static_cast<std::size_t>(m_capacity);
      }
      m_count = 0;
      for (std::size_t i = begin; i < slots.size(); ++i, ++m_count) {
        std::memcpy(Slot(m_count), data + slots[i] * m_recordSize, m_recordSize);
        m_times[static_cast<std::size_t>(m_count)] = RecordTime(Slot(m_count));
      }
      m_start = 0;
      Reorder();
      return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

// Returns false both for a record that was refused and for one that was stored but failed
// IsValidRecord, so false alone does not mean the ring is unchanged.
bool CRingBuffer::AddRecord(const void* record) {
  if (m_capacity <= 0) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  const CKVETime t = RecordTime(bytes);
  bool result = true;
  if (m_flags > 0) {
    if ((m_flags & 1) && !IsValidRecord(bytes)) result = false;
    // An equal time is refused too, so reading the same shared record twice does not store it
    // twice.
    if ((m_flags & 2) && (!t.IsValid() || (m_count > 0 && Diff(t, m_newest) <= 0))) return false;
  }
  if (m_count > 0) {
    // Reached only with flag 2 off, as an earlier time is otherwise refused above. A step back
    // before the oldest record starts the ring anew.
    if (Diff(t, m_oldest) < 0)
      Reset();
    else if (m_start == m_capacity)
      m_start = 0;
  }
  if (m_start >= m_capacity) m_start = 0;
  std::memcpy(Slot(m_start), bytes, m_recordSize);
  m_times[static_cast<std::size_t>(m_start)] = t;
  ++m_start;
  if (m_count < m_capacity) ++m_count;
  // A full ring's oldest record is the one after the newest.
  if (m_count == m_capacity && m_start == m_capacity) m_start = 0;
  // The order must be current before AfterAdd, which finds the new record through At and reads
  // m_newest.
  BuildOrder();
  AfterAdd();
  return result;
}

// Slots are copied as they lie, so the wrap point is worked out again by Reorder. Flags and
// corrections stay those of this ring, and a different record size makes the call do nothing.
void CRingBuffer::CopyFrom(const CRingBuffer& other) {
  if (other.m_recordSize != m_recordSize) return;
  const std::int32_t n = std::min(m_capacity, other.m_capacity);
  m_count = std::min(other.m_count, n);
  std::memcpy(m_storage.data(), other.m_storage.data(), static_cast<std::size_t>(n) * m_recordSize);
  for (std::int32_t s = 0; s < n; ++s) m_times[static_cast<std::size_t>(s)] = other.m_times[static_cast<std::size_t>(s)];
  m_start = 0;
  Reorder();
}

// Walks slots in storage order without m_order, moving the cursor on by one each call. In a full
// ring of 4 with m_start 1, a cursor of 1 yields slots 1, 2, 3, 0 and then becomes kNoSlot. A
// cursor up to twice the capacity is folded back, so callers may add an offset to a slot without
// wrapping it.
const std::uint8_t* CRingBuffer::NextRawSlot(std::int32_t& cursor) const {
  if (m_capacity <= 0 || m_start < 0 || m_start >= m_capacity || m_count < 0 || m_count > m_capacity) return nullptr;
  if (cursor < 0 || cursor >= 2 * m_capacity) return nullptr;
  const std::int32_t slot = cursor >= m_capacity ? cursor - m_capacity : cursor;
  if (slot >= m_count) return nullptr;  // no record was ever stored there
  cursor = slot + 1 >= m_capacity ? slot + 1 - m_capacity : slot + 1;
  if (cursor == m_start || (m_start == 0 && cursor == m_count)) cursor = kNoSlot;
  return Slot(slot);
}

// Position 0 is the oldest record. The pointer refers to the ring's storage: a later add may
// overwrite what it shows, and Allocate or Release ends its validity.
const std::uint8_t* CRingBuffer::At(std::int32_t position) const {
  if (position < 0 || position >= m_count) return nullptr;
  return Slot(m_order[static_cast<std::size_t>(position)]);
}

std::int32_t CRingBuffer::GetTimeSpan(CKVETime& first, CKVETime& last) const {
  first = m_oldest;
  last = m_newest;
  return m_count;
}

// Looks at each stored time instead of the cached ends, so the result does not depend on the slot
// order. Both times are default ones for an empty ring.
std::int32_t CRingBuffer::GetTimeExtent(CKVETime& first, CKVETime& last) const {
  first = last = CKVETime();
  for (std::int32_t s = 0; s < m_count; ++s) {
    const CKVETime& t = m_times[static_cast<std::size_t>(s)];
    if (!first.IsValid() || Diff(t, first) < 0) first = t;
    if (!last.IsValid() || Diff(t, last) > 0) last = t;
  }
  return m_count;
}

// Tells whether t lies within the ring with at least n records at or before it and n at or after
// it. For times 1 to 5 and n = 2, t must lie from 2 to 4. A ring holding fewer than n records asks
// only that t be within its span.
bool CRingBuffer::HasMargin(const CKVETime& t, std::int32_t n) const {
  if (m_count == 0 || Diff(t, m_oldest) < 0 || Diff(t, m_newest) > 0) return false;
  if (m_count < n) return true;
  if (n <= 0) return true;
  return Diff(t, TimeAt(m_count - n)) <= 0 && Diff(t, TimeAt(n - 1)) >= 0;
}

// Outside the stored span the index is set to the nearer end, even when the result is NotFound.
// FoundAtEnd tells that the record lies on the wanted side but t is beyond the data.
CRingBuffer::FindResult CRingBuffer::FindIndex(const CKVETime& t, std::int32_t& index, int mode) const {
  if (m_count == 0) return NotFound;
  if (Diff(t, m_newest) > 0) {
    index = m_count - 1;
    return mode == AtOrBefore || mode == Before ? FoundAtEnd : NotFound;
  }
  if (Diff(t, m_oldest) < 0) {
    index = 0;
    return mode == AtOrAfter || mode == After ? FoundAtEnd : NotFound;
  }
  std::int32_t lo = 0, hi = m_count - 1;
  // Narrows to two neighbours around t, or to one record on an exact hit. For times 10, 20, 30, t
  // = 25 ends with lo 1 and hi 2, while t = 20 ends with both at 1.
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const double d = Diff(t, TimeAt(mid));
    if (d > 0)
      lo = mid;
    else if (d < 0)
      hi = mid;
    else
      lo = hi = mid;
  }
  const bool atLo = Diff(t, TimeAt(lo)) == 0, atHi = Diff(t, TimeAt(hi)) == 0;
  std::int32_t pick = -1;
  switch (mode) {
    case AtOrBefore: pick = atLo ? lo : atHi ? hi : lo; break;
    case AtOrAfter: pick = atHi ? hi : atLo ? lo : hi; break;
    // An exact hit steps one record outward. Before the oldest time this gives -1, which is
    // reported as NotFound; After does the same at the newest.
    case Before: pick = atLo ? lo - 1 : lo; break;
    case After: pick = atHi ? (hi + 1 < m_count ? hi + 1 : -1) : hi; break;
    default: break;
  }
  if (pick < 0) return NotFound;
  index = pick;
  return FoundInside;
}

// Flags 1 and 2 let records exactly at from and to count. Adding 4 or 8 to them reaches one record
// further out on that side, and 16 makes a missing outer record a failure instead of falling back
// to the inner one. For times 10, 20, 30, 40 and the range 20 to 30, flags 0 find nothing, 3 gives
// positions 1 to 2, and 15 gives 0 to 3.
bool CRingBuffer::GetIndexRange(const CKVETime& from, const CKVETime& to, std::int32_t& first, std::int32_t& last,
                                int flags) const {
  if (Diff(to, from) < 0) return false;
  first = last = 0;
  if ((flags & 1) && (flags & 4)) {
    if (!FindIndex(from, first, Before)) {
      if (flags & 16) return false;
      if (!FindIndex(from, first, AtOrAfter)) return false;
    }
  } else if (!FindIndex(from, first, (flags & 1) ? AtOrAfter : After)) {
    return false;
  }
  if ((flags & 2) && (flags & 8)) {
    if (!FindIndex(to, last, After)) {
      if (flags & 16) return false;
      if (!FindIndex(to, last, AtOrBefore)) return false;
    }
  } else if (!FindIndex(to, last, (flags & 2) ? AtOrBefore : Before)) {
    return false;
  }
  return first <= last;
}

// The pointers lead into the ring's storage, so use them before the ring is changed again.
std::int32_t CRingBuffer::GetRecordsInRange(const CKVETime& from, const CKVETime& to,
                                            std::vector<const std::uint8_t*>& out, int flags) const {
  out.clear();
  std::int32_t first = 0, last = 0;
  if (!GetIndexRange(from, to, first, last, flags)) return 0;
  for (std::int32_t p = first; p <= last; ++p) out.push_back(At(p));
  return static_cast<std::int32_t>(out.size());
}

void CRingBuffer::GetAllRecords(std::vector<const std::uint8_t*>& out) const {
  out.clear();
  for (std::int32_t p = 0; p < m_count; ++p) out.push_back(At(p));
}

bool CRingBuffer::GetRecord(void* out, std::int32_t position) const {
  const std::uint8_t* r = At(position);
  if (!r) return false;
  std::memcpy(out, r, m_recordSize);
  return true;
}

// On return t is the time of the record copied. If t precedes all records the oldest is still
// returned, with a time later than the one asked for.
bool CRingBuffer::GetRecordAtOrBefore(void* out, CKVETime& t) const {
  if (m_count == 0) return false;
  std::int32_t p = m_count - 1;
  while (p > 0 && Diff(TimeAt(p), t) > 0) --p;
  std::memcpy(out, At(p), m_recordSize);
  t = TimeAt(p);
  return true;
}

// Gives the storage slot, not the time position that At expects; the pointer must come from this
// ring.
std::int32_t CRingBuffer::IndexOf(const std::uint8_t* record) const {
  return static_cast<std::int32_t>((record - m_storage.data()) / static_cast<std::ptrdiff_t>(m_recordSize));
}

// --- navigation ring ---------------------------------------------------------

CNavRingBuffer::CNavRingBuffer(std::int32_t capacity, const sObsDef* obsDef, double timeout,
                               double maxExtrapolation, const sNodeDef* nodeDef)
    : CRingBuffer(kBlockKind, kRecordSize) {
  // Allocation comes first because it clears corrections that the next call sets.
  Allocate(capacity);
  SetCorrections(obsDef, timeout, maxExtrapolation, nodeDef);
}

// A negative quality marks the value as unusable; NaN fails the comparison as well.
bool CNavRingBuffer::IsValidRecord(const std::uint8_t* record) const {
  float quality;
  std::memcpy(&quality, record + 32, 4);
  return quality >= 0.0f;
}

bool CNavRingBuffer::AddFromIpc(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, void* out,
                                std::int32_t kind) {
  std::uint8_t record[kRecordSize] = {};
  if (!FindInIpc(rawBuffer, kind, observationId, record)) return false;
  // Checked here because AddRecord would store an invalid record and merely return false.
  if ((m_flags & 1) && !IsValidRecord(record)) return false;
  if (out) std::memcpy(out, record, kRecordSize);
  return AddRecord(record);
}

// Rearranges a position record into the ring's layout. Clearing the entry first leaves the gaps at
// bytes 20 and 36 zero.
void NavEntryFromKind35(const std::uint8_t* item, std::uint8_t* entry) {
  std::memset(entry, 0, CNavRingBuffer::kRecordSize);
  std::memcpy(entry, item, 16);
  std::memcpy(entry + 16, item + 64, 4);
  std::memcpy(entry + 24, item + 72, 8);
  std::memcpy(entry + 32, item + 180, 4);
  std::memcpy(entry + 40, item + 16, 16);
}

// The time starts at byte 2 here, and the quality is a double that must be narrowed to the float
// IsValidRecord reads.
void NavEntryFromKind48(const std::uint8_t* item, std::int32_t observationId, std::uint8_t* entry) {
  std::memset(entry, 0, CNavRingBuffer::kRecordSize);
  std::memcpy(entry, item + 2, 16);
  std::memcpy(entry + 16, &observationId, 4);
  std::memcpy(entry + 24, item + 40, 8);
  double quality;
  std::memcpy(&quality, item + 48, 8);
  const auto narrowed = static_cast<float>(quality);
  std::memcpy(entry + 32, &narrowed, 4);
}

// Takes the first match in block and record order without comparing times. On false, out is
// untouched. For kinds other than 35, 40 and 48, the record is copied in the ring's own layout.
bool FindInIpc(CIpcBlockBuffer& rawBuffer, std::int32_t kind, std::int32_t observationId, std::uint8_t* out) {
  // The sizes follow the last field used: in kind 35 the quality at 180 ends at 184, and in kind
  // 48 the one at 48 ends at 56.
  const std::uint32_t needed = kind == 35 ? 184 : kind == 48 ? 56 : kind == 40 ? 120 : 56;
  RawLock lock(rawBuffer, false);
  if (!lock.Locked()) return false;
  auto& raw = rawBuffer.Buffer();
  try {
    for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(raw.GetBlockCount()); ++b) {
      const std::uint32_t size = raw.GetRecordSize(b);
      if (raw.GetBlockId(b) != kind || size == 0) continue;
      const std::uint32_t n = std::min(raw.GetRecordCount(b), raw.GetRecordCapacity(b));
      for (std::uint32_t i = 0; i < n; ++i) {
        // Each item is read over a zeroed buffer of the size its layout needs.
        std::vector<std::uint8_t> item(std::max(needed, 80u), 0);
        // These defaults survive only where a shorter record does not reach, because the read
        // below overwrites the bytes it covers.
        if (kind == 48) {
          item[0] = 1;
          const std::uint32_t tag = 0xA0002, one = 1;
          std::memcpy(item.data() + 24, &tag, 4);
          std::memcpy(item.data() + 76, &one, 4);
        }
        raw.ReadMapped(item.data(), raw.GetRecordData(b, i), std::min<std::size_t>(size, item.size()));
        auto id = [&](std::size_t at) {
          std::int32_t v;
          std::memcpy(&v, item.data() + at, 4);
          return v;
        };
        if (kind == 35) {
          // A position record carries three observation ids, and a match on one of them is enough.
          if (id(32) != observationId && id(48) != observationId && id(64) != observationId) continue;
          NavEntryFromKind35(item.data(), out);
        } else if (kind == 48) {
          if (id(20) != observationId) continue;
          NavEntryFromKind48(item.data(), observationId, out);
        } else {
          if (id(16) != observationId) continue;
          std::memcpy(out, item.data(), kind == 40 ? 120 : CNavRingBuffer::kRecordSize);
        }
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

// Delivers the whole position record, cut or zero-filled to 256 bytes. The caller's item is
// assigned only on a match.
bool FindInIpc(CIpcBlockBuffer& rawBuffer, std::int32_t observationId, std::array<std::uint8_t, 256>& item) {
  RawLock lock(rawBuffer, false);
  if (!lock.Locked()) return false;
  auto& raw = rawBuffer.Buffer();
  try {
    for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(raw.GetBlockCount()); ++b) {
      const std::uint32_t size = raw.GetRecordSize(b);
      if (raw.GetBlockId(b) != 35 || size == 0) continue;
      const std::uint32_t n = std::min(raw.GetRecordCount(b), raw.GetRecordCapacity(b));
      for (std::uint32_t i = 0; i < n; ++i) {
        std::array<std::uint8_t, 256> candidate{};
        raw.ReadMapped(candidate.data(), raw.GetRecordData(b, i), std::min<std::size_t>(size, candidate.size()));
        auto id = [&](std::size_t at) {
          std::int32_t v;
          std::memcpy(&v, candidate.data() + at, 4);
          return v;
        };
        if (id(32) != observationId && id(48) != observationId && id(64) != observationId) continue;
        item = candidate;
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

// --- attitude ring -----------------------------------------------------------

namespace {
template <class T>
T Get(const std::uint8_t* r, std::size_t offset) {
  // Copied bytewise because a field in a raw record need not be aligned for its type.
  T v;
  std::memcpy(&v, r + offset, sizeof v);
  return v;
}
}  // namespace

CVRURingBuffer::CVRURingBuffer(std::int32_t capacity, const sObsDef* obsDef, double timeout,
                               double maxExtrapolation, const sNodeDef* nodeDef)
    : CRingBuffer(kBlockKind, kRecordSize) {
  Allocate(capacity);
  SetCorrections(obsDef, timeout, maxExtrapolation, nodeDef);
}

// A channel counts when its bit in the flags at byte 68 is set and its own quality is not
// negative. One usable channel makes the whole record valid.
bool CVRURingBuffer::HasAngle1(const std::uint8_t* r) { return (Get<std::int32_t>(r, 68) & 4) && Get<float>(r, 32) >= 0; }
bool CVRURingBuffer::HasAngle2(const std::uint8_t* r) { return (Get<std::int32_t>(r, 68) & 2) && Get<float>(r, 48) >= 0; }
bool CVRURingBuffer::HasHeave(const std::uint8_t* r) { return (Get<std::int32_t>(r, 68) & 1) && Get<float>(r, 64) >= 0; }

bool CVRURingBuffer::IsValidRecord(const std::uint8_t* r) const { return HasAngle1(r) || HasAngle2(r) || HasHeave(r); }

// Writes the window means into bytes 72 to 103 of the newest record, replacing what arrived there;
// with no window they become zero. Refresh does not call this, so records it copies keep their own
// bytes.
void CVRURingBuffer::AfterAdd() {
  std::uint8_t* newest = const_cast<std::uint8_t*>(At(m_count - 1));
  double means[4] = {0, 0, 0, 0};
  if (m_averagingWindow > 0) {
    const CKVETime tStart = m_newest - m_averagingWindow;
    double s1 = 0, s2 = 0, sh = 0;
    int n = 0;
    for (std::int32_t p = m_count - 1; p >= 0; --p) {
      // The newest record is exempt from the test, so n is at least 1 and the divisions below
      // hold. With a window of 10 and times 88, 90, 95, 100, the last three are averaged.
      if (p < m_count - 1 && CKVETime::Difference(TimeAt(p), tStart) < 0) break;
      const std::uint8_t* r = At(p);
      s1 += Get<double>(r, 24);
      s2 += Get<double>(r, 40);
      sh += Get<double>(r, 56);
      ++n;
    }
    means[0] = s1 / n;
    means[1] = s2 / n;
    // The heave mean fades out as the ring fills: with capacity 5, the first record keeps it
    // whole, the third has half (1 - 2/4), and a full ring gives 0.
    means[2] = m_count < m_capacity && m_capacity > 1
                   ? sh / n * (1 - static_cast<double>(m_count - 1) / (m_capacity - 1))
                   : 0;
    means[3] = m_averagingWindow;
  }
  std::memcpy(newest + 72, means, sizeof means);
}

// Only the 32 bytes from byte 72 of out are written, so the caller fills the rest. When the record
// is refused, they are the means of the newest record already stored.
bool CVRURingBuffer::AddRecordWithMeans(const void* record, void* out) {
  const bool added = AddRecord(record);
  if (out) {
    std::uint8_t* o = static_cast<std::uint8_t*>(out);
    if (m_count > 0)
      std::memcpy(o + 72, At(m_count - 1) + 72, 32);
    else
      std::memset(o + 72, 0, 32);
  }
  return added;
}

// Returns the record count; 0 tells a caller that the zero means come from an empty ring.
std::int32_t CVRURingBuffer::GetMeans(double& mean1, double& mean2, double& meanHeave, double& window) const {
  mean1 = mean2 = meanHeave = window = 0;
  if (m_count == 0) return 0;
  const std::uint8_t* r = At(m_count - 1);
  mean1 = Get<double>(r, 72);
  mean2 = Get<double>(r, 80);
  meanHeave = Get<double>(r, 88);
  window = Get<double>(r, 96);
  return m_count;
}

bool CVRURingBuffer::AddFromIpc(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, void* out) {
  std::uint8_t record[kRecordSize] = {};
  if (!FindInIpc(rawBuffer, 40, observationId, record)) return false;
  if ((m_flags & 1) && !IsValidRecord(record)) return false;
  // Must precede the add, which then lays the new means over this copy.
  if (out) std::memcpy(out, record, kRecordSize);
  return AddRecordWithMeans(record, out);
}
