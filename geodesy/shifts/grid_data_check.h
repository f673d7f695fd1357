#pragma once
// The checks that decide which node values of a correction grid are
// usable: the base accepts every value, the mask check rejects the no-data
// value, the min-max check values outside a declared range. The two
// concrete checks are final, so that an interpolation which knows the
// check's class tests its nodes without virtual calls.

#include <algorithm>
#include <cmath>

namespace Kve::geo2
{

class grid_data_check
{
public:
    virtual ~grid_data_check() = default;
    const grid_data_check* get() const { return this; }
    virtual grid_data_check* clone() const { return new grid_data_check(*this); }
    virtual bool is_valid_pair(double first, double second) const { return is_valid(first) && is_valid(second); }
    virtual bool is_valid(double) const { return true; }
};

/// The base's answers for code that has resolved the check's class.
struct grid_accept_all
{
    bool is_valid(double) const { return true; }
    bool is_valid_pair(double, double) const { return true; }
};

class grid_mask_check final : public grid_data_check
{
public:
    grid_mask_check(double factor, double mask) : m_factor(factor), m_mask(mask) {}
    grid_mask_check* clone() const override { return new grid_mask_check(*this); }
    /// Within 0.0001 of the mask value is no data.
    bool is_valid(double value) const override { return std::abs(value - m_mask) > 1e-4; }
    bool is_valid_pair(double first, double second) const override { return is_valid(first) && is_valid(second); }
    void assign(const grid_mask_check& other) { *this = other; }
    double factor() const { return m_factor; }
    double mask_value() const { return m_mask; }
    /// The mask follows the scale of the values (a zero factor counts as 1).
    void apply_factor()
    {
        if (m_factor == 0.0)
            m_factor = 1.0;
        m_mask *= m_factor;
    }

private:
    double m_factor;
    double m_mask;
};

/// Accepts a pair when each component lies in its closed range.
class grid_min_max_check final : public grid_data_check
{
public:
    grid_min_max_check(const double factor[2], const double minimum[2], const double maximum[2])
    {
        for (int i = 0; i < 2; ++i) {
            m_factor[i] = factor[i];
            m_min[i] = std::min(minimum[i], maximum[i]);
            m_max[i] = std::max(minimum[i], maximum[i]);
        }
    }
    grid_min_max_check* clone() const override { return new grid_min_max_check(*this); }
    bool is_valid(double value) const override { return value >= m_min[0] && value <= m_max[0]; }
    bool is_valid_pair(double a, double b) const override
    {
        // Without short cuts: nearly every pair passes all four tests.
        return (a >= m_min[0]) & (a <= m_max[0]) & (b >= m_min[1]) & (b <= m_max[1]);
    }

private:
    double m_factor[2] = {1.0, 1.0};
    double m_min[2] = {0.0, 0.0};
    double m_max[2] = {0.0, 0.0};
};

} // namespace Kve::geo2
