#pragma once
// Record ids: codes and captions, the raw record id that each header record
// records in block 7, and the size and time fields of every raw record id.
//
// Raw record common layout: +0 int32 link to the next record of the same
// header record (offset from block 7's first payload byte; -1 or 0 ends the
// chain), then per id a TimeRecord at a fixed offset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CKVETime.h"

struct sHdrEntry;

std::string RecordIdName(std::int32_t recordId, bool code);

std::int32_t RawRecordIdForHeader(const sHdrEntry* entry);
std::int32_t RawRecordIdForType(std::int32_t headerId, std::int32_t variant);

void RawRecordSize(std::int32_t rawId, std::int32_t& fixedSize, bool& variable);
std::int32_t RawRecordFixedSize(std::int32_t rawId);
// Total size of a record with a tail, from the count fields of its fixed
// part; the fixed size for records without a tail or without a record.
// The result is 64-bit: counts read from a damaged file can exceed any
// block, and the caller compares the total with what the block holds.
std::int64_t RawRecordTotalSize(std::int32_t rawId, const std::uint8_t* record);

CKVETime RawRecordTime(std::int32_t rawId, const std::uint8_t* record);
// The same time as its stored form (the invalid record without a record).
TimeRecord RawRecordTimeRecord(std::int32_t rawId, const std::uint8_t* record);
// Where the TimeRecord lies in every record of the id; -1 where the time is
// not always a TimeRecord at one place (no raw record; id 242).
std::int32_t RawRecordTimeOffset(std::int32_t rawId);
void SetRawRecordTime(std::int32_t rawId, std::uint8_t* record, const CKVETime& time);
bool ClearRawRecordSecondaryTime(std::int32_t rawId, std::uint8_t* record);

// Key words of a header record payload (-1 where the id has fewer keys).
// `payloadSize` bounds every read.
void HeaderRecordKeys(std::int32_t headerId, const std::uint8_t* payload, std::size_t payloadSize,
                      std::int32_t* key1, std::int32_t* key2, std::int32_t* key3);
std::string RecordVariantLabel(std::int32_t headerId, std::int32_t variant, int style);
std::string HeaderRecordCaption(std::int32_t headerId, const std::uint8_t* payload,
                                std::size_t payloadSize);
