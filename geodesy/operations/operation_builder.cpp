/*
 * Holds at most one operation and decides when create_operation runs: get_operation calls it only
 * while nothing is held, rebuild only when something is. Copying clones the held operation, while
 * moving and swapping hand the pointer over. A pointer given out earlier dies with rebuild, reset
 * or a replacement.
 */
#include "geodesy/operations/operation_builder.h"

#include "geodesy/operations/operation.h"

#include <utility>

namespace Kve::geo2
{

operation_builder::operation_builder(const operation_builder& other)
{
    assign_clone_of(other);
}

operation_builder::operation_builder(operation_builder&& other) noexcept
    : held_operation(std::exchange(other.held_operation, nullptr))
{
}

operation_builder& operation_builder::operator=(const operation_builder& other)
{
    if (&other != this)
        assign_clone_of(other);
    return *this;
}

operation_builder::~operation_builder()
{
    delete held_operation;
}

void operation_builder::assign_clone_of(const operation_builder& other)
{
    // Cloned before the delete, so a clone that throws leaves the held operation in place.
    operation* copy = other.held_operation ? other.held_operation->clone() : nullptr;
    delete held_operation;
    held_operation = copy;
}

operation* operation_builder::get_operation()
{
    if (!held_operation)
        held_operation = create_operation();
    return held_operation;
}

operation* operation_builder::rebuild()
{
    if (!held_operation)
        return nullptr;
    delete held_operation;
    // Nulled before create_operation runs: if that throws, the destructor must not delete the old
    // operation again.
    held_operation = nullptr;
    held_operation = create_operation();
    return held_operation;
}

void operation_builder::reset()
{
    delete held_operation;
    held_operation = nullptr;
}

void operation_builder::set_operation(operation* op)
{
    if (op == held_operation)
        return;
    delete held_operation;
    held_operation = op;
}

void operation_builder::swap(operation_builder& other) noexcept
{
    std::swap(held_operation, other.held_operation);
}

} // namespace Kve::geo2
