// Transformation nodes by transformation class, the accuracy every
// transformation PARAM_MT carries, geographic offsets and Molodensky, the
// Norway offshore interpolation and the null link.

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// The spacing of doubles at 1.0. A height offset no larger than this in magnitude counts as none
// when the geographic offset method is chosen.
constexpr double zero = 2.220446049250313e-16;

} // namespace

// Adds nothing unless flag 22 is set, so an accuracy that was never given does not appear as a
// number. The figure is taken from extra_length and passed on together with the unit it was
// presented in.
void wkt_writer::add_transformation_accuracy(const transformation& value, wkt_object& node) const
{
    if (!value.is_set(22))
        return;
    const presented accuracy = present(value.extra_length(), value.linear_unit(), unit_of_measure::meter());
    add_accuracy(accuracy.value, accuracy.unit, node);
}


// Picks the writer by the object's runtime class; the first cast that succeeds decides. A null
// pointer or a class not tested here gives false. The flag as_towgs84 matters for plain matrix
// transformations alone; the other classes are written the same way with either value.
bool wkt_writer::write_transformation(const transformation* value, bool as_towgs84,
                                      wkt_object& node) const
{
    if (value == nullptr)
        return false;
    if (dynamic_cast<const null_transformation*>(value) != nullptr)
    {
        // The null link is a bare method name, with no parameters, accuracy or authority.
        node.add_child(named_node(keywords::PARAM_MT, keywords::null_method));
        return true;
    }
    // Tested before the plain matrix class, so that an object which is both keeps its
    // time-dependent terms. These have no TOWGS84 form here, so as_towgs84 is not looked at.
    if (const auto* epoch = dynamic_cast<const transformation_matrix_epoch*>(value))
        return write_time_dependent_transformation(*epoch, node);
    if (const auto* matrix = dynamic_cast<const transformation_matrix*>(value))
        return as_towgs84 ? write_towgs84(*matrix, node)
                          : write_matrix_transformation(*matrix, node, false, false);
    if (const auto* grid = dynamic_cast<const transformation_grid*>(value))
    {
        // The format that selects the writer is read from the shift, so a grid transformation
        // without one cannot be written.
        if (grid->get_shift() == nullptr)
            return false;
        const std::string format = grid->get_shift()->format_keyword();
        if (format == keywords::nadcon)
            return write_nadcon_transformation(*grid, node);
        if (format == keywords::ntv2)
            return write_ntv2_transformation(*grid, node);
        // Formats other than NADCON and NTv2 share the general grid form.
        return write_grid_transformation(*grid, node);
    }
    if (const auto* polynomial = dynamic_cast<const transformation_polynomial*>(value))
        return write_polynomial_transformation(*polynomial, node);
    if (dynamic_cast<const transformation_geographic*>(value) != nullptr)
        return write_geographic_transformation(*value, node);
    if (dynamic_cast<const norway_offshore_transformation*>(value) != nullptr)
    {
        wkt_object method = named_node(keywords::PARAM_MT, keywords::norway_offshore_interpolation);
        // The interpolation is told apart by its variant number alone; no offsets are written for
        // it.
        add_number_parameter(keywords::option, value->method_variant(), method);
        add_transformation_accuracy(*value, method);
        write_authority(authority(keywords::EPSG, 9620), method);
        node.add_child(std::move(method));
        return true;
    }
    return false;
}


// The variant decides both the method name and how x and y are read: angles for variant 0, lengths
// for 1 to 3. The z offset is a length in all four, so it is presented once before the switch.
bool wkt_writer::write_geographic_transformation(const transformation& value, wkt_object& node) const
{
    const vertex3d& d = value.offsets();
    const presented dz = present(d.z, value.linear_unit(), unit_of_measure::meter());
    wkt_object method;
    switch (value.method_variant())
    {
    case 0:
    {
        // With d.z at 0 the name is the 2D method, with 12.5 the 3D one. The dz parameter is
        // written in both cases, so a 2D node carries it as well.
        method = named_node(keywords::PARAM_MT, std::fabs(d.z) > zero ? keywords::geographic_offset_3d
                                                   : keywords::geographic_offset_2d);
        const presented ex = present(d.x, value.angular_unit(), unit_of_measure::degree());
        const presented ey = present(d.y, value.angular_unit(), unit_of_measure::degree());
        add_unit_parameter(keywords::ex, ex.value, ex.unit, method);
        add_unit_parameter(keywords::ey, ey.value, ey.unit, method);
        add_unit_parameter(keywords::dz, dz.value, dz.unit, method);
        break;
    }
    case 1:
    case 2:
    case 3:
    {
        // The three Molodensky variants take the same three shifts and differ only in the method
        // name.
        method = named_node(keywords::PARAM_MT, value.method_variant() == 1   ? keywords::standard_molodensky
                             : value.method_variant() == 2 ? keywords::abridged_molodensky
                                                           : keywords::iterative_molodensky);
        const presented dx = present(d.x, value.linear_unit(), unit_of_measure::meter());
        const presented dy = present(d.y, value.linear_unit(), unit_of_measure::meter());
        add_unit_parameter(keywords::dx, dx.value, dx.unit, method);
        add_unit_parameter(keywords::dy, dy.value, dy.unit, method);
        add_unit_parameter(keywords::dz, dz.value, dz.unit, method);
        break;
    }
    // An unknown variant leaves before anything is added to node.
    default: return false;
    }
    // Shared by all variants: accuracy, then authority. The EPSG code comes from the
    // transformation itself and not from the variant that chose the name.
    add_transformation_accuracy(value, method);
    write_authority(authority(keywords::EPSG, value.get_method_code()), method);
    node.add_child(std::move(method));
    return true;
}


std::string wkt_writer::transformation_to_text(const transformation* value, bool as_towgs84) const
{
    return node_text([&](wkt_object& tree) { return write_transformation(value, as_towgs84, tree); });
}


} // namespace Kve::geo2::wkt
