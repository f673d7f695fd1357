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
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <string>

namespace Kve::geo2
{
class coordinate_manager;
class projection;
class transformation;
class transformation_matrix;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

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
    /// The node of a transformation. Written so far: a Helmert matrix as
    /// TOWGS84 (as_towgs84); false for anything else.
    bool write_transformation(const transformation* value, bool as_towgs84, wkt_object& node) const;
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
                                       const geodetic_datum& datum, wkt_object& node) const;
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

private:
    template <class Write> std::string node_text(const Write& write) const;

    std::int32_t m_decimals = 0;
    bool m_indented = false;
    std::int32_t m_style = 0;
};

template <class Write> std::string wkt_writer::node_text(const Write& write) const
{
    wkt_object tree;
    if (!write(tree) || tree.children().empty())
        return {};
    return tree.children().front().write(m_indented);
}

} // namespace Kve::geo2::wkt
