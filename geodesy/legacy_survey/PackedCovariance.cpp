/*
 * Converts between a packed lower triangle and a full symmetric matrix, with the same walk order
 * and axis exchange both ways.
 */
#include "geodesy/legacy_survey/PackedCovariance.h"

#include <algorithm>

namespace
{
/// Axis index after exchanging the first two axes.
int Axis(int i, bool swap)
{
    return swap && i < 2 ? 1 - i : i;
}
} // namespace

void UnpackCovariance(int n, double full[4][4], const double* packed, bool swap)
{
    n = std::clamp(n, 0, 4);
    for (int i = 0, k = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j, ++k)
        {
            const int a = Axis(i, swap), b = Axis(j, swap);
            // With n = 2 and swap, packed 5, 6, 7 gives [1][1] = 5, [0][1] = [1][0] = 6, [0][0] =
            // 7.
            full[a][b] = full[b][a] = packed[k];
        }
}

void PackCovariance(int n, double* packed, const double full[4][4], bool swap)
{
    n = std::clamp(n, 0, 4);
    for (int i = 0, k = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j, ++k)
            packed[k] = full[Axis(i, swap)][Axis(j, swap)];
}
