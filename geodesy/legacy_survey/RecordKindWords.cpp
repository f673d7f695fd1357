/*
 * Maps record codes to bit masks and combines them into 16-bit kind words; unknown unit and angle
 * codes add nothing.
 */
#include "geodesy/legacy_survey/RecordKindWords.h"

std::uint32_t RecordKindBits(std::int32_t kind)
{
    switch (kind)
    {
    case 0:
        return 0x202;
    case 1:
        return 0x00C;
    case 2:
        return 0x001;
    case 9:
        return 0x004;
    default:
        if (kind >= 3 && kind <= 8)
            return 0;
        // Only the high half survives, which both word functions mask away.
        return static_cast<std::uint32_t>(kind) & 0xFFFF0000u;
    }
}

std::uint32_t RecordUnitBits(std::int32_t unit)
{
    switch (unit)
    {
    case 0:
        return 0x1000;
    case 1:
        return 0x2000;
    case 25:
        return 0x8000;
    default:
        return 0;
    }
}

std::uint32_t RecordAngleBits(std::int32_t angleUnit)
{
    switch (angleUnit)
    {
    case 3:
        return 0x200;
    case 4:
        return 0x400;
    case 5:
        return 0x100;
    default:
        return 0;
    }
}

std::uint16_t RecordKindWord(std::int32_t kind, std::int32_t unit)
{
    // Kind 0, unit 0: 0x202 + 0x1000 = 0x1202.
    return static_cast<std::uint16_t>((RecordKindBits(kind) & 0xFFF) + RecordUnitBits(unit));
}

std::uint16_t RecordKindWordWithAngle(std::int32_t kind, std::int32_t angleUnit, std::int32_t unit)
{
    // The 0xFF mask drops kind 0's own 0x200, so the angle code decides: kind 0, angle 5, unit 0
    // gives 0x1102.
    return static_cast<std::uint16_t>(RecordAngleBits(angleUnit) | (RecordKindBits(kind) & 0xFF) |
                                      RecordUnitBits(unit));
}
