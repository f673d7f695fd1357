#pragma once
// Polysegs: the engine's temporary geometry of a line, a chain of straight
// and circular elements in the plane with heights at their ends. Used for
// stationing, locating stations, closure tests and parallel (offset) lines.
// Arcs are the shorter arc between their ends around their centre.

#include <vector>

namespace Kve::TM
{

struct PolysegElement
{
    double x1 = 0.0, y1 = 0.0, z1 = 0.0;
    double x2 = 0.0, y2 = 0.0, z2 = 0.0;
    bool arc = false;
    double cx = 0.0, cy = 0.0; // centre of an arc
    bool clockwise = false;    // an arc turning clockwise (centre right of the chord)

    double Radius() const;
    double Length() const;
    /// Point and unit direction (east, north) at distance `s` from the start.
    void Locate(double s, double* x, double* y, double* z, double* u, double* v) const;
};

struct Polyseg
{
    std::vector<PolysegElement> elements;
    double startStation = 0.0;

    double Length() const;
    /// True when the end of the last element meets the start of the first.
    bool IsClosed() const;
    /// Point and direction at `station` (start station counted); false
    /// beyond either end.
    bool Locate(double station, double* x, double* y, double* z, double* u, double* v) const;
    /// The parallel line at `offset` metres, positive to the right of the
    /// direction of travel. Straight joins meet at the intersection of the
    /// shifted lines; a join that does not meet that way is bridged by a
    /// straight piece. An arc whose radius would vanish makes it fail.
    bool Offset(double offset, Polyseg& out) const;
};

} // namespace Kve::TM
