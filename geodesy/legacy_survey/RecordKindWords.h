#pragma once
// Coordinate kind and unit codes of the survey records as kind words of the
// geodesy library (bits 0x1 geocentric, 0x2 geographic, 0x4 grid, 0x8 local
// grid, 0x100 radians, 0x200 degrees, 0x1000 metres, 0x8000 the survey's
// linear unit).

#include <cstdint>

std::uint32_t RecordKindBits(std::int32_t kind);
std::uint32_t RecordUnitBits(std::int32_t unit);
std::uint32_t RecordAngleBits(std::int32_t angleUnit);
/// (RecordKindBits AND 0xFFF) + the unit bits.
std::uint16_t RecordKindWord(std::int32_t kind, std::int32_t unit);
/// The angle bits OR the low eight kind bits OR the unit bits.
std::uint16_t RecordKindWordWithAngle(std::int32_t kind, std::int32_t angleUnit, std::int32_t unit);
