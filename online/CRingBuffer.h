#pragma once
// A local, time-ordered copy of one observation's ring block in a
// raw-observation buffer, with the observation's correction settings.
// Records stay in their storage slots; time order is kept as an array of
// slot numbers, oldest first.
//
// sNavBufEntry (56 bytes, block kind 86; single records in kind 11):
//   0 SYSTEMTIME | 16 int32 observation id | 20 reserved | 24 double value |
//  32 float quality (negative: invalid) | 36 reserved | 40 16-byte second field
// sVRUBufEntry (120 bytes, block kind 49; single records in kind 40):
//   0 SYSTEMTIME | 16 int32 observation id | 24 double angle 1 | 32 float quality 1 |
//  40 double angle 2 | 48 float quality 2 | 56 double heave | 64 float quality |
//  68 int32 presence (bit 2 angle 1, bit 1 angle 2, bit 0 heave) | 72 double mean 1 |
//  80 double mean 2 | 88 double mean heave | 96 double window | 104 reserved
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/CKVETime.h"
#include "surveydb/DefinitionRecords.h"

class CIpcBlockBuffer;

struct LeverArm {
  double x = 0, y = 0, z = 0;
};

class CRingBuffer {
 public:
  enum FindResult { NotFound = 0, FoundInside = 2, FoundAtEnd = 3 };
  enum FindMode { AtOrBefore = 0, AtOrAfter = 1, Before = 2, After = 3 };

  CRingBuffer(std::int32_t kind, std::uint32_t recordSize) : m_kind(kind), m_recordSize(recordSize) {}
  virtual ~CRingBuffer() = default;

  // --- settings ---------------------------------------------------------
  void SetCorrections(const sObsDef* obsDef, double timeout, double maxExtrapolation, const sNodeDef* nodeDef);
  void Allocate(std::int32_t capacity);
  void Release();
  void Reset();
  void SetTimeout(double s) { m_timeout = s > 0 ? s : 0; }
  void SetMaxExtrapolation(double s) { m_maxExtrapolation = s > 0 ? s : 0; }
  void SetAveragingWindow(double s);
  void SetHeaveDelay(double s);
  void SetRotationOrder(std::int32_t n) { m_rotationOrder = n; }
  void SetRange(double a, double b);
  void SetRangeAround(double a, double b, double centre);
  void SetRangeFromObservation(const sObsDef& obsDef);
  void SetRangeFromObservation(const sObsDef& obsDef, double centre);
  void SetLeverArm(double x, double y, double z, const sObsDef* obsDef);
  std::int32_t GetStatus() const { return 0; }

  // --- contents ---------------------------------------------------------
  // Replaces the contents by the records of the first block of this ring's
  // kind whose first record carries `observationId`. A block with more
  // records than the capacity gives its newest; a block whose records are
  // not of this ring's size is not copied. False without a lock or a block.
  bool Refresh(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, bool locked = false);
  // Appends a record of the ring's size (see the flags).
  bool AddRecord(const void* record);
  void CopyFrom(const CRingBuffer& other);

  // --- queries ----------------------------------------------------------
  std::int32_t GetCapacity() const { return m_capacity; }
  std::int32_t GetCount() const { return m_count; }
  std::int32_t GetStartIndex() const { return m_start; }
  std::int32_t GetFlags() const { return m_flags; }
  void SetFlags(std::int32_t flags) { m_flags = flags; }
  const CKVETime& OldestTime() const { return m_oldest; }
  const CKVETime& NewestTime() const { return m_newest; }
  double Timeout() const { return m_timeout; }
  double MaxExtrapolation() const { return m_maxExtrapolation; }
  double AveragingWindow() const { return m_averagingWindow; }
  double HeaveDelay() const { return m_heaveDelay; }
  std::int32_t RotationOrder() const { return m_rotationOrder; }
  const std::array<double, 3>& Range() const { return m_range; }
  const std::optional<LeverArm>& GetLeverArm() const { return m_leverArm; }

  std::int32_t GetTimeSpan(CKVETime& first, CKVETime& last) const;
  std::int32_t GetTimeExtent(CKVETime& first, CKVETime& last) const;
  bool HasMargin(const CKVETime& t, std::int32_t n) const;
  FindResult FindIndex(const CKVETime& t, std::int32_t& index, int mode) const;
  bool GetIndexRange(const CKVETime& from, const CKVETime& to, std::int32_t& first, std::int32_t& last,
                     int flags) const;
  std::int32_t GetRecordsInRange(const CKVETime& from, const CKVETime& to, std::vector<const std::uint8_t*>& out,
                                 int flags) const;
  void GetAllRecords(std::vector<const std::uint8_t*>& out) const;
  bool GetRecord(void* out, std::int32_t position) const;
  bool GetNewest(void* out) const { return GetRecord(out, m_count - 1); }
  bool GetOldest(void* out) const { return GetRecord(out, 0); }
  bool GetRecordAtOrBefore(void* out, CKVETime& t) const;
  std::int32_t IndexOf(const std::uint8_t* record) const;
  // The record at time-order position `position` (0 oldest), or null.
  const std::uint8_t* At(std::int32_t position) const;
  // Walks the storage slots once around from `cursor` (the start index
  // begins a walk of all records): gives the slot at the cursor (a cursor
  // at or beyond the capacity taken back by the capacity) and advances it;
  // once the advanced cursor meets the start index, or the count when the
  // start index is 0, it becomes kNoSlot and the next call gives null. A
  // walk thus visits at most capacity slots and never one without a
  // record; a cursor outside 0 .. 2 x capacity - 1 or a damaged ring state
  // gives null.
  static constexpr std::int32_t kNoSlot = -1;
  const std::uint8_t* NextRawSlot(std::int32_t& cursor) const;
  CKVETime TimeAt(std::int32_t position) const { return m_times[static_cast<std::size_t>(m_order[static_cast<std::size_t>(position)])]; }
  static CKVETime RecordTime(const std::uint8_t* record);

  // --- interpolation (see RingInterpolation.cpp) --------------------------
  // 0 none, 1 one record, 2 interpolation pair, 3 extrapolation pair;
  // positions are time-order positions.
  int FindBracket(const CKVETime& t, CKVETime& tA, CKVETime& tB, std::int32_t& a, std::int32_t& b) const;
  void InterpolationWeights(const CKVETime& t, const CKVETime& tA, const CKVETime& tB, double& wA,
                            double& wB) const;

  // The lever-arm functions with this ring's arm: 0 (vertical forms) or the
  // input unchanged without an arm; an order below 0 is used as given, any
  // other is replaced by the ring's rotation order.
  double VerticalLeverArm(double a1, double a2, std::int32_t order) const;
  double VerticalLeverArmDelta(double a1, double a2, double b1, double b2, std::int32_t order) const;
  double HeaveLeverArm(double a1, double a2, double h, double m1, double m2, double mh, std::int32_t order) const;
  double HeaveLeverArmPlus(double a1, double a2, double c, double b1, double b2, std::int32_t order) const;
  // Unchanged unless the observation is vertical; up when the value is at least 0.
  double LeverArmReduce(const sObsDef& obsDef, double v, double a1, double a2, std::int32_t order) const;
  double LeverArmRestore(const sObsDef& obsDef, double v, double a1, double a2, std::int32_t order) const;

 protected:
  virtual bool IsValidRecord(const std::uint8_t* record) const = 0;
  virtual void AfterAdd() {}
  void Reorder();
  void BuildOrder();
  std::uint8_t* Slot(std::int32_t slot) {
    return m_storage.data() + static_cast<std::size_t>(slot) * m_recordSize;
  }
  const std::uint8_t* Slot(std::int32_t slot) const {
    return m_storage.data() + static_cast<std::size_t>(slot) * m_recordSize;
  }

  std::int32_t m_kind;
  std::uint32_t m_recordSize;
  std::int32_t m_capacity = 0;
  std::int32_t m_start = 0;
  std::int32_t m_count = 0;
  std::int32_t m_rotationOrder = 0;
  double m_heaveDelay = 0;
  double m_averagingWindow = 0;
  double m_timeout = 0;
  double m_maxExtrapolation = 0;
  std::array<double, 3> m_range{};  // minimum, maximum, span
  std::optional<LeverArm> m_leverArm;
  std::int32_t m_flags = 3;
  CKVETime m_oldest;
  CKVETime m_newest;
  std::vector<std::uint8_t> m_storage;
  std::vector<CKVETime> m_times;      // per slot
  std::vector<std::int32_t> m_order;  // slots, oldest first
};

class CNavRingBuffer : public CRingBuffer {
 public:
  static constexpr std::uint32_t kRecordSize = 56;
  static constexpr std::int32_t kBlockKind = 86;
  CNavRingBuffer(std::int32_t capacity, const sObsDef* obsDef, double timeout, double maxExtrapolation,
                 const sNodeDef* nodeDef);
  // The value at `time`, corrected, wrapped and reduced by the lever arm
  // when `rotationOrderFlag` is at least 0.
  bool Interpolate(const CKVETime& time, const sObsDef* obsDef, double& value, std::int32_t rotationOrderFlag = -1,
                   double angle1 = 0, double angle2 = 0) const;
  // Appends the first kind-`kind` (11) item of the buffer carrying the id.
  bool AddFromIpc(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, void* out, std::int32_t kind = 11);

 protected:
  bool IsValidRecord(const std::uint8_t* record) const override;
};

class CVRURingBuffer : public CRingBuffer {
 public:
  static constexpr std::uint32_t kRecordSize = 120;
  static constexpr std::int32_t kBlockKind = 49;
  CVRURingBuffer(std::int32_t capacity, const sObsDef* obsDef, double timeout, double maxExtrapolation,
                 const sNodeDef* nodeDef);
  struct Result {
    double angle1 = 0, angle2 = 0, heave = 0;
    double mean1 = 0, mean2 = 0, meanHeave = 0;
    double sigma1 = 0, sigma2 = 0, sigmaHeave = 0;
    std::int32_t rotationOrder = 0;
    std::int32_t presentFlags = 0;
  };
  bool Interpolate(const CKVETime& time, const sObsDef* angle1Def, const sObsDef* angle2Def,
                   const sObsDef* heaveDef, Result& result) const;
  std::int32_t GetMeans(double& mean1, double& mean2, double& meanHeave, double& window) const;
  // Appends the first kind-40 item of the buffer carrying the id; `out`
  // (120 bytes, optional) receives the record with its means.
  bool AddFromIpc(std::int32_t observationId, CIpcBlockBuffer& rawBuffer, void* out);
  bool AddRecordWithMeans(const void* record, void* out);

  static bool HasAngle1(const std::uint8_t* r);
  static bool HasAngle2(const std::uint8_t* r);
  static bool HasHeave(const std::uint8_t* r);

 protected:
  bool IsValidRecord(const std::uint8_t* record) const override;
  void AfterAdd() override;
};

// Looks one record of an observation up in a raw-observation buffer (the
// lock taken here) and gives it as a navigation entry (56 bytes; kinds 11,
// 35, 48) or an attitude record (120 bytes; kind 40):
//   11 the item whose id at 16 matches
//   35 an item with the id at 32, 48 or 64: time 0-15, id from 64, value the double
//      at 72, quality the float at 180, second field bytes 16-31
//   48 the item with the id at 20, read over 80 bytes prepared with byte 0 = 1,
//      0xA0002 at 24 and 1 at 76: time 2-17, value the double at 40, quality the
//      double at 48 as a float
// False without the lock or a match.
bool FindInIpc(CIpcBlockBuffer& rawBuffer, std::int32_t kind, std::int32_t observationId, std::uint8_t* out);
// The kind-35 look-up giving the matching item itself: its first 256 bytes,
// zero beyond a shorter item. False without the lock or a match.
bool FindInIpc(CIpcBlockBuffer& rawBuffer, std::int32_t observationId, std::array<std::uint8_t, 256>& item);
void NavEntryFromKind35(const std::uint8_t* item, std::uint8_t* entry);
void NavEntryFromKind48(const std::uint8_t* item, std::int32_t observationId, std::uint8_t* entry);

// Lever-arm functions; angles in degrees.
double VerticalLeverArm(const LeverArm& arm, double a1, double a2, std::int32_t order);
double VerticalLeverArmDelta(const LeverArm& arm, double a1, double a2, double b1, double b2, std::int32_t order);
double HeaveLeverArm(const LeverArm& arm, double a1, double a2, double h, double m1, double m2, double mh,
                     std::int32_t order);
double HeaveLeverArmPlus(const LeverArm& arm, double a1, double a2, double c, double b1, double b2,
                         std::int32_t order);
double LeverArmReduce(const LeverArm& arm, double v, bool up, double a1, double a2, std::int32_t order);
double LeverArmRestore(const LeverArm& arm, double v, bool up, double a1, double a2, std::int32_t order);
double TiltChange(double d, double a1, double a2);
double TiltChangeDelta(double d, double a1, double a2, double b1, double b2);
double SlantToVertical(double d, bool up, double a1, double a2);
double VerticalToSlant(double d, bool up, double a1, double a2);
