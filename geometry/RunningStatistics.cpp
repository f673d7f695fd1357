/*
 * Keeps running sums from which mean and spread follow, so values can be added and taken out again
 * without being stored. A count of zero makes the next Add start the sums afresh. Removal
 * subtracts what adding put in, so it must be given the same value, with the same s and weight
 * where these apply; nothing checks this. The array functions replace a record's contents rather
 * than extend them.
 */
#include "geometry/RunningStatistics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Restarts the count, not the sums: the first value added sets the sums
// afresh, as each record's `Add` does for a count of zero.
template <class Statistics>
std::int32_t AddEach(Statistics& statistics, std::int32_t n, const double* values)
{
    // Without usable input the record ends up empty; for the cyclic record, Clear keeps the range
    // that was set.
    if (n <= 0 || !values) {
        statistics.Clear();
        return 0;
    }
    statistics.count = 0;
    for (std::int32_t i = 0; i < n; ++i)
        statistics.Add(values[i]);
    return n;
}
} // namespace

CRunningStatistics& CRunningStatistics::Clear()
{
    *this = CRunningStatistics();
    return *this;
}

void CRunningStatistics::Reset(double ref)
{
    Clear();
    reference = ref;
}

void CRunningStatistics::Add(double value)
{
    if (count == 0) {
        reference = value;
        sum = sumOfSquares = minimum = maximum = 0.0;
    }
    // Small deviations keep the squares small, so StdDev loses fewer digits when large values lie
    // close together. 100, 102 and 104 give d = 0, 2, 4, a sum of 6 and squares of 20: mean 100 +
    // 6 / 3 = 102, variance (20 - 12) / 2 = 4.
    double d = value - reference;
    sum += d;
    sumOfSquares += d * d;
    if (d < minimum)
        minimum = d;
    if (d > maximum)
        maximum = d;
    ++count;
}

std::int32_t CRunningStatistics::Remove(double value)
{
    if (count <= 1) {
        Clear();
        return 0;
    }
    double d = value - reference;
    sum -= d;
    sumOfSquares -= d * d;
    // Rounding can leave a slightly negative remainder, which no sum of squares can have.
    if (sumOfSquares < 0.0)
        sumOfSquares = 0.0;
    return --count;
}

std::int32_t CRunningStatistics::AddArray(std::int32_t n, const double* values)
{
    return AddEach(*this, n, values);
}

CRunningStatistics& CRunningStatistics::Merge(const CRunningStatistics& o)
{
    // Re-expresses the other record's deviations against this reference: each d becomes d + D, so
    // its squares grow by 2 * D * sum + count * D * D, which the longer expression below amounts
    // to.
    double D = o.reference - reference;
    double sOther = o.sum, r = reference;
    count += o.count;
    sumOfSquares += o.count * (o.reference * o.reference - r * r) +
                    2.0 * (sOther * o.reference - r * (D * o.count + sOther)) + o.sumOfSquares;
    sum += D * o.count + sOther;
    minimum = std::fmin(minimum, o.minimum + D);
    maximum = std::fmax(maximum, o.maximum + D);
    return *this;
}

CRunningStatistics CRunningStatistics::Combine(const CRunningStatistics& other) const
{
    CRunningStatistics copy = *this;
    return copy.Merge(other);
}

double CRunningStatistics::StdDev() const
{
    if (count < 2)
        return 0.0;
    double v = (sumOfSquares - sum * sum / count) / (count - 1);
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

CCyclicStatistics& CCyclicStatistics::SetDefaultRange()
{
    SetRange(0.0, 360.0);
    return *this;
}

void CCyclicStatistics::SetRange(double a, double b)
{
    low = std::min(a, b);
    high = std::max(a, b);
    period = high - low;
    threshold = (low + high) / 2.0;
    // The wrapped sums depend on the threshold and period, so sums from the previous range cannot
    // be carried over.
    Clear();
}

void CCyclicStatistics::Clear()
{
    count = 0;
    choice = -1;
    rawSum = wrappedSum = rawSumOfSquares = wrappedSumOfSquares = 0.0;
}

double CCyclicStatistics::Wrap(double x) const
{
    // Moves one half of the scale next to the other, so values on both sides of the seam become
    // neighbours. On 0..360 the upper half drops and 350 becomes -10; on -180..180 the threshold
    // is 0, the lower half rises and -170 becomes 190.
    if (threshold > 0.0)
        return x >= threshold ? x - period : x;
    return x < threshold ? x + period : x;
}

std::int32_t CCyclicStatistics::Add(double x)
{
    // A change to the sums voids the choice cached by UseWrapped.
    choice = -1;
    if (count == 0)
        rawSum = wrappedSum = rawSumOfSquares = wrappedSumOfSquares = 0.0;
    double w = Wrap(x);
    rawSum += x;
    rawSumOfSquares += x * x;
    wrappedSum += w;
    wrappedSumOfSquares += w * w;
    return ++count;
}

std::int32_t CCyclicStatistics::Remove(double x)
{
    choice = -1;
    if (count <= 1) {
        count = 0;
        rawSum = wrappedSum = rawSumOfSquares = wrappedSumOfSquares = 0.0;
        return 0;
    }
    double w = Wrap(x);
    rawSum -= x;
    rawSumOfSquares = std::max(0.0, rawSumOfSquares - x * x);
    wrappedSum -= w;
    wrappedSumOfSquares = std::max(0.0, wrappedSumOfSquares - w * w);
    return --count;
}

std::int32_t CCyclicStatistics::AddArray(std::int32_t n, const double* values)
{
    return AddEach(*this, n, values);
}

std::int32_t CCyclicStatistics::UseWrapped()
{
    if (choice >= 0)
        return choice;
    // Both figures are the variance times count squared, so they compare without a division. For
    // 350 and 10, raw is 2 * 122600 - 360 * 360 = 115600 and wrapped is 2 * 200 - 0 = 400, which
    // selects 1. A tie or an empty record gives 0.
    double wrapped = count * wrappedSumOfSquares - wrappedSum * wrappedSum;
    double raw = count * rawSumOfSquares - rawSum * rawSum;
    choice = wrapped < raw ? 1 : 0;
    return choice;
}

namespace
{
// A nonzero weight takes precedence over s. With both zero the weight stays 0, and the value then
// raises the count but leaves the sums alone.
double WeightOf(double s, double w) { return (w == 0.0 && s != 0.0) ? 1.0 / (s * s) : w; }
} // namespace

CWeightedStatistics& CWeightedStatistics::Clear()
{
    *this = CWeightedStatistics();
    return *this;
}

std::int32_t CWeightedStatistics::Add(double x, double s, double w)
{
    if (count == 0)
        weightSum = weightedSum = weightedSumOfSquares = 0.0;
    w = WeightOf(s, w);
    weightSum += w;
    weightedSum += w * x;
    weightedSumOfSquares += w * x * x;
    return ++count;
}

std::int32_t CWeightedStatistics::Remove(double x, double s, double w)
{
    if (count <= 1) {
        Clear();
        return 0;
    }
    w = WeightOf(s, w);
    weightSum -= w;
    weightedSum -= w * x;
    weightedSumOfSquares -= w * x * x;
    return --count;
}

std::int32_t CWeightedStatistics::AddArrays(std::int32_t n, const double* values,
                                            const double* sigmas, const double* weights)
{
    // Sigmas are required even when weights are given; null weights make each value take its
    // weight from its sigma.
    if (n <= 0 || !values || !sigmas) {
        Clear();
        return 0;
    }
    count = 0;
    for (std::int32_t i = 0; i < n; ++i)
        Add(values[i], sigmas[i], weights ? weights[i] : 0.0);
    return n;
}

CSigmaWeightedStatistics& CSigmaWeightedStatistics::Clear()
{
    *this = CSigmaWeightedStatistics();
    return *this;
}

std::int32_t CSigmaWeightedStatistics::Add(double x, double s)
{
    if (count == 0)
        weightSum = weightedSum = weightedSumOfSquares = 0.0;
    if (s == 0.0)
        return count;
    double w = 1.0 / (s * s);
    weightSum += w;
    weightedSum += w * x;
    weightedSumOfSquares += w * x * x;
    return ++count;
}

std::int32_t CSigmaWeightedStatistics::Remove(double x, double s)
{
    if (count <= 1) {
        Clear();
        return 0;
    }
    if (s == 0.0)
        return count;
    double w = 1.0 / (s * s);
    weightSum -= w;
    weightedSum -= w * x;
    weightedSumOfSquares -= w * x * x;
    return --count;
}

std::int32_t CSigmaWeightedStatistics::AddArrays(std::int32_t n, const double* values,
                                                 const double* sigmas)
{
    Clear();
    if (n <= 0 || !values || !sigmas)
        return 0;
    // Counts the values actually used, so the result can be smaller than n.
    std::int32_t taken = 0;
    for (std::int32_t i = 0; i < n; ++i)
        if (sigmas[i] != 0.0) {
            Add(values[i], sigmas[i]);
            ++taken;
        }
    return taken;
}
