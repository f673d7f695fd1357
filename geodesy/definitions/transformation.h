#pragma once
// The abstract transformation definition: a transformation item that
// builds (and caches) the operation applying it, with an end record for
// each of its two datums. The concrete classes (null, matrix, grid,
// polynomial, geographic, Norway offshore) fill in the operations.

#include "geodesy/definitions/transformation_item.h"
#include "geodesy/operations/operation_builder.h"

namespace Kve::geo2
{

class transform;

/// Exchanges name, index and authority of two end records.
void swap_end_records(authorized_index_item& a, authorized_index_item& b);

class transformation : public operation_builder, public transformation_item
{
public:
    transformation();
    transformation(std::int32_t type, std::int32_t kind) : transformation_item(type, kind) {}
    transformation(std::int32_t type, std::int32_t kind, const vertex3d& offsets, double scale);
    transformation(std::int32_t type, std::int32_t kind, const datum_ellipsoid& source,
                   const datum_ellipsoid& target, const vertex3d& offsets, double scale);
    /// The copy builds its own operation.
    transformation(const transformation& other);
    /// An operation built already stays the one built from the earlier values.
    transformation& operator=(const transformation& other);

    /// The definition type code the operation carries (operation_kinds).
    virtual std::int32_t get_type() const = 0;
    std::int32_t operation_kind() const override { return get_type(); }
    virtual transformation* clone() const = 0;
    /// The point transform of the definition, owned by the caller, or null.
    virtual transform* create_transform() const = 0;
    virtual bool is_identity() const = 0;
    /// Swaps the ellipsoids and the end records; classes invert their parameters too.
    virtual void invert();
    virtual std::int32_t get_method_code() const { return 0; }
    virtual std::string get_method_name() const { return {}; }

    /// The stored method name, else get_method_name.
    std::string method_name() const override;
    /// The stored method authority when complete, else ("EPSG", get_method_code).
    Kve::geo2::authority method_authority() const override;

    authorized_index_item& source_end() { return m_source_end; }
    authorized_index_item& target_end() { return m_target_end; }
    const authorized_index_item& source_end() const { return m_source_end; }
    const authorized_index_item& target_end() const { return m_target_end; }

private:
    authorized_index_item m_source_end{"", -1};
    authorized_index_item m_target_end{"", -1};
};

} // namespace Kve::geo2
