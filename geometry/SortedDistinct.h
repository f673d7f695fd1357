#pragma once
// The distinct values of a list of finite doubles in ascending order.
#include <vector>

namespace Kve::cg
{
/// Sorts `values` ascending and keeps one of each run of equal values, the
/// same values, bit for bit, as std::sort followed by std::unique: a zero
/// of either sign kept where they are mixed is the one that sort leaves
/// first. The values must be finite (no NaN).
void sort_distinct(std::vector<double>& values);
} // namespace Kve::cg
