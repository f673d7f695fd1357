// The polynomial transformation: its inner Helmert values, offsets,
// factors and the A and B coefficient tables, its area and accuracy.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// An offset is written only when its magnitude exceeds this, so a NaN offset, which fails the
// comparison, is left out as well.
constexpr double zero = 2.220446049250313e-16;

} // namespace

// The method node is filled apart and moved into `node` only at the end. The results of the
// helpers are ignored, so this returns true whatever they wrote.
bool wkt_writer::write_polynomial_transformation(const transformation_polynomial& value,
                                                 wkt_object& node) const
{
    wkt_object method = named_node(keywords::PARAM_MT, keywords::polynomial_transformation);
    // The cast gives null both for a missing inner transformation and for one of another class;
    // either way no Helmert values are written.
    if (const auto* inner = dynamic_cast<const transformation_matrix*>(value.pre_transformation()))
        write_matrix_transformation(*inner, method, true, false);
    write_polynomial_parameters(value, method);
    write_area(value.valid_area(), method);
    add_transformation_accuracy(value, method);
    // The stored authority wins when it has a code of 0 or more and a name; otherwise a positive
    // method code goes out under EPSG, and with neither there is no authority.
    const authority stored = value.method().authority();
    if (stored.code() >= 0 && !stored.name_ref().empty())
        write_authority(stored, method);
    else if (value.get_method_code() > 0)
        write_authority(authority(keywords::EPSG, value.get_method_code()), method);
    node.add_child(std::move(method));
    return true;
}

bool wkt_writer::write_polynomial_parameters(const transformation_polynomial& polynomial,
                                             wkt_object& node) const
{
    const vertex3d& offset = polynomial.origin();
    if (std::fabs(offset.x) > zero)
        add_unit_parameter(keywords::x_offset, offset.x, unit_of_measure::degree(), node);
    if (std::fabs(offset.y) > zero)
        add_unit_parameter(keywords::y_offset, offset.y, unit_of_measure::degree(), node);
    if (std::fabs(offset.z) > zero)
        add_unit_parameter(keywords::z_offset, offset.z, unit_of_measure::meter(), node);
    add_number_parameter(keywords::src_factor, polynomial.src_factor(), node);
    add_number_parameter(keywords::tgt_factor, polynomial.tgt_factor(), node);
    const std::vector<double>& a = polynomial.coefficients_a();
    const std::vector<double>& b = polynomial.coefficients_b();
    // The table is taken as square, n by n, with n rounded down: 16 coefficients give n = 4, and
    // 10 give n = 3 with the tenth not written. So a[k] stays in range, as n * n never exceeds the
    // size.
    const auto n = static_cast<std::size_t>(std::sqrt(static_cast<double>(a.size())));
    add_number_parameter(keywords::dim, static_cast<double>(n), node);

    // B parameters wait here so that the whole A table comes first in the text.
    std::vector<wkt_object> held_back;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
        {
            const std::size_t k = i * n + j;
            // Row by row: with n = 3, i = 1 and j = 2 give k = 5 and a suffix with 1 after
            // `poly_u` and 2 after `poly_v`. The constant term is plain "0".
            const std::string suffix =
                k == 0 ? std::string("0") : keywords::poly_u + std::to_string(i) + keywords::poly_v + std::to_string(j);
            add_number_parameter(keywords::poly_a + suffix, a[k], node);
            wkt_object parameter;
            // A B table shorter than A is filled up with zeros.
            add_number_parameter(keywords::poly_b + suffix, k < b.size() ? b[k] : 0.0, parameter);
            held_back.push_back(std::move(parameter));
        }
    // Each holder has no keyword and no attributes, so `add_child` takes it as a list node and
    // appends the parameter inside it, not the holder.
    for (wkt_object& parameter : held_back)
        node.add_child(std::move(parameter));
    return true;
}


std::string wkt_writer::polynomial_parameters_to_text(const transformation_polynomial& polynomial) const
{
    return list_text([&](wkt_object& tree) { return write_polynomial_parameters(polynomial, tree); });
}


} // namespace Kve::geo2::wkt
