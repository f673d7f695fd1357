// A least-significant-digit radix sort over the values' bits, mapped so that
// unsigned order is numeric order: on the hundreds of thousands of vertex
// heights of large rings it takes a fraction of the time of a comparison
// sort, whose branches on such data are a coin toss.
#include "geometry/SortedDistinct.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geometry/WorkArray.h"

namespace Kve::cg
{
namespace
{
constexpr int DigitBits = 11;
constexpr int Digits = (64 + DigitBits - 1) / DigitBits;
constexpr std::size_t Buckets = std::size_t{1} << DigitBits;
constexpr std::uint64_t Sign = std::uint64_t{1} << 63;

// Negative values reversed below the positive ones: -0.0 just below +0.0.
std::uint64_t KeyOf(double v)
{
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b & Sign) ? ~b : b | Sign;
}

double ValueOf(std::uint64_t key) { return std::bit_cast<double>((key & Sign) ? key & ~Sign : ~key); }

std::size_t DigitOf(std::uint64_t key, int digit) { return (key >> (digit * DigitBits)) & (Buckets - 1); }

void ComparisonSort(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}
} // namespace

void sort_distinct(std::vector<double>& values)
{
    const std::size_t n = values.size();
    bool plusZero = false, minusZero = false;
    for (double v : values)
        if (v == 0.0)
            (std::signbit(v) ? minusZero : plusZero) = true;
    // Which of two zeros the comparison sort leaves first depends on where
    // they stood; a short list gains nothing from the radix passes.
    if (n < 2048 || n > std::numeric_limits<std::uint32_t>::max() || (plusZero && minusZero)) {
        ComparisonSort(values);
        return;
    }
    WorkArray<std::uint64_t> a(n), b(n);
    std::vector<std::array<std::uint32_t, Buckets>> counts(Digits);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = KeyOf(values[i]);
        a[i] = key;
        for (int d = 0; d < Digits; ++d)
            ++counts[d][DigitOf(key, d)];
    }
    std::uint64_t* from = a.data();
    std::uint64_t* to = b.data();
    for (int d = 0; d < Digits; ++d) {
        auto& count = counts[d];
        // A digit that all keys share leaves the order as it is.
        if (count[DigitOf(from[0], d)] == n)
            continue;
        std::uint32_t offset = 0;
        for (auto& c : count)
            offset += std::exchange(c, offset);
        for (std::size_t i = 0; i < n; ++i)
            to[count[DigitOf(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = ValueOf(from[i]);
        if (kept == 0 || !(values[kept - 1] == v))
            values[kept++] = v;
    }
    values.resize(kept);
}
} // namespace Kve::cg
