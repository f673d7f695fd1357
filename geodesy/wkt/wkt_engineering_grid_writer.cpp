// The PARAM_MT "engineering" of a local grid and the identifier that names
// an otherwise unnamed local grid after its parameters.

#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

#include <algorithm>
#include <cstdio>

namespace Kve::geo2::wkt
{

namespace
{

constexpr double degrees_per_radian = 57.29577951308232;

// The search resumes where the part was removed, so a match that starts earlier is not found:
// removing "ab" from "aabb" leaves "ab". An empty part would loop forever.
void erase_all(std::string& text, const std::string& part)
{
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// 32-bit FNV-1a: the XOR comes before the multiplication, and the product wraps modulo 2^32 by
// design. Reading bytes as unsigned char keeps values above 127 from being sign-extended.
std::uint32_t fnv1a(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes)
    {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// Only the one-point and two-point methods can be written; others return false with node
// unchanged. One point is completed by azimuths and scales, two points by a second pair of points
// without heights.
bool wkt_writer::write_engineering_grid(const local_grid_item* grid, wkt_object& node) const
{
    if (grid == nullptr)
        return false;
    const std::int32_t kind = grid->get_method();
    if (kind != local_grid_one_point && kind != local_grid_two_points)
        return false;

    wkt_object transform;
    transform.set_keyword(keywords::PARAM_MT);
    transform.add_attribute("engineering");
    const auto add = [&](const char* name, double value) {
        wkt_object parameter;
        parameter.set_keyword(keywords::PARAMETER);
        parameter.add_attribute(name);
        parameter.add_value(format_number(value));
        transform.add_child(std::move(parameter));
    };
    const auto add_point = [&](const grid_point& p, const char* x, const char* y, const char* z) {
        add(x, p[0]);
        add(y, p[1]);
        if (z != nullptr)
            add(z, p[2]);
    };
    add_point(grid->get_local_point(), "x_local", "y_local", "z_local");
    add_point(grid->get_global_point(), "x_global", "y_global", "z_global");
    if (kind == local_grid_one_point)
    {
        const unit_of_measure degree = unit_of_measure::degree();
        const auto add_azimuth = [&](const char* name, std::pair<double, double> azimuths) {
            wkt_object parameter;
            parameter.set_keyword(keywords::PARAMETER);
            parameter.add_attribute(name);
            // The smaller azimuth of the pair is converted from radians to degrees, so (0.5, 2.0)
            // gives about 28.648. The wkt:: prefix selects the free function that takes a
            // precision, not the member used above.
            parameter.add_value(wkt::format_number(
                std::min(azimuths.first, azimuths.second) * degrees_per_radian,
                unit_based_precision(degree, get_decimals())));
            write_unit(degree, parameter);
            transform.add_child(std::move(parameter));
        };
        add_azimuth("azimuth_local", grid->get_local_azimuths());
        add_azimuth("azimuth_global", grid->get_global_azimuths());
        const grid_scales scales = grid->get_scale_factors();
        add("x_scale", scales[0]);
        add("y_scale", scales[1]);
    }
    else
    {
        add_point(grid->get_local_point_to(), "x_local_to", "y_local_to", nullptr);
        add_point(grid->get_global_point_to(), "x_global_to", "y_global_to", nullptr);
    }
    node.add_child(std::move(transform));
    return true;
}

std::string wkt_writer::engineering_grid_to_text(const local_grid_item& grid) const
{
    return node_text([&](wkt_object& tree) { return write_engineering_grid(&grid, tree); });
}

// Hashes what remains of the grid's text once keywords and punctuation are removed. "PARAM_MT"
// must go before "_", or it would no longer match. Changing the parts or the number format changes
// the names of unnamed grids.
std::string wkt_writer::local_grid_id(const local_grid_item& grid) const
{
    std::string text = engineering_grid_to_text(grid);
    for (const char* part : {"PARAMETER", "PARAM_MT", "[", "]", "local", "global", "scale", "rotation",
                             "_", "engineering", "\"", ","})
        erase_all(text, part);
    // Eight hexadecimal digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(fnv1a(text)));
    return hex;
}

} // namespace Kve::geo2::wkt
