#pragma once
// When a database was recorded, from the chains of its fix, heartbeat and
// version raw records, reading only the records needed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/CKVETime.h"
#include "platform/SystemTime.h"

class CHdrList;
class CKVEFile;

bool ReadFixRange(CKVEFile& file, const CHdrList& header, std::int32_t* firstFix, SYSTEMTIME* firstTime,
                  std::int32_t* lastFix, SYSTEMTIME* lastTime);
bool ReadHeartbeatRange(CKVEFile& file, const CHdrList& header, SYSTEMTIME* firstTime,
                        SYSTEMTIME* lastTime);
// Where a heartbeat chain's walk stopped short of its end: the offset in
// the recorded-data block of the record whose link is damaged (or that
// cannot be read), and the fix chain's last time, which then says further
// how long the recording went on.
// Heartbeats come every second or so while a survey records: two an hour
// apart are a pause at most, never the recording's own rhythm.
inline constexpr double kLongestHeartbeatGap = 3600.0;

// A first or last heartbeat whose time lies further from its neighbour's
// than the records between them span, and more than an hour (a damaged
// day or year): the time is not the recording's, the neighbour's is taken
// for the end.
struct HeartbeatEndDamage {
  bool damaged = false;
  std::uint64_t offset = 0;  // in the recorded-data block
  CKVETime time, neighbour;
};
struct HeartbeatChainBreak {
  bool broken = false;
  std::uint64_t offset = 0;
  CKVETime lastFixTime;
  HeartbeatEndDamage first, last;
  double innerSpan = 0;  // seconds from the second record to the one before the last
  std::size_t records = 0;  // the heartbeats read whole (0: not counted)
};
// The fix numbers of the fix chain's ends and the times of the heartbeat
// chain's ends (what ReadFixRange and then ReadHeartbeatRange leave), both
// chains walked in one pass over the recorded data.
void ReadFixNumbersAndHeartbeatRange(CKVEFile& file, const CHdrList& header, std::int32_t* firstFix,
                                     std::int32_t* lastFix, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                                     HeartbeatChainBreak* chainBreak = nullptr);
// The same walk a record a step, through reads the caller makes (they may
// serve other walks of the block, which then read its bytes once for all):
// `read` gives `size` bytes at `offset` in the recorded-data block, false
// when they cannot be read whole.
class RecordedRangeWalk {
 public:
  using Reader = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t size)>;
  RecordedRangeWalk(const CHdrList& header, std::uint64_t blockSize, Reader read);
  ~RecordedRangeWalk();
  RecordedRangeWalk(const RecordedRangeWalk&) = delete;
  RecordedRangeWalk& operator=(const RecordedRangeWalk&) = delete;
  bool Done() const;
  // Whether the first record of each chain was read.
  bool Started() const;
  // The time of the record read last (invalid before the first).
  const CKVETime& LastTime() const;
  // Reads one record: of the chain whose next record lies first.
  void Step();
  // What ReadFixNumbersAndHeartbeatRange gives, from the records read so far.
  void Report(std::int32_t* firstFix, std::int32_t* lastFix, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
              HeartbeatChainBreak* chainBreak) const;

 private:
  struct State;
  std::unique_ptr<State> m;
};
bool ReadFirstFix(CKVEFile& file, const CHdrList& header, CKVETime* time, std::int32_t* fix);
bool FindFixAtOrAfter(CKVEFile& file, const CHdrList& header, const CKVETime& target, CKVETime* time,
                      std::int32_t* fix);
bool FindFirstRecordingStart(CKVEFile& file, const CHdrList& header, CKVETime& time);
bool FindVersionEventAtOrAfter(CKVEFile& file, const CHdrList& header, const CKVETime& target,
                               CKVETime& time);
bool FindHeartbeatGaps(CKVEFile& file, const CHdrList& header, CKVETime& first, CKVETime& last,
                       std::vector<std::pair<CKVETime, CKVETime>>& gaps, double minimumGap);
bool CollectVersionRecords(CKVEFile& file, const CHdrList& header,
                           std::vector<std::vector<std::uint8_t>>& records);
double RecordingDuration(const CHdrList& header);
