#pragma once
// What the coordinate manager keeps for each link between two named
// datums: the two end records, a name derived from the datum names
// ("A to B") and the one transformation definition it owns.

#include "geodesy/definitions/transformation.h"

#include <memory>

namespace Kve::geo2
{

class transformation_definition : public geodetic_item
{
public:
    transformation_definition();
    /// The copy owns a clone of the transformation.
    transformation_definition(const transformation_definition& other);
    transformation_definition& operator=(const transformation_definition&) = delete;

    /// S + " to " + T when both are set; empty when T is not; unchanged when only T is set.
    void update_name();
    void set_datum_names(const std::string& source, const std::string& target);
    void set_datum_indices(std::int32_t source, std::int32_t target);

    /// The transformation's operation (built once), named after the datums; null without a transformation.
    operation* get_operation();
    /// A fresh operation owned by the caller, or null.
    operation* new_operation() const;
    /// The operation built already, or null.
    operation* cached_operation() const;
    /// Takes over `t`, or a clone of it with `clone`; nothing when `t` is held already.
    void set_transformation(transformation* t, bool clone);
    transformation* get_transformation() const { return m_transformation.get(); }
    void clear_transformation() { m_transformation.reset(); }
    void invert();
    /// invert, then a fresh operation in place of one built already.
    void invert_and_rebuild();

    const authorized_index_item& source_end() const { return m_source_end; }
    const authorized_index_item& target_end() const { return m_target_end; }

    /// The transformation is null-linked or the definition's status is 11.
    bool is_generated() const;
    bool is_null_linked() const override { return is_generated(); }
    void set_default_unit() override;
    void set_default_area() override;

private:
    void name_operation(operation* op) const;

    authorized_index_item m_source_end{"", -1};
    authorized_index_item m_target_end{"", -1};
    std::unique_ptr<transformation> m_transformation;
};

} // namespace Kve::geo2
