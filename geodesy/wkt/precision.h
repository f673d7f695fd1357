#pragma once
// How many decimals a number written into WKT gets, and in which notation:
// the precision policies, and `format_number`, the one routine through which
// every number of the geodesy library reaches WKT text.
//
// Policies are small value objects made on the stack for one number or one
// node. The notation always follows the magnitude: scientific below 1e-5
// and above 1e8, fixed in between; values within 1e-16 of zero are "0".

#include "geodesy/definitions/unit_of_measure.h"

#include <cstdint>
#include <string>

namespace Kve::geo2::wkt
{

enum class number_notation
{
    fixed,
    scientific,
};

struct number_format
{
    std::int32_t decimals = 0;
    number_notation notation = number_notation::fixed;
};

class precision
{
public:
    virtual ~precision() = default;
    /// Decimals for a value of this magnitude (the absolute value).
    virtual std::int32_t decimals(double magnitude) const = 0;
    /// Decimals and notation for a value.
    number_format notation_for(double value) const;
};

/// Extra decimals on top of a policy's own count; negative requests are 0.
class with_extra_decimals
{
public:
    explicit with_extra_decimals(std::int32_t extra) : extra_decimals_(extra < 0 ? 0 : extra) {}
    std::int32_t extra_decimals() const { return extra_decimals_; }

private:
    std::int32_t extra_decimals_;
};

/// The same count whatever the value.
class fixed_precision : public precision
{
public:
    explicit fixed_precision(std::int32_t decimals) : decimals_(decimals) {}
    std::int32_t decimals(double) const override { return decimals_; }

private:
    std::int32_t decimals_;
};

/// A count that falls as the magnitude grows: 8 (scientific) below 1e-5,
/// 12 up to 1, 10 up to 1000, 6 up to 100000, 4 up to 1e8, 8 (scientific)
/// above; plus the extra decimals.
class balanced_precision : public precision, public with_extra_decimals
{
public:
    explicit balanced_precision(std::int32_t extra = 0) : with_extra_decimals(extra) {}
    std::int32_t decimals(double magnitude) const override;
};

/// Decimals from a tolerance in the base unit of the value's unit type:
/// a tenth of a millimetre for lengths (types 1 and 11), 5e-7 s for times
/// (4 and 14), 1.5696105811844188e-11 rad for everything else; types 0 and
/// 10 (no type) count as balanced. Only the unit's type code and its
/// factor to the base unit are read.
class unit_based_precision : public precision, public with_extra_decimals
{
public:
    unit_based_precision(std::int32_t unit_type, double factor, std::int32_t extra = 0)
        : with_extra_decimals(extra), unit_type_(unit_type), factor_(factor)
    {
    }
    explicit unit_based_precision(const unit_of_measure& unit, std::int32_t extra = 0)
        : unit_based_precision(unit.type(), unit.factor(), extra)
    {
    }
    std::int32_t decimals(double magnitude) const override;

private:
    std::int32_t unit_type_;
    double factor_;
};

/// The value's text under the policy: "0" within 1e-16 of zero; else the
/// policy's decimals in the magnitude's notation, and in fixed notation
/// trailing zeros and then a trailing point removed.
std::string format_number(double value, const precision& policy);
/// Fixed precision when `decimals` is 0 or more (the extra decimals are
/// then ignored); balanced with the extra decimals otherwise.
std::string format_number(double value, std::int32_t decimals, std::int32_t extra_decimals);

} // namespace Kve::geo2::wkt
