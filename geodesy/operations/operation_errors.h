#pragma once
// The exceptions of the coordinate operations: a result that cannot be
// given, and two operations of a conversion that cannot be linked.

#include "geodesy/operations/coordinate.h"
#include "geodesy/operations/geo_error.h"

namespace Kve::geo2
{

class operation;

inline constexpr const char* result_not_defined_text = "geo2::error: result not defined";
inline constexpr const char* cannot_link_text = "geo2::error: Cannot link two unrelated operations";

class undefined_result : public geo_error
{
public:
    undefined_result(const xyz& p, const std::string& message) : geo_error(message), where(p) {}
    /// The point the result was asked for; (0, 0, 0) from the base operation.
    xyz where;
};

/// An operation that cannot compute: its base, with a text of its own.
class operation_error : public undefined_result
{
public:
    operation_error(const xyz& p, const std::string& message) : undefined_result(p, message) {}
    std::string text;
};

/// A transformation operation without the transform of the asked direction.
class invalid_transformation : public operation_error
{
public:
    explicit invalid_transformation(const xyz& p) : operation_error(p, result_not_defined_text) {}
};

class invalid_sequence : public geo_error
{
public:
    /// The pair that failed to link; kept out of the message on purpose.
    invalid_sequence(const operation* previous, const operation* current);
};

} // namespace Kve::geo2
