#pragma once
// Plane predicates exact in sign on double coordinates: a floating-point
// evaluation whose rounding error has a proven bound answers when its value
// lies clear of that bound; otherwise the determinant is evaluated exactly
// in expansion arithmetic (sums of non-overlapping doubles). Nearly straight
// survey lines put most of their triples within the rounding of the plain
// determinants, where those give either sign.

#include "geometry/Vertex.h"

namespace Kve::cg
{
/// The sign (-1, 0, 1) of (q.y - p.y)(r.x - q.x) - (q.x - p.x)(r.y - q.y):
/// negative when p, q, r turn counter-clockwise (x east, y north).
int orientation_sign(const vertex<double>& p, const vertex<double>& q, const vertex<double>& r);

/// The sign of the in-circle determinant of a, b, c about p (rows a - p,
/// b - p, c - p with their squared lengths): negative when p lies inside
/// the circle through a, b, c taken clockwise, positive when outside.
int in_circle_sign(const vertex<double>& a, const vertex<double>& b, const vertex<double>& c,
                   const vertex<double>& p);

/// The sign of |a - c|^2 - |b - c|^2.
int distance_order(const vertex<double>& a, const vertex<double>& b, const vertex<double>& c);
} // namespace Kve::cg
