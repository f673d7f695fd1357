#pragma once
// The WKT reader: turns a parsed WKT1 tree with the library's extensions
// (TRANSFORM, METADATA, AREA, FITTED_CS and the model parameters) into the
// definitions of one coordinate manager: geodetic datums, the projection
// with its correction grid, the local grid, datum transformations and the
// survey's vertical datum.
//
// Bad WKT never throws: every reader appends fixed sentences to `message`
// and answers false, and each enclosing reader adds its own context, so a
// failure reads innermost first. A failing node never stops the reading of
// its siblings; what was read before stays in the manager.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/definitions/wkt_parameter.h"
#include "geodesy/operations/operation.h"
#include "geodesy/projections/vertex.h"
#include "geodesy/wkt/crs_metadata.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2
{
class coordinate_manager;
class engineering_grid;
class geoid;
class map_projection;
class shift_grid;
class transform_manager;
class transformation;
class transformation_definition;
class vertical_datum;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

/// The A and B tables of a polynomial of degree n (n × n each) with its
/// offsets and factors, gathered from PARAMETER nodes.
struct polynomial_values
{
    std::int32_t degree = 0;
    std::vector<double> a;
    std::vector<double> b;
    vertex3d offsets;
    double source_factor = 1.0;
    double target_factor = 1.0;
};

/// Helmert values gathered from PARAMETER nodes, in the units given.
struct matrix_values
{
    vertex3d translation;
    vertex3d rotation;
    vertex3d centre;
    double scale = 0.0;
    unit_of_measure linear_unit;
    unit_of_measure angular_unit;
    unit_of_measure scale_unit;
    std::int32_t variant = 0;
    /// 1 translations, 2 rotations or scale, 3 a rotation centre.
    std::int32_t groups = 0;
};

/// Rates and epochs of a time-dependent Helmert.
struct matrix_rates
{
    vertex3d translation;
    vertex3d rotation;
    double scale = 0.0;
    double reference_epoch = 0.0;
    double transformation_epoch = 0.0;
    bool given = false;
};

class wkt_builder
{
public:
    wkt_builder() = default;

    std::string message;
    crs_metadata metadata;
    bool skip_metadata = false;
    /// False after an ellipsoid with its own UNIT was read.
    bool ellipsoid_unit_implied = true;

    // ---- Entry points ----------------------------------------------------------
    /// `tree` is the list node of a whole text (empty keyword).
    bool read(const wkt_object& tree, coordinate_manager& manager, bool build_operations);
    bool read_string(std::string_view text, coordinate_manager& manager, bool build_operations);
    /// Reads the text into a new manager and, when that succeeds, adds a
    /// copy of it to the transform manager; false for a keyworded root.
    bool read_into_transform_manager(std::string_view text, transform_manager& managers,
                                     bool build_operations);
    bool read_tree_into_transform_manager(const wkt_object& tree, transform_manager& managers,
                                          bool build_operations);

    bool read_compound_crs_string(std::string_view text, std::string& datum_name,
                                  coordinate_manager& manager);
    bool read_projected_crs_string(std::string_view text, std::string& datum_name,
                                   coordinate_manager& manager);
    bool read_geographic_crs_string(std::string_view text, std::string& datum_name,
                                    unit_of_measure& angular_unit, coordinate_manager& manager);
    bool read_vertical_crs_string(std::string_view text, const std::string& datum_name,
                                  coordinate_manager& manager);
    bool read_vertical_transformation_string(std::string_view text, vertical_datum& datum,
                                             coordinate_manager& manager);
    bool read_metadata_string(std::string_view text, crs_metadata& record);

    // ---- CRS nodes ---------------------------------------------------------------
    bool read_local_crs(const wkt_object& node, std::string& datum_name,
                        coordinate_manager& manager);
    bool read_compound_crs(const wkt_object& node, std::string& datum_name,
                           coordinate_manager& manager);
    bool read_projected_crs(const wkt_object& node, std::string& datum_name,
                            coordinate_manager& manager);
    bool read_geographic_crs(const wkt_object& node, std::string& datum_name,
                             unit_of_measure& angular_unit, coordinate_manager& manager);

    /// Index of the first child from `start` of the kind; -1 when none.
    static std::int32_t find_child_index(const std::vector<wkt_object>& children,
                                         const std::string& keyword, std::int32_t start = 0);

    // ---- Datums, units, metadata -------------------------------------------------
    bool read_geographic_datum(const wkt_object& node, geodetic_datum& datum,
                               unit_of_measure& angular_unit,
                               std::unique_ptr<transformation>& to_wgs84);
    bool read_datum(const wkt_object& node, geodetic_datum& datum,
                    std::unique_ptr<transformation>& to_wgs84);
    bool read_ellipsoid(const wkt_object& node, datum_ellipsoid& ellipsoid);
    bool read_prime_meridian(const wkt_object& node, datum_meridian& meridian,
                             const unit_of_measure& angular_unit);
    static void read_authority_into(const wkt_object& node, authorized_item& item);
    /// The same for the datum part of a datum.
    static void read_datum_authority_into(const wkt_object& node, datum_item& item);
    /// True when there is no UNIT child; false when the first cannot be read.
    static bool read_unit_into(const std::vector<wkt_object>& children, unit_item& item);
    bool read_metadata(const wkt_object& tree, crs_metadata& record);
    bool read_area_of_use(const wkt_object& node, area_of_use<double>& area);
    bool find_authorized_definition(const std::string& keyword, const std::string& authority_name,
                                    std::int32_t code, const std::vector<std::string>& texts,
                                    wkt_object& found);
    bool read_authorized_ellipsoid(const std::vector<std::string>& texts,
                                   const std::string& authority_name, std::int32_t code,
                                   datum_ellipsoid& ellipsoid);
    bool read_authorized_prime_meridian(const std::vector<std::string>& texts,
                                        const std::string& authority_name, std::int32_t code,
                                        datum_meridian& meridian);

    // ---- Transformations -------------------------------------------------------
    /// `manager` may be null: the ends are then not added anywhere.
    bool read_transformation_definition(const wkt_object& node,
                                        transformation_definition& definition,
                                        coordinate_manager* manager);
    bool read_transformation(const wkt_object& node, std::unique_ptr<transformation>& out,
                             const geodetic_datum& source, const geodetic_datum& target);
    bool read_towgs84(const wkt_object& node, std::unique_ptr<transformation>& out);
    bool read_matrix_transformation(const wkt_object& node, std::unique_ptr<transformation>& out,
                                    const std::string& method);
    bool read_time_dependent_transformation(const wkt_object& node,
                                            std::unique_ptr<transformation>& out,
                                            const std::string& method);
    bool read_time_specific_transformation(const wkt_object& node,
                                           std::unique_ptr<transformation>& out,
                                           const std::string& method);
    bool read_polynomial_transformation(const wkt_object& node,
                                        std::unique_ptr<transformation>& out);
    /// False (with a warning) for a name outside the value table.
    bool apply_matrix_value(const wkt_parameter& parameter, matrix_values& values);
    bool apply_matrix_rate(const wkt_parameter& parameter, matrix_rates& rates);
    bool apply_polynomial_parameter(const wkt_parameter& parameter, polynomial_values& values);
    /// A coefficient outside the n × n table is ignored.
    static void set_polynomial_coefficient(const std::string& name, double value,
                                           std::vector<double>& table, std::int32_t degree);

    // ---- Grid shifts -------------------------------------------------------------
    bool read_nadcon_shift(const wkt_parameter_list& parameters,
                           std::unique_ptr<transformation>& out);
    bool read_ntv2_shift(const wkt_parameter_list& parameters,
                         std::unique_ptr<transformation>& out);
    bool read_grid_shift(const wkt_object& node, shift_grid& grid);
    bool read_correction_grid(const std::vector<wkt_object>& children, shift_grid& grid,
                              bool& present);
    bool read_grid_transformation(const wkt_object& node, std::unique_ptr<transformation>& out);
    static bool is_horizontal_grid_name(const std::string& name);
    static bool is_projection_step_name(const std::string& name);

    // ---- Vertical ------------------------------------------------------------------
    bool read_vertical_crs(const wkt_object& node, const std::string& datum_name,
                           coordinate_manager& manager);
    bool read_vertical_cs(const wkt_object& node, vertical_datum& datum);
    bool read_vertical_transformation(const wkt_object& node, vertical_datum& datum,
                                      coordinate_manager& manager);
    bool read_vertical_model(const wkt_object& node, const std::string& datum_name,
                             std::int32_t datum_index, vertical_datum& datum,
                             coordinate_manager& manager);
    bool read_geoid_model(const wkt_object& node, std::unique_ptr<geoid>& model, std::int32_t& kind,
                          std::string& model_datum_name);
    static std::int32_t model_parameter_id(const std::string& name);
    static bool is_vertical_offset_model_name(const std::string& name);
    static bool is_geoid_model_name(const std::string& name);

    // ---- Projections and local grids -----------------------------------------
    map_projection* read_projection(const datum_ellipsoid& ellipsoid,
                                    const unit_of_measure& angular_unit,
                                    const std::vector<wkt_object>& children);
    map_projection* create_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                                      const wkt_parameter_list& parameters,
                                      const unit_of_measure& angular_unit,
                                      const unit_of_measure& linear_unit,
                                      const std::string& proj4_extension = {});
    bool read_engineering_grid(const wkt_object& node, engineering_grid& grid);

private:
    /// Appends the text; false.
    bool fail(std::string_view text);
    /// What `read` hands the node readers: the shared datum-name text, the
    /// vertical datum of a vertical TRANSFORM.
    bool read_top_level(const wkt_object& child, std::string& datum_name, vertical_datum& vertical,
                        bool& vertical_read, coordinate_manager& manager);
    /// Every parameter of a PARAM_MT applied to the values, and (when
    /// given) to the rates where the values do not take it; false with its
    /// text for a node without parameters.
    bool read_helmert_values(const wkt_object& node, matrix_values& values, matrix_rates* rates);
    /// The datum's TOWGS84 as a definition to the manager's WGS 84 datum,
    /// which is added when there is none.
    void add_towgs84(const geodetic_datum& datum, transformation& to_wgs84,
                     coordinate_manager& manager);
    bool read_geoid_step(const wkt_object& node, const std::string& datum_name,
                         std::int32_t datum_index, vertical_datum& datum,
                         coordinate_manager& manager);
    bool find_vertical_horizontal_datum(const wkt_object& node, coordinate_manager& manager,
                                        std::string& name, std::int32_t& index);
    bool read_geographic_transformation(const wkt_parameter_list& parameters,
                                        const std::string& method, std::int32_t code,
                                        std::unique_ptr<transformation>& out,
                                        const geodetic_datum& source, const geodetic_datum& target);
    bool dispatch_transformation(const wkt_object& node, const wkt_parameter_list& parameters,
                                 const std::string& method, std::int32_t code,
                                 std::unique_ptr<transformation>& out, const geodetic_datum& source,
                                 const geodetic_datum& target);
};

// ---- Helpers the reader files share -------------------------------------------

/// The node itself, or the first child of a wrapper (no keyword, no
/// attributes, children).
const wkt_object& unwrap(const wkt_object& node);
/// The keyword test of the tree applied to a keyword constant.
bool is_kind(const wkt_object& node, const std::string& keyword);
/// A UNIT node read afresh (not over a default, whose authority would
/// stay); a unit the tables know by its factor becomes that unit, so that
/// a text written from it reads back the same. False when unreadable.
bool read_unit_node(const wkt_object& node, std::int32_t type, unit_of_measure& unit);
/// The node's PARAMETER children read into a list.
wkt_parameter_list parameter_list_of(const wkt_object& node);
/// Lower case, ASCII.
std::string lower_text(std::string_view text);
/// Equal after dropping white space and punctuation, ignoring case.
bool loose_equal(std::string_view a, std::string_view b);
/// After leading white space, the text starts with the keyword (case-sensitive).
bool begins_with(std::string_view text, std::string_view keyword);
/// Case-insensitive substring test.
bool contains_text(std::string_view text, std::string_view word);

} // namespace Kve::geo2::wkt
