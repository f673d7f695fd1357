/*
 * Turns a projection's WKT method name, parameters and units into a new map_projection. The name
 * is normalized once, and create then looks for words in it, in a fixed order, passing the
 * Mercator, Lambert, stereographic and other families to helpers of their own. Where the name
 * leaves the variant open, the helpers decide by which parameters are present, and in one case by
 * the PROJ.4 text. Angles reach the constructors in radians and lengths in metres. A name that
 * matches nothing gives null.
 */
#include "geodesy/operations/projection_factory.h"

#include "core/StringUtilities.h"
#include "geodesy/definitions/datum_sphere.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/hyperbolic_cassini_soldner.h"
#include "geodesy/projections/laborde_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/tangent_plane.h"
#include "geodesy/projections/transverse_mercator_south.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

namespace Kve::geo2
{

namespace
{

// A unit whose factor is not above this counts as not given, and value_of goes on to the fallback
// unit.
constexpr double smallest_unit = 1.5696105811844188e-11;

bool unit_counts(const unit_of_measure& unit)
{
    return unit.factor() > smallest_unit && !unit.name().empty();
}

// Lower-cases the name and turns underscores into blanks, so that one spelling of each word is
// enough in the tests: "Lambert_Conformal_Conic_2SP" becomes "lambert conformal conic 2sp". The
// cast to unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string normalize(const std::string& name)
{
    std::string text;
    for (const char c : name)
        text += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

projection_factory::projection_factory(const geodetic_datum& datum, const std::string& name,
                                       const wkt_parameter_list& parameters, const unit_of_measure& angular_unit,
                                       const unit_of_measure& linear_unit, const unit_of_measure& scale_unit)
    : m_datum(datum), m_parameters(parameters), m_angular_unit(angular_unit), m_linear_unit(linear_unit),
      m_scale_unit(scale_unit), m_name(normalize(name))
{
}

// A plain substring test against the normalized name, so words must be passed in lower case and
// with blanks for underscores; "Mercator" would not be found.
bool projection_factory::contains(const char* word) const
{
    return m_name.find(word) != std::string::npos;
}

std::string projection_factory::variant_letter() const
{
    const std::size_t at = m_name.find("variant");
    if (at == std::string::npos)
        return {};
    // The search starts after the seven letters of "variant" and takes the first a, b or c it
    // meets: "polar stereographic (variant b)" gives "b". With none of them left, the result is
    // empty, the same as for a name without "variant".
    const std::size_t letter = m_name.find_first_of("cba", at + 7);
    return letter == std::string::npos ? std::string() : std::string(1, m_name[letter]);
}

// Tells a missing parameter from one that is zero, which value_of cannot do as it returns 0.0 for
// both. Choices between variants and between alternative names therefore ask this first.
bool projection_factory::has(const char* parameter) const
{
    return find_wkt_parameter(m_parameters, parameter) != m_parameters.end();
}

// Converts through the unit's factor: 1000 in a unit of factor 0.3048, for a target of factor 1,
// gives 304.8. The parameter's own unit goes before the fallback; if neither counts, the number is
// taken to be in the target unit already.
double projection_factory::value_of(const char* parameter, const unit_of_measure& target,
                                    const unit_of_measure& fallback) const
{
    const auto found = find_wkt_parameter(m_parameters, parameter);
    if (found == m_parameters.end())
        return 0.0;
    const double value = string_to_double(found->value, 0.0);
    if (unit_counts(found->unit))
        return value * found->unit.factor() / target.factor();
    if (unit_counts(fallback))
        return value * fallback.factor() / target.factor();
    return value;
}

double projection_factory::angle(const char* parameter) const
{
    return value_of(parameter, unit_of_measure::radian(), m_angular_unit);
}

double projection_factory::length(const char* parameter) const
{
    return value_of(parameter, unit_of_measure::meter(), m_linear_unit);
}

// A missing scale must read as 1.0; the 0.0 that value_of returns for a missing parameter would
// shrink the whole map to a point.
double projection_factory::scale_factor() const
{
    return has("scale_factor") ? value_of("scale_factor", unit_of_measure::unity(), m_scale_unit) : 1.0;
}

// The pair is longitude first, latitude second, as in the other centre and origin pairs here. The
// central meridian wins if both longitude names are present, and a parameter that is absent counts
// as 0.
std::pair<double, double> projection_factory::natural_origin() const
{
    // ESRI names the natural origin's longitude "longitude_of_origin" for some methods.
    const double longitude = has("central_meridian") ? angle("central_meridian") : angle("longitude_of_origin");
    return {longitude, angle("latitude_of_origin")};
}

// Only the longitude decides: once it is given under the centre's name, the latitude is read under
// that name too, and a latitude_of_origin is ignored.
std::pair<double, double> projection_factory::centre_or_origin() const
{
    if (has("longitude_of_center"))
        return {angle("longitude_of_center"), angle("latitude_of_center")};
    return natural_origin();
}

// The order of the tests matters because they look for parts of the name. A narrower word has to
// come before a wider one that the same name contains: "laborde" before "mercator", and
// "hyperbolic" with "cassini" before "cassini" alone. The first match is final, so a null from
// create_lambert is returned and no later test is tried.
map_projection* projection_factory::create() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    const std::pair<double, double> centre{angle("longitude_of_center"), angle("latitude_of_center")};
    const double k = scale_factor();
    const double right = std::numbers::pi / 2;

    if (contains("laborde"))
        return new laborde_oblique_mercator(e, centre_or_origin(), false_origin, k, angle("azimuth"));
    if (contains("mercator"))
        return create_mercator();
    if (contains("rectified skew orthomorphic"))
        return create_skew_orthomorphic();
    if (contains("lambert"))
        return create_lambert();
    if (contains("albers"))
        return new albers_equal_area(e, centre_or_origin(), false_origin, k, angle("standard_parallel_1"),
                                     angle("standard_parallel_2"));
    if (contains("stereographic"))
        return create_stereographic();
    if (contains("new zealand"))
        return new new_zealand_map_grid(e, origin, false_origin, k);
    // Built as the Hotine variant B with both azimuth and grid angle at 90 degrees. A Swiss name
    // that also says "mercator" does not come this far, as create_mercator has taken it.
    if (contains("swiss") && contains("oblique"))
        return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, centre, false_origin, k, right,
                                           right);
    if ((contains("equidistant") && contains("cylindrical")) || contains("equirectangular"))
        return create_equidistant_cylindrical();
    if (contains("hyperbolic") && contains("cassini"))
        return new hyperbolic_cassini_soldner(e, origin, false_origin, k);
    if (contains("cassini"))
        return new cassini_soldner(e, origin, false_origin, k);
    if (contains("polyconic"))
        return new american_polyconic(e, origin, false_origin, k);
    if (contains("carree"))
        return new plate_carree(e);
    if (contains("tangent"))
        return new tangent_plane(e, origin, false_origin, k, length("vertical_offset"), angle("rectified_grid_angle"));
    if (contains("gauss") && (contains("kruger") || contains("boaga")))
        return new transverse_mercator(e, origin, false_origin, k);
    // Reached by names without "mercator", such as "Popular Visualisation"; those that have it are
    // sorted out by create_mercator through "pseudo", "web", "auxiliary" or "spherical".
    if (contains("google") || contains("openstreetmap") || contains("popular") || contains("visualization"))
        return new pseudo_mercator(e, origin, false_origin, k);
    // Compared as a whole, not searched for, since the short name could be part of another word.
    // The long name contains "lambert" and goes to create_lambert.
    if (m_name == "laea")
        return new lambert_azimuthal_equal_area(e, origin, false_origin, k);
    return nullptr;
}

// Tests the special forms first: Hotine and oblique, then spherical, then transverse. What remains
// is a normal Mercator, whose variant comes from the name if it says so and from the parameters if
// not.
map_projection* projection_factory::create_mercator() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    const std::pair<double, double> centre{angle("longitude_of_center"), angle("latitude_of_center")};
    const double k = scale_factor();
    const std::string letter = variant_letter();
    const double right = std::numbers::pi / 2;

    // Without a rectified grid angle the grid follows the initial line (ESRI's
    // azimuth-centre form has no such parameter and means exactly that).
    const double azimuth = angle("azimuth");
    const double gamma = has("rectified_grid_angle") ? angle("rectified_grid_angle") : azimuth;
    const auto hotine_b = [&] {
        return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, centre, false_origin, k,
                                           azimuth, gamma);
    };
    const auto variant_b = [&] {
        return new mercator(e, angle("central_meridian"), angle("standard_parallel_1"), false_origin);
    };
    // Variant C has both a standard parallel and a latitude of false origin; when the latter is
    // missing under its own name, latitude_of_origin stands in for it.
    const auto variant_c = [&] {
        const double phi_f = has("latitude_of_false_origin") ? angle("latitude_of_false_origin")
                                                              : angle("latitude_of_origin");
        return new mercator(e, angle("central_meridian"), phi_f, angle("standard_parallel_1"), false_origin);
    };
    if (contains("hotine"))
    {
        // Variant C fixes azimuth and grid angle at 90 degrees and does not use the parameters for
        // them. Variant B or a name with "center" uses both; other Hotine names get the
        // constructor without the variant B tag.
        if (letter == "c")
            return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, centre, false_origin, k,
                                               right, right);
        if (contains("center") || letter == "b")
            return hotine_b();
        return new hotine_oblique_mercator(e, centre, false_origin, k, azimuth, gamma);
    }
    if (contains("oblique"))
        return hotine_b();
    // Has to come before the 1SP, 2SP and parameter tests: a name like "Mercator_Auxiliary_Sphere"
    // may carry a standard_parallel_1, which would otherwise make it an ellipsoidal variant B.
    if (contains("pseudo") || contains("web") || contains("auxiliary") || contains("spherical"))
        return new pseudo_mercator(e, origin, false_origin, k);
    if (contains("transverse"))
    {
        if (contains("south") && contains("orientated"))
            return new transverse_mercator_south(e, origin, false_origin.first, false_origin.second, k);
        // The zoned grid system has no central meridian of its own: its
        // zones start at the initial longitude.
        if (has("zone_width"))
            return new transverse_mercator(transverse_mercator::zoned_tag{}, e,
                                           has("initial_longitude") ? angle("initial_longitude") : origin.first,
                                           origin.second, false_origin, k, angle("zone_width"));
        return new transverse_mercator(e, origin, false_origin, k);
    }
    if (contains("1sp") || letter == "a")
    {
        // The name and the values of "WGS 84 / World Mercator" and of GDAL's
        // Web Mercator are the same: only the PROJ.4 sphere tells them apart.
        if (proj4_mercator_sphere_radius() > 0.0)
            return create_pseudo_mercator_1sp();
        return new mercator(e, origin, false_origin, k);
    }
    if (contains("2sp") || letter == "b")
        return has("latitude_of_false_origin") ? variant_c() : variant_b();
    if (letter == "c")
        return variant_c();
    // The name gave no variant, so the parameters decide. A standard parallel alone means variant
    // B, together with a latitude of false origin variant C; that latitude alone also means C, and
    // neither leaves the form with a natural origin and scale.
    if (has("standard_parallel_1"))
        return has("latitude_of_false_origin") ? variant_c() : variant_b();
    if (has("latitude_of_false_origin"))
        return variant_c();
    return new mercator(e, origin, false_origin, k);
}

// Returns the sphere's radius from the PROJ.4 text, or 0.0 when it is not a "merc" projection on a
// sphere. "+proj=merc +a=6378137 +b=6378137" gives 6378137, while a smaller +b describes an
// ellipsoid and gives 0.0. If a key is repeated, its last value counts.
double projection_factory::proj4_mercator_sphere_radius() const
{
    std::istringstream words(m_proj4);
    std::string word;
    bool mercator = false;
    std::string a, b, r;
    while (words >> word)
    {
        const std::size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        if (key == "+proj")
            mercator = value == "merc";
        else if (key == "+a")
            a = value;
        else if (key == "+b")
            b = value;
        else if (key == "+R")
            r = value;
    }
    if (!mercator)
        return 0.0;
    // +R names the sphere directly, so it goes before +a and +b, which are then not looked at.
    if (!r.empty())
        return string_to_double(r, 0.0);
    const double semi_major = string_to_double(a, 0.0);
    return !a.empty() && semi_major == string_to_double(b, -1.0) ? semi_major : 0.0;
}

// Called once the PROJ.4 radius is known to be positive. If that radius is within a millimetre of
// the datum's semi-major axis, the datum's ellipsoid is used; a radius of 6371000 on a datum of
// 6378137 is 7137 metres off and gets a sphere of its own.
map_projection* projection_factory::create_pseudo_mercator_1sp() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    const double radius = proj4_mercator_sphere_radius();
    map_projection* made = nullptr;
    if (std::fabs(radius - e.semi_major_axis()) <= 1e-3)
        made = new pseudo_mercator(e, origin, false_origin, scale_factor());
    else
        made = new pseudo_mercator(datum_sphere("spherical", radius), origin, false_origin, scale_factor());
    // Written back under the method's own name, it needs no extension to be read so again.
    made->set_method_name("Popular_Visualisation_Pseudo_Mercator");
    return made;
}

map_projection* projection_factory::create_skew_orthomorphic() const
{
    // ESRI's names of the Hotine forms, with the rectified grid angle called
    // "XY_Plane_Rotation"; without one the grid follows the initial line.
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    const std::pair<double, double> centre{angle("longitude_of_center"), angle("latitude_of_center")};
    const double azimuth = angle("azimuth");
    // The first name present wins, even if its value is 0: a rotation of zero is a real choice and
    // must not be replaced by the azimuth.
    const double gamma = has("xy_plane_rotation")      ? angle("xy_plane_rotation")
                         : has("rectified_grid_angle") ? angle("rectified_grid_angle")
                                                       : azimuth;
    if (contains("center") || contains("centre"))
        return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, centre, false_origin,
                                           scale_factor(), azimuth, gamma);
    return new hotine_oblique_mercator(e, centre, false_origin, scale_factor(), azimuth, gamma);
}

// A count of parallels in the name goes before the parameters, and the regional forms are picked
// inside the chosen group: "Lambert Conic Conformal (2SP Michigan)" matches "2sp" first and
// "michigan" after that.
map_projection* projection_factory::create_lambert() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    const double k = scale_factor();
    // The return type is spelled out because the branches return pointers to different classes,
    // from which the lambda could not deduce one type.
    const auto one_parallel = [&]() -> map_projection* {
        if (contains("west"))
            return new lambert_conic_conformal_1sp_west(e, origin, false_origin, k);
        return new lambert_conic_conformal_1sp(e, origin, false_origin, k);
    };
    const auto two_parallels = [&]() -> map_projection* {
        const double phi1 = angle("standard_parallel_1");
        const double phi2 = angle("standard_parallel_2");
        if (contains("belgium"))
            return new lambert_conic_conformal_2sp_belgium(e, origin, false_origin, k, phi1, phi2);
        if (contains("michigan"))
            return new lambert_conic_conformal_2sp_michigan(e, origin, false_origin, k, phi1, phi2);
        return new lambert_conic_conformal_2sp(e, origin, false_origin, k, phi1, phi2);
    };
    if (contains("1sp") || contains("one"))
        return one_parallel();
    if (contains("2sp") || contains("two"))
        return two_parallels();
    if (contains("azimuthal"))
    {
        return new lambert_azimuthal_equal_area(e, centre_or_origin(), false_origin, k);
    }
    // With no count in the name, both standard parallels must be present to get the form with two;
    // with only one of them, the natural origin and scale are used and that parallel is not read.
    if (contains("conformal") && contains("conic"))
        return has("standard_parallel_1") && has("standard_parallel_2") ? two_parallels() : one_parallel();
    // Other Lambert names, for example "Lambert Cylindrical Equal Area", have no class here and
    // give null.
    return nullptr;
}

map_projection* projection_factory::create_stereographic() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    // Variant C's false origin carries EPSG's own names in PROJ's WKT 1.
    const bool named = !has("false_easting") && has("easting_at_false_origin");
    // The alternative names are used only when false_easting is absent, and then for both values,
    // so the pair is never mixed from two naming styles.
    const std::pair<double, double> false_origin =
        named ? std::pair{length("easting_at_false_origin"), length("northing_at_false_origin")}
              : std::pair{length("false_easting"), length("false_northing")};
    const double k = scale_factor();
    // Besides "polar", a pole named with its side counts, as in "Stereographic_North_Pole".
    // Everything else, the oblique forms included, gets the general stereographic class.
    const bool polar = contains("polar") || (contains("pole") && (contains("north") || contains("south")));
    if (!polar)
        return new stereographic(e, origin, false_origin, k);
    const double parallel = has("standard_parallel_1")             ? angle("standard_parallel_1")
                            : has("latitude_of_standard_parallel") ? angle("latitude_of_standard_parallel")
                                                                   : angle("latitude_of_origin");
    const std::string letter = variant_letter();
    if (letter == "c")
        return new polar_stereographic(polar_stereographic::variant_c, e, origin.first, parallel, false_origin);
    // GDAL writes variant B under the plain name with the standard parallel
    // as the latitude of origin: variant A's origin is a pole.
    const bool origin_off_pole = std::fabs(std::fabs(origin.second) - std::numbers::pi / 2) > 1e-9;
    // With no variant letter and no standard parallel, a latitude of origin of 71 degrees is about
    // 0.33 radians off the pole and makes variant B with 71 as its parallel; 90 degrees makes
    // variant A with its scale factor. An explicit "a" keeps variant A even off the pole, unless a
    // standard parallel is given.
    if (letter == "b" || has("standard_parallel_1") || has("latitude_of_standard_parallel") ||
        (letter.empty() && origin_off_pole))
        return new polar_stereographic(polar_stereographic::variant_b, e, origin.first, parallel, false_origin);
    return new polar_stereographic(e, origin, false_origin, k);
}

map_projection* projection_factory::create_equidistant_cylindrical() const
{
    const datum_ellipsoid& e = m_datum.ellipsoid();
    const std::pair<double, double> origin = natural_origin();
    const std::pair<double, double> false_origin{length("false_easting"), length("false_northing")};
    // The ellipsoidal form takes no scale factor from the parameters: one constructor gets 1.0 and
    // the other none. The spherical form below passes it on.
    if (!contains("spherical"))
    {
        if (has("standard_parallel_1"))
            return new equidistant_cylindrical(equidistant_cylindrical::standard_parallel_tag{}, e,
                                               angle("central_meridian"), angle("standard_parallel_1"), false_origin);
        return new equidistant_cylindrical(e, origin, false_origin, 1.0);
    }
    const double k = scale_factor();
    const bool parallel = has("standard_parallel_1");
    // A radius among the parameters replaces the datum's ellipsoid by a sphere of that size,
    // converted to metres; without it the datum's own ellipsoid is handed to the spherical class.
    if (has("radius_of_auxiliary_sphere"))
    {
        const datum_sphere sphere("spherical", length("radius_of_auxiliary_sphere"));
        if (parallel)
            return new equidistant_cylindrical_spherical(sphere, origin, angle("standard_parallel_1"), false_origin, k);
        return new equidistant_cylindrical_spherical(sphere, origin, false_origin, k);
    }
    if (parallel)
        return new equidistant_cylindrical_spherical(e, origin, angle("standard_parallel_1"), false_origin, k);
    return new equidistant_cylindrical_spherical(e, origin, false_origin, k);
}

} // namespace Kve::geo2
