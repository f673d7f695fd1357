// The EPSG parameter of a generic WKT projection parameter: WKT has one
// "latitude_of_origin", the dataset tells the latitude of a natural origin,
// a false origin and a projection centre apart by method.

#include "geodesy/setup/epsg_dataset.h"

#include <algorithm>
#include <initializer_list>

namespace Kve::geo2
{

namespace
{

bool in(epsg_code code, std::initializer_list<epsg_code> group)
{
    return std::find(group.begin(), group.end(), code) != group.end();
}

/// The method groups that decide between the parameters of one WKT name.
struct method_groups
{
    explicit method_groups(epsg_code m)
        : a(in(m, {9801, 9807, 9808, 9810, 9824})), b(in(m, {9804, 9805, 1026})),
          l(in(m, {1051, 9802, 9803, 9822, 9826, 1044, 9816})),
          k(in(m, {1041, 1042, 1043, 9819})), o(in(m, {9812, 9813, 9814, 9815})),
          h(in(m, {9812, 9813})), s(in(m, {9829, 9830})), t(in(m, {9821, 9823})), method(m)
    {
    }
    bool a, b, l, k, o, h, s, t;
    epsg_code method;
};

epsg_code latitude_code(const method_groups& g)
{
    if (g.a || g.b)
        return 8801;
    if (g.o || g.k)
        return 8811;
    if (g.l)
        return 8821;
    if (g.s)
        return 8832;
    if (g.t)
        return 8828;
    return 8801;
}

epsg_code longitude_code(const method_groups& g)
{
    // 1044 sits in L but keeps the natural-origin longitude.
    if (g.a || g.b || g.method == 1044)
        return 8802;
    if (g.o)
        return 8812;
    if (g.l)
        return 8822;
    if (g.s || g.k)
        return 8833;
    if (g.t)
        return 8829;
    return 8802;
}

epsg_code scale_code(const method_groups& g)
{
    if (g.method == 1051)
        return 1038;
    if (g.a || g.b)
        return 8805;
    if (g.o)
        return 8815;
    if (g.k)
        return 8819;
    return 8805;
}

/// False easting (8806 family) or northing (8807 family): H comes before O.
epsg_code false_origin_code(const method_groups& g, bool northing)
{
    const epsg_code step = northing ? 1 : 0;
    if (g.a || g.b || g.h)
        return 8806 + step;
    if (g.o)
        return 8816 + step;
    if (g.l || g.s)
        return 8826 + step;
    return 8806 + step;
}

epsg_code keyword_code(const method_groups& g, const std::string& key)
{
    if (key == "latitude_of_origin" || key == "latitude_of_center")
        return latitude_code(g);
    if (key == "central_meridian" || key == "longitude_of_center" ||
        key == "longitude_of_origin")
        return longitude_code(g);
    if (key == "scale_factor")
        return scale_code(g);
    if (key == "false_easting")
        return false_origin_code(g, false);
    if (key == "false_northing")
        return false_origin_code(g, true);
    if (key == "azimuth")
        return 8813;
    if (key == "rectified_grid_angle")
        return 8814;
    if (key == "pseudo_standard_parallel_1")
        return 8818;
    if (key == "standard_parallel_1")
        return (g.l || g.b) ? 8823 : g.k ? 8818 : 8823;
    if (key == "standard_parallel_2")
        return 8824;
    if (key == "initial_longitude")
        return 8830;
    if (key == "zone_width")
        return 8831;
    return 0;
}

} // namespace

epsg_code epsg_dataset::parameter_code(epsg_code method_code, const std::string& name) const
{
    const std::string key = normalized_name("", name, 2);
    if (const epsg_code code = keyword_code(method_groups(method_code), key); code != 0)
        return code;
    // The dataset's own names (style 4) can only equal a lower-case key when
    // they hold no letters; the scan stays for those.
    for (const auto& [code, parameter] : m_parameter_names)
        if (parameter == key)
            return code;
    return 0;
}

} // namespace Kve::geo2
