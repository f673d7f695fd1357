// Datums the dataset links through other systems than their geographic 2D
// ones, as PROJ links them.
// - Geographic 3D and geocentric coordinates reach the transformations
//   between any systems of the two datums: ONGD14 to WGS 84 (1), between
//   the geocentric systems, over (2), between the geographic 2D ones.
// - A realisation of a datum ensemble (ETRF2000 of ETRS89, WGS 84 (G1762)
//   of WGS 84) and its ensemble are one datum: points pass between them
//   unchanged, where the two datums have no transformation of their own.
// - A frame's transformations to WGS 84 are to a realisation of it
//   (ITRF2014 to WGS 84 (G2139)), whose accuracy is the transformation's
//   and the ensemble's (2 m). PROJ chains the frame through a regional
//   system too (ITRF2014 through NAD83(2011) in North America, about
//   1.5 m apart), and takes such a way where its area holds the point and
//   it is the more accurate; the direct path does not build those ways, so
//   there the point is refused, naming them.
// - A frame whose time-dependent transformations reach the realisations of
//   an ensemble and not the ensemble itself (ITRF2014 to ETRF2014 (2), and
//   no transformation to ETRS89) reaches the ensemble through them, each
//   realisation passing into its ensemble unchanged at the ensemble's
//   accuracy, as PROJ's null links from ETRS89 to each ETRF do.
// - Datums linked by neither are chained through a third datum, each leg
//   between any systems of the datums (PZ-90.11 to PZ-90 between the
//   geocentric systems, then PZ-90 to WGS 84 between the geographic ones;
//   ATRF2014 to GDA2020 (1), time-dependent, at the library's epoch).

#include <sqlite3.h>

#include "geodesy/projections/combine.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/dataset_rows.h"

#include <algorithm>

namespace Kve::geo2::wkt
{

namespace
{

const char* const crs_table = "epsg_coordinatereferencesystem";
const char* const ensemble_table = "epsg_datumensemblemember";

/// Metres a realisation may be from the ensemble; negative where the
/// dataset does not say.
double ensemble_accuracy(epsg_dataset& dataset, epsg_code ensemble)
{
    const std::string text = dataset.select_text("ensemble_code", ensemble, "ensemble_accuracy",
                                                 "epsg_datumensemble", "");
    try
    {
        return text.empty() ? -1.0 : std::stod(text);
    }
    catch (const std::exception&)
    {
        return -1.0;
    }
}

/// The end's datum is an ensemble whose realisation the link reaches.
bool is_ensemble(epsg_dataset& dataset, epsg_code datum)
{
    return !dataset.select_codes("ensemble_code", datum, "member_code", ensemble_table, "").empty();
}

/// The datum is a realisation of an ensemble (WGS 84 (G2139), ETRF2000).
bool is_realisation(epsg_dataset& dataset, epsg_code datum)
{
    return !dataset.select_codes("member_code", datum, "ensemble_code", ensemble_table, "").empty();
}

/// The two ends' datums are of one ensemble (a realisation and its
/// ensemble, or two realisations of it): PROJ passes points between them
/// unchanged where they have no transformation of their own.
bool same_ensemble(const std::vector<epsg_code>& from_relatives, const std::vector<epsg_code>& to_relatives)
{
    return std::find(to_relatives.begin(), to_relatives.end(), from_relatives.front()) != to_relatives.end();
}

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
    return !dataset.operation_ends().transformations_between(a, b).empty();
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
    // A realisation end takes its realisation's road where one is: its
    // own link to ITRF (WGS 84 (G2139) to ITRF2014 (1)) chained with the
    // frame's transformation to the other end (ITRF2014 to NAD83(2011)
    // (1), time-dependent), as PROJ chains them. Its ensemble's shortcut
    // is for ensemble-level ends only, where PROJ takes a null operation.
    if (!same_ensemble(from_datums, to_datums) &&
        (is_realisation(*m_dataset, from_datums.front()) || is_realisation(*m_dataset, to_datums.front())) &&
        set_up_through_third_datum(from, to, from_datums.front(), to_datums.front()))
    {
        // Only a road through a frame's time-dependent transformation: a
        // chain of null or ballpark links (WGS 84 (Transit) through
        // GDA2020 to GDA94, 1.7 m) is not the realisation's road, and PROJ
        // passes such points through the ensemble.
        if (time_dependent_only())
            return true;
    }
    // One datum, or both WGS 84 to the set-up: no datum part.
    for (const epsg_code a : from_datums)
        for (const epsg_code b : to_datums)
            if (a == b || (wgs84_equivalent_datum(*m_dataset, a) && wgs84_equivalent_datum(*m_dataset, b)))
                return true;
    // A frame reaching an ensemble through a realisation (ITRF2014 through
    // WGS 84 (G2139)): through the realisation where no regional way serves.
    // Geographic 2D sides too: the realisation's operation is between the
    // geocentric systems, run on a 2D side's position at height 0.
    m_chain_search = chain_search::none;
    const bool through_realisation = set_up_by_point(from, to, &from_datums, &to_datums);
    m_chain_search = chain_search::geographic_2d;
    if (through_realisation)
    {
        std::vector<epsg_code> passed = from_datums;
        passed.insert(passed.end(), to_datums.begin(), to_datums.end());
        add_regional_refusals(from_datums.front(), to_datums.front(), passed);
        return true;
    }
    if (set_up_through_ensemble_member(from, to, from_datums, to_datums))
        return true;
    // Else through a third datum, as PROJ chains PZ-90.11 through PZ-90
    // and ATRF2014 through GDA2020: between the ends' own datums only (a
    // realisation's links would make ways of three steps PROJ does not take).
    const bool heights = has_ellipsoidal_heights(*m_source) || has_ellipsoidal_heights(*m_target);
    if (heights)
        return set_up_through_third_datum(from, to, from_datums.front(), to_datums.front());
    // Two geographic 2D systems: only a frame's time-dependent road (ITRF2020
    // through ITRF2014 to GDA2020), its geocentric legs run at height 0 and
    // the height carried, as PROJ runs a frame's 2D system.
    return set_up_through_third_datum(from, to, from_datums.front(), to_datums.front()) && time_dependent_only();
}

bool crs_transformation::set_up_through_ensemble_member(epsg_code from, epsg_code to,
                                                         const std::vector<epsg_code>& from_datums,
                                                         const std::vector<epsg_code>& to_datums)
{
    const bool to_ensemble = is_ensemble(*m_dataset, to_datums.front());
    if (to_ensemble == is_ensemble(*m_dataset, from_datums.front()))
        return false;
    // The ensemble's relatives are itself, then its realisations.
    const std::vector<epsg_code>& ensemble = to_ensemble ? to_datums : from_datums;
    const std::vector<epsg_code> members(ensemble.begin() + 1, ensemble.end());
    const std::vector<epsg_code> frame{(to_ensemble ? from_datums : to_datums).front()};
    m_chain_search = chain_search::own_in_time;
    const bool found = set_up_by_point(from, to, to_ensemble ? &frame : &members, to_ensemble ? &members : &frame);
    m_chain_search = chain_search::geographic_2d;
    if (!found)
        return false;
    // Each is a road of one time-dependent leg, built again at the epoch;
    // the step into the ensemble costs its accuracy, as PROJ counts it.
    const double through_ensemble = ensemble_accuracy(*m_dataset, ensemble.front());
    for (point_candidate& candidate : m_candidates)
    {
        if (candidate.time_dependent)
            candidate.legs = {{candidate.text, candidate.forward, true, false}};
        candidate.accuracy = candidate.accuracy < 0.0 || through_ensemble < 0.0
                                 ? -1.0
                                 : candidate.accuracy + through_ensemble;
    }
    return time_dependent_only();
}

bool crs_transformation::time_dependent_only()
{
    std::erase_if(m_candidates, [](const point_candidate& c) { return c.legs.empty(); });
    if (!m_candidates.empty())
        return true;
    m_transformation_tree.reset();
    return false;
}

bool crs_transformation::set_up_through_third_datum(epsg_code from, epsg_code to, epsg_code from_datum,
                                                    epsg_code to_datum)
{
    const std::vector<epsg_code> from_datums{from_datum}, to_datums{to_datum};
    m_chain_search = chain_search::third_datum;
    const bool chained = set_up_by_point(from, to, &from_datums, &to_datums);
    m_chain_search = chain_search::geographic_2d;
    return chained;
}

void crs_transformation::add_regional_refusals(epsg_code from_datum, epsg_code to_datum,
                                               const std::vector<epsg_code>& passed)
{
    double through_ensemble = 0.0;
    for (const epsg_code datum : {from_datum, to_datum})
        if (is_ensemble(*m_dataset, datum))
            through_ensemble = ensemble_accuracy(*m_dataset, datum);
    for (point_candidate& candidate : m_candidates)
        candidate.accuracy = candidate.accuracy < 0.0 || through_ensemble < 0.0
                                 ? -1.0
                                 : candidate.accuracy + through_ensemble;
    // Two transformations through a third datum, neither end's relative:
    // the first from one end's datum, the second to the other end's own.
    // Only ways of methods that run: PROJ drops the others (Time-specific
    // Position Vector, ITRF2000 to SIRGAS 2000) as the library would.
    const auto listed = [](const auto& codes) {
        std::string list;
        for (const epsg_code code : codes)
            list += (list.empty() ? "" : ",") + std::to_string(code);
        return list;
    };
    const std::string excluded = listed(passed);
    const std::string statement =
        "WITH ends AS (SELECT o.coord_op_code AS code, o.coord_op_name AS name, o.coord_op_accuracy AS accuracy, "
        "o.area_of_use_code AS area, cs.datum_code AS a, ct.datum_code AS b FROM epsg_coordoperation o "
        "JOIN epsg_coordinatereferencesystem cs ON cs.coord_ref_sys_code = o.source_crs_code "
        "JOIN epsg_coordinatereferencesystem ct ON ct.coord_ref_sys_code = o.target_crs_code "
        "WHERE o.coord_op_type = 'transformation' AND o.deprecated = 0 AND o.coord_op_method_code IN (" +
        listed(supported_transformation_methods()) + ")), "
        "links AS (SELECT code, name, accuracy, area, a, b FROM ends UNION ALL "
        "SELECT code, name, accuracy, area, b, a FROM ends) "
        "SELECT l1.code, l1.name, l1.accuracy, l2.code, l2.name, l2.accuracy, "
        "r1.area_west_bound_lon, r1.area_east_bound_lon, r1.area_south_bound_lat, r1.area_north_bound_lat, "
        "r2.area_west_bound_lon, r2.area_east_bound_lon, r2.area_south_bound_lat, r2.area_north_bound_lat "
        "FROM links l1 JOIN links l2 ON l2.a = l1.b "
        "JOIN epsg_area r1 ON r1.area_code = l1.area JOIN epsg_area r2 ON r2.area_code = l2.area "
        "WHERE l1.a = ?1 AND l2.b = ?2 AND l1.accuracy IS NOT NULL AND l2.accuracy IS NOT NULL AND l1.b NOT IN (" +
        excluded + ") ORDER BY 1, 4";
    each_row(*m_dataset, statement.c_str(), from_datum, to_datum, [&](sqlite3_stmt* s) {
        const double first[4] = {sqlite3_column_double(s, 6), sqlite3_column_double(s, 7),
                                 sqlite3_column_double(s, 8), sqlite3_column_double(s, 9)};
        const double second[4] = {sqlite3_column_double(s, 10), sqlite3_column_double(s, 11),
                                  sqlite3_column_double(s, 12), sqlite3_column_double(s, 13)};
        double common[4];
        if (!common_area(first, second, common))
            return;
        const auto named = [s](int column) {
            const unsigned char* text = sqlite3_column_text(s, column + 1);
            return std::to_string(sqlite3_column_int64(s, column)) + " (" +
                   (text ? reinterpret_cast<const char*>(text) : "") + ")";
        };
        point_candidate way;
        way.name = named(0) + " + " + named(3);
        way.accuracy = sqlite3_column_double(s, 2) + sqlite3_column_double(s, 5);
        way.west = common[0];
        way.east = common[1];
        way.south = common[2];
        way.north = common[3];
        way.steps = 2;
        way.refusal = "Here the pair's way is through a regional system, EPSG operations " + way.name +
                      ", which the library does not chain";
        m_candidates.push_back(std::move(way));
    });
}

} // namespace Kve::geo2::wkt
