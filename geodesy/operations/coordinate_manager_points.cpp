// The road of one point through the manager: units in, the source point
// handed to every operation, the conversion within the source datum, the
// chain across datums, the conversion within the target datum, units out.
// The last source and target are kept so a repeated request costs nothing.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace Kve::geo2
{

namespace
{

// A kind packs its units into the upper byte: angular bits under 0x0f00 and linear bits under
// 0xf000, with the low byte left for everything else. So 0x0802 has an angle unit and no length
// unit, and 0x8004 has the reverse.
constexpr coordinate_kind angular_nibble = 0x0f00;
constexpr coordinate_kind linear_nibble = 0xf000;
constexpr coordinate_kind setup_angle = 0x0800;
constexpr coordinate_kind grad = 0x0400;
constexpr coordinate_kind international_foot = 0x2000;
constexpr coordinate_kind us_survey_foot = 0x4000;
constexpr coordinate_kind setup_length = 0x8000;
constexpr double degrees_per_radian = 57.29577951308232;

// Tells which operation kinds live in m_definition_operations. The middle test is an inclusive
// range, so it depends on the numeric order of the constants: a kind placed between
// transformation_matrix and transformation_geo is routed to that list by both find_operation and
// find_datum_operation.
bool is_definition_kind(std::int32_t op_kind)
{
    return op_kind == operation_kinds::null_operation ||
           (op_kind >= operation_kinds::transformation_matrix && op_kind <= operation_kinds::transformation_geo) ||
           op_kind == operation_kinds::norway_offshore;
}

// List order decides between several matches, and null entries are skipped. The pointer returned
// is whatever find yields, which need not be the list entry itself.
operation* first_of(const std::vector<operation*>& list, std::int32_t op_kind, coordinate_kind k, std::int32_t d)
{
    for (operation* op : list)
        if (op)
            if (operation* found = op->find(op_kind, k, d))
                return found;
    return nullptr;
}

operation* first_end(const std::vector<operation*>& list, coordinate_kind k, std::int32_t d)
{
    for (operation* op : list)
        if (op)
            if (operation* found = op->find_end(k, d))
                return found;
    return nullptr;
}

operation* first_bound(const std::vector<operation*>& list, std::int32_t op_kind, std::int32_t d)
{
    for (operation* op : list)
        if (op)
            if (operation* found = op->find_datum(op_kind, d))
                return found;
    return nullptr;
}

} // namespace

// ---- Kinds and units -------------------------------------------------------------

coordinate_kind coordinate_manager::native_kind(bool si) const
{
    // The non-SI values carry setup_angle (0x0800) or setup_length (0x8000), whose factors come
    // from m_angular_unit and m_linear_unit. Each of the four literals has either angular or
    // linear bits, not both.
    coordinate_kind kind = m_projection.map_transform() ? (si ? 0x1004 : 0x8004) : (si ? 0x0102 : 0x0802);
    if (m_engineering.grid())
        kind |= kind_bits::engineering;
    if (!m_vertical_datums.empty())
        kind |= kind_bits::vertical_height;
    return kind;
}

// Settles which height and grid a request can really have in this datum. The result carries
// exactly one of the two height bits, so requests that mean the same thing compare equal in
// source_holds and ensure_target.
coordinate_kind coordinate_manager::normalize_kind(std::int32_t datum, coordinate_kind kind) const
{
    if (kind & kind_bits::vertical_height)
    {
        // A vertical height needs a vertical datum with at least one model. Without it the height
        // is treated as ellipsoidal instead of the request being turned down.
        const vertical_datum* value = vertical_datum_for(datum);
        if (value && !value->models().empty())
            kind &= static_cast<coordinate_kind>(~kind_bits::ellipsoidal_height);
        else
            kind = static_cast<coordinate_kind>((kind & ~kind_bits::vertical_height) | kind_bits::ellipsoidal_height);
    }
    else
        kind |= kind_bits::ellipsoidal_height;
    if (kind & kind_bits::engineering)
    {
        // An engineering position is also a projected one, so the projected bit is set first and
        // remains when the engineering bit is cleared for lack of a grid.
        kind |= kind_bits::projected;
        // Only the survey datum can have the engineering grid. The datum >= 0 test keeps an
        // unknown datum of -1 from matching an unset survey index.
        if (!(datum >= 0 && datum == m_survey_index && m_engineering.grid()))
            kind &= static_cast<coordinate_kind>(~kind_bits::engineering);
    }
    return kind;
}

// Gives the kind that to_base_units would return, without needing a point. Angular bits win when
// both nibbles are set, and a kind with no unit bits comes back unchanged.
coordinate_kind coordinate_manager::base_kind(coordinate_kind kind)
{
    if (kind & angular_nibble)
        return static_cast<coordinate_kind>((kind & 0xff) | kind_bits::radian);
    if (kind & linear_nibble)
        return static_cast<coordinate_kind>((kind & 0xff) | kind_bits::metre);
    return kind;
}

// Metres per unit. The default also takes a kind with no linear bits at all, so the callers here
// test the nibble before they scale.
double coordinate_manager::linear_factor(coordinate_kind kind) const
{
    switch (kind & linear_nibble)
    {
    case kind_bits::metre: return 1.0;
    case international_foot: return 0.3048;
    case us_survey_foot: return 0.304800609601219;
    default: return m_linear_unit.factor();
    }
}

double coordinate_manager::angular_factor(coordinate_kind kind) const
{
    switch (kind & angular_nibble)
    {
    case kind_bits::radian: return 1.0;
    case kind_bits::degree: return 0.017453292519943295;
    case grad: return 0.015707963267948967;
    default: return m_angular_unit.factor();
    }
}

// Degrees per unit, the counterpart of angular_factor, which gives radians. For example 100 grad
// times 0.9 is 90 degrees.
double coordinate_manager::degree_factor(coordinate_kind kind) const
{
    switch (kind & angular_nibble)
    {
    case kind_bits::radian: return degrees_per_radian;
    case kind_bits::degree: return 1.0;
    case grad: return 0.9;
    default: return m_angular_unit.factor() * degrees_per_radian;
    }
}

// Scales the point in place and returns the kind that now describes it; the two must be kept
// together, or a second call would scale the values again. With 0x2000 in the linear nibble, 100
// becomes 30.48.
coordinate_kind coordinate_manager::to_base_units(coordinate_kind kind, xyz& p) const
{
    const auto scale_length = [&](double& v) {
        if ((kind & linear_nibble) != kind_bits::metre)
            v *= linear_factor(kind);
    };
    if (kind & angular_nibble)
    {
        if ((kind & angular_nibble) == kind_bits::degree)
        {
            // Degrees are divided by the same constant that from_base_units multiplies by, so both
            // directions share one number instead of two separately rounded ones.
            p.x /= degrees_per_radian;
            p.y /= degrees_per_radian;
        }
        else if ((kind & angular_nibble) != kind_bits::radian)
        {
            p.x *= angular_factor(kind);
            p.y *= angular_factor(kind);
        }
        // In an angular kind the height is scaled only if the kind also names a length unit. With
        // no linear bits z passes through as it came.
        if (kind & linear_nibble)
            scale_length(p.z);
        return static_cast<coordinate_kind>((kind & 0xff) | kind_bits::radian);
    }
    if (kind & linear_nibble)
    {
        scale_length(p.x);
        scale_length(p.y);
        scale_length(p.z);
        return static_cast<coordinate_kind>((kind & 0xff) | kind_bits::metre);
    }
    return kind;
}

// Undoes to_base_units for the same kind, with the same rule for z. It reads only the unit bits,
// so get_target can pass the caller's kind as it was before normalize_kind changed its height or
// grid bits.
void coordinate_manager::from_base_units(coordinate_kind kind, xyz& p) const
{
    const auto scale_length = [&](double& v) {
        if ((kind & linear_nibble) != kind_bits::metre)
            v /= linear_factor(kind);
    };
    if (kind & angular_nibble)
    {
        if ((kind & angular_nibble) == kind_bits::degree)
        {
            p.x *= degrees_per_radian;
            p.y *= degrees_per_radian;
        }
        else if ((kind & angular_nibble) != kind_bits::radian)
        {
            p.x /= angular_factor(kind);
            p.y /= angular_factor(kind);
        }
        if (kind & linear_nibble)
            scale_length(p.z);
    }
    else if (kind & linear_nibble)
    {
        scale_length(p.x);
        scale_length(p.y);
        scale_length(p.z);
    }
}

// ---- Source and target ------------------------------------------------------------

void coordinate_manager::drop_results()
{
    // A zero state makes both records fail is_valid, so the next request has to convert again even
    // for the same point and systems.
    m_source.state = 0;
    m_target.state = 0;
    reset_cached_factors();
}

// Expects a point already in base units and a base kind. any_kind on either side matches every
// kind, but the datum must be equal and the point must lie within the tolerance start_source
// stored.
bool coordinate_manager::source_holds(const xyz& p, std::int32_t datum, coordinate_kind base) const
{
    const bool same_system = m_source.datum == datum &&
                             (m_source.kind == base || m_source.kind == kind_bits::any_kind ||
                              base == kind_bits::any_kind);
    return m_source.is_valid() && same_system && m_source.near(p);
}

// Records a new source without telling the operations. A caller must follow with offer_source or
// set m_operations_behind; otherwise the operations would still hold the previous point.
void coordinate_manager::start_source(const xyz& p, std::int32_t datum, coordinate_kind base)
{
    coordinate& c = m_source;
    c.name.clear();
    c.datum = datum;
    c.kind = base;
    c.tolerance = tolerance_of_kind(base);
    c.point = p;
    c.aux_point = xyz{};
    c.state = state_point;
    // The old target belonged to the previous source, so it is voided here and ensure_target
    // cannot hand it out again.
    m_target.state = 0;
    reset_cached_factors();
}

void coordinate_manager::offer_source()
{
    // The operations are handed the manager's own record.
    m_operations_behind = false;
    for (operation* op : m_datum_operations)
        if (op)
        {
            // Results go first, so that nothing computed from the previous point is left beside
            // the new one.
            op->clear_results();
            op->set_point(m_source);
        }
    for (operation* op : m_definition_operations)
        if (op)
        {
            op->clear_results();
            op->set_point(m_source);
        }
    m_conversions.clear_results();
    m_conversions.offer(m_source);
}

void coordinate_manager::set_source(const xyz& p, std::int32_t datum, coordinate_kind base)
{
    follow_set_up();
    // On a match the stored point stays as it is, and so do the target and the operations'
    // results. A point that differs by less than the tolerance is therefore answered from the
    // stored one.
    if (source_holds(p, datum, base))
        return;
    start_source(p, datum, base);
    offer_source();
}

void coordinate_manager::set_source(const coordinate& c)
{
    // An index of zero or more takes precedence; the name is looked up only when the index is
    // negative.
    set_source_at(c.point, c.datum >= 0 ? c.datum : datum_index(c.name), c.kind);
}

void coordinate_manager::set_source(const xyz& p, const std::string& datum_name, coordinate_kind kind)
{
    set_source_at(p, datum_index(datum_name), kind);
}

void coordinate_manager::set_source_at(const xyz& p, std::int32_t datum, coordinate_kind kind)
{
    xyz q = p;
    // The kind is normalised before the units are stripped, and q is scaled in the same call, so
    // point and kind reach set_source in step.
    const coordinate_kind base = to_base_units(normalize_kind(datum, kind), q);
    set_source(q, datum, base);
}

// Converts only when the stored target does not already answer the request. Asking twice for the
// same datum and kind raises m_conversion_count once.
void coordinate_manager::ensure_target(std::int32_t datum, coordinate_kind base)
{
    follow_set_up();
    const bool same_system = m_target.datum == datum &&
                             (m_target.kind == base || m_target.kind == kind_bits::any_kind ||
                              base == kind_bits::any_kind);
    if (m_target.is_valid() && same_system)
        return;
    // After a replayed chain the operations still hold an older point. They are brought up to the
    // current source here, just before the step-by-step conversion needs them.
    if (m_operations_behind)
        offer_source();
    m_target.state = 0;
    // The target starts as the source's values and convert then works on it in place, which leaves
    // m_source untouched for later requests to other targets.
    m_target.take_values(m_source);
    ++m_conversion_count;
    convert(m_target, datum, base);
}

xyz coordinate_manager::get_target(std::int32_t datum, coordinate_kind kind, std::uint16_t& status)
{
    ensure_target(datum, base_kind(normalize_kind(datum, kind)));
    status = m_target.state;
    xyz out = m_target.point;
    // Scaling is done on a copy, so m_target stays in base units and can serve the same request in
    // other units without a new conversion.
    from_base_units(kind, out);
    return out;
}

xyz coordinate_manager::get_target(const std::string& datum_name, coordinate_kind kind, std::uint16_t& status)
{
    return get_target(datum_index(datum_name), kind, status);
}

xyz coordinate_manager::get_target(const std::string& datum_name, coordinate_kind kind)
{
    std::uint16_t status = 0;
    return get_target(datum_index(datum_name), kind, status);
}

xyz coordinate_manager::get_target(std::int32_t datum, coordinate_kind kind)
{
    std::uint16_t status = 0;
    return get_target(datum, kind, status);
}

void coordinate_manager::get_target(coordinate& c)
{
    std::uint16_t status = 0;
    c.point = get_target(c.datum >= 0 ? c.datum : datum_index(c.name), c.kind, status);
    // Flags are added to those the caller's record already has, so an earlier failure flag is not
    // wiped by a good result.
    c.state = static_cast<std::uint16_t>(c.state | status);
}

void coordinate_manager::set_source_and_target(const xyz& p, std::int32_t datum, coordinate_kind source_kind,
                                               coordinate_kind target_kind)
{
    // A negative datum leaves the previous source and target standing.
    if (datum < 0)
        return;
    set_source_at(p, datum, source_kind);
    ensure_target(datum, base_kind(normalize_kind(datum, target_kind)));
}

void coordinate_manager::invalidate_results()
{
    follow_set_up();
    // No offer is pending any more: drop_results voids the source below, so the next set_source
    // cannot match and offers its point to every operation itself.
    m_operations_behind = false;
    for (operation* op : m_datum_operations)
        if (op)
            op->clear_results();
    for (operation* op : m_definition_operations)
        if (op)
            op->clear_results();
    m_conversions.clear_results();
    drop_results();
}

// Moves the record in up to three steps. Across datums it goes to geographic radians in its own
// datum, through the chain, then to the wanted kind. Within one datum the first step already aims
// at the wanted kind.
void coordinate_manager::convert(coordinate& c, std::int32_t datum, coordinate_kind base)
{
    if (datum < 0)
        return;
    follow_set_up();
    m_conversions.convert(c, datum == c.datum ? base : kinds::geographic_radian);
    apply_chain(c, datum, base);
    m_conversions.convert(c, base);
}

void coordinate_manager::convert(coordinate& c, const std::string& datum_name, coordinate_kind base)
{
    convert(c, datum_index(datum_name), base);
}

// Does the name lookups and kind decisions once, so that transform_request can run for many
// points. Units are kept apart from the kinds, which are in base units. A name that is not found
// gives false, with both datum indices at -1.
bool coordinate_manager::prepare_request(const std::string& source, coordinate_kind source_kind,
                                         const std::string& target, coordinate_kind target_kind,
                                         transformation_request& request)
{
    request.source.state = request.target.state = 0;
    request.input_units = request.output_units = 0;
    const std::int32_t a = datum_index(source);
    const std::int32_t b = datum_index(target);
    if (a < 0 || b < 0)
    {
        request.source.datum = request.target.datum = -1;
        return false;
    }
    request.input_units = unit_bits(source_kind);
    request.output_units = unit_bits(target_kind);
    coordinate_kind sk = base_kind(normalize_kind(a, source_kind));
    coordinate_kind tk = base_kind(normalize_kind(b, target_kind));
    // A height in the same vertical datum passes unchanged.
    if (a == b && (sk & kind_bits::vertical_height) && (tk & kind_bits::vertical_height))
    {
        // Clearing the bit on both sides keeps the height out of the conversion. With it set, the
        // height would be taken through the vertical datum and back.
        sk &= static_cast<coordinate_kind>(~kind_bits::vertical_height);
        tk &= static_cast<coordinate_kind>(~kind_bits::vertical_height);
    }
    request.source.assign(source, a, sk, xyz{});
    request.target.assign(target, b, tk, xyz{});
    // The request describes systems only; its points are empty, so the states are zeroed again
    // after assign.
    request.source.state = request.target.state = 0;
    return true;
}

bool coordinate_manager::prepare_request(std::int32_t source, coordinate_kind source_kind, std::int32_t target,
                                         coordinate_kind target_kind, transformation_request& request)
{
    const std::int32_t a = resolve_datum_index(source);
    const std::int32_t b = resolve_datum_index(target);
    if (a < 0 || b < 0)
    {
        request.source.state = request.target.state = 0;
        request.input_units = request.output_units = 0;
        request.source.datum = request.target.datum = -1;
        return false;
    }
    return prepare_request(get_datum_name(a), source_kind, get_datum_name(b), target_kind, request);
}

// Finds the slot for this pair of systems, or claims one, so the result is never null. Slots are
// matched on m_operations_generation too, so a chain learned under an earlier generation is not
// replayed.
prepared_chain* coordinate_manager::prepared_chain_for(const transformation_request& request)
{
    for (prepared_chain& chain : m_prepared_chains)
        if (chain.serves(request.source, request.target, m_operations_generation))
            return &chain;
    prepared_chain& chain = m_prepared_chains[m_next_prepared];
    // Slots are reused in rotation: the slot claimed longest ago goes first, however often it has
    // served since. After the last slot the index wraps to 0.
    m_next_prepared = (m_next_prepared + 1) % std::size(m_prepared_chains);
    chain.claim(request.source, request.target, m_operations_generation);
    return &chain;
}

bool coordinate_manager::replays(const transformation_request& request) const
{
    for (const prepared_chain& chain : m_prepared_chains)
        if (chain.serves(request.source, request.target, m_operations_generation) && chain.ready())
            return true;
    return false;
}

// Converts one point along one of three ways: the stored source and target, a replay of a prepared
// chain, or the ordinary conversion, which may be watched so that a later call can replay it. The
// input is read once at the top, so in and out may be the same object.
void coordinate_manager::transform_request(xyz& out, const xyz& in, const transformation_request& request)
{
    // Radians and metres need no scaling either way.
    const auto in_base_units = [](coordinate_kind units) {
        const coordinate_kind angle = units & angular_nibble;
        const coordinate_kind length = units & linear_nibble;
        return (angle == 0 || angle == kind_bits::radian) && (length == 0 || length == kind_bits::metre);
    };
    follow_set_up();
    out = in;
    if (!in_base_units(request.input_units))
        to_base_units(request.input_units, out);
    const std::int32_t datum = request.source.datum;
    const coordinate_kind kind = request.source.kind;
    // If the point is the stored source, no chain is looked up: the ordinary calls below then
    // reuse the stored source, and the target too if it fits.
    prepared_chain* chain = source_holds(out, datum, kind) ? nullptr : prepared_chain_for(request);
    if (chain && chain->ready())
    {
        // What set_source and ensure_target leave behind, but for the
        // operations' own results, which are handed the point when asked.
        start_source(out, datum, kind);
        m_operations_behind = true;
        m_target.take_values(m_source);
        ++m_conversion_count;
        if (chain->run(out, m_target))
        {
            out = m_target.point;
            if (!in_base_units(request.output_units))
                from_base_units(request.output_units, out);
            return;
        }
        // The replay did not work for this point. The count is taken back because ensure_target
        // will add its own, and the source is voided so that set_source does not mistake the
        // half-done state for a finished one and offers the point anew.
        chain->refuse();
        --m_conversion_count;
        m_source.state = 0;
        chain = nullptr;
    }
    if (chain && chain->watching())
    {
        const xyz source = out;
        // The recorder has to exist before set_source and ensure_target run, since learn compares
        // what it gathered with the source point and the finished target.
        chain_recorder recorder;
        set_source(out, datum, kind);
        ensure_target(request.target.datum, request.target.kind);
        chain->learn(recorder, source, m_target);
    }
    else
    {
        set_source(out, datum, kind);
        ensure_target(request.target.datum, request.target.kind);
    }
    out = m_target.point;
    if (!in_base_units(request.output_units))
        from_base_units(request.output_units, out);
}

// The height difference between c and the same position passed through its vertical datum, in the
// units of c.kind. It is 0.0 when the datum has no such operation, which a caller cannot tell from
// a true zero.
double coordinate_manager::vertical_separation(const coordinate& c, bool sign)
{
    follow_set_up();
    operation* op = find_datum_operation(operation_kinds::vertical_datum, c.datum);
    if (!op)
        return 0.0;
    coordinate q = c;
    xyz p = q.point;
    q.reset_kind(q.name, to_base_units(normalize_kind(c.datum, c.kind), p));
    q.point = p;
    q.state = state_point;
    q = op->apply(q);
    xyz result = q.point;
    from_base_units(c.kind, result);
    // With sign set, both directions give the same sign. If ellipsoidal 50 becomes 10, the last
    // line gives 50 - 10 = 40; if vertical 10 becomes 50, this line gives 50 - 10 = 40. Without
    // sign the second case gives -40.
    if (sign && (c.kind & kind_bits::vertical_height))
        return result.z - c.point.z;
    return c.point.z - result.z;
}

double coordinate_manager::vertical_separation(const xyz& p, const std::string& datum_name, coordinate_kind kind,
                                               bool sign)
{
    const std::int32_t datum = datum_index(datum_name);
    if (datum < 0)
        return 0.0;
    return vertical_separation(coordinate(std::string(), datum, kind, p), sign);
}

// ---- operation_owner ----------------------------------------------------------------

operation* coordinate_manager::find_operation(std::int32_t op_kind, coordinate_kind k, std::int32_t d)
{
    follow_set_up();
    if (is_definition_kind(op_kind))
        return first_of(m_definition_operations, op_kind, k, d);
    if (op_kind == operation_kinds::geodetic_datum)
        return first_of(m_datum_operations, op_kind, k, d);
    return m_conversions.find(op_kind, k, d);
}

operation* coordinate_manager::find_operation(std::int32_t op_kind, coordinate_kind k, const std::string& name)
{
    const std::int32_t d = datum_index(name);
    return d < 0 ? nullptr : find_operation(op_kind, k, d);
}

// Searches by what an operation ends in, whatever its kind. Datum operations are asked first, then
// definitions, then conversions, and that order decides when several fit.
operation* coordinate_manager::find_any_operation(coordinate_kind k, std::int32_t d)
{
    follow_set_up();
    if (operation* found = first_end(m_datum_operations, k, d))
        return found;
    if (operation* found = first_end(m_definition_operations, k, d))
        return found;
    return m_conversions.find_end(k, d);
}

operation* coordinate_manager::find_any_operation(coordinate_kind k, const std::string& name)
{
    const std::int32_t d = datum_index(name);
    return d < 0 ? nullptr : find_any_operation(k, d);
}

operation* coordinate_manager::find_datum_operation(std::int32_t op_kind, std::int32_t d)
{
    follow_set_up();
    if (is_definition_kind(op_kind))
        return first_bound(m_definition_operations, op_kind, d);
    if (op_kind == operation_kinds::geodetic_datum)
        return first_bound(m_datum_operations, op_kind, d);
    return m_conversions.find_datum(op_kind, d);
}

operation* coordinate_manager::find_datum_operation(std::int32_t op_kind, const std::string& name)
{
    const std::int32_t d = datum_index(name);
    return d < 0 ? nullptr : find_datum_operation(op_kind, d);
}

} // namespace Kve::geo2
