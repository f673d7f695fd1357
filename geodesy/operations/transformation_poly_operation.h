#pragma once
// The operation of a polynomial transformation: the polynomial evaluated at
// the point (clamped into the area of use), reduced to the evaluation
// origin and scaled, its outputs scaled back and added to the point; the
// reverse direction by fixed-point iteration.
//
// This operation works on points in the polynomial's own kind
// (`poly_kind`, geographic degrees by default for the definitions); the
// passage from and to the geocentric ends of the two datums and the height
// taken from a companion Helmert transformation are not part of it yet.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/operations/transformation_operation.h"

#include <memory>

namespace Kve::geo2
{

class transformation_poly_operation : public transformation_operation
{
public:
    /// Takes over the polynomial, the reduction (an offset by minus the
    /// origin) and the optional height transformation.
    transformation_poly_operation(transform* polynomial, transform* reduction, double input_scale,
                                  double output_scale, const area_of_use<double>& area,
                                  transformation_matrix_operation* height_transformation);
    transformation_poly_operation(const transformation_poly_operation& other);

    /// The polynomial's kind flags; sets both ends' kind and the inverse tolerance.
    void set_poly_kind(coordinate_kind kind);
    coordinate_kind poly_kind() const { return m_poly_kind; }
    double inverse_tolerance() const { return m_inverse_tolerance; }
    const transformation_matrix_operation* height_transformation() const { return m_height.get(); }

    /// P(x, y, z); throws undefined_result without a polynomial.
    vertex3d evaluate(const vertex3d& p) const;
    /// The point whose P is `t`, to the inverse tolerance or after 20 evaluations.
    vertex3d evaluate_inverse(const vertex3d& t) const;

    void release() override;
    operation* clone() const override { return new transformation_poly_operation(*this); }
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;

private:
    bool area_defined() const;

    coordinate_kind m_poly_kind = kinds::geographic_radian;
    std::unique_ptr<transform> m_polynomial;
    std::unique_ptr<transform> m_reduction;
    double m_input_scale;
    double m_output_scale;
    double m_inverse_tolerance;
    area_of_use<double> m_area;
    std::unique_ptr<transformation_matrix_operation> m_height;
};

} // namespace Kve::geo2
