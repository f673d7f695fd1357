#pragma once
// The base of the operations that transformation definitions build, and
// the operation that applies one point transform (and its inverse) between
// its two ends: the matrix, geographic, null, polynomial and Norway
// offshore operations are of this kind.

#include "geodesy/operations/operation.h"
#include "geodesy/projections/transform.h"

#include <array>
#include <memory>

namespace Kve::geo2
{

class transformation_operation : public operation
{
public:
    /// Both ends of `kind`.
    transformation_operation(std::int32_t op_kind, coordinate_kind kind, const std::string& source_name,
                             const std::string& target_name);
    transformation_operation(std::int32_t op_kind, coordinate_kind source_kind, coordinate_kind target_kind,
                             const std::string& source_name, const std::string& target_name);
    transformation_operation(const transformation_operation&) = default;

    /// The record of datum `datum` in geocentric (geographic) coordinates,
    /// taken from the owner's geodetic datum operation of that datum, then
    /// applied to this operation. Throws undefined_result when the owner
    /// has no such operation.
    virtual coordinate apply_geocentric(std::int32_t datum);
    virtual coordinate apply_geographic(std::int32_t datum);
    /// A record of a datum in a form neither end takes (with its second
    /// component) goes through the datum's geocentric record; any other
    /// record as the base applies it.
    coordinate apply(const coordinate& c) override;
    /// Each also passes the datum on to the children datum_children names
    /// for that side.
    void set_source_datum_index(std::int32_t index) override;
    void set_source_datum_name(const std::string& name) override;
    void set_target_datum_index(std::int32_t index) override;
    void set_target_datum_name(const std::string& name) override;

protected:
    /// A child that follows the datum of one of this operation's ends: at
    /// its own end of that side, or (`whole`) at both its ends.
    struct datum_child
    {
        operation* op = nullptr;
        bool whole = false;
    };
    /// The children that follow the source (`source_side`) or the target
    /// datum, absent ones as null; none here.
    virtual std::array<datum_child, 2> datum_children(bool /*source_side*/) const { return {}; }
    /// The first steps of a direction (forward from the source, else in
    /// reverse from the target): input that fits the end it comes to is
    /// rejected, a point whose answer the other end holds is answered from
    /// there; either way the answer is returned. Otherwise the end takes the
    /// point and null is returned: the answer is the caller's to compute.
    const coordinate* settle_input(const coordinate& c, bool forward);

private:
    coordinate apply_from_datum(std::int32_t datum, coordinate_kind kind);
    template <class Setter, class Value> void pass_datum(bool source_side, Setter end, Setter whole, const Value& value);
};

/// A forward transform and its inverse, both owned; a missing one throws
/// undefined_result when its direction is applied.
class transform_operation : public transformation_operation
{
public:
    /// Takes over `forward` (may be null) and builds its inverse.
    transform_operation(std::int32_t op_kind, coordinate_kind kind, transform* forward);
    transform_operation(std::int32_t op_kind, coordinate_kind source_kind, coordinate_kind target_kind,
                        const std::string& name, transform* forward);
    /// Both ends of `kind`, named after their datums.
    transform_operation(std::int32_t op_kind, coordinate_kind kind, const std::string& source_name,
                        const std::string& target_name, transform* forward);
    transform_operation(const transform_operation& other);

    /// Deletes both, then takes over the new one and its inverse.
    void set_transform(transform* forward);
    const transform* forward_transform() const { return m_forward.get(); }
    const transform* reverse_transform() const { return m_reverse.get(); }

    void release() override;
    operation* clone() const override { return new transform_operation(*this); }
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;

private:
    std::unique_ptr<transform> m_forward;
    std::unique_ptr<transform> m_reverse;
};

class transformation_matrix_operation : public transform_operation
{
public:
    /// Geocentric at both ends; takes over the transform (an affine or an identity).
    explicit transformation_matrix_operation(transform* forward)
        : transform_operation(operation_kinds::transformation_matrix, kinds::geocentric_metre, forward)
    {
    }
    operation* clone() const override { return new transformation_matrix_operation(*this); }
};

class transformation_geo_operation : public transform_operation
{
public:
    /// Geographic radians at both ends; takes over the transform.
    explicit transformation_geo_operation(transform* forward)
        : transform_operation(operation_kinds::transformation_geo, kinds::geographic_radian, forward)
    {
    }
    /// Both ends of coordinate kind `kind`, named after the two datums;
    /// the transform comes later through set_transform.
    transformation_geo_operation(coordinate_kind kind, const std::string& source_name, const std::string& target_name,
                                 transform* forward = nullptr)
        : transform_operation(operation_kinds::transformation_geo, kind, source_name, target_name, forward)
    {
    }
    operation* clone() const override { return new transformation_geo_operation(*this); }
    /// A geocentric coordinate handed over by a chain is first brought to
    /// its datum's geographic coordinates through the owner.
    coordinate apply(const coordinate& c) override;
};

/// Geocentric at both ends, kind 14: the 1991 pair for variants 0 and 1.
/// Forward applies the reverse transform (WGS 84 to ED50), reverse the
/// forward one.
class norway_offshore_operation : public transform_operation
{
public:
    explicit norway_offshore_operation(int variant);
    int variant() const { return m_variant; }
    operation* clone() const override { return new norway_offshore_operation(*this); }

private:
    int m_variant;
};

/// The 2001 pair for variants 2 and above.
class norway_offshore_operation_2001 : public transform_operation
{
public:
    explicit norway_offshore_operation_2001(int variant);
    int variant() const { return m_variant; }
    operation* clone() const override { return new norway_offshore_operation_2001(*this); }

private:
    int m_variant;
};

} // namespace Kve::geo2
