// Grid transformations: the PARAM_MT "grid_shift" of a shift grid, NADCON
// and NTv2 datum shifts, and a grid on projected coordinates framed by its
// two map projections.

#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// The gap between 1.0 and the next double. A scale of 1 plus exactly this much still counts as 1,
// since the test below asks for more than the gap.
constexpr double epsilon = 2.220446049250313e-16;

/// The method's authority, or the EPSG method code the format stands for.
authority method_authority_or(const transformation& value, std::int32_t code)
{
    // The stored authority counts only as a whole: a positive code without a name, or a name with
    // code 0, falls back to the EPSG code passed in.
    const authority stored = value.method_authority();
    return stored.code() > 0 && !stored.name_ref().empty() ? stored : authority(keywords::EPSG, code);
}

} // namespace

// Builds the PARAM_MT in a local node and attaches it last, so a false return leaves the caller's
// node as it was.
bool wkt_writer::write_grid_shift(const shift_grid* grid, wkt_object& node) const
{
    if (grid == nullptr)
        return false;
    // Only the low four bits tell the kind of coordinates; a value of 0x14 gives 4 and is written
    // as topocentric.
    const std::int32_t kind = grid->coordinate_kind & 0x0F;
    if (kind != 2 && kind != 4)
        return false;
    // Refused here because the choice of word further down knows only two cases and would call any
    // other value spline.
    if (grid->interpolation != 0 && grid->interpolation != 1)
        return false;
    const bool topocentric = kind == 4;

    wkt_object shift = named_node(keywords::PARAM_MT, keywords::grid_shift);
    add_text_parameter(keywords::coordinates, topocentric ? keywords::topocentric : keywords::geographic,
                       shift);
    add_text_parameter(keywords::interpolation_method,
                       grid->interpolation == 0 ? keywords::bilinear : keywords::spline, shift);
    add_text_parameter(keywords::file_format, grid->format_keyword(), shift);
    // A factor is written only where it differs from 1: scales of 1, 1 and 0.5 yield z_factor
    // alone.
    const std::string* factor_names[] = {&keywords::x_factor, &keywords::y_factor, &keywords::z_factor};
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(grid->scale[i] - 1.0) > epsilon)
            add_number_parameter(*factor_names[i], grid->scale[i], shift);
    // The pair of difference files goes before the height file, so a grid that has both writes the
    // pair only. With neither there is nothing to refer to and the half-built node is dropped.
    if (!grid->first_file.empty())
    {
        add_text_parameter(topocentric ? keywords::easting_difference_file : keywords::longitude_difference_file,
                           grid->first_file, shift);
        add_text_parameter(topocentric ? keywords::northing_difference_file : keywords::latitude_difference_file,
                           grid->second_file, shift);
    }
    else if (!grid->height_file.empty())
        add_text_parameter(keywords::geoid_model_file, grid->height_file, shift);
    else
        return false;
    node.add_child(std::move(shift));
    return true;
}

// Handles only grids whose format keyword is nadcon; a missing grid or another format returns
// false before anything is built.
bool wkt_writer::write_nadcon_transformation(const transformation_grid& value, wkt_object& node) const
{
    const shift_grid* grid = value.get_shift();
    if (grid == nullptr || grid->format_keyword() != keywords::nadcon)
        return false;
    // The format word is kept in lower case for the comparison above, while the node's name is
    // written in capitals, "NADCON".
    wkt_object method = named_node(keywords::PARAM_MT, boost::algorithm::to_upper_copy(keywords::nadcon));
    // The grid keeps the longitude file first; the text names latitude first.
    add_text_parameter(keywords::latitude_difference_file, grid->second_file, method);
    add_text_parameter(keywords::longitude_difference_file, grid->first_file, method);
    add_transformation_accuracy(value, method);
    write_authority(method_authority_or(value, 9613), method);
    node.add_child(std::move(method));
    return true;
}

bool wkt_writer::write_ntv2_transformation(const transformation_grid& value, wkt_object& node) const
{
    // One file covers latitude and longitude in this format, so the second file of the grid is not
    // consulted.
    const shift_grid* grid = value.get_shift();
    if (grid == nullptr || grid->format_keyword() != keywords::ntv2)
        return false;
    wkt_object method = named_node(keywords::PARAM_MT, boost::algorithm::to_upper_copy(keywords::ntv2));
    add_text_parameter(keywords::latitude_and_longitude_difference_file, grid->first_file, method);
    add_transformation_accuracy(value, method);
    write_authority(method_authority_or(value, 9615), method);
    node.add_child(std::move(method));
    return true;
}

// Writes one map projection as a step of a CONCAT_MT. The keyword gives the direction: PARAM_MT
// for the source projection, INVERSE_MT for the target.
void wkt_writer::write_framing_projection(const std::string& keyword, const projection_item& projection,
                                          wkt_object& node) const
{
    wkt_object step = named_node(keyword, projection.method_name());
    write_projection(&projection, step, false);
    // The axes in metres: the reader takes unit-less axes as metres.
    const datum_ellipsoid& ellipsoid = projection.get_ellipsoid();
    add_number_parameter(keywords::semi_major, ellipsoid.semi_major_axis(), step);
    add_number_parameter(keywords::semi_minor, ellipsoid.semi_minor_axis(), step);
    node.add_child(std::move(step));
}

// Writes the shift alone when there is no source projection, else a CONCAT_MT. The target
// projection is looked at only in the second case.
bool wkt_writer::write_grid_transformation(const transformation_grid& value, wkt_object& node) const
{
    const shift_grid* grid = value.get_shift();
    if (grid == nullptr)
        return false;
    const map_projection* source = value.source_projection();
    const map_projection* target = value.target_projection();

    wkt_object shift;
    const bool shift_written = write_grid_shift(grid, shift);
    if (shift_written)
    {
        // The outer node is just a holder: write_grid_shift has put the PARAM_MT in it as child 0,
        // and accuracy and authority belong inside that child. They must go in before the holder
        // is moved away.
        wkt_object& step = *shift.get_child(0);
        add_transformation_accuracy(value, step);
        write_authority(value.method_authority(), step);
    }
    if (source == nullptr)
    {
        if (!shift_written)
            return false;
        node.add_child(std::move(shift));
        return true;
    }
    wkt_object concatenated;
    concatenated.set_keyword(keywords::CONCAT_MT);
    // The steps of a CONCAT_MT apply in the order they stand, so the order of these calls is part
    // of the result: source projection, shift, inverse of the target projection.
    write_framing_projection(keywords::PARAM_MT, *source, concatenated);
    if (shift_written)
        concatenated.add_child(std::move(shift));
    if (target != nullptr)
        write_framing_projection(keywords::INVERSE_MT, *target, concatenated);
    node.add_child(std::move(concatenated));
    return true;
}

std::string wkt_writer::grid_shift_to_text(const shift_grid* grid) const
{
    return node_text([&](wkt_object& tree) { return write_grid_shift(grid, tree); });
}

} // namespace Kve::geo2::wkt
