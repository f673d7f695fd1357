#pragma once
// The WKT writer's settings, its number formats and the small nodes every
// CRS text is assembled from: AUTHORITY, UNIT, SPHEROID and PRIMEM, each
// as a node appended to a tree and as text. The CRS, projection and
// transformation nodes build on these.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/item_bases.h"
#include "geodesy/definitions/local_grid_item.h"
#include "geodesy/definitions/projection_item.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/wkt/crs_metadata.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{
class coordinate_manager;
class coordinate_transform;
class engineering_datum;
class fixed_vertical_offset;
class geoid_model;
class projection;
class shift_grid;
class transformation;
class transformation_definition;
class transformation_grid;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

/// A copy of `unit` when it is usable (a name and a factor above
/// 1.5696105811844188e-11), else a copy of `fallback`.
unit_of_measure unit_or_default(const unit_of_measure& unit, const unit_of_measure& fallback);

/// (id, value) of the projection's set parameters in the order they are
/// written; false when there is none.
bool collect_projection_parameters(const projection_item& projection,
                                   std::vector<std::pair<std::int32_t, double>>& pairs);
/// (id, WKT name) of the projection's parameters in the order they are
/// written, the projection's name first under id 0; skip_unnamed drops id
/// 0. The name is empty where the projection's class writes none. False
/// when the list is empty.
bool list_projection_parameters(const projection_item& projection,
                                std::vector<std::pair<std::int32_t, std::string>>& list,
                                bool skip_unnamed);

/// CRS kinds of write_crs_by_name.
namespace crs_kinds
{
inline constexpr std::uint16_t geographic = 2;
inline constexpr std::uint16_t projected = 4;
} // namespace crs_kinds

/// The kinds of the manager's own CRS: projected when its survey datum has
/// a map projection, else geographic.
std::uint16_t crs_kind_flags(coordinate_manager& manager);

class wkt_writer
{
public:
    /// Style 0 plain, 1 extended (SPHEROID in the ellipsoid's own unit with
    /// a UNIT child). Decimals 0, one-line layout.
    explicit wkt_writer(std::int32_t style = 0) : m_style(style) {}

    /// Extra decimals of the balanced and unit-based formats; a negative
    /// count is ignored.
    void set_decimals(std::int32_t n)
    {
        if (n >= 0)
            m_decimals = n;
    }
    std::int32_t get_decimals() const { return m_decimals; }
    void set_indented(bool flag) { m_indented = flag; }
    bool is_indented() const { return m_indented; }
    std::int32_t style() const { return m_style; }
    void reset_format()
    {
        m_decimals = 0;
        m_indented = false;
    }

    /// `fixed` >= 0: that many fixed decimals; -1: the balanced format with
    /// the writer's extra decimals. Trailing zeros and point removed.
    std::string format_number(double x, std::int32_t fixed = -1) const;
    /// The text read as a number (0 when it is none) in the balanced format.
    std::string reformat_number(const std::string& text) const;
    /// The unit completed as `type` (1 length, 2 angle).
    unit_of_measure complete_unit(const unit_of_measure& unit, std::int32_t type) const;

    /// The record written as METADATA after a whole manager; callers fill
    /// it before writing. A time-dependent transformation leaves its epoch
    /// here (and the name "time_dep" when it had none).
    crs_metadata& metadata() { return m_metadata; }
    const crs_metadata& metadata() const { return m_metadata; }

    // ---- Node builders: each appends one child to node ------------------
    /// PARAMETER[name, "text"].
    void add_text_parameter(const std::string& name, const std::string& text, wkt_object& node) const;
    /// PARAMETER[name, x] in the balanced format.
    void add_number_parameter(const std::string& name, double x, wkt_object& node) const;
    /// PARAMETER[name, x, UNIT], x in the unit-based format of unit.
    void add_unit_parameter(const std::string& name, double x, const unit_of_measure& unit,
                            wkt_object& node) const;
    /// As add_unit_parameter with three more decimals (rates).
    void add_rate_parameter(const std::string& name, double x, const unit_of_measure& unit,
                            wkt_object& node) const;
    /// As add_unit_parameter; the UNIT child in style 1 only.
    void add_style_unit_parameter(const std::string& name, double x, const unit_of_measure& unit,
                                  wkt_object& node) const;
    /// PARAMETER[name, UNIT] without a value.
    void add_unit_only_parameter(const std::string& name, const unit_of_measure& unit,
                                 wkt_object& node) const;
    /// PARAMETER["transformation_accuracy", x, UNIT]; nothing for x < 0.
    void add_accuracy(double x, const unit_of_measure& unit, wkt_object& node) const;
    void add_authority(const authority& value, wkt_object& node) const { write_authority(value, node); }
    void add_unit(const unit_of_measure& unit, wkt_object& node) const { write_unit(unit, node); }
    /// AXIS["name", DIRECTION].
    void add_axis(const std::string& name, const std::string& direction, wkt_object& node) const;

    // ---- A whole set-up ------------------------------------------------------
    /// towgs84_form: the current datum's CRS with its Helmert link to the
    /// reference datum as TOWGS84 (one CRS node). Otherwise the CRS of the
    /// current datum, of every other datum, a TRANSFORM per definition and
    /// the vertical TRANSFORM of the current datum, as top-level nodes.
    /// METADATA last when the metadata record has a name. False for a
    /// manager that cannot be completed or has no current datum.
    bool write_coordinate_manager(coordinate_manager& manager, wkt_object& node,
                                  bool towgs84_form) const;
    /// The first manager of the transform (towgs84_form false).
    bool write_coordinate_transform(coordinate_transform& transform, wkt_object& node) const;
    /// The CRS of the manager's datum at index (no transformation; the local
    /// grid wraps only the current datum's) appended to node when written.
    bool write_datum_crs_at(coordinate_manager& manager, std::int32_t index, wkt_object& node) const;
    /// METADATA[name, version, (source, code), timestamp, (t), (AREA),
    /// (comment)]. False for version 0. Without a timestamp the local time
    /// is written (20240105T141503); throws std::runtime_error when the
    /// system cannot give it.
    bool write_metadata(const crs_metadata& value, wkt_object& node) const;

    /// The CRS of one geodetic datum: PROJCS or GEOGCS, in COMPD_CS with the
    /// datum's vertical datum, in FITTED_CS with the manager's local grid
    /// (unless no_local_wrap).
    bool write_datum_crs(coordinate_manager& manager, const geodetic_datum& datum,
                         const transformation* to_wgs84, wkt_object& node, bool no_local_wrap) const;
    /// The CRS of the datum of that name, restricted to kinds (crs_kinds).
    bool write_crs_by_name(coordinate_manager& manager, const std::string& name, std::uint16_t kinds,
                           wkt_object& node) const;
    /// COMPD_CS[name, PROJCS, VERT_CS, the manager's AUTHORITY]; the name is
    /// the manager's whole-CRS name, else "<datum> / <projection> +
    /// <vertical>", stored back. False without a manager.
    bool write_projected_compound_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                      const projection& projected, const geodetic_datum& datum,
                                      const transformation* to_wgs84, wkt_object& node) const;
    /// FITTED_CS[name, (style 1: DATUM), PARAM_MT "engineering", base]. The
    /// name: the manager's engineering name, else the local datum's, else
    /// "Local Grid <id>", stored back. False when the grid is not written.
    bool write_local_crs(coordinate_manager* manager, const engineering_datum& local_grid,
                         const wkt_object& base, wkt_object& node) const;

    /// AUTHORITY["EPSG","4326"]; nothing (false) for a code <= 0 or no name.
    bool write_authority(const authority& value, wkt_object& node) const;
    /// UNIT[name, factor (16 fixed decimals), AUTHORITY]; "metre" is written
    /// "meter", an empty name "***UNKNOWN NAME***". Nothing (false) for an
    /// unnamed unit of factor exactly 1.
    bool write_unit(const unit_of_measure& unit, wkt_object& node) const;
    /// SPHEROID[name, a, 1/f (10 fixed decimals, 0 for a sphere), ...,
    /// AUTHORITY]: style 0 a in metres (4 decimals); other styles a in the
    /// ellipsoid's unit (6 decimals) and that UNIT.
    bool write_spheroid(const datum_ellipsoid& ellipsoid, wkt_object& node) const;
    /// PRIMEM[name, longitude in degrees (balanced), AUTHORITY]; the unit
    /// argument does not change the text.
    bool write_prime_meridian(const datum_meridian& meridian, const unit_of_measure& unit,
                              wkt_object& node) const;

    /// GEOGCS[name, (full: DATUM, PRIMEM, UNIT of the angular unit),
    /// AUTHORITY]. Always true.
    /// The transformation, when given, goes into the DATUM.
    bool write_geographic_crs(const geodetic_datum& datum, wkt_object& node, bool full,
                              const transformation* to_wgs84 = nullptr) const;
    /// DATUM[datum name, SPHEROID, the transformation's node when it writes
    /// one as TOWGS84, datum AUTHORITY]. Always true.
    bool write_datum(const geodetic_datum& datum, wkt_object& node,
                     const transformation* to_wgs84 = nullptr) const;
    /// The node of a transformation: PARAM_MT of its method (null, Helmert,
    /// time-dependent, polynomial, geographic offsets and Molodensky,
    /// Norway offshore, grids), a Helmert matrix as TOWGS84 with
    /// as_towgs84. False for a kind the writer does not handle.
    bool write_transformation(const transformation* value, bool as_towgs84, wkt_object& node) const;
    /// PARAM_MT of a Helmert matrix named after its method (from its method
    /// authority, else from its values). parameters_only: the PARAMETERs
    /// alone (no centre, rotations as position vector), for a polynomial.
    /// geocentric chooses the geocentric-domain codes of value-named methods.
    bool write_matrix_transformation(const transformation_matrix& matrix, wkt_object& node,
                                     bool parameters_only, bool geocentric) const;
    /// PARAM_MT time_dependent_position_vector / _coordinate_frame with
    /// values at the reference epoch, rates and epochs.
    bool write_time_dependent_transformation(const transformation_matrix_epoch& matrix,
                                             wkt_object& node) const;
    /// Offsets, factors, dim and the A then B coefficients, appended to node.
    bool write_polynomial_parameters(const transformation_polynomial& polynomial,
                                     wkt_object& node) const;
    /// PARAM_MT["grid_shift", coordinates, interpolation, format, factors,
    /// files]; false for other coordinate kinds or interpolations.
    bool write_grid_shift(const shift_grid* grid, wkt_object& node) const;
    /// A grid shift framed by its projections (CONCAT_MT), or the grid alone.
    bool write_grid_transformation(const transformation_grid& value, wkt_object& node) const;
    bool write_nadcon_transformation(const transformation_grid& value, wkt_object& node) const;
    bool write_ntv2_transformation(const transformation_grid& value, wkt_object& node) const;
    /// TRANSFORM[name, PARAM_MT, GEOGCS source, GEOGCS target, AUTHORITY];
    /// false when the transformation or an end datum cannot be written.
    bool write_transformation_definition(coordinate_manager& manager,
                                         const transformation_definition& definition,
                                         wkt_object& node) const;
    /// PARAM_MT Geoid_Height_Model / Height_Correction_Model.
    bool write_geoid_model(const geoid_model& model, wkt_object& node) const;
    /// PARAM_MT["Vertical_Offset", offset, accuracy, UNIT, AUTHORITY].
    bool write_vertical_offset(const fixed_vertical_offset& model, wkt_object& node) const;
    /// TRANSFORM[height transformation name, PARAM_MT or CONCAT_MT of the
    /// models, horizontal CRS, VERT_CS, AUTHORITY].
    bool write_vertical_transformation(const vertical_datum& vertical, coordinate_manager& manager,
                                       wkt_object& node) const;
    /// TOWGS84[dx, dy, dz (m), ex, ey, ez (arc-seconds, position vector),
    /// ppm]. Always true.
    bool write_towgs84(const transformation_matrix& matrix, wkt_object& node) const;
    /// VERT_CS[name, (full: VERT_DATUM[name, 2005, AUTHORITY], AXIS depth
    /// DOWN when the datum name contains "depth", else height UP, UNIT),
    /// AUTHORITY]. Always true.
    bool write_vertical_crs(const vertical_datum& datum, wkt_object& node, bool full) const;
    /// COMPD_CS[name, GEOGCS (full), VERT_CS (full), the manager's
    /// AUTHORITY]. The name is the manager's whole-CRS name; when it has none
    /// "<datum> + <vertical datum>" is made and stored back in the manager.
    /// False without a manager.
    bool write_geographic_compound_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                       const geodetic_datum& datum, wkt_object& node,
                                       const transformation* to_wgs84 = nullptr) const;
    /// PROJCS[name, (full: GEOGCS, the projection part, UNIT of the linear
    /// unit), the definition's AUTHORITY]. The name is the manager's
    /// projection name, else "<datum> / <projection>", then stored in the
    /// manager. False when the definition has no map projection.
    bool write_projected_crs(coordinate_manager* manager, const projection& projected,
                             const geodetic_datum& datum, const transformation* to_wgs84,
                             wkt_object& node, bool full) const;
    /// Style 1: PROJECTION_NAME[name, AUTHORITY] first (with_method); then
    /// PROJECTION[method, AUTHORITY] (with_method) and one PARAMETER per set
    /// parameter, all appended to node. False for no projection.
    bool write_projection(const projection_item* projection, wkt_object& node,
                          bool with_method) const;
    /// PARAMETER[name, value in its unit] of one projection parameter;
    /// false (nothing) for a parameter that has no WKT name or is left out
    /// for the projection's class.
    bool write_projection_parameter(const projection_item& projection, std::int32_t id,
                                    double value, wkt_object& node) const;
    /// PARAM_MT["engineering", PARAMETERs of the origins, then kind 1 the
    /// azimuths (degrees) and x/y scales, kind 2 the "to" points]. False
    /// for no grid or another kind.
    bool write_engineering_grid(const local_grid_item* grid, wkt_object& node) const;
    /// Eight hex digits: FNV-1a of the engineering grid's text (current
    /// layout) stripped of keywords, brackets, quotes, commas and the
    /// words every grid has. Equal parameters give equal identifiers.
    std::string local_grid_id(const local_grid_item& grid) const;
    /// AREA[name or "Area", BBOX[west, east, south, north], AUTHORITY] of
    /// bounds in degrees; false (nothing) when east < west or north < south.
    bool write_area(const area_of_use<double>& area, wkt_object& node) const;

    /// The texts of the nodes above; empty when the node writer wrote none.
    std::string authority_to_text(const authority& value) const;
    std::string unit_to_text(const unit_of_measure& unit) const;
    std::string spheroid_to_text(const datum_ellipsoid& ellipsoid) const;
    std::string prime_meridian_to_text(const datum_meridian& meridian,
                                       const unit_of_measure& unit) const;

    std::string geographic_crs_to_text(const geodetic_datum& datum, bool full = true) const;
    std::string vertical_crs_to_text(const vertical_datum& datum, bool full = true) const;
    std::string engineering_grid_to_text(const local_grid_item& grid) const;
    std::string area_to_text(const area_of_use<double>& area) const;
    std::string datum_to_text(const geodetic_datum& datum) const;
    std::string projection_to_text(const projection_item* projection, bool with_method) const;
    std::string projection_parameter_to_text(const projection_item& projection, std::int32_t id,
                                             double value) const;
    std::string coordinate_manager_to_text(coordinate_manager& manager, bool towgs84_form) const;
    std::string coordinate_transform_to_text(coordinate_transform& transform) const;
    std::string metadata_to_text(const crs_metadata& value) const;
    std::string datum_crs_to_text(coordinate_manager& manager, const geodetic_datum& datum,
                                  const transformation* to_wgs84) const;
    std::string projected_compound_crs_to_text(coordinate_manager* manager,
                                               const vertical_datum& vertical,
                                               const projection& projected,
                                               const geodetic_datum& datum,
                                               const transformation* to_wgs84) const;
    std::string geographic_compound_crs_to_text(coordinate_manager* manager,
                                                const vertical_datum& vertical,
                                                const geodetic_datum& datum,
                                                const transformation* to_wgs84) const;
    std::string projected_crs_to_text(coordinate_manager* manager, const projection& projected,
                                      const geodetic_datum& datum,
                                      const transformation* to_wgs84) const;
    std::string transformation_to_text(const transformation* value, bool as_towgs84) const;
    std::string matrix_transformation_to_text(const transformation_matrix& matrix) const;
    std::string polynomial_parameters_to_text(const transformation_polynomial& polynomial) const;
    std::string grid_shift_to_text(const shift_grid* grid) const;
    std::string transformation_definition_to_text(coordinate_manager& manager,
                                                  const transformation_definition& definition) const;
    std::string geoid_model_to_text(const geoid_model& model) const;
    std::string vertical_offset_to_text(const fixed_vertical_offset& model) const;
    std::string vertical_transformation_to_text(const vertical_datum& vertical,
                                                coordinate_manager& manager) const;

private:
    template <class Write> std::string node_text(const Write& write) const;
    /// The text of every node the writer appended (a list of nodes).
    template <class Write> std::string list_text(const Write& write) const;
    /// The PARAM_MT of a Helmert matrix inside a DATUM or TRANSFORM.
    bool write_helmert(const transformation_matrix& matrix, bool as_towgs84, wkt_object& node) const;
    bool write_geographic_transformation(const transformation& value, wkt_object& node) const;
    bool write_polynomial_transformation(const transformation_polynomial& value,
                                         wkt_object& node) const;
    /// The accuracy of a transformation (parameter 22) when it carries one.
    void add_transformation_accuracy(const transformation& value, wkt_object& node) const;
    /// PARAM_MT or INVERSE_MT of a map projection with its ellipsoid's axes.
    void write_framing_projection(const std::string& keyword, const projection_item& projection,
                                  wkt_object& node) const;

    std::int32_t m_decimals = 0;
    bool m_indented = false;
    std::int32_t m_style = 0;
    mutable crs_metadata m_metadata;
};

template <class Write> std::string wkt_writer::node_text(const Write& write) const
{
    wkt_object tree;
    if (!write(tree) || tree.children().empty())
        return {};
    return tree.children().front().write(m_indented);
}

template <class Write> std::string wkt_writer::list_text(const Write& write) const
{
    wkt_object tree;
    if (!write(tree) || tree.children().empty())
        return {};
    return tree.write(m_indented);
}

} // namespace Kve::geo2::wkt
