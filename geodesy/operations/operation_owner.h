#pragma once
// The registry that builds operations, seen from the operations: it finds
// other operations of the same set-up and holds the owner-wide error
// policies. The coordinate manager implements it.

#include "geodesy/operations/coordinate.h"
#include "geodesy/operations/error_policy.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class operation;

class operation_owner
{
public:
    virtual ~operation_owner() = default;

    virtual operation* find_operation(std::int32_t operation_kind, coordinate_kind kind,
                                      std::int32_t datum) = 0;
    virtual operation* find_operation(std::int32_t operation_kind, coordinate_kind kind,
                                      const std::string& datum_name) = 0;
    virtual operation* find_any_operation(coordinate_kind kind, std::int32_t datum) = 0;
    virtual operation* find_any_operation(coordinate_kind kind, const std::string& datum_name) = 0;
    virtual operation* find_datum_operation(std::int32_t operation_kind, std::int32_t datum) = 0;
    virtual operation* find_datum_operation(std::int32_t operation_kind,
                                            const std::string& datum_name) = 0;
    virtual void convert(coordinate& c, std::int32_t datum, coordinate_kind base_kind) = 0;
    virtual void convert(coordinate& c, const std::string& datum_name, coordinate_kind base_kind) = 0;
    virtual void set_area_policy(std::int32_t mode) = 0;
    virtual error_policy& area_policy() = 0;
    virtual void set_input_policy(std::int32_t mode) = 0;
    virtual error_policy& input_policy() = 0;
};

} // namespace Kve::geo2
