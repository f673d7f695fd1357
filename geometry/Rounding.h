#pragma once
// Rounding, half away from zero throughout.

#include <cstdint>

/// The nearest 32-bit integer, halves away from zero. A value outside the
/// 32-bit range (or NaN) gives INT32_MIN, which callers treat as "no value".
std::int32_t RoundToInt(double value);
/// Rounds value * factor to an integer and divides back; values whose
/// product reaches the 32-bit range are returned unchanged.
double RoundToGrid(double value, double factor);
/// Rounds to a multiple of step; 0 for a zero step; values too large for a
/// 32-bit multiple are returned unchanged.
double RoundToStep(double value, double step);
/// Rounds to n decimals; never returns a negative zero.
double RoundToDecimals(double value, int decimals);
/// The same result computed without fused multiply-add.
double RoundToDecimalsStrict(double value, int decimals);
/// A step of 2, 5 or 10 times a power of ten that covers the range, with its
/// sign, and the number of minor ticks (2 for a mantissa 2, else 5).
void NiceAxisStep(double range, double* step, int* minorCount);
