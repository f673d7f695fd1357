#pragma once
// The operation of a polynomial transformation between the geocentric ends
// of two datums. A point goes to the source datum's geographic coordinates,
// into the polynomial's own units (`poly_kind`), is corrected by the
// polynomial (evaluated at the point clamped into the area of use, reduced
// to the evaluation origin and scaled, its outputs scaled back and added to
// the point) and goes on to the target datum's geocentric coordinates; the
// reverse direction inverts the polynomial by fixed-point iteration. With a
// companion Helmert transformation the height is the one that Helmert
// carries over (averaged with the way back outside the area of use).
//
// A point of no datum in the polynomial's own kind is evaluated as it stands.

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

    /// The polynomial's kind flags and the inverse tolerance that follows from them.
    void set_poly_kind(coordinate_kind kind);
    coordinate_kind poly_kind() const { return m_poly_kind; }
    double inverse_tolerance() const { return m_inverse_tolerance; }
    const transformation_matrix_operation* height_transformation() const { return m_height.get(); }

    /// P(x, y, z); throws invalid_transformation without a polynomial.
    vertex3d evaluate(const vertex3d& p) const;
    /// The point whose P is `t`, to the inverse tolerance or after 20 evaluations.
    vertex3d evaluate_inverse(const vertex3d& t) const;

    void release() override;
    /// The copy fetches its datum operations again.
    operation* clone() const override { return new transformation_poly_operation(*this); }
    /// Throw invalid_transformation without the owner's geodetic datum
    /// operations of both datums, without polynomial, or when the
    /// polynomial's units are neither radians nor degrees.
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;
    void clear_results() override;

protected:
    std::array<datum_child, 2> datum_children(bool source_side) const override;

private:
    coordinate apply_one_way(const coordinate& c, bool forward);
    bool area_defined() const;
    bool inside_area(const xyz& p) const;
    bool in_own_kind(const coordinate& c) const;
    coordinate evaluate_as_it_stands(const coordinate& c, bool forward) const;
    void fetch_datum_operations();
    /// Through the datums' geographic coordinates; `from` and `to` are the
    /// geodetic datum operations of the side the point comes from and goes to.
    xyz convert(const xyz& p, bool forward, operation& from, operation& to);
    /// The height the companion Helmert transformation gives the point
    /// (`d` in the target's geographic coordinates, h the polynomial's).
    double transferred_height(const coordinate& d, bool outside, bool forward, operation& from, operation& to);

    coordinate_kind m_poly_kind = kinds::geographic_radian;
    std::unique_ptr<transform> m_polynomial;
    std::unique_ptr<transform> m_reduction;
    double m_input_scale;
    double m_output_scale;
    double m_inverse_tolerance;
    area_of_use<double> m_area;
    std::unique_ptr<transformation_matrix_operation> m_height;
    std::unique_ptr<operation> m_source_datum;
    std::unique_ptr<operation> m_target_datum;
};

} // namespace Kve::geo2
