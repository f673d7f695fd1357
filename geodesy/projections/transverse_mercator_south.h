#pragma once
// Transverse Mercator South Orientated (EPSG 9808): westing and southing.
// While the axis orientation is 2 ("W S") the false origin is held negated
// and the grid axes are negated after the transverse Mercator formula, so
// that westing = FE - k0 x and southing = FN - k0 y.

#include "geodesy/projections/axis_orientation.h"
#include "geodesy/projections/transverse_mercator.h"

namespace Kve::geo2
{

class transverse_mercator_south : public transverse_mercator
{
public:
    transverse_mercator_south();
    /// The WKT factory's form: axis orientation 1.
    transverse_mercator_south(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                              double false_easting, double false_northing, double k0);
    /// The dataset reader's form: axis orientation 2.
    transverse_mercator_south(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                              std::pair<double, double> false_origin, double k0);
    transverse_mercator_south(const transverse_mercator_south&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new transverse_mercator_south(*this); }
    transform* create_inverse() const override;
    std::int32_t method_code() const override { return 9808; }
    std::string name() const override { return "Transverse Mercator South Orientated"; }
    std::uint32_t tag() const override { return make_tag("ftms"); }

    /// 27 negates the held false origin; others recompute the series.
    void notify_parameter_changed(std::int32_t id) override;
    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override
    {
        return transverse_mercator::affects_derived_constants(id) || id == projection_orientation;
    }

protected:
    bool west_south() const { return get_orientation() == orientation_west_south; }

private:
    void negate_false_origin();
    void set_south_north_flag() { m_north = get_origin().second > 0.0; }
};

class reverse_transverse_mercator_south : public transverse_mercator_south
{
public:
    using transverse_mercator_south::transverse_mercator_south;
    explicit reverse_transverse_mercator_south(const transverse_mercator_south& forward)
        : transverse_mercator_south(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new reverse_transverse_mercator_south(*this); }
    transform* create_inverse() const override { return new transverse_mercator_south(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9808; }
    std::string name() const override { return "Transverse Mercator South"; }
    std::uint32_t tag() const override { return make_tag("rtms"); }
};

} // namespace Kve::geo2
