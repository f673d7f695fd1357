#pragma once
// Conversions between the current system and echosounder definition records
// and the shorter layouts of older databases:
//   block 2:  148-byte system records = sSysDef bytes 8..155
//   block 27: 512-byte system records: +0 sSysDef 8..416, +412 int32 1,
//             +416 sSysDef 680..695, +432 sSysDef byte 696
//   block 23 of databases up to version 14: 568-byte echosounder records
//             (layout in EsDtmDefToOld).
#include <cstdint>

struct sSysDef;

void SysDefToBlock2(const sSysDef& src, std::uint8_t* dst148);
void SysDefToBlock27(const sSysDef& src, std::uint8_t* dst512);

// Fills the 568-byte old form from a 768-byte record of version 1 and
// returns the record's value at +460; another version is not converted and
// gives its version minus 1.
std::int32_t EsDtmDefToOld(const std::uint8_t* src768, std::uint8_t* dst568);
