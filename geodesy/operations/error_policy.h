#pragma once
// What an operation does with a point it cannot handle: let it pass,
// replace it by NaN, or throw. Each operation holds one for its area and one
// for its input; an owner's policies can override them.

#include "geodesy/operations/coordinate.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class operation;

class error_policy
{
public:
    static constexpr std::int32_t not_set = 0;
    static constexpr std::int32_t pass = 1;
    static constexpr std::int32_t undefined_value = 2;
    static constexpr std::int32_t throw_error = 3;

    explicit error_policy(std::int32_t mode = pass) : mode_(mode) {}
    virtual ~error_policy() = default;
    error_policy(const error_policy&) = default;
    error_policy& operator=(const error_policy&) = default;

    void set_mode(std::int32_t mode);
    void set_message(const std::string& text) { message_ = text; }
    std::int32_t mode() const { return mode_; }
    const std::string& message() const { return message_; }

    /// Records "Invalid Input in operation: …" for input that fits no end.
    void report_invalid_input(const coordinate& input, const coordinate& expected,
                              const operation& op);
    /// The point to hand on instead of p (mode 2 NaN, mode 3 throws geo_error).
    xyz apply(const xyz& p, bool height_only) const;

private:
    std::int32_t mode_;
    std::string message_;
};

} // namespace Kve::geo2
