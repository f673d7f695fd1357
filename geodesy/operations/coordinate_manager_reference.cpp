// The WGS 84 reference of a set-up: which datum stands for WGS 84 (or an
// ITRF realisation standing in for it) and why, the default WGS 84 or
// GRS 1980 datum added when the set-up has none, and the single matrix from
// the survey datum to WGS 84.

#include "geodesy/definitions/null_transformation.h"
#include "core/CKVETime.h"
#include "core/StringUtilities.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace Kve::geo2
{

namespace
{

// The two tolerances serve different ends. Axes within 0.001 count as the same ellipsoid, while
// the exact limit only admits values that are equal or zero but for rounding.
constexpr double axis_tolerance = 0.001;
constexpr double exact = 2.220446049250313e-16;

/// The first run of digits in the text, -1 when there is none.
std::int32_t first_number(const std::string& text)
{
    const std::size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos)
        return -1;
    std::int32_t value = 0;
    // The bound is tested before a digit is added, so the value has at most nine significant
    // digits and cannot overflow 32 bits. "ITRF2014" gives 2014 and "WGS 84" gives 84.
    for (std::size_t i = start; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::int32_t current_year()
{
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<std::int32_t>(std::chrono::year_month_day(today).year());
}

bool has_wgs84_name(const std::string& text)
{
    return string_contains_any(text, {"WGS", "84"}, true, true);
}

// All seven parameters must be zero within rounding. A NaN fails the comparison, so a matrix
// holding one does not count as an identity.
bool is_identity_matrix(const transformation_matrix& m)
{
    const auto small = [](double v) { return std::abs(v) <= exact; };
    return small(m.translation().x) && small(m.translation().y) && small(m.translation().z) &&
           small(m.rotation().x) && small(m.rotation().y) && small(m.rotation().z) && small(m.scale_difference());
}

} // namespace

// Tells whether a transformation really moves a point between datums. Null pointers and null links
// do not. A zero matrix is let off only if its type is the plain transformation_matrix; other
// matrix types and other classes count as shifts whatever their values.
bool is_datum_shift(const transformation* t)
{
    if (t == nullptr || t->is_null_linked())
        return false;
    const auto* matrix = dynamic_cast<const transformation_matrix*>(t);
    return matrix == nullptr || matrix->get_type() != operation_kinds::transformation_matrix ||
           !is_identity_matrix(*matrix);
}

// Tests run from the surest to the weakest: the EPSG code alone settles it, otherwise name,
// ellipsoid and definitions must all agree. The index is used unchecked, so it must be within
// m_datums.
bool coordinate_manager::is_wgs84_by_definition(std::int32_t index) const
{
    const geodetic_datum& datum = m_datums[static_cast<std::size_t>(index)];
    const authorized_index_item& identity = datum.datum_identity();
    if (identity.code() == 6326 && string_equals(identity.authority_ref().name(), "EPSG", true))
        return true;
    if (!has_wgs84_name(datum.name()) && !has_wgs84_name(identity.name()))
        return false;
    const datum_ellipsoid wgs84 = datum_ellipsoid::construct_wgs84();
    // The axes cannot replace the name test: GRS 1980 and WGS 84 share the semi-major axis and
    // differ by about 0.0001 m in the semi-minor one, well inside the tolerance.
    if (std::abs(datum.ellipsoid().semi_major_axis() - wgs84.semi_major_axis()) >= axis_tolerance ||
        std::abs(datum.ellipsoid().semi_minor_axis() - wgs84.semi_minor_axis()) >= axis_tolerance)
        return false;
    // A datum that needs a real shift to reach another one is not taken as WGS 84 on its name
    // alone. Null links, zero matrices and definitions from the datum to itself do not count
    // against it.
    for (const transformation_definition& definition : m_definitions)
        if (string_equals(definition.source_end().name(), datum.name(), true) &&
            !string_equals(definition.target_end().name(), datum.name(), true) &&
            is_datum_shift(definition.get_transformation()))
            return false;
    return true;
}

std::int32_t coordinate_manager::find_wgs84_datum_by_definition() const
{
    for (std::int32_t i = 0; i < datum_count(); ++i)
        if (is_wgs84_by_definition(i))
            return i;
    return -1;
}

// Completes the reference after a search for WGS 84. A kind already recorded is kept and only its
// missing index is filled: from found for kind a, from the GRS 80 or ITRF search for kind b. With
// no kind recorded, a successful search sets kind c.
void coordinate_manager::apply_rule_r(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t found)
{
    if (m_reference_kind != reference_kinds::none)
    {
        if (m_reference_kind == a && m_reference_index < 0)
            m_reference_index = found;
        else if (m_reference_kind == b && m_reference_index < 0)
            m_reference_index = grs80_datum_index(true);
    }
    else if (found >= 0)
    {
        m_reference_kind = c;
        m_reference_index = found;
    }
}

// Finds and remembers the datum standing for WGS 84, and updates the reference on the way. A miss
// is not remembered, so the search runs again next time. An ITRF datum accepted once is kept, and
// later calls return it whatever allow_itrf says.
std::int32_t coordinate_manager::wgs84_datum_index(bool allow_itrf)
{
    if (m_wgs84_index != -1)
        return m_wgs84_index;
    m_wgs84_index = find_wgs84_datum_by_definition();
    apply_rule_r(reference_kinds::named_wgs84, reference_kinds::grs80, reference_kinds::named_wgs84, m_wgs84_index);
    if (m_wgs84_index == -1 && allow_itrf)
    {
        m_wgs84_index = find_datum_index_with_words({"ITRF"});
        apply_rule_r(reference_kinds::named_itrf, reference_kinds::grs80, reference_kinds::named_itrf,
                     m_wgs84_index);
    }
    return m_wgs84_index;
}

// The same search without side effects: neither the index nor the reference is stored, so it can
// be used where the set-up must not change.
std::int32_t coordinate_manager::find_wgs84_datum_index(bool allow_itrf) const
{
    if (m_wgs84_index != -1)
        return m_wgs84_index;
    const std::int32_t found = find_wgs84_datum_by_definition();
    return found == -1 && allow_itrf ? find_datum_index_with_words({"ITRF"}) : found;
}

std::string coordinate_manager::reference_datum_name(bool use_reference)
{
    return get_datum_name(use_reference ? m_reference_index : m_wgs84_index);
}

std::int32_t coordinate_manager::grs80_datum_index(bool allow_itrf) const
{
    const std::int32_t found = find_datum_index_with_words({"GRS", "80"});
    return found == -1 && allow_itrf ? find_datum_index_with_words({"ITRF"}) : found;
}

// Not a pure query: when no datum fits, one is added to the set-up and linked before the answer is
// given.
bool coordinate_manager::has_grs80_datum(bool allow_itrf)
{
    if (grs80_datum_index(allow_itrf) >= 0)
        return true;
    return add_grs80_datum() >= 0;
}

void coordinate_manager::set_wgs84_datum(const std::string& name)
{
    m_wgs84_index = datum_index(name);
    apply_rule_r(reference_kinds::named_wgs84, reference_kinds::grs80, reference_kinds::named_wgs84, m_wgs84_index);
}

// Fills gaps in the reference but does not replace a recorded kind; only none clears it. For kinds
// other than GRS 80 the index comes from m_wgs84_index, and the index argument matters only when a
// GRS 80 reference still lacks one.
void coordinate_manager::set_reference(std::int32_t kind, std::int32_t index)
{
    if (kind == reference_kinds::none)
    {
        m_reference_kind = m_reference_index = -1;
        return;
    }
    if (kind != reference_kinds::grs80)
    {
        if (m_reference_kind == -1 && m_wgs84_index >= 0)
        {
            m_reference_kind = kind;
            m_reference_index = m_wgs84_index;
        }
        else if (kind == m_reference_kind && m_reference_index < 0)
            m_reference_index = m_wgs84_index;
        else if (m_reference_kind == reference_kinds::grs80 && m_reference_index < 0)
            m_reference_index = index >= 0 ? index : grs80_datum_index(true);
        return;
    }
    if (m_reference_kind != -1)
    {
        if (m_reference_kind == reference_kinds::grs80 && m_reference_index < 0)
            m_reference_index = index;
    }
    else if (index >= 0)
    {
        m_reference_kind = reference_kinds::grs80;
        m_reference_index = index;
    }
}

// Overwrites the reference whatever was recorded, unlike set_reference. The index argument is used
// for GRS 80 alone; other kinds take m_wgs84_index, so that must be set beforehand.
void coordinate_manager::force_reference(std::int32_t kind, std::int32_t index)
{
    m_reference_kind = kind;
    if (kind == reference_kinds::none)
        m_reference_index = -1;
    else if (kind == reference_kinds::grs80)
        m_reference_index = index;
    else
        m_reference_index = m_wgs84_index;
}

std::int32_t coordinate_manager::reference_kind()
{
    // Asking for the kind can change the set-up, since ensure_wgs84_datum may add a datum when
    // none is found.
    if (m_wgs84_index < 0)
        ensure_wgs84_datum(true);
    return m_reference_kind;
}

bool coordinate_manager::reference_is_named()
{
    if (m_reference_kind == -1)
        ensure_wgs84_datum(true);
    // Relies on the order of the reference kind constants: those above added_wgs84 are the ones
    // taken as named.
    return m_reference_kind > reference_kinds::added_wgs84;
}

// Searches first and adds a default datum only if the search fails, then completes the reference.
// The order matters, because apply_rule_r must see the index of the added datum.
bool coordinate_manager::ensure_wgs84_datum(bool allow_itrf)
{
    m_wgs84_index = wgs84_datum_index(allow_itrf);
    if (m_wgs84_index == -1)
    {
        const std::int32_t added = add_default_wgs84_datum();
        m_wgs84_index = added;
        apply_rule_r(reference_kinds::added_wgs84, reference_kinds::grs80, reference_kinds::added_wgs84, added);
    }
    // Last resort for a reference still without an index: a GRS 80 datum, or an ITRF one if
    // allowed, takes the place when no kind is recorded or when GRS 80 was recorded without an
    // index.
    if (m_reference_index == -1)
    {
        const std::int32_t g = grs80_datum_index(allow_itrf);
        if (m_reference_kind == -1 && g >= 0)
        {
            m_reference_kind = reference_kinds::grs80;
            m_reference_index = g;
        }
        else if (m_reference_kind == reference_kinds::grs80 && m_reference_index < 0)
            m_reference_index = g;
    }
    return m_wgs84_index >= 0;
}

// Adds a datum and ties it to the existing datum it resembles most, so that chains can reach it.
// That partner is chosen by ellipsoid, then by the year in the name, then by the shortest chain to
// the survey datum. If none stands out, nothing is added and the survey index is returned.
std::int32_t coordinate_manager::link_added_datum(const geodetic_datum& added, const datum_ellipsoid& reference,
                                                  bool is_wgs84)
{
    std::vector<std::int32_t> candidates;
    std::int32_t a = closest_ellipsoid_datum(reference, candidates);
    if (a == -1)
        a = datum_nearest_in_year(current_year(), candidates);
    if (a == -1)
        a = datum_with_shortest_chain(m_survey_index, candidates);
    if (a == -1)
        return m_survey_index;
    const std::int32_t b = add_datum(added);
    if (b == -1)
        return m_survey_index;
    // The name is read back from m_datums and not from the argument, so the link uses the name the
    // datum is stored under.
    const std::string b_name = m_datums[static_cast<std::size_t>(b)].name();
    const std::string a_name = m_datums[static_cast<std::size_t>(a)].name();
    if (!find_transformation_definition(b_name, a_name))
    {
        auto link = std::make_unique<null_transformation>(kinds::geocentric_metre);
        link->set_status(11);
        add_transformation(b_name, a_name, link.get(), true);
        m_datums[static_cast<std::size_t>(b)].set_status(11);
        if (is_wgs84)
        {
            m_reference_kind = reference_kinds::added_wgs84;
            // When ensure_wgs84_datum is the caller, m_wgs84_index is assigned only after this
            // method returns. If the index stored here is still negative, the apply_rule_r call
            // there fills it in, because the kind already matches.
            m_reference_index = m_wgs84_index;
        }
    }
    if (is_wgs84)
    {
        // If the partner has the same axes within 0.001, it becomes the reference itself, as a GRS
        // 80 one, in place of the datum just added.
        const datum_ellipsoid& ea = m_datums[static_cast<std::size_t>(a)].ellipsoid();
        const datum_ellipsoid& eb = m_datums[static_cast<std::size_t>(b)].ellipsoid();
        if (std::abs(ea.semi_major_axis() - eb.semi_major_axis()) < axis_tolerance &&
            std::abs(ea.semi_minor_axis() - eb.semi_minor_axis()) < axis_tolerance)
        {
            m_reference_kind = reference_kinds::grs80;
            m_reference_index = a;
        }
    }
    return b;
}

std::int32_t coordinate_manager::add_default_wgs84_datum()
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    return link_added_datum(wgs84, wgs84.ellipsoid(), true);
}

std::int32_t coordinate_manager::add_grs80_datum()
{
    const geodetic_datum grs80(make_grs80_datum().ellipsoid(), datum_meridian());
    return link_added_datum(grs80, grs80.ellipsoid(), false);
}

// Returns an index only when one datum stands alone. On a tie it returns -1 and leaves the tied
// datums in candidates, which the next two selection steps narrow down.
std::int32_t coordinate_manager::closest_ellipsoid_datum(const datum_ellipsoid& reference,
                                                         std::vector<std::int32_t>& candidates) const
{
    candidates.clear();
    double best_a = std::numeric_limits<double>::max();
    double best_b = std::numeric_limits<double>::max();
    for (std::int32_t i = 0; i < datum_count(); ++i)
    {
        const datum_ellipsoid& e = m_datums[static_cast<std::size_t>(i)].ellipsoid();
        const double da = std::abs(e.semi_major_axis() - reference.semi_major_axis());
        const double db = std::abs(e.semi_minor_axis() - reference.semi_minor_axis());
        // A datum must be nearer on both axes to take the lead. After differences of (2, 1), a
        // datum at (0, 0) replaces the list, a second at (0, 0) joins it, and one at (0, 5) is
        // passed over.
        if (da < best_a && db < best_b)
        {
            candidates.assign(1, i);
            best_a = da;
            best_b = db;
        }
        else if (std::abs(da - best_a) <= exact && std::abs(db - best_b) <= exact)
            candidates.push_back(i);
    }
    return candidates.size() == 1 ? candidates.front() : -1;
}

// Chooses the candidate whose name holds the year closest to the given one. One name without a
// number, or one index out of range, ends the comparison with -1, as does a tie for the best.
std::int32_t coordinate_manager::datum_nearest_in_year(std::int32_t year,
                                                       const std::vector<std::int32_t>& candidates) const
{
    if (candidates.size() == 1)
        return candidates.front();
    std::int32_t best = -1;
    std::int32_t best_difference = std::numeric_limits<std::int32_t>::max();
    bool tied = false;
    for (const std::int32_t candidate : candidates)
    {
        if (candidate < 0 || candidate >= datum_count())
            return -1;
        std::int32_t number = first_number(m_datums[static_cast<std::size_t>(candidate)].name());
        if (number < 0)
            return -1;
        // Two-digit years are completed: 14 becomes 2014 and 84 becomes 1984. For the year 2024
        // the differences are then 10 and 40, and the first wins.
        if (number < 20)
            number += 2000;
        else if (number < 100)
            number += 1900;
        const std::int32_t difference = std::abs(number - year);
        if (difference < best_difference)
        {
            best = candidate;
            best_difference = difference;
            // A closer candidate also ends an earlier tie, so only a tie at the smallest
            // difference counts at the end.
            tied = false;
        }
        else if (difference == best_difference)
            tied = true;
    }
    return tied ? -1 : best;
}

std::int32_t coordinate_manager::datum_with_shortest_chain(std::int32_t target,
                                                           const std::vector<std::int32_t>& candidates) const
{
    if (candidates.size() == 1)
        return candidates.front();
    std::int32_t best = -1;
    std::size_t best_length = std::numeric_limits<std::size_t>::max();
    for (const std::int32_t candidate : candidates)
    {
        // The target itself needs no chain, so it wins at once, even over an earlier candidate
        // with a short chain. Otherwise equal lengths keep the earlier candidate, and candidates
        // without a chain are ignored.
        if (candidate == target)
            return candidate;
        const datum_transformation* chain = find_chain(candidate, target);
        if (chain && chain->size() < best_length)
        {
            best = candidate;
            best_length = chain->size();
        }
    }
    return best;
}

// Reduces the chain from the survey datum to WGS 84 to one matrix. Null means that it cannot be
// done. Otherwise the result is a new object that the caller must delete, and an identity matrix
// stands for a chain without any real shift.
transformation_matrix* coordinate_manager::survey_to_wgs84_matrix()
{
    const geodetic_datum* survey = get_survey_datum();
    const geodetic_datum* wgs84 = wgs84_datum();
    if (!survey || !wgs84)
        return nullptr;
    if (survey == wgs84)
        return new transformation_matrix();
    const datum_transformation* chain = find_chain(m_survey_index, datum_index(wgs84->name()));
    if (!chain)
        return nullptr;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < chain->size(); ++i)
    {
        const operation* op = chain->get(static_cast<std::int32_t>(i));
        if (!op)
            continue;
        // The datum names are gathered in chain order to look up the definitions between
        // neighbours. Any step other than a datum, a null operation or a plain matrix cannot be
        // put into a single matrix, so the search ends there.
        if (op->kind == operation_kinds::geodetic_datum)
            names.push_back(op->datum_name());
        else if (op->kind != operation_kinds::null_operation && op->kind != operation_kinds::transformation_matrix)
            return nullptr;
    }
    const transformation_matrix* recorded = nullptr;
    bool reversed = false;
    std::int32_t count = 0;
    for (std::size_t i = 1; i < names.size(); ++i)
    {
        bool backwards = false;
        transformation* t = find_transformation(names[i - 1], names[i]);
        if (!t)
        {
            // A definition may be recorded the other way round. For the chain A, B, C with only C
            // to B recorded, the second pair is found backwards and its matrix is inverted at the
            // end.
            t = find_transformation(names[i], names[i - 1]);
            backwards = true;
        }
        const auto* matrix = dynamic_cast<const transformation_matrix*>(t);
        if (matrix && matrix->get_type() == operation_kinds::transformation_matrix && !is_identity_matrix(*matrix))
        {
            recorded = matrix;
            reversed = backwards;
            ++count;
        }
    }
    if (count == 0)
        return new transformation_matrix();
    // Two real shifts would have to be combined, which is not attempted here, so the caller gets
    // null and not just one of them.
    if (count > 1)
        return nullptr;
    // The inversion works on a clone because the recorded matrix belongs to the set-up and must
    // keep its direction.
    transformation_matrix* result = recorded->clone();
    if (reversed)
        result->invert();
    return result;
}

// Sets the epoch on the epoch-dependent matrices and returns how many were updated. Definitions
// with no epoch type or with a reference epoch of 0.0 are left alone.
std::int32_t coordinate_manager::set_epoch(double epoch)
{
    operations_changed();
    std::int32_t updated = 0;
    for (transformation_definition& definition : m_definitions)
    {
        auto* t = dynamic_cast<transformation_matrix_epoch*>(definition.get_transformation());
        if (!t || t->epoch_type == epoch_types::no_epoch || t->reference_epoch == 0.0)
            continue;
        // A time-specific matrix moves all three epochs together. The others keep their reference
        // epoch: 2020.5 makes them fixed at 2020.5, while 0.0 makes them follow the current epoch.
        if (t->epoch_type == epoch_types::time_specific)
            t->reference_epoch = t->target_epoch = t->effective_epoch = epoch;
        else if (epoch == 0.0)
        {
            t->epoch_type = epoch_types::current_epoch;
            t->target_epoch = 0.0;
            t->effective_epoch = GetCurrentEpoch();
        }
        else
        {
            t->epoch_type = epoch_types::fixed_epoch;
            t->target_epoch = t->effective_epoch = epoch;
        }
        // Has to come after the epoch fields are assigned, since it brings the matrix to the epoch
        // they hold.
        t->update_to_epoch();
        // The operation holds the matrix it was made with: it is made anew
        // (with the chains that refer to it) before the next conversion.
        t->operation_builder::reset();
        ++updated;
    }
    if (updated > 0)
        set_up_changed();
    return updated;
}

} // namespace Kve::geo2
