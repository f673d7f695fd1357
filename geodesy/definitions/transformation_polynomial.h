#pragma once
// Polynomial datum transformations: general and reversible polynomials of
// degree 2 to 6, the OSi/OSNI polynomial of Ireland, and two methods known
// by name only (complex polynomials, Madrid to ED50). Two coefficient
// lists, an evaluation origin, an input scale (src_factor) and an output
// divisor (tgt_factor), an area of use and an optional Helmert
// pre-transformation.
//
// Method variants: 0 general, 1 reversible, 2 complex, 3 Madrid to ED50,
// 11 OSi/OSNI. Only 0, 1 (degrees 2-6, triangular terms) and 11 (degrees
// 2-6, square terms) build a point transform.
//
// `invert` only exchanges the ends (ellipsoids and end records): the
// polynomial has no inverse of its own, and an operation built after an
// inversion still evaluates the forward polynomial; which way it is applied
// is the business of the operation's ends.

#include "geodesy/definitions/transformation.h"

#include <memory>
#include <span>
#include <vector>

namespace Kve::geo2
{

class transformation_matrix;

class transformation_polynomial : public transformation
{
public:
    /// `degree` as given; each list takes the variant's coefficient count
    /// from its span, or stays empty (an identity) when the span holds
    /// fewer values. Nothing is read beyond a span.
    transformation_polynomial(std::int32_t variant, std::int32_t degree, std::span<const double> a,
                              std::span<const double> b, const vertex3d& origin, double src_factor,
                              double tgt_factor, const area_of_use<double>& area,
                              const transformation* pre_transformation);
    /// The degree follows from the lists (set_coefficients).
    transformation_polynomial(std::int32_t variant, const std::vector<double>& a, const std::vector<double>& b,
                              const vertex3d& origin, double src_factor, double tgt_factor,
                              const area_of_use<double>& area, const transformation* pre_transformation);
    transformation_polynomial(const transformation_polynomial& other);

    /// Both lists cut to the shorter one; the degree derived from its size.
    void set_coefficients(const std::vector<double>& a, const std::vector<double>& b);
    /// Keeps a clone unless null or an identity.
    void set_pre_transformation(const transformation* t);

    operation* create_operation() const override;
    std::int32_t get_type() const override { return 5; }
    transformation_polynomial* clone() const override { return new transformation_polynomial(*this); }
    /// An identity for empty or unequal lists; null where no transform exists.
    transform* create_transform() const override;
    bool is_identity() const override { return false; }
    std::int32_t get_method_code() const override;
    std::string get_method_name() const override;
    void on_parameter_changed() override {}

    std::int32_t degree() const { return m_degree; }
    const vertex3d& origin() const { return m_origin; }
    double src_factor() const { return m_src_factor; }
    double tgt_factor() const { return m_tgt_factor; }
    const std::vector<double>& coefficients_a() const { return m_a; }
    const std::vector<double>& coefficients_b() const { return m_b; }
    const area_of_use<double>& valid_area() const { return m_area; }
    const transformation* pre_transformation() const { return m_pre.get(); }

private:
    std::int32_t m_degree = 0;
    vertex3d m_origin;
    double m_src_factor;
    std::vector<double> m_a;
    std::vector<double> m_b;
    double m_tgt_factor;
    area_of_use<double> m_area;
    std::unique_ptr<transformation> m_pre;
};

/// The OSi/OSNI polynomial of Ireland (degree 3, shifts in arc-seconds).
transformation_polynomial* make_osi_osni_polynomial(const transformation* pre_transformation);
/// A reversible polynomial of degree 4 for the North Sea (shifts in degrees).
transformation_polynomial* make_north_sea_polynomial();

} // namespace Kve::geo2
