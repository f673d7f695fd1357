// Datums the dataset links through other systems than their geographic 2D
// ones, as PROJ links them.
// - Geographic 3D and geocentric coordinates reach the transformations
//   between any systems of the two datums: ONGD14 to WGS 84 (1), between
//   the geocentric systems, over (2), between the geographic 2D ones.
// - A realisation of a datum ensemble (ETRF2000 of ETRS89, WGS 84 (G1762)
//   of WGS 84) and its ensemble are one datum: points pass between them
//   unchanged, where the two datums have no transformation of their own.
// - A frame's transformations to WGS 84 are to a realisation of it
//   (ITRF2014 to WGS 84 (G2139)); PROJ chains such links with regional ones
//   the direct path does not build (ITRF2014 through NAD83(2011) in North
//   America): those pairs stay refused.

#include <sqlite3.h>

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

#include <algorithm>

namespace Kve::geo2::wkt
{

namespace
{

const char* const crs_table = "epsg_coordinatereferencesystem";
const char* const ensemble_table = "epsg_datumensemblemember";

void add_once(std::vector<epsg_code>& codes, epsg_code code)
{
    if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

/// The datum is WGS 84 to the set-up: its geographic 2D system is of the WGS 84 equivalent set.
bool wgs84_equivalent_datum(epsg_dataset& dataset, epsg_code datum)
{
    return wgs84_equivalent(dataset.geographic_crs_of_datum(datum));
}

epsg_code datum_of(epsg_dataset& dataset, epsg_code system)
{
    return dataset.select_code("coord_ref_sys_code", system, "datum_code", crs_table, "");
}

/// The statement (two codes bound to ?1 and ?2) finds a row.
bool any_row(epsg_dataset& dataset, const char* statement, epsg_code a, epsg_code b)
{
    sqlite3_stmt* s = nullptr;
    bool linked = false;
    if (sqlite3_prepare_v2(dataset.connection(), statement, -1, &s, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(s, 1, a);
        sqlite3_bind_int64(s, 2, b);
        linked = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
    return linked;
}

/// The dataset has a transformation, of any method, between systems of the two datums.
bool datums_linked(epsg_dataset& dataset, epsg_code a, epsg_code b)
{
    return any_row(dataset,
                   "SELECT 1 FROM epsg_coordoperation o "
                   "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
                   "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
                   "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 AND "
                   "((cs.datum_code = ?1 AND ct.datum_code = ?2) OR (cs.datum_code = ?2 AND ct.datum_code = ?1)) "
                   "LIMIT 1",
                   a, b);
}

/// The dataset has a transformation, of any method, between the two systems.
bool systems_linked(epsg_dataset& dataset, epsg_code a, epsg_code b)
{
    return any_row(dataset,
                   "SELECT 1 FROM epsg_coordoperation WHERE coord_op_type = 'transformation' AND deprecated = 0 AND "
                   "((source_crs_code = ?1 AND target_crs_code = ?2) OR (source_crs_code = ?2 AND "
                   "target_crs_code = ?1)) LIMIT 1",
                   a, b);
}

} // namespace

std::vector<epsg_code> ensemble_relatives(epsg_dataset& dataset, epsg_code system)
{
    std::vector<epsg_code> datums;
    const epsg_code datum = dataset.select_code("coord_ref_sys_code", system, "datum_code", crs_table, "");
    add_once(datums, datum);
    if (datum == 0)
        return datums;
    for (const epsg_code ensemble : dataset.select_codes("member_code", datum, "ensemble_code", ensemble_table, ""))
        add_once(datums, ensemble);
    for (const epsg_code member : dataset.select_codes("ensemble_code", datum, "member_code", ensemble_table, ""))
        add_once(datums, member);
    return datums;
}

epsg_code geocentric_system_of(epsg_dataset& dataset, epsg_code system)
{
    const epsg_code datum = dataset.select_code("coord_ref_sys_code", system, "datum_code", crs_table, "");
    return datum == 0 ? 0
                      : dataset.select_code("datum_code", datum, "coord_ref_sys_code", crs_table,
                                            "COORD_REF_SYS_KIND='geocentric' AND DEPRECATED=0");
}

bool crs_transformation::set_up_by_point_of_frames(epsg_code from, epsg_code to)
{
    const std::vector<epsg_code> from_datum{datum_of(*m_dataset, from)}, to_datum{datum_of(*m_dataset, to)};
    // Two geographic 2D systems take their own transformations. Where they
    // have none, those of their datums' other systems serve, as in PROJ:
    // RGF93 v1 (lon-lat) takes RGF93 v1's, ONGD17 the one between the
    // geocentric systems.
    if (!has_ellipsoidal_heights(*m_source) && !has_ellipsoidal_heights(*m_target) &&
        (from_datum == to_datum || systems_linked(*m_dataset, from, to)))
        return set_up_by_point(from, to);
    return from_datum.front() != 0 && to_datum.front() != 0 && set_up_by_point(from, to, &from_datum, &to_datum);
}

bool crs_transformation::set_up_across_datums(epsg_code from, epsg_code to)
{
    if (from == 0 || to == 0 || datums_linked(*m_dataset, datum_of(*m_dataset, from), datum_of(*m_dataset, to)))
        return false;
    const std::vector<epsg_code> from_datums = ensemble_relatives(*m_dataset, from);
    const std::vector<epsg_code> to_datums = ensemble_relatives(*m_dataset, to);
    // One datum, or both WGS 84 to the set-up: no datum part.
    for (const epsg_code a : from_datums)
        for (const epsg_code b : to_datums)
            if (a == b || (wgs84_equivalent_datum(*m_dataset, a) && wgs84_equivalent_datum(*m_dataset, b)))
                return true;
    // A frame reaching WGS 84 through a realisation's world-wide operation
    // (ITRF2014 through WGS 84 (G2139)) stays refused: in North America and
    // elsewhere PROJ chains such a frame through a regional system instead
    // (ITRF2014 through NAD83(2011)), metres from the world-wide answer.
    return false;
}

} // namespace Kve::geo2::wkt
