// The map projection (record 16 with its parameter record) and the local
// grid (record 236) of a survey database.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/cassini_soldner.h"
#include "geodesy/projections/engineering_grid.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/tangent_plane.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/shifts/shift.h"

#include <cmath>
#include <memory>

namespace Kve::geo2::db
{
namespace
{

constexpr double exact = 2.220446049250313e-16;

// Record 16.
constexpr std::size_t projection_type_at = 0, projection_unit_at = 8, projection_name_at = 16,
                      projection_name_width = 60, grid_model_at = 76, grid_type_at = 78;

/// The values of one parameter record, read by its layout.
struct projection_values
{
    std::pair<double, double> origin;       // (longitude, latitude), radians
    std::pair<double, double> false_origin; // (easting, northing), metres
    double scale = 1.0;
    double parallel_1 = 0.0; // radians
    double parallel_2 = 0.0;
    double azimuth = 0.0;           // radians
    double grid_angle = 0.0;        // radians
    double height = 0.0;            // metres
    double radius = 0.0;            // metres
    double standard_parallel = 0.0; // radians
    bool standard_parallel_zero = false;
};

std::int32_t parameter_record_id(std::int32_t type)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
        return record_ids::transverse_mercator;
    case 5:
    case 6:
    case 8:
    case 19:
    case 20:
    case 21:
    case 22:
        return record_ids::conic;
    case 7:
    case 11:
    case 17:
        return record_ids::cylindrical;
    case 9:
    case 13:
        return record_ids::oblique_mercator;
    case 10:
    case 14:
    case 18:
        return record_ids::azimuthal;
    case 12:
        return record_ids::tangent_plane;
    case 15:
    case 16:
        return record_ids::equidistant_cylindrical;
    default:
        return 0;
    }
}

std::pair<double, double> lengths(const std::uint8_t* r, std::size_t northing_at, double f)
{
    return {get_f64(r, northing_at + 8) * f, get_f64(r, northing_at) * f};
}

projection_values read_values(std::int32_t id, const std::uint8_t* r, double f)
{
    projection_values v;
    switch (id)
    {
    case record_ids::transverse_mercator:
        v.origin = origin_from_dms(get_dms(r, 4), get_dms(r, 20));
        v.false_origin = lengths(r, 40, f);
        v.scale = get_f64(r, 56);
        break;
    case record_ids::cylindrical:
    case record_ids::azimuthal:
    case record_ids::equidistant_cylindrical:
        v.origin = origin_from_dms(get_dms(r, 0), get_dms(r, 16));
        v.false_origin = lengths(r, 32, f);
        v.scale = get_f64(r, 48);
        if (id != record_ids::cylindrical)
        {
            const DmsValue parallel = get_dms(r, 56);
            v.standard_parallel = dms_to_radians(parallel);
            v.standard_parallel_zero = v.standard_parallel == 0.0;
        }
        if (id == record_ids::equidistant_cylindrical)
            v.radius = get_f64(r, 88) * f;
        break;
    case record_ids::conic:
        v.parallel_1 = dms_to_radians(get_dms(r, 0));
        v.parallel_2 = dms_to_radians(get_dms(r, 16));
        v.origin = origin_from_dms(get_dms(r, 32), get_dms(r, 48));
        v.false_origin = lengths(r, 64, f);
        v.scale = get_f64(r, 80);
        break;
    case record_ids::oblique_mercator:
        v.origin = origin_from_dms(get_dms(r, 0), get_dms(r, 16));
        v.azimuth = get_f64(r, 64) / degrees_per_radian;
        v.grid_angle = get_f64(r, 72) / degrees_per_radian;
        v.false_origin = lengths(r, 80, f);
        v.scale = get_f64(r, 96);
        break;
    case record_ids::tangent_plane:
        v.origin = origin_from_dms(get_dms(r, 0), get_dms(r, 16));
        v.height = get_f64(r, 32) * f;
        v.azimuth = get_f64(r, 40) / degrees_per_radian;
        v.false_origin = lengths(r, 48, f);
        v.scale = get_f64(r, 64);
        break;
    default:
        break;
    }
    return v;
}

/// Every number of a sound parameter record is finite; a damaged one builds no projection.
bool finite(const projection_values& v)
{
    for (const double x : {v.origin.first, v.origin.second, v.false_origin.first,
                           v.false_origin.second, v.scale, v.parallel_1, v.parallel_2, v.azimuth,
                           v.grid_angle, v.height, v.radius, v.standard_parallel})
        if (!std::isfinite(x))
            return false;
    return true;
}

bool is_one(double scale)
{
    return std::fabs(scale - 1.0) <= exact;
}

map_projection* make_projection(std::int32_t type, const datum_ellipsoid& e,
                                const projection_values& v)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
        return new transverse_mercator(e, v.origin, v.false_origin, v.scale);
    case 23:
        return new transverse_mercator_south(e, v.origin, v.false_origin, v.scale);
    case 5:
        return new lambert_conic_conformal_1sp(e, v.origin, v.false_origin, v.scale);
    case 20:
        return new lambert_conic_conformal_1sp_west(e, v.origin, v.false_origin, v.scale);
    case 6:
        return new lambert_conic_conformal_2sp(e, v.origin, v.false_origin, v.scale, v.parallel_1,
                                               v.parallel_2);
    case 21:
        return new lambert_conic_conformal_2sp_belgium(e, v.origin, v.false_origin, v.scale,
                                                       v.parallel_1, v.parallel_2);
    case 22:
        return new lambert_conic_conformal_2sp_michigan(e, v.origin, v.false_origin, v.scale,
                                                        v.parallel_1, v.parallel_2);
    case 19:
        return new albers_equal_area(e, v.origin, v.false_origin, v.scale, v.parallel_1,
                                     v.parallel_2);
    case 8:
        return new cassini_soldner(e, v.origin, v.false_origin, v.scale);
    case 7:
        if (v.origin.second == 0.0 || is_one(v.scale))
            return new mercator(e, v.origin, v.false_origin, v.scale);
        return new mercator(e, v.origin.first, v.origin.second, v.false_origin, v.scale);
    case 11:
        return new new_zealand_map_grid(e, v.origin, v.false_origin, v.scale);
    case 17:
        return new american_polyconic(e, v.origin, v.false_origin, v.scale);
    case 9: // the form with the false origin at the centre
        return new hotine_oblique_mercator(hotine_oblique_mercator::variant_b_tag{}, e, v.origin,
                                           v.false_origin, v.scale, v.azimuth, v.grid_angle);
    case 13:
        return new hotine_oblique_mercator(e, v.origin, v.false_origin, v.scale, v.azimuth,
                                           v.grid_angle);
    case 10:
        if (v.standard_parallel_zero)
            return new stereographic(e, v.origin, v.false_origin, v.scale);
        if (is_one(v.scale))
            return new polar_stereographic(polar_stereographic::variant_b, e, v.origin.first,
                                           v.standard_parallel, v.false_origin);
        return new polar_stereographic(e, v.origin, v.false_origin, v.scale);
    case 14:
        return new stereographic(e, v.origin, v.false_origin, v.scale);
    case 18:
        return new lambert_azimuthal_equal_area(e, v.origin, v.false_origin, v.scale);
    case 12:
        return new tangent_plane(e, v.origin, v.false_origin, v.scale, v.height, v.azimuth);
    case 15:
    case 16:
    {
        auto* p = new equidistant_cylindrical_spherical(e, v.origin, v.standard_parallel,
                                                        v.false_origin, v.scale);
        const bool same_sphere =
            e.flattening() == 0.0 && std::fabs(e.semi_major_axis() - v.radius) <= 1e-4;
        if (!same_sphere)
            p->set_radius_of_auxiliary_sphere(v.radius, true);
        return p;
    }
    case 1000:
        return new plate_carree(e);
    default:
        return nullptr;
    }
}

shift_grid* rdnaptrans_grid()
{
    auto* grid = new shift_rdnaptrans;
    grid->first_file = "RDNAPTRANSX2C.grd";
    grid->second_file = "RDNAPTRANSY2C.grd";
    return grid;
}

/// The E/N grid pair of the correction grid model named by record 16.
shift_grid* model_grid(const std::uint8_t* record)
{
    const std::int32_t model_id = get_i16(record, grid_model_at);
    if (model_id <= 0 || get_i16(record, grid_type_at) <= 0)
        return nullptr;
    const auto model = model_registries()->shift_model(model_id);
    if (!model || model->file_name.empty())
        return nullptr;
    auto* grid = new shift_projected;
    grid->first_file = model->file_name + "E.BIN";
    grid->second_file = model->file_name + "N.BIN";
    grid->scale = {-1.0, -1.0, -1.0};
    grid->mask_value = grid_defaults().grid_mask_value;
    return grid;
}

/// The projection's length unit: the survey unit for factor 0 or an equal factor.
unit_of_measure projection_unit(double factor, const unit_of_measure& survey)
{
    if (std::fabs(factor) <= exact)
        return survey;
    unit_of_measure unit(factor, 0);
    if (unit.is_equivalent(survey))
        return survey;
    return unit;
}

unit_of_measure projection_angular_unit(const coordinate_manager& manager)
{
    const unit_of_measure& unit = manager.angular_unit();
    if (unit.factor() > unit_factor_epsilon && !unit.name_ref().empty())
        return complete_unit_of_measure(unit, unit_type_angle);
    return unit_of_measure::degree();
}

} // namespace

void build_map_projection(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const geodetic_datum* datum = manager->get_survey_datum();
    if (!datum)
        return;
    const unit_of_measure angular = projection_angular_unit(*manager);
    const std::uint8_t* record = find_first_record(index, record_ids::projection);
    if (!record)
        return;
    const unit_of_measure linear =
        projection_unit(get_f64(record, projection_unit_at), manager->linear_unit());
    const double f = linear.factor();
    const std::int32_t type = get_i32(record, projection_type_at);
    projection_values values;
    if (type != 1000)
    {
        const std::int32_t parameter_id = parameter_record_id(type);
        const std::uint8_t* parameters =
            parameter_id ? find_first_record(index, parameter_id) : nullptr;
        if (!parameters)
            return;
        values = read_values(parameter_id, parameters, f);
        if (!finite(values))
            return;
    }
    std::unique_ptr<map_projection> projection(make_projection(type, datum->ellipsoid(), values));
    if (!projection)
        return;
    std::unique_ptr<shift_grid> grid(type == 14 ? rdnaptrans_grid() : model_grid(record));

    const std::string name = get_trimmed_text(record, projection_name_at, projection_name_width);
    projection->set_method_authority({"EPSG", projection->method_code()});
    // Without its name the projection could not be written as WKT and read again.
    if (projection->method_name().empty())
        projection->set_method_name(fixed_projection_method_name(projection->method_code()));
    static_cast<projection_item*>(projection.get())->set_name(name);
    projection->set_linear_unit(linear);
    projection->set_angular_unit(angular);
    manager->set_map_projection(projection.release(), false);
    manager->set_projection_grid(grid.release(), false);
    manager->set_name(component::projection, name);
}

namespace
{

// Record 236.
constexpr std::size_t grid_kind_at = 0, grid_name_at = 16, grid_name_width = 64,
                      local_group_at = 80, global_group_at = 128;

grid_point group_point(const std::uint8_t* r, std::size_t at, std::size_t first, bool heights)
{
    return {get_f64(r, at + first), get_f64(r, at + first + 8),
            heights ? get_f64(r, at + first + 16) : 0.0};
}

grid_scales group_scales(const std::uint8_t* r, std::size_t at)
{
    const double x = get_f64(r, at + 32) == 0.0 ? 1.0 : get_f64(r, at + 32);
    const double y = get_f64(r, at + 40) == 0.0 ? x : get_f64(r, at + 40);
    return {x, y, 1.0};
}

} // namespace

bool local_grid_heights_used(coordinate_manager& manager)
{
    // Heights of the local grid points belong to a three-dimensional grid,
    // which the survey datum has only without a vertical datum; the writer
    // uses the same test, so a height survives writing and reading.
    return manager.survey_vertical_datum() == nullptr;
}

void build_local_grid(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const std::uint8_t* record = find_first_record(index, record_ids::local_grid);
    if (!record)
        return;
    const bool heights = local_grid_heights_used(*manager);
    std::unique_ptr<engineering_grid> grid;
    switch (get_i32(record, grid_kind_at))
    {
    case 1001:
        grid = std::make_unique<engineering_grid>(
            group_point(record, local_group_at, 0, heights),
            group_point(record, global_group_at, 0, heights), group_scales(record, local_group_at),
            group_scales(record, global_group_at),
            get_f64(record, local_group_at + 24) / degrees_per_radian,
            get_f64(record, global_group_at + 24) / degrees_per_radian);
        break;
    case 1002:
    {
        const grid_point local_to{get_f64(record, local_group_at + 24),
                                  get_f64(record, local_group_at + 32), 0.0};
        const grid_point global_to{get_f64(record, global_group_at + 24),
                                   get_f64(record, global_group_at + 32), 0.0};
        grid = std::make_unique<engineering_grid>(
            group_point(record, local_group_at, 0, heights), local_to,
            group_point(record, global_group_at, 0, heights), global_to);
        break;
    }
    default:
        return;
    }
    grid->set_method_authority({"EPSG", grid->method_code()});
    const std::string name = get_trimmed_text(record, grid_name_at, grid_name_width);
    engineering_datum datum(name, grid.get());
    manager->set_engineering_datum(datum);
    manager->set_name(component::engineering, name);
}

} // namespace Kve::geo2::db
