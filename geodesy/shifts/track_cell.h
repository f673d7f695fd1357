#pragma once
// The cell of a height grid that the points of a survey track fall in one
// after another, reduced to what answers the next point: the window of
// points it answers as the grid would, and its four corners. It is made
// only for a cell whose four corners are usable and that a point answers
// without the file's own divisions (so the bilinear formula of the whole
// cell holds everywhere in it), and it gives the very value the grid's cell
// gives: the same fractions, the same order of operations.
//
// The test that a point lies in the cell is its fraction: (u - i) in [0, 1)
// holds exactly when i <= u < i + 1, as u - i is exact there (i and u are
// within a factor of two of each other, or i is 0) and rounds to a value
// outside [0, 1) everywhere else.

#include "geodesy/operations/coordinate.h"

namespace Kve::geo2
{

struct track_cell
{
    /// The points the cell answers (inclusive); empty while none.
    double lower[2] = {1.0, 1.0};
    double upper[2] = {0.0, 0.0};
    double origin[2] = {0.0, 0.0};
    double spacing[2] = {1.0, 1.0};
    /// The cell's first column and row.
    double first[2] = {0.0, 0.0};
    /// Row j: a, b - a; row j + 1: c, d - c (the differences are those the
    /// formula takes).
    double a = 0.0, ab = 0.0, c = 0.0, cd = 0.0;

    void clear()
    {
        lower[0] = lower[1] = 1.0;
        upper[0] = upper[1] = 0.0;
    }
    /// The grid's value at p; false (nothing written) where the cell does
    /// not answer p.
    [[gnu::always_inline]] bool value_at(const xyz& p, double& value) const
    {
        if (!(p.x >= lower[0] && p.x <= upper[0] && p.y >= lower[1] && p.y <= upper[1]))
            return false;
        const double fu = (p.x - origin[0]) / spacing[0] - first[0];
        const double fv = (p.y - origin[1]) / spacing[1] - first[1];
        if (!(fu >= 0.0 && fu < 1.0 && fv >= 0.0 && fv < 1.0))
            return false;
        if (fu == 0.0 && fv == 0.0) {
            value = a;
            return true;
        }
        const double top = a + ab * fu;
        const double bottom = c + cd * fu;
        value = top + (bottom - top) * fv;
        return true;
    }
};

} // namespace Kve::geo2
