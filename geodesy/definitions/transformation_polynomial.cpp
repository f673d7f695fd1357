#include "geodesy/definitions/transformation_polynomial.h"

#include "geodesy/definitions/angle_text.h"
#include "geodesy/definitions/polynomial.h"
#include "geodesy/operations/transformation_poly_operation.h"

#include <algorithm>

namespace Kve::geo2
{
namespace
{

template <int D> transform* Triangular(const std::vector<double>& a, const std::vector<double>& b)
{
    return new triangular_polynomial<D>(a, b);
}

template <int D> transform* Square(const std::vector<double>& a, const std::vector<double>& b)
{
    return new polynomial<D>(a, b);
}

std::vector<double> TakeCount(std::span<const double> values, std::int32_t count)
{
    if (count <= 0 || values.size() < static_cast<std::size_t>(count))
        return {};
    return {values.begin(), values.begin() + count};
}

} // namespace

transformation_polynomial::transformation_polynomial(std::int32_t variant, std::int32_t degree,
                                                     std::span<const double> a, std::span<const double> b,
                                                     const vertex3d& origin, double src_factor, double tgt_factor,
                                                     const area_of_use<double>& area, const transformation* pre)
    : transformation(transformation_types::polynomial, kinds::geographic_degree, vertex3d{}, 1.0),
      m_degree(degree), m_origin(origin), m_src_factor(src_factor), m_tgt_factor(tgt_factor), m_area(area)
{
    set_method_variant(variant, false);
    const std::int32_t count = coefficient_count(variant, degree);
    m_a = TakeCount(a, count);
    m_b = TakeCount(b, count);
    if (m_a.empty() || m_b.empty())
        m_a.clear(), m_b.clear();
    set_pre_transformation(pre);
}

transformation_polynomial::transformation_polynomial(std::int32_t variant, const std::vector<double>& a,
                                                     const std::vector<double>& b, const vertex3d& origin,
                                                     double src_factor, double tgt_factor,
                                                     const area_of_use<double>& area, const transformation* pre)
    : transformation(transformation_types::polynomial, kinds::geographic_degree, vertex3d{}, 1.0),
      m_origin(origin), m_src_factor(src_factor), m_tgt_factor(tgt_factor), m_area(area)
{
    set_method_variant(variant, false);
    set_coefficients(a, b);
    set_pre_transformation(pre);
}

transformation_polynomial::transformation_polynomial(const transformation_polynomial& other)
    : transformation(other), m_degree(other.m_degree), m_origin(other.m_origin), m_src_factor(other.m_src_factor),
      m_a(other.m_a), m_b(other.m_b), m_tgt_factor(other.m_tgt_factor), m_area(other.m_area)
{
    set_pre_transformation(other.m_pre.get());
}

void transformation_polynomial::set_coefficients(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    m_a.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
    m_b.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    m_degree = degree_of(method_variant(), static_cast<std::int32_t>(n));
}

void transformation_polynomial::set_pre_transformation(const transformation* t)
{
    m_pre.reset();
    if (t && !t->is_identity())
        m_pre.reset(t->clone());
}

transform* transformation_polynomial::create_transform() const
{
    if (m_a.empty() || m_a.size() != m_b.size())
        return new identity;
    const std::size_t needed = static_cast<std::size_t>(std::max(coefficient_count(method_variant(), m_degree), 0));
    if (m_a.size() < needed)
        return nullptr;
    const int variant = method_variant();
    if (variant == 11)
        switch (m_degree)
        {
        case 2: return Square<2>(m_a, m_b);
        case 3: return Square<3>(m_a, m_b);
        case 4: return Square<4>(m_a, m_b);
        case 5: return Square<5>(m_a, m_b);
        case 6: return Square<6>(m_a, m_b);
        default: return nullptr;
        }
    if (variant == 0 || variant == 1)
        switch (m_degree)
        {
        case 2: return Triangular<2>(m_a, m_b);
        case 3: return Triangular<3>(m_a, m_b);
        case 4: return Triangular<4>(m_a, m_b);
        case 5: return Triangular<5>(m_a, m_b);
        case 6: return Triangular<6>(m_a, m_b);
        default: return nullptr;
        }
    return nullptr;
}

operation* transformation_polynomial::create_operation() const
{
    transform* t = create_transform();
    if (!t)
        return nullptr;
    auto* reduction = new offset(-m_origin.x, -m_origin.y, -m_origin.z);
    transformation_matrix_operation* pre =
        m_pre ? new transformation_matrix_operation(m_pre->create_transform()) : nullptr;
    auto* op = new transformation_poly_operation(t, reduction, m_src_factor, m_tgt_factor, m_area, pre);
    op->set_poly_kind(static_cast<std::uint16_t>(this->coordinate_kind()));
    return op;
}

std::int32_t transformation_polynomial::get_method_code() const
{
    const std::int32_t d = m_degree;
    switch (method_variant())
    {
    case 0: return d == 2 ? 9645 : d == 3 ? 9646 : d == 4 ? 9647 : d == 6 ? 9648 : -1;
    case 1: return d == 2 ? 9649 : d == 3 ? 9650 : d == 4 ? 9651 : d == 13 ? 9654 : -1;
    case 2: return d == 2 ? 9652 : d == 3 ? 9653 : -1;
    case 3: return 9617;
    case 11: return 9648;
    default: return -1;
    }
}

std::string transformation_polynomial::get_method_name() const
{
    const std::int32_t d = m_degree;
    const std::string degree = " of Degree " + std::to_string(d);
    switch (method_variant())
    {
    case 0: return d == 2 || d == 3 || d == 4 || d == 6 ? "General Polynomial" + degree : "unknown operation";
    case 1: return d == 2 || d == 3 || d == 4 || d == 13 ? "Reversible Polynomial" + degree : "unknown operation";
    case 2: return d == 2 || d == 3 ? "Complex Polynomial" + degree : "unknown operation";
    case 3: return "Madrid to ED50 Polynomial";
    case 11: return "OSi/OSNI Polynomial";
    default: return "unknown transformation";
    }
}

transformation_polynomial* make_osi_osni_polynomial(const transformation* pre)
{
    static const vertex3d origin{packed_dms_to_degrees(-7.42), packed_dms_to_degrees(53.3), 0.0};
    static const area_of_use<double> ireland("Ireland", packed_dms_to_degrees(-10.33), packed_dms_to_degrees(-5.2),
                                             packed_dms_to_degrees(51.23), packed_dms_to_degrees(55.25));
    static const double a[] = {0.763, 0.123, 0.183, -0.374, -4.487, -0.515, 0.414, 13.11,
                               0.215, -0.57, 5.703, 113.743, -0.265, 2.852, -61.678, -265.898};
    static const double b[] = {-2.81, -4.68, 0.17, 2.163, -0.341, -0.119, 3.913, 18.867,
                               1.196, 4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};
    return new transformation_polynomial(11, 3, a, b, origin, 0.1, 3600.0, ireland, pre);
}

transformation_polynomial* make_north_sea_polynomial()
{
    static const vertex3d origin{packed_dms_to_degrees(0.0), packed_dms_to_degrees(55.0), 0.0};
    static const double a[] = {-5.56098e-06, -1.55391e-06, -4.0262e-07,  -5.09693e-07, -8.19775e-07,
                               -2.47592e-07, 1.36682e-07,  1.86198e-07,  1.2335e-07,   5.68797e-08,
                               -2.32217e-09, -7.69931e-09, -7.86953e-09, -6.12216e-09, -4.01382e-09};
    static const double b[] = {1.48944e-05,  2.68191e-06, 2.4529e-06,  2.944e-07,   1.5226e-06,
                               9.10592e-07,  -3.68241e-07, -8.51732e-07, -5.66713e-07, -1.85188e-07,
                               2.84312e-08,  6.84853e-08, 5.00828e-08, 4.15937e-08, 7.62236e-09};
    return new transformation_polynomial(1, 4, a, b, origin, 1.0, 1.0, area_of_use<double>(-180, 180, -90, 90),
                                         nullptr);
}

} // namespace Kve::geo2
