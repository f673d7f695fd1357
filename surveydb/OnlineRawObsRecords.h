#pragma once
// What the online programs' raw observation container needs to know about a
// raw observation record of one kind (6-123 of the online stream): its size,
// time, source key(s), the kind that carries an observation type, a few flags.
//
// Records come from another process, so every function is given the number
// of bytes that are really there: fields beyond them are not read, and a
// size computed from counts inside the record that exceeds them (or is
// negative) gives 0, as for an unknown kind.
#include <cstddef>
#include <cstdint>
#include <set>

#include "core/CKVETime.h"

std::int32_t GetRawObsSourceKey(int kind, const std::uint8_t* record, std::size_t available,
                                std::int32_t nodeId);
std::int32_t GetSpecialSourceKey(int kind, std::int32_t a, std::int32_t b);
void AddRawObsSourceKeys(std::set<std::int32_t>& keys, int kind, const std::uint8_t* record,
                         std::size_t available, std::int32_t nodeId);
CKVETime GetRawObsTime(int kind, const std::uint8_t* record, std::size_t available);
std::int32_t GetRawObsRecordSize(int kind, const std::uint8_t* record, std::size_t available);
int RawObsCodeOfObservationType(int observationType);
std::int32_t GetRawObsCount(int kind, const std::uint8_t* record, std::size_t available);
bool HasRawObsKeyList(int kind, const std::uint8_t* record, std::size_t available);
bool IsRawObsFlagged(int kind, const std::uint8_t* record, std::size_t available);

// Copy `base` into `out`, then add p/q combinations to its seconds of day
// without carrying into the day (mode 0, 1, 2; any other mode: the copy).
void ShiftTimeBack(CKVETime& out, int mode, const CKVETime& base, double p, double q);
void ShiftTimeForward(CKVETime& out, int mode, const CKVETime& base, double p, double q);
void ShiftTimeCentred(CKVETime& out, int mode, const CKVETime& base, double p, double q);
