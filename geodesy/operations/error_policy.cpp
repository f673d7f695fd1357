/*
 * Turns a point that an operation cannot handle into what the mode asks for: the point itself,
 * NaN, or a geo_error. report_invalid_input only stores a text that a later apply may throw, so
 * the report has to come before apply.
 */
#include "geodesy/operations/error_policy.h"

#include "geodesy/operations/geo_error.h"
#include "geodesy/operations/operation.h"
#include "geodesy/operations/operation_errors.h"

#include <limits>

namespace Kve::geo2
{

invalid_sequence::invalid_sequence(const operation*, const operation*) : geo_error(cannot_link_text) {}

void error_policy::set_mode(std::int32_t mode)
{
    mode_ = mode;
    // Drops the stored text, so a message has to be set after the mode, not before it.
    message_.clear();
}

void error_policy::report_invalid_input(const coordinate& input, const coordinate& expected,
                                        const operation& op)
{
    message_ = "Invalid Input in operation: " + operation::kind_name(op.kind) +
               ", input: " + input.point_text() + ", expected: " + expected.point_text();
}

xyz error_policy::apply(const xyz& p, bool height_only) const
{
    // Modes other than 2 and 3, not_set included, hand p back unchanged.
    xyz result = p;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (mode_ == undefined_value) {
        result.z = nan;
        if (!height_only)
            result.x = result.y = nan;
    } else if (mode_ == throw_error) {
        throw geo_error(message_.empty() ? "Unknown error" : message_);
    }
    return result;
}

} // namespace Kve::geo2
