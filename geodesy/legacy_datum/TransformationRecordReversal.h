#pragma once
// Reversal of a datum transformation's records in place: the transformation
// (record 206) and its rate record (246), both 88 bytes, and the rotation
// point record (188, 40 bytes). The from and to datum numbers are exchanged
// and the parameters inverted, honouring the rotation unit, convention and
// method; tiny results become 0.
#include <cstdint>

// Shifts are 88-byte records, the pair record 40 bytes; any may be null.
// `datumIds` (two int32) receives the swapped ids.
void ReverseDatumShift(std::uint8_t* shiftA, std::uint8_t* pair, std::uint8_t* shiftB, std::int32_t* datumIds);
void ReverseDatumShiftOf(std::uint8_t* shift, std::int32_t* datumIds);
