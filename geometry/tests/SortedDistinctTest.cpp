// The distinct-value sort against std::sort and std::unique, bit for bit,
// on lists long enough for its radix passes and on the cases where bits and
// order part: zeros of both signs, negative values, subnormal and extreme
// magnitudes, runs of equal values and digits all keys share.
#include "geometry/testing/Lcg.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geometry/SortedDistinct.h"

using Kve::cg::sort_distinct;

namespace
{
using Lcg = Kve::Testing::Lcg;

// Sorting must come first because unique only drops neighbours. Zeros of both signs compare equal,
// so a single zero remains.
std::vector<double> Reference(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Each list has its own generator, so its values depend only on its seed and adding or moving
// cases leaves the others unchanged.
std::vector<double> Draw(std::size_t n, std::uint64_t seed, const std::function<double(Lcg&)>& value)
{
    Lcg rng(seed);
    std::vector<double> v(n);
    for (auto& x : v)
        x = value(rng);
    return v;
}

// The unsorted input, and a name that tells which list failed.
struct Case {
    std::string name;
    std::vector<double> values;
};

std::vector<Case> Cases()
{
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double huge = std::numeric_limits<double>::max();
    // In the list sharing its high digits the step 2^-52 is the spacing of doubles from 1 to 2, so
    // 64 steps change only the lowest six bits.
    return {
        {"uniform either sign", Draw(50000, 1, [](Lcg& r) { return r.Next() * 2000.0 - 1000.0; })},
        {"on a coarse grid, many repeats", Draw(40000, 2, [](Lcg& r) { return std::round(r.Next() * 400.0 - 200.0) * 0.5; })},
        {"negative only", Draw(9000, 3, [](Lcg& r) { return -1.0 - r.Next(); })},
        {"one value", std::vector<double>(5000, 42.25)},
        {"sharing all high digits", Draw(6000, 4, [](Lcg& r) { return 1.0 + std::floor(r.Next() * 64.0) * 0x1p-52; })},
        {"subnormal to extreme",
         Draw(30000, 5,
              [&](Lcg& r) {
                  // Pick chooses the range: multiples of the smallest subnormal, fractions of the
                  // largest double, or a wide spread of exponents. A multiple that floors to 0
                  // gives a zero with the drawn sign. Separate statements fix the order of the
                  // draws, which a single expression would not.
                  const double pick = r.Next();
                  const double sign = r.Next() < 0.5 ? -1.0 : 1.0;
                  if (pick < 0.2)
                      return sign * tiny * std::floor(r.Next() * 100.0);
                  if (pick < 0.4)
                      return sign * huge * r.Next();
                  return sign * std::ldexp(r.Next(), static_cast<int>(r.Next() * 2000.0) - 1000);
              })},
        {"positive zeros among values", Draw(8000, 6, [](Lcg& r) { return r.Next() < 0.3 ? 0.0 : r.Next() - 0.5; })},
        {"negative zeros among values", Draw(8000, 7, [](Lcg& r) { return r.Next() < 0.3 ? -0.0 : r.Next() - 0.5; })},
        {"zeros of both signs", Draw(8000, 8, [](Lcg& r) { return r.Next() < 0.3 ? (r.Next() < 0.5 ? -0.0 : 0.0) : r.Next() - 0.5; })},
        {"short", Draw(100, 9, [](Lcg& r) { return std::round(r.Next() * 20.0) - 10.0; })},
        {"empty", {}},
    };
}

// Comparing doubles with == can't tell -0.0 from 0.0; their bit patterns differ.
std::vector<std::uint64_t> Bits(const std::vector<double>& v)
{
    std::vector<std::uint64_t> b;
    for (double x : v)
        b.push_back(std::bit_cast<std::uint64_t>(x));
    return b;
}
} // namespace

TEST(SortedDistinct, GivesTheValuesOfAComparisonSortBitForBit)
{
    for (const Case& c : Cases()) {
        // The sort works in place and shortens the list, so it gets a copy; Reference needs the
        // untouched values. Comparing the bits checks length, order and the sign of a zero at
        // once.
        std::vector<double> sorted = c.values;
        sort_distinct(sorted);
        EXPECT_EQ(Bits(sorted), Bits(Reference(c.values))) << c.name;
    }
}
