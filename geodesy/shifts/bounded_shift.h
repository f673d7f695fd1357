#pragma once
// The base of every bounded correction model (grid shifts, TIN shift): the
// kinds of the points it takes and gives, its bounds, its name and a tree
// of named sub-models (the sub-grids of a multi-grid file).

#include "geodesy/operations/coordinate.h"
#include "geodesy/projections/transform.h"

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Kve::geo2
{

class loader;

class bounded_shift : public transform
{
public:
    bounded_shift() = default;
    bounded_shift(const bounded_shift& other);
    bounded_shift& operator=(const bounded_shift& other);

    bounded_shift* clone() const override = 0;
    point_kind input_kind() const override { return in_kind; }
    point_kind output_kind() const override { return out_kind; }
    std::uint32_t tag() const override { return make_tag("bdst"); }

    /// Kinds, reserved values, bounds and name; merges the other's children.
    virtual void assign(const bounded_shift& other);
    virtual const loader* model_loader() const { return nullptr; }
    /// Whether the point lies in the model; may move it into the model's
    /// own range and load the data it needs.
    virtual bool covers(vertex3d& p, coordinate_kind flags);
    /// covers, then apply at the point it leaves: false where the model
    /// does not cover p, else the shifted point in `shifted`; throws as
    /// apply does where the model has no value. A model may answer points
    /// near the one before without the search covers makes.
    virtual bool shift_point(vertex3d& p, coordinate_kind flags, vertex3d& shifted)
    {
        if (!covers(p, flags))
            return false;
        shifted = apply(p);
        return true;
    }
    /// Inclusive bounds test; an angular x is first moved by a full turn
    /// toward the bounds.
    bool contains(const vertex3d& p) const
    {
        const double x = wrapped_x(p.x);
        return lower[0] <= x && x <= upper[0] && lower[1] <= p.y && p.y <= upper[1];
    }
    bool contains_strictly(const vertex3d& p) const
    {
        const double x = wrapped_x(p.x);
        return lower[0] < x && x < upper[0] && lower[1] < p.y && p.y < upper[1];
    }
    virtual void set_bounds(const double x_limits[2], const double y_limits[2]);

    const std::string& model_name() const { return shift_name; }
    /// This shift or the first in its tree with the name; null otherwise.
    bounded_shift* find_by_name(const std::string& name);
    /// Appends a clone of the child unless the tree holds its name.
    void add_child(const bounded_shift& child);
    /// The deepest sub-model that strictly holds p, else this one (p inside).
    bounded_shift* find_deepest(const vertex3d& p);

    point_kind in_kind = 0;
    point_kind out_kind = 0;
    double reserved[2] = {0.0, 0.0};
    double lower[2] = {0.0, 0.0};
    double upper[2] = {0.0, 0.0};
    std::string shift_name;
    std::vector<std::unique_ptr<bounded_shift>> children;

private:
    // Every point a model is asked about passes here: inline.
    double wrapped_x(double x) const
    {
        constexpr double turn = 2.0 * std::numbers::pi;
        if (in_kind & 0x0F00) {
            if (x < upper[0] - turn)
                return x + turn;
            if (x > lower[0] + turn)
                return x - turn;
        }
        return x;
    }
    void merge_children(const bounded_shift& other);
};

} // namespace Kve::geo2
