#pragma once
// The checksum that ends a composed output record, just before its
// terminator. The kinds and their texts are the core's output-line rule;
// this adds only that kinds outside 1 to 4 append nothing.

#include <cstdint>
#include <string>

/// Appends the checksum text of the output's checksum kind to the record in
/// place: 1 NMEA "*hh" (a leading "$" skipped), 2 MOD256 "hh", 3 CRC-16
/// "hhhh" (a leading "@" skipped), 4 CRC-32 "*hhhhhhhh" (a leading "#"
/// skipped). Nothing for an empty record or another kind.
void AppendRecordChecksum(std::int32_t checksumKind, std::string& record);
