// The map projection record (16) with the parameter record of the
// projection's kind, and the local grid record (236).

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/hyperbolic_cassini_soldner.h"
#include "geodesy/projections/laborde_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/latitude_functions.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/tangent_plane.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/projections/utm_zone.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_report.h"
#include "geodesy/shifts/shift.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

namespace Kve::geo2::db
{
namespace
{

const std::string prefix = "Kve::geo2::db::wdb_formatter::";

/// The values every handler reads from the projection.
struct projection_facts
{
    explicit projection_facts(const map_projection& p)
        : u(p.linear_unit().factor()), lon0(p.get_origin().first * degrees_per_radian),
          lat0(p.get_origin().second * degrees_per_radian), fe(p.get_false_origin().first / u),
          fn(p.get_false_origin().second / u), k(p.get_scale_factor()),
          sp1(p.get_standard_parallel_1() * degrees_per_radian),
          sp2(p.get_standard_parallel_2() * degrees_per_radian)
    {
    }

    double u, lon0, lat0, fe, fn, k, sp1, sp2;
};

/// Record 16 and its parameter record, appended together.
struct projection_records
{
    projection_records(std::int32_t type, const map_projection& p, const shift_grid* grid,
                       std::int32_t parameter_id)
        : r16(80), parameter_id(parameter_id),
          parameters(static_cast<std::size_t>(geodetic_record_size(parameter_id)))
    {
        put_i32(r16.data(), 0, type);
        put_f64(r16.data(), 8, p.linear_unit().factor());
        put_text(r16.data(), 16, 59, p.projection_item::name());
        wdb_formatter::handle_shift_grid(grid, r16);
    }

    void rename(const std::string& name)
    {
        std::fill(r16.begin() + 16, r16.begin() + 76, 0);
        put_text(r16.data(), 16, 59, name);
    }

    bool append(geodetic_record_map& records) const
    {
        append_record(records, record_ids::projection, r16);
        if (parameter_id != 0)
            append_record(records, parameter_id, parameters);
        return true;
    }

    std::uint8_t* p() { return parameters.data(); }

    record_buffer r16;
    std::int32_t parameter_id;
    record_buffer parameters;
};

DmsValue lat(double degrees)
{
    return make_dms(degrees, true);
}
DmsValue lon(double degrees)
{
    return make_dms(degrees, false);
}
const DmsValue zero_n = make_dms(0.0, true);
const DmsValue zero_e = make_dms(0.0, false);

/// Conic record 19: parallels, origin, false northing and easting, scale.
bool conic(std::int32_t type, const map_projection& p, const shift_grid* grid, DmsValue first,
           DmsValue second, double easting, double scale, geodetic_record_map& records)
{
    const projection_facts v(p);
    projection_records out(type, p, grid, record_ids::conic);
    put_dms(out.p(), 0, first);
    put_dms(out.p(), 16, second);
    put_dms(out.p(), 32, lat(v.lat0));
    put_dms(out.p(), 48, lon(v.lon0));
    put_f64(out.p(), 64, v.fn);
    put_f64(out.p(), 72, easting);
    put_f64(out.p(), 80, scale);
    return out.append(records);
}

/// Cylindrical record 18 and azimuthal record 22 (the latter with its standard parallel).
bool origin_record(std::int32_t type, std::int32_t id, const map_projection& p,
                   const shift_grid* grid, double latitude, double scale, DmsValue parallel,
                   geodetic_record_map& records,
                   std::optional<std::pair<double, double>> false_origin = std::nullopt)
{
    const projection_facts v(p);
    projection_records out(type, p, grid, id);
    put_dms(out.p(), 0, lat(latitude));
    put_dms(out.p(), 16, lon(v.lon0));
    put_f64(out.p(), 32, false_origin ? false_origin->second : v.fn);
    put_f64(out.p(), 40, false_origin ? false_origin->first : v.fe);
    put_f64(out.p(), 48, scale);
    if (id == record_ids::azimuthal)
        put_dms(out.p(), 56, parallel);
    return out.append(records);
}

bool handle_projection_transverse_mercator(const map_projection& p, const shift_grid* grid,
                                           geodetic_record_map& records)
{
    projection_facts v(p);
    std::int32_t type = 3, zone = 0;
    const char* name = nullptr;
    if (const auto* south = dynamic_cast<const transverse_mercator_south*>(&p))
    {
        type = 23;
        // The westing/southing form holds its false origin negated.
        if (south->get_orientation() == orientation_west_south)
            v.fe = -v.fe, v.fn = -v.fn;
    }
    else if (const auto* tm = dynamic_cast<const transverse_mercator*>(&p))
    {
        // The records know one central meridian: the zone carried in each
        // easting would be read back as a plain false easting.
        if (tm->get_variant() == tm_variant_zoned)
        {
            report(prefix + "handle_projection_transverse_mercator",
                   ": The zoned grid system cannot be stored.");
            return false;
        }
        if (tm->is_utm_north())
            type = 1, name = "Universal Transverse Mercator (North Hemisphere)";
        else if (tm->is_utm_south())
            type = 2, name = "Universal Transverse Mercator (South Hemisphere)";
        else
            type = tm->north() ? 3 : 4;
        if (type <= 2)
            zone = utm_zone_of_longitude(v.lon0, true);
    }
    else
    {
        report(prefix + "handle_projection_transverse_mercator",
               ": Cast to transverse_mercator returned nullptr.");
        return false;
    }
    projection_records out(type, p, grid, record_ids::transverse_mercator);
    if (name)
        out.rename(name);
    put_i32(out.p(), 0, zone);
    put_dms(out.p(), 4, lat(v.lat0));
    put_dms(out.p(), 20, lon(v.lon0));
    put_f64(out.p(), 40, v.fn);
    put_f64(out.p(), 48, v.fe);
    put_f64(out.p(), 56, v.k);
    return out.append(records);
}

bool handle_projection_hotine_oblique_mercator(const hotine_oblique_mercator& p,
                                               const shift_grid* grid, geodetic_record_map& records)
{
    const std::int32_t variant = p.get_variant();
    if (variant < 1 || variant > 3)
    {
        report(prefix + "handle_projection_hotine_oblique_mercator",
               ": Unsupported projection grid variant encountered: " + std::to_string(variant));
        return false;
    }
    const projection_facts v(p);
    projection_records out(variant == 1 ? 13 : 9, p, grid, record_ids::oblique_mercator);
    put_dms(out.p(), 0, lat(v.lat0));
    put_dms(out.p(), 16, lon(v.lon0));
    put_dms(out.p(), 32, zero_n);
    put_dms(out.p(), 48, zero_e);
    put_f64(out.p(), 64, p.get_azimuth() * degrees_per_radian);
    put_f64(out.p(), 72, p.get_rectified_grid_angle() * degrees_per_radian);
    put_f64(out.p(), 80, v.fn);
    put_f64(out.p(), 88, v.fe);
    put_f64(out.p(), 96, v.k);
    return out.append(records);
}

bool handle_projection_tangent_plane(const tangent_plane& p, const shift_grid* grid,
                                     geodetic_record_map& records)
{
    const projection_facts v(p);
    projection_records out(12, p, grid, record_ids::tangent_plane);
    put_dms(out.p(), 0, lat(v.lat0));
    put_dms(out.p(), 16, lon(v.lon0));
    put_f64(out.p(), 32, p.get_vertical_offset() / v.u);
    put_f64(out.p(), 40, p.get_rectified_grid_angle() * degrees_per_radian);
    put_f64(out.p(), 48, v.fn);
    put_f64(out.p(), 56, v.fe);
    put_f64(out.p(), 64, v.k);
    return out.append(records);
}

bool handle_projection_polar_stereographic(const polar_stereographic& p, const shift_grid* grid,
                                           geodetic_record_map& records)
{
    const projection_facts v(p);
    const std::int32_t variant = p.get_variant();
    double scale = 0.0, latitude = 0.0;
    std::optional<std::pair<double, double>> false_origin;
    if (variant == 1)
        scale = v.k, latitude = v.lat0;
    else if (variant == 2 || variant == 3)
        scale = 1.0, latitude = v.sp1;
    else
    {
        report(prefix + "handle_projection_polar_stereographic",
               ": Unsupported projection variant encountered: " + std::to_string(variant));
        return false;
    }
    if (variant == polar_stereographic::variant_c)
    {
        // The record knows a false origin at the pole only (variant B);
        // variant C's lies on the standard parallel, so the pole's own grid
        // coordinates take its place.
        false_origin = std::pair<double, double>{v.fe, v.fn + p.northing_offset() / v.u};
    }
    return origin_record(10, record_ids::azimuthal, p, grid, v.lat0, scale, lat(latitude), records,
                         false_origin);
}

bool is_rdnaptrans(const shift_grid* grid)
{
    return grid && boost::algorithm::icontains(grid->first_file, "RDNAPTRANS") &&
           boost::algorithm::icontains(grid->second_file, "RDNAPTRANS");
}

bool handle_projection_equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical& p,
                                                         const shift_grid* grid,
                                                         const datum_ellipsoid& survey,
                                                         geodetic_record_map& records)
{
    const std::int32_t variant = p.get_variant();
    if (variant < 2)
    {
        report(prefix + "handle_projection_equidistant_cylindrical_spherical",
               ": Unsupported projection variant encountered: " + std::to_string(variant));
        return false;
    }
    const projection_facts v(p);
    const bool sphere = survey.semi_major_axis() > 0.0 && survey.flattening() == 0.0;
    double radius = p.get_radius_of_auxiliary_sphere();
    if ((sphere && std::fabs(survey.semi_major_axis() - radius) <= 0.0001) || radius == 0.0)
    {
        if (sphere)
            radius = survey.semi_major_axis();
        if (radius == 0.0)
            radius = 6371000.0;
    }
    projection_records out(16, p, grid, record_ids::equidistant_cylindrical);
    put_dms(out.p(), 0, lat(v.lat0));
    put_dms(out.p(), 16, lon(v.lon0));
    put_f64(out.p(), 32, v.fn);
    put_f64(out.p(), 40, v.fe);
    put_f64(out.p(), 48, v.k);
    put_dms(out.p(), 56, lat(v.sp1));
    put_f64(out.p(), 88, radius / v.u);
    return out.append(records);
}

double mercator_scale(const mercator& p)
{
    if (p.is_set(11))
        return p.get_scale_factor();
    return conformal_parallel_factor(p.get_standard_parallel_1(), p.get_ellipsoid().eccentricity());
}

bool dispatch(const map_projection& p, const shift_grid* grid, const datum_ellipsoid& survey,
              geodetic_record_map& records)
{
    const projection_facts v(p);
    if (dynamic_cast<const transverse_mercator*>(&p))
        return handle_projection_transverse_mercator(p, grid, records);
    if (dynamic_cast<const lambert_conic_conformal_1sp_west*>(&p))
    {
        const std::int32_t orientation = p.get_orientation();
        if (orientation != 1 && orientation != 3)
        {
            report("", "map_projection::orientation() returned unknown orientation:" +
                           std::to_string(orientation));
            return false;
        }
        return conic(20, p, grid, lat(v.lat0), zero_n, orientation == 1 ? v.fe : -v.fe, v.k,
                     records);
    }
    if (dynamic_cast<const lambert_conic_conformal_1sp*>(&p))
        return conic(5, p, grid, lat(v.lat0), zero_n, v.fe, v.k, records);
    if (dynamic_cast<const lambert_conic_conformal_2sp_belgium*>(&p))
        return conic(21, p, grid, lat(v.sp1), lat(v.sp2), v.fe, v.k, records);
    if (dynamic_cast<const lambert_conic_conformal_2sp_michigan*>(&p))
    {
        const double scale = std::fabs(v.k - 1.0000382) <= unit_factor_epsilon ? 1.0 : v.k;
        return conic(22, p, grid, lat(v.sp1), lat(v.sp2), v.fe, scale, records);
    }
    if (dynamic_cast<const lambert_conic_conformal_2sp*>(&p))
        return conic(6, p, grid, lat(v.sp1), lat(v.sp2), v.fe, v.k, records);
    if (dynamic_cast<const albers_equal_area*>(&p))
        return conic(19, p, grid, lat(v.sp1), lat(v.sp2), v.fe, v.k, records);
    // The records have no kind of their own for these two methods: stored
    // as plain Cassini-Soldner or Hotine's oblique Mercator they would be
    // placed metres away with no warning.
    if (dynamic_cast<const hyperbolic_cassini_soldner*>(&p) || dynamic_cast<const laborde_oblique_mercator*>(&p))
    {
        const transform& method = p;
        report(prefix + "handle_map_projection", ": the projection method " + method.name() + " (EPSG " +
                                                     std::to_string(method.method_code()) + ") cannot be stored.");
        return false;
    }
    if (dynamic_cast<const cassini_soldner*>(&p))
    {
        // The record has no axis orientation: read back, westings would
        // become eastings.
        if (p.get_orientation() == orientation_west_south)
        {
            report(prefix + "handle_map_projection", ": Cassini-Soldner with westing and southing axes cannot be stored.");
            return false;
        }
        return conic(8, p, grid, zero_n, zero_n, v.fe, v.k, records);
    }
    if (const auto* m = dynamic_cast<const mercator*>(&p))
        return origin_record(7, record_ids::cylindrical, p, grid, v.lat0, mercator_scale(*m),
                             zero_n, records);
    if (dynamic_cast<const new_zealand_map_grid*>(&p))
        return origin_record(11, record_ids::cylindrical, p, grid, v.lat0, v.k, zero_n, records);
    if (dynamic_cast<const american_polyconic*>(&p))
        return origin_record(17, record_ids::cylindrical, p, grid, v.lat0, v.k, zero_n, records);
    if (dynamic_cast<const lambert_azimuthal_equal_area*>(&p))
        return origin_record(18, record_ids::azimuthal, p, grid, v.lat0, v.k, zero_n, records);
    if (dynamic_cast<const stereographic*>(&p))
        return origin_record(is_rdnaptrans(grid) ? 14 : 10, record_ids::azimuthal, p, grid, v.lat0,
                             v.k, zero_n, records);
    if (const auto* ps = dynamic_cast<const polar_stereographic*>(&p))
        return handle_projection_polar_stereographic(*ps, grid, records);
    if (const auto* h = dynamic_cast<const hotine_oblique_mercator*>(&p))
        return handle_projection_hotine_oblique_mercator(*h, grid, records);
    if (const auto* t = dynamic_cast<const tangent_plane*>(&p))
        return handle_projection_tangent_plane(*t, grid, records);
    if (const auto* e = dynamic_cast<const equidistant_cylindrical_spherical*>(&p))
        return handle_projection_equidistant_cylindrical_spherical(*e, grid, survey, records);
    if (dynamic_cast<const plate_carree*>(&p))
        return projection_records(1000, p, grid, 0).append(records);
    report("", "coordinate_manager::get_map_projection returned unknown map_projection.");
    return false;
}

} // namespace

bool wdb_formatter::handle_shift_grid(const shift_grid* grid, record_buffer& record16)
{
    if (!grid)
        return true;
    const std::string stem = std::filesystem::path(grid->first_file).stem().string();
    const auto model = model_registries()->shift_model_for_file(stem);
    // A model id that does not fit the 16-bit field would name another model.
    if (!model || model_key_code(model->key) > INT16_MAX || model_key_code(model->key) < INT16_MIN)
    {
        report(
            prefix + "handle_shift_grid",
            ": default_shift_model_list().from_shift_file() failed to return a shift for file: " +
                stem);
        return false;
    }
    put_i16(record16.data(), 76, static_cast<std::int16_t>(model_key_code(model->key)));
    put_i16(record16.data(), 78,
            static_cast<std::int16_t>(
                legacy_transformation_type(model->method_code, model->file_name, true)));
    return true;
}

bool wdb_formatter::handle_map_projection(coordinate_manager& manager, geodetic_record_map& records)
{
    const map_projection* projection = manager.get_map_projection();
    if (!projection)
    {
        report(prefix + "handle_map_projection",
               ": coordinate_manager::get_map_projection() returned nullptr");
        return false;
    }
    const shift_grid* grid = manager.get_projection_grid();
    const geodetic_datum* survey = manager.get_survey_datum();
    if (!survey)
    {
        report(prefix + "handle_map_projection",
               ": coordinate_manager::get_survey_datum() returned nullptr");
        return false;
    }
    const datum_ellipsoid ellipsoid = survey->ellipsoid();
    return dispatch(*projection, grid, ellipsoid, records);
}

bool wdb_formatter::handle_engineering_grid(coordinate_manager& manager,
                                            geodetic_record_map& records)
{
    const engineering_grid* grid = manager.get_local_grid();
    if (!grid)
        return true;
    const map_projection* projection = manager.get_map_projection();
    const std::string grid_prefix = prefix + "handle_engineering_grid";
    if (!projection)
    {
        report(grid_prefix,
               ": coordinate_manager::get_map_projection() failed to return a valid projection.");
        return false;
    }
    record_buffer record(static_cast<std::size_t>(geodetic_record_size(record_ids::local_grid)));
    std::uint8_t* r = record.data();
    put_f64(r, 8, projection->linear_unit().factor());
    put_text(r, 16, 59, manager.get_name(component::engineering, true));
    const bool heights = local_grid_heights_used(manager);
    const auto point = [r, heights](std::size_t at, const grid_point& p, bool with_height)
    {
        put_f64(r, at, p[0]);
        put_f64(r, at + 8, p[1]);
        if (heights && with_height)
            put_f64(r, at + 16, p[2]);
    };
    switch (grid->get_method())
    {
    case 1:
    {
        put_i32(r, 0, 1001);
        point(80, grid->get_local_point(), true);
        put_f64(r, 104, grid->get_local_azimuths().second * degrees_per_radian);
        put_f64(r, 112, grid->get_local_scales()[0]);
        put_f64(r, 120, grid->get_local_scales()[1]);
        point(128, grid->get_global_point(), true);
        put_f64(r, 152, grid->get_global_azimuths().second * degrees_per_radian);
        put_f64(r, 160, grid->get_global_scales()[0]);
        put_f64(r, 168, grid->get_global_scales()[1]);
        break;
    }
    case 2:
        put_i32(r, 0, 1002);
        point(80, grid->get_local_point(), true);
        point(104, grid->get_local_point_to(), true);
        point(128, grid->get_global_point(), true);
        point(152, grid->get_global_point_to(), true);
        break;
    default:
        report(grid_prefix, ": Unsupported engineering grid variant encountered: " +
                                std::to_string(grid->get_method()));
        return false;
    }
    append_record(records, record_ids::local_grid, record);
    return true;
}

} // namespace Kve::geo2::db
