#pragma once
// Builds the map projection a projected CRS names: the method is decided
// from the projection name alone by substrings in a fixed order (OGC, ESRI
// and EPSG method names, short and web-map names all land on one class),
// the values come from the CRS's parameters. Lives for one call.

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/wkt_parameter.h"

#include <string>

namespace Kve::geo2
{

class map_projection;

class projection_factory
{
public:
    projection_factory(const geodetic_datum& datum, const std::string& name, const wkt_parameter_list& parameters,
                       const unit_of_measure& angular_unit, const unit_of_measure& linear_unit,
                       const unit_of_measure& scale_unit);

    /// A new projection owned by the caller, or null for a name of no known method.
    map_projection* create() const;
    /// The PROJ.4 text a GDAL-style CRS carries beside its WKT (EXTENSION["PROJ4", ...]):
    /// the only thing that tells its Web Mercator from the ellipsoidal "Mercator_1SP".
    void set_proj4_extension(const std::string& text) { m_proj4 = text; }
    /// "a", "b", "c" after the word "variant" in the name, or empty.
    std::string variant_letter() const;
    const std::string& normalized_name() const { return m_name; }

    bool has(const char* parameter) const;
    /// Radians; 0 when absent.
    double angle(const char* parameter) const;
    /// Metres; 0 when absent.
    double length(const char* parameter) const;
    /// 1 when absent.
    double scale_factor() const;

private:
    bool contains(const char* word) const;
    /// ("central_meridian" or else "longitude_of_origin", "latitude_of_origin").
    std::pair<double, double> natural_origin() const;
    /// The centre when "longitude_of_center" is given, else the natural origin.
    std::pair<double, double> centre_or_origin() const;
    double value_of(const char* parameter, const unit_of_measure& target, const unit_of_measure& fallback) const;
    map_projection* create_mercator() const;
    map_projection* create_pseudo_mercator_1sp() const;
    /// The sphere radius of a "+proj=merc" extension on a sphere (+a equal to +b, or +R), else 0.
    double proj4_mercator_sphere_radius() const;
    map_projection* create_skew_orthomorphic() const;
    map_projection* create_lambert() const;
    map_projection* create_stereographic() const;
    map_projection* create_equidistant_cylindrical() const;

    const geodetic_datum& m_datum;
    const wkt_parameter_list& m_parameters;
    const unit_of_measure& m_angular_unit;
    const unit_of_measure& m_linear_unit;
    const unit_of_measure& m_scale_unit;
    std::string m_name;
    std::string m_proj4;
};

} // namespace Kve::geo2
