#pragma once
// When a database was recorded, from the chains of its fix, heartbeat and
// version raw records, reading only the records needed.
#include <cstdint>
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
struct HeartbeatChainBreak {
  bool broken = false;
  std::uint64_t offset = 0;
  CKVETime lastFixTime;
};
// The fix numbers of the fix chain's ends and the times of the heartbeat
// chain's ends (what ReadFixRange and then ReadHeartbeatRange leave), both
// chains walked in one pass over the recorded data.
void ReadFixNumbersAndHeartbeatRange(CKVEFile& file, const CHdrList& header, std::int32_t* firstFix,
                                     std::int32_t* lastFix, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime,
                                     HeartbeatChainBreak* chainBreak = nullptr);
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
