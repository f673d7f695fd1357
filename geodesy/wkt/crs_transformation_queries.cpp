// What a caller asks of a transformation besides moving points.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/projections/combine.h"
#include "geodesy/projections/height_kept.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/wkt_object.h"

#include <algorithm>
#include <cmath>

namespace Kve::geo2::wkt
{

namespace
{

// Answers questions about a source and target pair: whether the two are one system, whether a
// datum change is needed, where a test point lies, and which parameters or text describe the
// change. The queries that need both sides give a fixed answer when one is missing. Setting an
// epoch goes further: it writes the date into the WKT trees, then rebuilds the direct part, the
// candidates' chains and both sides from them. Warming up, the antimeridian test and the epoch
// change hold crs_transformation_lock while they run or replace those parts.
constexpr double arcsecond = 4.84813681109536e-6;

struct box
{
    // Degrees. East may exceed 180 for an area that crosses the antimeridian, so west stays below
    // east.
    double west = -180.0, east = 180.0, south = -90.0, north = 90.0;
};

bool overlap(const box& a, const box& b)
{
    // The comparisons are strict: boxes that only share an edge do not overlap, so an intersection
    // always has some width and height.
    return a.west < b.east && b.west < a.east && a.south < b.north && b.south < a.north;
}

bool area_box(epsg_dataset& dataset, epsg_code code, box& out)
{
    area_of_use<double> area;
    if (!dataset.get_area(code, area))
        return false;
    out = box{area.west(), area.east(), area.south(), area.north()};
    return true;
}

/// The tree without its first GEOGCS and its AUTHORITY nodes.
wkt_object without_geogcs(const wkt_object& tree)
{
    // Works on a copy, so the endpoint's own tree keeps its nodes.
    wkt_object copy = tree;
    if (const wkt_object* geogcs = copy.find("GEOGCS"))
        copy.remove_node(geogcs);
    copy.remove_all("AUTHORITY");
    return copy;
}

} // namespace

bool crs_transformation::is_simple(const transformation_endpoint& endpoint)
{
    const crs_description& d = endpoint.description;
    return d.valid() && !d.projected() && !d.compound() && !d.vdatum_unit() && !d.has_transformation();
}

bool crs_transformation::is_same_system(bool use_horizontal_codes) const
{
    if (!m_source || !m_target)
        return false;
    const crs_description& s = m_source->description;
    const crs_description& t = m_target->description;
    if (!s.identification() || !t.identification())
        return false;
    // Two sides on geographic WGS 84 match even where their codes differ.
    if ((m_source->is_wgs84_geographic && m_target->is_wgs84_geographic) || s.code() == t.code())
        return true;
    if (use_horizontal_codes &&
        s.identification()->horizontal_code() == t.identification()->horizontal_code())
        return true;
    const epsg_code sg = s.identification()->geographic_crs;
    const epsg_code tg = t.identification()->geographic_crs;
    // Differing geographic codes pass only if both systems are alike to WGS 84 and neither side
    // carries a transformation of its own; otherwise the codes must be equal.
    if ((!wgs84_equivalent(sg) || !wgs84_equivalent(tg) || s.has_transformation() ||
         t.has_transformation()) &&
        sg != tg)
        return false;
    if (is_simple(*m_source) && is_simple(*m_target))
        return true;
    if (!s.tree() || !t.tree())
        return false;
    // The geographic part was settled by the codes above, so only the rest, such as projection and
    // units, is compared. Authority nodes go too, since differing codes alone must not make two
    // definitions differ.
    return without_geogcs(*s.tree()).equivalent(without_geogcs(*t.tree()), false);
}

bool crs_transformation::needs_datum_transformation() const
{
    // Without an identification on both sides nothing shows the datums to be equal, so the answer
    // is that a transformation is needed.
    if (!m_source || !m_target || !m_source->description.identification() ||
        !m_target->description.identification())
        return true;
    const epsg_code sg = m_source->description.identification()->geographic_crs;
    const epsg_code tg = m_target->description.identification()->geographic_crs;
    return !(sg == tg || (wgs84_equivalent(sg) && wgs84_equivalent(tg)));
}

bool crs_transformation::reference_point(double& x, double& y, double& z) const
{
    if (!m_source || !m_target)
        return false;
    const crs_description& s = m_source->description;
    const crs_description& t = m_target->description;
    bool found = false;
    xyz p;
    if (s.identification() && t.identification() && s.identification()->area_code != 0 &&
        t.identification()->area_code != 0)
    {
        box a, b;
        if (area_box(*m_dataset, s.identification()->area_code, a) &&
            area_box(*m_dataset, t.identification()->area_code, b))
        {
            if (!overlap(a, b))
                for (box* e : {&a, &b})
                    if (e->east > 180.0)
                    {
                        // Brings a box that runs past 180 into the range of the other. Areas 170
                        // to 190 and -180 to -170 do not meet at first; the first becomes -190 to
                        // -170, and the shared part is -180 to -170 with its centre at -175.
                        e->west -= 360.0;
                        e->east -= 360.0;
                    }
            if (overlap(a, b))
            {
                p.x = (std::max(a.west, b.west) + std::min(a.east, b.east)) / 2.0;
                p.y = (std::max(a.south, b.south) + std::min(a.north, b.north)) / 2.0;
                found = true;
            }
        }
    }
    // With no common area, the projection's natural origin serves, the source's projection before
    // the target's. A geographic pair has none, and the query fails.
    if (!found)
    {
        const wkt_object* projcs = s.find("PROJCS");
        if (!projcs)
            projcs = t.find("PROJCS");
        if (!projcs)
            return false;
        const wkt_object* meridian = projcs->find_child_with_name("PARAMETER", "central_meridian");
        const wkt_object* origin = projcs->find_child_with_name("PARAMETER", "latitude_of_origin");
        if (!meridian || !origin)
            return false;
        // Attribute 0 of a PARAMETER is its name and attribute 1 its value.
        p.x = meridian->attribute_as_double(1);
        p.y = origin->attribute_as_double(1);
    }
    // Up to here the point is longitude and latitude in degrees. A projected or engineering source
    // expects its own coordinates, so its manager converts the point without leaving the source's
    // datum.
    if ((s.projected() || s.engineering()) && s.manager())
    {
        coordinate_manager* manager = s.manager();
        manager->set_source(p, m_source->datum_name, kinds::geographic_degree);
        p = manager->get_target(m_source->datum_name, manager->native_kind(false));
    }
    x = p.x;
    y = p.y;
    z = p.z;
    return true;
}

bool crs_transformation::warm_up()
{
    double x = 0.0, y = 0.0, z = 0.0;
    if (!reference_point(x, y, z))
        return false;
    std::lock_guard guard(crs_transformation_lock());
    // The transformed point is discarded; the return value tells only that a reference point was
    // found.
    transform_3d(x, y, z);
    return true;
}

bool crs_transformation::crosses_antimeridian(double x1, double x2, double y)
{
    std::lock_guard guard(crs_transformation_lock());
    if (!m_source)
        return m_wraps;
    // Once a wrap is found it is remembered, and later calls return true without transforming
    // anything.
    if (m_target && m_source->description.projected() && !m_target->description.projected() &&
        !m_wraps)
    {
        // Each point needs its own y, because transform_2d overwrites its arguments.
        double y1 = y, y2 = y;
        transform_2d(x1, y1);
        transform_2d(x2, y2);
        // x1 is taken as the left end. If it lands at 179 and x2 at -179, the difference of 358
        // reveals the crossing; ends at -170 and 170 give -340 and do not.
        m_wraps = x1 - x2 > 180.0;
    }
    return m_wraps;
}

bool crs_transformation::matrix_parameters(const transformation_matrix* item, std::array<double, 7>& out)
{
    if (!item)
        return false;
    const double linear = item->linear_unit().factor();
    // Arcseconds per matrix unit: a matrix in degrees gets a factor of about 3600.
    const double angular = item->angular_unit().factor() / arcsecond;
    out[0] = item->translation().x * linear;
    out[1] = item->translation().y * linear;
    out[2] = item->translation().z * linear;
    // The rotations change sign, so the output follows the opposite rotation convention to the
    // matrix; translations and scale keep theirs.
    out[3] = -item->rotation().x * angular;
    out[4] = -item->rotation().y * angular;
    out[5] = -item->rotation().z * angular;
    // Scale in parts per million: a difference of 0.000002 with a unit factor of 1 gives 2.
    out[6] = item->scale_difference() * (item->scale_unit().factor() / 1e-6);
    return true;
}

bool crs_transformation::wgs84_parameters(std::array<double, 7>& out) const
{
    for (const transformation_endpoint* side : {m_source.get(), m_target.get()})
    {
        if (!side || side->is_wgs84_geographic || !side->description.manager())
            continue;
        // The first side that is off WGS 84 and has a manager decides. If it has no matrix the
        // query fails, and the target is not tried after the source.
        return matrix_parameters(side->description.manager()->survey_to_wgs84_matrix(), out);
    }
    return false;
}

std::int32_t crs_transformation::model_file_count() const
{
    if (!m_source || !m_target)
        return 0;
    return m_source->description.model_file_count() + m_target->description.model_file_count();
}

namespace
{

/// Sets the epoch of the tree's time-dependent PARAM_MT; false when the
/// tree has none. The epoch goes under the name the reader takes it by,
/// "t_trans": under "t" it was read as an unknown parameter and the
/// transformation stayed at today's date.
bool set_tree_epoch(wkt_object& tree, double t)
{
    wkt_object* p = tree.find_with_name("PARAM_MT", "time_dependent_coordinate_frame");
    if (!p)
        p = tree.find_with_name("PARAM_MT", "time_dependent_position_vector");
    if (!p)
        return false;
    // An existing value is replaced, so repeated epoch changes do not pile up parameters.
    if (wkt_object* parameter = p->find_child_with_name("PARAMETER", "t_trans"))
        parameter->set_number(1, t);
    else
    {
        wkt_object epoch;
        epoch.set_keyword("PARAMETER");
        epoch.add_attribute("t_trans");
        epoch.add_number(t);
        p->add_child(std::move(epoch));
    }
    return true;
}

} // namespace

void crs_transformation::set_epoch(double t)
{
    std::lock_guard guard(crs_transformation_lock());
    if (!m_time_dependent)
        return;
    // The direct path's own transformation takes the epoch as the sides do.
    if (m_ready && m_datum_part && m_time_dependent_node)
    {
        if (set_tree_epoch(*m_time_dependent_node, t))
        {
            bool grid_used = false;
            // A copy is passed because building a part may replace m_time_dependent_node, the very
            // node being read.
            const wkt_object with_epoch = *m_time_dependent_node;
            if (!datum_part_from_node(with_epoch, m_time_dependent_forward, grid_used))
                m_refusal = "The time-dependent transformation does not build at epoch " + std::to_string(t);
        }
    }
    if (!rebuild_chains_at(t))
        m_refusal = "A chain's time-dependent transformation does not build at epoch " + std::to_string(t);
    set_endpoint_epoch(m_source.get(), t);
    set_endpoint_epoch(m_target.get(), t);
}

// Uses m_datum_part and m_time_dependent_node as working space: each leg is built there and then
// moved out, so both are empty after a chain is rebuilt.
bool crs_transformation::rebuild_chains_at(double t)
{
    for (point_candidate& candidate : m_candidates)
    {
        if (candidate.legs.empty())
            continue;
        combine steps;
        for (const point_candidate::leg& leg : candidate.legs)
        {
            wkt_object tree(leg.text);
            wkt_object* node = tree.find("TRANSFORM");
            bool grid_used = false;
            // The epoch must be in the node before the part is built from it. A leg that turns out
            // to use a grid counts as a failure.
            if (!node || (leg.time_dependent && !set_tree_epoch(*node, t)) ||
                !datum_part_from_node(*node, leg.forward, grid_used) || grid_used)
            {
                m_time_dependent_node.reset();
                m_datum_part.reset();
                return false;
            }
            m_time_dependent_node.reset();
            // Ownership passes from m_datum_part to steps, directly or through the height_kept
            // wrapper.
            transform* part = m_datum_part.release();
            steps.append_owned(leg.keeps_height ? new height_kept(part) : part);
        }
        // Replaced only after all legs are built, so a failing leg leaves this candidate's
        // previous part in place.
        candidate.datum_part = std::make_unique<combine>(std::move(steps));
    }
    return true;
}

void crs_transformation::set_endpoint_epoch(transformation_endpoint* endpoint, double t)
{
    if (!endpoint || !endpoint->description.tree())
        return;
    // Editing the tree does not alter what was built from it, hence the rebuild; a side without a
    // time-dependent transformation is left alone.
    if (set_tree_epoch(*endpoint->description.tree(), t))
        endpoint->description.build(false);
}

std::string crs_transformation::non_wgs84_wkt_text() const
{
    std::string text;
    if (!m_source || !m_target)
        return text;
    if (m_source->is_wgs84_geographic)
        text = m_target->description.wkt_text();
    // Tested second, so the source's text wins when both sides are on WGS 84. When neither is, the
    // text stays empty.
    if (m_target->is_wgs84_geographic)
        text = m_source->description.wkt_text();
    return text;
}

std::string crs_transformation::transformation_text() const
{
    // A pair chosen at each point names what served the last point, once
    // one has been taken; before, what serves the centre of the source's area.
    if (m_served_candidate < m_candidates.size() && !m_candidates[m_served_candidate].text.empty())
        return wkt_object(m_candidates[m_served_candidate].text).write(false);
    // Without a tree the caller receives the reason for refusal, which is not WKT.
    return m_transformation_tree ? m_transformation_tree->write(false) : m_refusal;
}

bool crs_transformation::first_ranked(std::string& name, epsg_code& code) const
{
    // On false, name and code keep the caller's values.
    if (m_candidates.empty())
        return false;
    const point_candidate& first = m_candidates.front();
    name = first.name;
    code = first.code;
    return true;
}

double crs_transformation::vertical_scale() const
{
    if (!m_source || !m_target)
        return 1.0;
    // Target over source: factors of 0.3048 and 1 give 0.3048.
    return m_target->description.vertical_factor() / m_source->description.vertical_factor();
}

epsg_code crs_transformation::find_transformation_in_box(const std::array<double, 4>* bounds,
                                                         epsg_code source, epsg_code target)
{
    if (!bounds)
        return 0;
    const auto& b = *bounds;
    // The box stays in the dataset as its user area, so later searches under user_area_code use it
    // as well.
    m_dataset->set_user_area(b[0], b[1], b[2], b[3]);
    std::string version;
    return m_dataset->find_transformation_with_overlap(source, target, epsg_dataset::user_area_code, 1,
                                                       version, 0.75);
}

bool crs_transformation::has_plain_geometry(coordinate_manager& manager)
{
    return !manager.get_projection_grid() && !manager.get_local_grid();
}

} // namespace Kve::geo2::wkt
