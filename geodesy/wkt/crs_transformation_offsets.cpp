// The EPSG operations that only add offsets to latitude, longitude and
// height, run on the direct path from the dataset's own parameter values:
// longitude rotation (9601), between twins of one datum with different
// prime meridians, and geographic 2D offsets with a height offset (9618),
// from a geographic system with gravity-related heights to a geographic 3D
// one. The operation's own offset is applied, not the difference of the
// systems' prime meridians, as EPSG defines these operations.

#include "geodesy/definitions/angle_text.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/operations/longitude_rotation.h"
#include "geodesy/projections/combine.h"
#include "geodesy/setup/connection_statements.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"

#include <sqlite3.h>

#include <numbers>

namespace Kve::geo2::wkt
{

namespace
{

constexpr epsg_code longitude_rotation_method = 9601;
constexpr epsg_code height_offsets_method = 9618;
constexpr epsg_code latitude_offset = 8601, longitude_offset = 8602, geoid_undulation = 8604;
constexpr epsg_code sexagesimal_dms = 9110;

struct offsets
{
    double latitude = 0.0, longitude = 0.0; // radians
    double height = 0.0;                    // metres
    int found = 0;
};

/// The operation's offsets in radians and metres; found counts the values read.
offsets offsets_of(epsg_dataset& dataset, epsg_code code)
{
    offsets out;
    const cached_statement kept =
        prepare_kept(dataset.connection(), "SELECT parameter_code, parameter_value, uom_code FROM "
                                           "epsg_coordoperationparamvalue WHERE coord_op_code = ?1");
    if (!kept)
        return out;
    sqlite3_stmt* s = kept.get();
    sqlite3_bind_int64(s, 1, code);
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const epsg_code parameter = sqlite3_column_int64(s, 0);
        double value = sqlite3_column_double(s, 1);
        const epsg_code unit_code = sqlite3_column_int64(s, 2);
        unit_of_measure unit;
        if (unit_code == sexagesimal_dms)
            value = packed_dms_to_degrees(value) * std::numbers::pi / 180.0;
        else if (dataset.find_unit(unit_code, unit))
            value *= unit.factor();
        else
            continue;
        if (parameter == latitude_offset)
            out.latitude = value;
        else if (parameter == longitude_offset)
            out.longitude = value;
        else if (parameter == geoid_undulation)
            out.height = value;
        else
            continue;
        ++out.found;
    }
    return out;
}

} // namespace

bool crs_transformation::is_offset_method(epsg_code method)
{
    return method == longitude_rotation_method || method == height_offsets_method;
}

epsg_code crs_transformation::longitude_rotation_between(epsg_code from, epsg_code to) const
{
    if (from == 0 || to == 0)
        return 0;
    const operation_pairs& ends = m_dataset->operation_ends();
    if (const epsg_code code = ends.first_of_method(from, to, longitude_rotation_method); code != 0)
        return code;
    return -ends.first_of_method(to, from, longitude_rotation_method);
}

bool crs_transformation::append_rotation(epsg_code code, bool forward, combine& chain) const
{
    const epsg_code method =
        m_dataset->select_code("coord_op_code", code, "coord_op_method_code", "epsg_coordoperation", "");
    if (method != longitude_rotation_method)
        return false;
    const offsets o = offsets_of(*m_dataset, code);
    if (o.found != 1)
        return false;
    const double sign = forward ? 1.0 : -1.0;
    chain.append_owned(new longitude_rotation(sign * o.longitude, sign * o.latitude, 0.0));
    return true;
}

bool crs_transformation::offset_operation(epsg_code code, bool forward)
{
    const epsg_code asked = code < 0 ? -code : code;
    if (code < 0)
        forward = !forward;
    const epsg_code method =
        m_dataset->select_code("coord_op_code", asked, "coord_op_method_code", "epsg_coordoperation", "");
    const offsets o = offsets_of(*m_dataset, asked);
    if (o.found != (method == longitude_rotation_method ? 1 : 3))
        return refuse_operation(code, "has offsets the dataset does not give in full");
    bool area_from_projection = false;
    direct_projections(area_from_projection);
    const double sign = forward ? 1.0 : -1.0;
    combine part;
    part.append_owned(new longitude_rotation(sign * o.longitude, sign * o.latitude, 0.0));
    m_datum_part = std::make_unique<combine>(std::move(part));
    m_height_offset = sign * o.height;
    m_transformation_tree =
        std::make_unique<wkt_object>(epsg_transformation_text(*m_dataset, asked, 0));
    return true;
}

} // namespace Kve::geo2::wkt
