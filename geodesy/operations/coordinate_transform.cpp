/*
 * Prepares a forward request and its mirror for two coordinate systems, then hands points to the
 * selected manager to convert. The methods that choose systems check that the reference datums
 * exist, let the manager fill a request and store it through set_request, which also rebuilds the
 * reverse. Conversion reads these stored requests, except in the two transform_point methods,
 * which name their systems on each call. The selected manager is a pointer into the transform's
 * own collection, so code that copies, extends or clears the collection has to set the selection
 * again afterwards.
 */
#include "geodesy/operations/coordinate_transform.h"

#include <exception>

namespace Kve::geo2
{

namespace
{

// These four kinds are the fixed choices of the preset methods at the end, which pass them on to
// set_systems.
constexpr coordinate_kind geographic_degrees_setup = 0x8212;
constexpr coordinate_kind grid_vertical_setup = 0x802C;
constexpr coordinate_kind geographic_vertical_setup = 0x8222;
constexpr coordinate_kind geocentric_setup = 0x8001;
// Within a 16-bit unit word, bits 8 to 11 hold the angular unit and bits 12 to 15 the linear one.
// Clearing the angular part of 0x1200 leaves 0x1000.
constexpr std::uint16_t angular_nibble = 0x0f00;
constexpr std::uint16_t linear_nibble = 0xf000;

// A datum of -1 fails both is_valid, which needs 0 or more, and is_identity, which needs exactly
// 0, so an emptied system makes the transform unusable.
void empty_system(coordinate& c)
{
    c.datum = -1;
    c.kind = 0;
    c.state = 0;
    c.tolerance = 0.0;
}

} // namespace

// The selection is carried over by index and not by pointer, because other.m_selected points into
// the other object's collection. It is looked up last, after the copied managers have been
// completed by ensure_all.
coordinate_transform::coordinate_transform(const coordinate_transform& other)
    : transform(other), m_managers(other.m_managers), m_forward(other.m_forward), m_reverse(other.m_reverse)
{
    m_managers.ensure_all();
    select_manager(other.m_selected_index);
}

coordinate_transform& coordinate_transform::operator=(const coordinate_transform& other)
{
    // Leaves early on self-assignment, so the collection is not assigned to itself and the current
    // selection stays.
    if (this == &other)
        return *this;
    m_managers = other.m_managers;
    m_forward = other.m_forward;
    m_reverse = other.m_reverse;
    m_managers.ensure_all();
    select_manager(other.m_selected_index);
    return *this;
}

// The copy has its own managers, so using the inverse does not disturb this transform. Its forward
// request is the former reverse one. The caller owns the returned object.
coordinate_transform* coordinate_transform::create_inverse() const
{
    auto* inverse = new coordinate_transform(*this);
    inverse->swap_directions();
    return inverse;
}

// The height is taken as 0 on the way in and dropped on the way out.
vertex coordinate_transform::apply(const vertex& p) const
{
    const vertex3d r = transform_point_source({p.x, p.y, 0.0});
    return {r.x, r.y};
}

bool coordinate_transform::is_valid() const
{
    return m_forward.source.datum >= 0 && m_forward.target.datum >= 0 && m_selected;
}

// Identity needs datum 0, kind 0 and unit word 0 on both sides. No manager is required, unlike in
// is_valid.
bool coordinate_transform::is_identity() const
{
    return m_forward.source.datum == 0 && m_forward.target.datum == 0 && m_forward.input_units == 0 &&
           m_forward.output_units == 0 && m_forward.source.kind == 0 && m_forward.target.kind == 0;
}

// The identity test is repeated on the request passed in, since this method serves the forward and
// the reverse request alike. It comes before the manager check, so an identity request returns the
// point even with nothing selected.
vertex3d coordinate_transform::convert_with(const transformation_request& request, const vertex3d& p) const
{
    if (request.source.datum == 0 && request.target.datum == 0 && request.input_units == 0 &&
        request.output_units == 0 && request.source.kind == 0 && request.target.kind == 0)
        return p;
    // A request with an unset datum or without a manager yields the default point instead of an
    // error.
    if (request.source.datum < 0 || request.target.datum < 0 || !m_selected)
        return {};
    try
    {
        xyz out;
        m_selected->transform_request(out, {p.x, p.y, p.z}, request);
        return {out.x, out.y, out.z};
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Leaves the stored forward and reverse requests alone and works straight on the selected manager,
// whose current source it replaces.
vertex3d coordinate_transform::transform_point_by_index(const vertex3d& p, std::int32_t source,
                                                        coordinate_kind source_kind, std::int32_t target,
                                                        coordinate_kind target_kind)
{
    if (!m_selected)
        return {};
    try
    {
        // Resolved before comparing, so two different selectors that lead to the same datum are
        // seen as equal. With equal kinds the point then comes back unchanged.
        const std::int32_t s = m_selected->resolve_datum_index(source);
        const std::int32_t t = m_selected->resolve_datum_index(target);
        if (s == t && source_kind == target_kind)
            return p;
        // The source has to be set first, because get_target has no point argument and converts
        // the one the manager holds.
        m_selected->set_source_at({p.x, p.y, p.z}, s, source_kind);
        const xyz r = m_selected->get_target(t, target_kind);
        return {r.x, r.y, r.z};
    }
    catch (const std::exception&)
    {
        return {};
    }
}

vertex3d coordinate_transform::transform_point(const vertex3d& p, const std::string& source,
                                               coordinate_kind source_kind, const std::string& target,
                                               coordinate_kind target_kind)
{
    if (!m_selected)
        return {};
    // Here the names are compared as text, without resolving them. Equal names and kinds return
    // the point without checking that the datum exists.
    if (source == target && source_kind == target_kind)
        return p;
    try
    {
        m_selected->set_source({p.x, p.y, p.z}, source, source_kind);
        const xyz r = m_selected->get_target(target, target_kind);
        return {r.x, r.y, r.z};
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// If the WGS84 or the survey datum is missing, all managers are rebuilt once and the test is
// repeated. The methods that choose systems call this first and give up when it fails.
bool coordinate_transform::has_reference_datums()
{
    if (!m_selected)
        return false;
    if (!m_selected->wgs84_datum() || !m_selected->get_survey_datum())
    {
        m_managers.rebuild_all();
        if (!m_selected->wgs84_datum() || !m_selected->get_survey_datum())
            return false;
    }
    return true;
}

// An empty source name stands for the WGS84 datum and an empty target name for the survey datum,
// so the defaults differ by side.
bool coordinate_transform::set_systems(const std::string& source, coordinate_kind source_kind,
                                       const std::string& target, coordinate_kind target_kind)
{
    if (!has_reference_datums())
        return false;
    const std::string s = source.empty() ? m_selected->wgs84_datum_name() : source;
    const std::string t = target.empty() ? m_selected->survey_datum_identity().name() : target;
    // Filled as a local first, so an exception from prepare_request leaves the stored requests as
    // they were.
    transformation_request request;
    m_selected->prepare_request(s, source_kind, t, target_kind, request);
    set_request(request);
    return is_usable();
}

// An index at or past the count selects the default: with 5 datums, 5 or 99 as source means WGS84,
// and as target the current datum. Negative values are passed on unchanged.
bool coordinate_transform::set_systems_by_index(std::int32_t source, coordinate_kind source_kind, std::int32_t target,
                                                coordinate_kind target_kind)
{
    if (!has_reference_datums())
        return false;
    if (source >= m_selected->datum_count())
        source = m_selected->wgs84_datum_index(true);
    if (target >= m_selected->datum_count())
        target = m_selected->current_datum_index();
    transformation_request request;
    m_selected->prepare_request(source, source_kind, target, target_kind, request);
    set_request(request);
    return is_usable();
}

void coordinate_transform::reset_all()
{
    m_managers.clear();
    for (coordinate* c : {&m_forward.source, &m_forward.target, &m_reverse.source, &m_reverse.target})
        empty_system(*c);
    m_forward.input_units = m_forward.output_units = m_reverse.input_units = m_reverse.output_units = 0;
    // Clearing the collection has ended the life of the selected manager, so the pointer and its
    // index are reset along with it.
    m_selected = nullptr;
    m_selected_index = -1;
}

// Datums and kinds stay, so the chosen systems survive. Only the point states and the unit words
// of both requests return to 0.
void coordinate_transform::clear_points_and_units()
{
    for (coordinate* c : {&m_forward.source, &m_forward.target, &m_reverse.source, &m_reverse.target})
        c->state = 0;
    m_forward.input_units = m_forward.output_units = m_reverse.input_units = m_reverse.output_units = 0;
}

void coordinate_transform::add_managers(const transform_manager& managers)
{
    clear_points_and_units();
    m_managers.add_managers(managers);
    m_managers.ensure_all();
    select_last_manager();
}

std::int32_t coordinate_transform::add_manager(const coordinate_manager& manager)
{
    clear_points_and_units();
    return append_manager(manager);
}

// Adds the manager without clearing points and units, which is the difference from add_manager.
// The new manager becomes the selected one.
std::int32_t coordinate_transform::append_manager(const coordinate_manager& manager)
{
    const std::int32_t index = m_managers.add_manager(manager);
    m_managers.ensure_all();
    return select_manager(index);
}

std::int32_t coordinate_transform::restart_from_first_manager()
{
    if (select_manager(0) < 0)
        return -1;
    // Copied by value before the add, so the argument does not refer into the collection that is
    // being extended. The first manager stays in place and the new copy is selected.
    const coordinate_manager first = *m_managers.get_manager(0);
    const std::int32_t index = m_managers.add_manager(first);
    m_managers.ensure_all();
    return select_manager(index);
}

// Pointer and index are set together, so they agree. A failed lookup drops the earlier selection
// and returns -1.
std::int32_t coordinate_transform::select_manager(std::int32_t index)
{
    m_selected = m_managers.get_manager(index);
    m_selected_index = m_selected ? index : -1;
    return m_selected_index;
}

void coordinate_transform::set_request(const transformation_request& request)
{
    // forward_request hands out a reference to m_forward, so a caller may pass that same object
    // back. The copy is then skipped, but the reverse is still rebuilt.
    if (&request != &m_forward)
        m_forward = request;
    make_reverse();
}

// Swaps the systems and also the units: what the forward request writes is what the reverse one
// reads. It has to run after each change to m_forward, or the two directions drift apart.
void coordinate_transform::make_reverse()
{
    m_reverse.source = m_forward.target;
    m_reverse.target = m_forward.source;
    m_reverse.input_units = m_forward.output_units;
    m_reverse.output_units = m_forward.input_units;
}

bool coordinate_transform::reset_to_identity()
{
    m_forward.source = coordinate(std::string(), 0, 0);
    m_forward.target = coordinate(std::string(), 0, 0);
    m_forward.input_units = m_forward.output_units = 0;
    make_reverse();
    return is_usable();
}

// Touches only the sides with a geographic kind and does nothing while a datum is unset. With
// angular 0x0300 and linear 0x2000, neither being the radian or metre constant, a word of 0x1200
// becomes 0x1000, then 0x1300, then 0x2300.
void coordinate_transform::set_units(std::uint16_t angular, std::uint16_t linear)
{
    if (m_forward.source.datum < 0 || m_forward.target.datum < 0)
        return;
    const auto adjust = [&](const coordinate& c, std::uint16_t& word) {
        if (!(c.kind & kind_bits::geographic))
            return;
        word = static_cast<std::uint16_t>(word & ~angular_nibble);
        if (angular != kind_bits::radian)
            word = static_cast<std::uint16_t>(word | angular);
        if (linear != kind_bits::metre)
            word = static_cast<std::uint16_t>((word & ~linear_nibble) | linear);
    };
    adjust(m_forward.source, m_forward.input_units);
    adjust(m_forward.target, m_forward.output_units);
    make_reverse();
}

// The counterpart for projected and engineering sides. Metre is stored as cleared bits: 0x3100
// becomes 0x2100 for a linear value of 0x2000, and 0x0100 for metre.
void coordinate_transform::set_linear_units(std::uint16_t linear)
{
    if (m_forward.source.datum < 0 || m_forward.target.datum < 0)
        return;
    const auto adjust = [&](const coordinate& c, std::uint16_t& word) {
        if (!(c.kind & (kind_bits::projected | kind_bits::engineering)))
            return;
        word = static_cast<std::uint16_t>(word & ~linear_nibble);
        if (linear != kind_bits::metre)
            word = static_cast<std::uint16_t>(word | linear);
    };
    adjust(m_forward.target, m_forward.output_units);
    adjust(m_forward.source, m_forward.input_units);
    make_reverse();
}

// The source side is asked first, then the target. A side counts only if it is geographic and its
// unit word is not 0; otherwise the answer is radian. An unset datum gives 0.
std::uint16_t coordinate_transform::angular_units() const
{
    if (m_forward.source.datum < 0 || m_forward.target.datum < 0)
        return 0;
    if ((m_forward.source.kind & kind_bits::geographic) && m_forward.input_units != 0)
        return m_forward.input_units;
    if ((m_forward.target.kind & kind_bits::geographic) && m_forward.output_units != 0)
        return m_forward.output_units;
    return kind_bits::radian;
}

// Asks the target before the source, the reverse of angular_units, and falls back to metre.
std::uint16_t coordinate_transform::linear_units() const
{
    if (m_forward.source.datum < 0 || m_forward.target.datum < 0)
        return 0;
    const coordinate_kind grid = kind_bits::projected | kind_bits::engineering;
    if ((m_forward.target.kind & grid) && m_forward.output_units != 0)
        return m_forward.output_units;
    if ((m_forward.source.kind & grid) && m_forward.input_units != 0)
        return m_forward.input_units;
    return kind_bits::metre;
}

std::string coordinate_transform::wgs84_datum_name() const
{
    return m_selected ? m_selected->wgs84_datum_name() : std::string();
}

std::string coordinate_transform::survey_datum_name() const
{
    return m_selected ? m_selected->survey_datum_identity().name() : std::string();
}

// A negative flag lets the manager decide through reference_is_named. From 1 upwards the other
// side is the WGS84 datum; at 0 it is the survey datum too, so only the kinds can differ.
bool coordinate_transform::set_between_wgs84_and_survey(coordinate_kind source_kind, coordinate_kind grid_kind,
                                                        std::int32_t flag, bool towards_survey)
{
    if (!has_reference_datums())
        return false;
    if (flag < 0)
        flag = m_selected->reference_is_named() ? 1 : 0;
    const std::string survey = m_selected->get_survey_datum()->name();
    const std::string other = flag >= 1 ? m_selected->wgs84_datum()->name() : survey;
    // Without a map projection there is no grid to convert to, so the survey side takes the same
    // kind as the other side.
    const coordinate_kind survey_kind = m_selected->get_map_projection() ? grid_kind : source_kind;
    transformation_request request;
    // Both branches use the same pair of systems; only their order decides the direction.
    if (towards_survey)
        m_selected->prepare_request(other, source_kind, survey, survey_kind, request);
    else
        m_selected->prepare_request(survey, survey_kind, other, source_kind, request);
    set_request(request);
    return is_usable();
}

bool coordinate_transform::set_wgs84_to_survey(coordinate_kind source_kind, coordinate_kind grid_kind,
                                               std::int32_t flag)
{
    return set_between_wgs84_and_survey(source_kind, grid_kind, flag, true);
}

bool coordinate_transform::set_survey_to_wgs84(coordinate_kind source_kind, coordinate_kind grid_kind,
                                               std::int32_t flag)
{
    return set_between_wgs84_and_survey(source_kind, grid_kind, flag, false);
}

// Depends on has_reference_datums inside set_systems, as the other presets do, so with no manager
// selected it returns false.
bool coordinate_transform::set_wgs84_geographic_to_grid()
{
    return set_systems(wgs84_datum_name(), geographic_degrees_setup, survey_datum_name(), grid_vertical_setup);
}

bool coordinate_transform::set_grid_to_wgs84_geographic()
{
    return set_systems(survey_datum_name(), grid_vertical_setup, wgs84_datum_name(), geographic_degrees_setup);
}

// Both sides name the survey datum, so this changes only the kind of coordinates and not the
// datum.
bool coordinate_transform::set_geographic_to_grid()
{
    return set_systems(survey_datum_name(), geographic_degrees_setup, survey_datum_name(), grid_vertical_setup);
}

bool coordinate_transform::set_grid_to_geographic()
{
    return set_systems(survey_datum_name(), grid_vertical_setup, survey_datum_name(), geographic_degrees_setup);
}

bool coordinate_transform::set_wgs84_geographic_to_vertical()
{
    return set_systems(wgs84_datum_name(), geographic_degrees_setup, survey_datum_name(), geographic_vertical_setup);
}

bool coordinate_transform::set_vertical_to_wgs84_geographic()
{
    return set_systems(survey_datum_name(), geographic_vertical_setup, wgs84_datum_name(), geographic_degrees_setup);
}

// Stays on the survey datum as well and differs from the grid presets only in its source kind.
bool coordinate_transform::set_geocentric_to_geographic()
{
    return set_systems(survey_datum_name(), geocentric_setup, survey_datum_name(), geographic_degrees_setup);
}

bool coordinate_transform::set_geographic_to_geocentric()
{
    return set_systems(survey_datum_name(), geographic_degrees_setup, survey_datum_name(), geocentric_setup);
}

} // namespace Kve::geo2
