#pragma once
// The common base of the geoid grids and TINs: a grid model definition
// that owns the loaded model object (a shift item of the file) and builds
// height operations from it. The concrete grids and TINs
// (geodesy/shifts/geoid_grid.h) create the model object.

#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/operations/operation_builder.h"

#include <memory>

namespace Kve::geo2
{

class shift;

class geoid : public operation_builder, public grid_model_item
{
public:
    geoid();
    /// The copy loads its own model object.
    geoid(const geoid& other);
    ~geoid() override;
    geoid& operator=(const geoid&) = delete;
    /// The parameter block; the model object is dropped.
    void assign(const geoid& other);

    /// Creates the model object when none is held; a new operation from it
    /// (owned by the caller), or null.
    operation* create_operation() const override;
    std::int32_t operation_kind() const override { return get_type(); }
    /// The model object's type, 0 without one.
    virtual std::int32_t get_type() const;
    /// The parameter blocks are equal.
    virtual bool equals(const geoid& other) const;
    virtual geoid* clone() const = 0;
    /// A new model object for the block, or null.
    virtual shift* create_model() const = 0;

    shift* model() const { return m_model.get(); }
    /// A new model object in place of the held one.
    void rebuild_model();
    /// The model object's coordinate kind from the file unit kind.
    void apply_coordinate_kind() const;
    void on_parameter_changed() override { apply_coordinate_kind(); }

private:
    mutable std::unique_ptr<shift> m_model;
};

} // namespace Kve::geo2
