#pragma once
// The mix-in through which a definition turns into its operation: built on
// first request, owned, rebuilt on demand. A builder is used by one thread
// at a time.

#include <cstdint>

namespace Kve::geo2
{

class operation;

class operation_builder
{
public:
    operation_builder() = default;
    explicit operation_builder(const void*) {}
    operation_builder(const operation_builder& other);
    operation_builder(operation_builder&& other) noexcept;
    operation_builder& operator=(const operation_builder& other);
    virtual ~operation_builder();

    /// A new operation from the definition's current values, or null.
    virtual operation* create_operation() const = 0;
    /// The operation kind the definition makes; 0 when none.
    virtual std::int32_t operation_kind() const = 0;

    /// The held operation, created when none is held (null stays null and is
    /// tried again next time).
    operation* get_operation();
    /// A fresh operation in place of a held one; null and nothing held otherwise.
    operation* rebuild();
    /// The held operation, or null; never builds one.
    operation* cached_operation() const { return held_operation; }
    void reset();
    /// Holds the given operation (taken over; null holds none) in place of
    /// the held one, which is deleted unless it is the same.
    void set_operation(operation* op);
    void swap(operation_builder& other) noexcept;

protected:
    operation* held_operation = nullptr; // owned

private:
    void assign_clone_of(const operation_builder& other);
};

} // namespace Kve::geo2
