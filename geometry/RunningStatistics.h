#pragma once
// Statistics records for quality figures: running (with removal for
// sliding windows), cyclic-scale and weighted. No allocation, no state
// beyond the record.

#include <cstdint>

/// Count, mean, spread and extremes of values added (and removed again).
/// Values are accumulated as deviations from the first value added.
/// `Remove` does not revise the minimum and maximum: the record keeps no
/// values to revise them from, so after removals they describe every value
/// seen since the record was last empty.
class CRunningStatistics
{
public:
    CRunningStatistics& Clear();
    /// Empties the record with a reference for `Merge` and `Combine`; the
    /// next `Add` replaces it with the value added.
    void Reset(double reference);
    void Add(double value);
    /// Returns the new count; removing the last value clears the record.
    std::int32_t Remove(double value);
    std::int32_t AddArray(std::int32_t n, const double* values);
    CRunningStatistics& Merge(const CRunningStatistics& other);
    CRunningStatistics Combine(const CRunningStatistics& other) const;

    double Mean() const { return count < 1 ? 0.0 : reference + sum / count; }
    double Minimum() const { return reference + minimum; }
    double Maximum() const { return reference + maximum; }
    /// Sample standard deviation (divisor n - 1); 0 below two values.
    double StdDev() const;

    std::int32_t count = 0;
    double reference = 0.0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

/// Sums of values on a cyclic scale (default 0..360), raw and wrapped about
/// the middle of the scale; `UseWrapped` tells which pair has the smaller
/// spread.
class CCyclicStatistics
{
public:
    CCyclicStatistics() { SetDefaultRange(); }
    CCyclicStatistics(double a, double b) { SetRange(a, b); }
    CCyclicStatistics& SetDefaultRange();
    void SetRange(double a, double b);
    void Clear();
    std::int32_t Add(double x);
    std::int32_t Remove(double x);
    std::int32_t AddArray(std::int32_t n, const double* values);
    /// 1 when the wrapped sums have the smaller spread, else 0; cached.
    std::int32_t UseWrapped();
    double Wrap(double x) const;

    double low = 0.0, high = 360.0, period = 360.0, threshold = 180.0;
    std::int32_t count = 0;
    std::int32_t choice = -1;
    double rawSum = 0.0, wrappedSum = 0.0, rawSumOfSquares = 0.0, wrappedSumOfSquares = 0.0;
};

/// Weighted sums; a zero weight with a standard deviation s takes 1 / s^2.
class CWeightedStatistics
{
public:
    CWeightedStatistics& Clear();
    std::int32_t Add(double x, double s, double w);
    std::int32_t Remove(double x, double s, double w);
    std::int32_t AddArrays(std::int32_t n, const double* values, const double* sigmas,
                           const double* weights);

    std::int32_t count = 0;
    double weightSum = 0.0, weightedSum = 0.0, weightedSumOfSquares = 0.0;
};

/// Sums weighted by 1 / s^2; values without a standard deviation are skipped.
class CSigmaWeightedStatistics
{
public:
    CSigmaWeightedStatistics& Clear();
    std::int32_t Add(double x, double s);
    std::int32_t Remove(double x, double s);
    std::int32_t AddArrays(std::int32_t n, const double* values, const double* sigmas);

    std::int32_t count = 0;
    double weightSum = 0.0, weightedSum = 0.0, weightedSumOfSquares = 0.0;
};
