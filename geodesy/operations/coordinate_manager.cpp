/*
 * Keeps the set-up of a coordinate system: datums, transformation definitions between them,
 * vertical datums, one projection and one engineering datum. Datums are addressed by their
 * position in the list, and m_name_map leads from a name to that position. One of them is the
 * survey datum, to which the projection belongs and to which many lookups turn first or fall back.
 * Changes to the set-up are reported through set_up_changed, while renaming or replacing a datum
 * rebuilds the operations at once if they were built. Operations refer to what the definitions
 * own, so they are dropped before the definitions.
 */
#include "geodesy/operations/coordinate_manager.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/operation.h"
#include "geodesy/projections/map_projection.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Kve::geo2
{

namespace
{

// Marks a cached factor as not computed. NaN is unequal even to itself, so a test for it needs
// std::isnan and not a comparison.
constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

bool same_ignoring_case(const std::string& a, const std::string& b)
{
    return string_equals(a, b, true);
}

bool matches_words(const std::string& text, const std::vector<std::string>& words)
{
    return string_contains_any(text, words, true, true);
}

} // namespace

coordinate_manager::coordinate_manager() : m_convergence(no_value), m_scale_factors{no_value, no_value} {}

// Runs the default constructor first, so that the assignment, which begins by clearing this
// object, finds its members initialised.
coordinate_manager::coordinate_manager(const coordinate_manager& other) : coordinate_manager()
{
    *this = other;
}

coordinate_manager& coordinate_manager::operator=(const coordinate_manager& other)
{
    // Without this test, assigning a manager to itself would clear the very lists that are about
    // to be copied.
    if (this == &other)
        return *this;
    clear();
    authorized_alias_item::operator=(other);
    m_linear_unit = other.m_linear_unit;
    m_angular_unit = other.m_angular_unit;
    m_survey_identity = other.m_survey_identity;
    m_system_identity = other.m_system_identity;
    m_reference_kind = other.m_reference_kind;
    m_input_policy = other.m_input_policy;
    m_area_policy = other.m_area_policy;
    // Going through add_datum fills m_name_map along with the list. The survey index is not copied
    // and stays at -1 from clear; the copied m_survey_identity still carries the name from which
    // ensure_survey_datum or current_datum_index can find it.
    for (const geodetic_datum& datum : other.m_datums)
        add_datum(datum);
    // Copied directly, without add_transformation_definition, so each definition brings the datum
    // indices it already had.
    for (const transformation_definition& definition : other.m_definitions)
        m_definitions.emplace_back(definition);
    for (const vertical_datum& value : other.m_vertical_datums)
        m_vertical_datums.emplace_back(value);
    m_projection = other.m_projection;
    m_engineering = other.m_engineering;
    m_files = other.m_files;
    // Operations are never copied, since those of the other manager refer to its own definitions.
    // They are built anew here if the other had them or had changes waiting.
    if (other.is_built() || other.m_set_up_changed)
        build_operations();
    else
        prepare();
    return *this;
}

coordinate_manager::~coordinate_manager()
{
    // Calling clear fixes the order in which things go: operations before the definitions that own
    // them, whatever the order of the members in the class.
    clear();
}

void coordinate_manager::clear()
{
    m_linear_unit = unit_of_measure();
    m_angular_unit = unit_of_measure();
    reset_cached_factors();
    m_input_policy = error_policy(error_policy::not_set);
    m_area_policy = error_policy(error_policy::not_set);
    m_files.clear();
    // With all three at -1, no index can point into the lists emptied below.
    m_wgs84_index = m_reference_kind = m_reference_index = -1;
    m_survey_identity = authorized_alias_item();
    m_survey_index = -1;
    // The chains and lists refer to operations the definitions own: drop them first.
    clear_operation_lists();
    m_chains.clear();
    m_conversions.clear();
    m_datums.clear();
    m_name_map.clear();
    m_definitions.clear();
    m_vertical_datums.clear();
    reset_projection();
    reset_engineering_datum();
    m_source = coordinate();
    m_target = coordinate();
    // These flags are written last because the two resets above call set_up_changed; the emptied
    // manager is thus left neither prepared, built nor changed.
    m_prepared = false;
    m_was_built = m_set_up_changed = false;
}

void coordinate_manager::reset_cached_factors()
{
    m_convergence = no_value;
    m_scale_factors[0] = m_scale_factors[1] = no_value;
}

// ---- Datum list --------------------------------------------------------------

geodetic_datum* coordinate_manager::get_datum(std::int32_t selector)
{
    // A selector of 0 or more is a list index, with null past the end. -1 is no datum, and
    // anything lower is a code that get_datum_name turns into a name to search for. The calls
    // between the two methods end, because get_datum_name asks back only for list indices or for
    // the survey index.
    if (selector >= 0)
        return selector < datum_count() ? &m_datums[static_cast<std::size_t>(selector)] : nullptr;
    if (selector == -1)
        return nullptr;
    return find_datum(get_datum_name(selector));
}

std::int32_t coordinate_manager::resolve_datum_index(std::int32_t selector)
{
    if (selector >= 0 && selector < datum_count())
        return selector;
    // Differs from get_datum, where -1 and an index past the end give null: here both mean the
    // survey datum. With three datums, 1 gives 1, while -1 and 7 give m_survey_index, which is
    // itself -1 when none is selected.
    if (selector == -1 || selector >= datum_count())
        return m_survey_index;
    return find_datum_index(get_datum_name(selector));
}

std::string coordinate_manager::get_datum_name(std::int32_t selector)
{
    if (selector >= 0)
    {
        const geodetic_datum* datum = get_datum(selector);
        return datum ? datum->name() : "??";
    }
    const geodetic_datum* found = nullptr;
    // -2 looks for a WGS 84 datum and -3 for a GRS 80 one, by name words together with the
    // reference ellipsoid. Other negative selectors skip this search and go straight to the
    // fallback below.
    if (selector == -2 || selector == -3)
    {
        const bool wgs = selector == -2;
        const datum_ellipsoid reference_ellipsoid = wgs ? datum_ellipsoid() : make_grs80_datum().ellipsoid();
        const geodetic_datum reference(reference_ellipsoid, datum_meridian());
        found = find_datum_by_ellipsoid(wgs ? std::vector<std::string>{"WGS", "84"}
                                            : std::vector<std::string>{"GRS", "80"},
                                        reference);
    }
    if (!found)
        found = find_equal_datum(geodetic_datum());
    return found ? found->name() : "??";
}

std::int32_t coordinate_manager::find_datum_index(const std::string& name) const
{
    // No list position is -1, so this excludes nothing.
    return find_datum_index_excluding(name, -1);
}

geodetic_datum* coordinate_manager::find_datum(const std::string& name)
{
    // The survey datum is tried before the list, so it wins over an earlier entry whose name
    // differs only in letter case. An unknown name gives null, because find_datum_index returns -1
    // and get_datum takes that as no datum.
    if (geodetic_datum* survey = get_datum(m_survey_index); survey && same_ignoring_case(survey->name(), name))
        return survey;
    return get_datum(find_datum_index(name));
}

std::int32_t coordinate_manager::find_datum_index_excluding(const std::string& name, std::int32_t excluded) const
{
    for (std::int32_t i = 0; i < datum_count(); ++i)
        if (i != excluded && same_ignoring_case(m_datums[static_cast<std::size_t>(i)].name(), name))
            return i;
    return -1;
}

geodetic_datum* coordinate_manager::find_datum_excluding(const std::string& name, std::int32_t excluded)
{
    // If the excluded datum is the survey datum itself, the preference for it is dropped and only
    // the list search remains.
    if (m_survey_index != excluded)
        if (geodetic_datum* survey = get_datum(m_survey_index); survey && same_ignoring_case(survey->name(), name))
            return survey;
    // A negative exclusion leaves only the survey datum to be found.
    if (excluded < 0)
        return nullptr;
    return get_datum(find_datum_index_excluding(name, excluded));
}

std::int32_t coordinate_manager::find_datum_index_with_words(const std::vector<std::string>& words) const
{
    return find_datum_index_with_words_excluding(words, -1);
}

std::int32_t coordinate_manager::find_datum_index_with_words_excluding(const std::vector<std::string>& words,
                                                                       std::int32_t excluded) const
{
    for (std::int32_t i = 0; i < datum_count(); ++i)
    {
        const geodetic_datum& datum = m_datums[static_cast<std::size_t>(i)];
        // The name of the datum identity counts here as well as the datum's own name.
        // find_datum_with_words and count_datums_with_words look at the datum's own name only, so
        // the results can differ.
        if (i != excluded &&
            (matches_words(datum.name(), words) || matches_words(datum.datum_identity().name(), words)))
            return i;
    }
    return -1;
}

geodetic_datum* coordinate_manager::find_datum_with_words(const std::vector<std::string>& words)
{
    // A matching survey datum is returned even if an earlier datum in the list matches too.
    if (geodetic_datum* survey = get_datum(m_survey_index); survey && matches_words(survey->name(), words))
        return survey;
    for (geodetic_datum& datum : m_datums)
        if (matches_words(datum.name(), words))
            return &datum;
    return nullptr;
}

geodetic_datum* coordinate_manager::find_datum_with_words_excluding(const std::vector<std::string>& words,
                                                                    std::int32_t excluded)
{
    if (m_survey_index != excluded)
        if (geodetic_datum* survey = get_datum(m_survey_index); survey && matches_words(survey->name(), words))
            return survey;
    // As in find_datum_excluding, a negative exclusion ends the search after the survey datum.
    if (excluded < 0)
        return nullptr;
    for (std::int32_t i = 0; i < datum_count(); ++i)
        if (i != excluded && matches_words(m_datums[static_cast<std::size_t>(i)].name(), words))
            return &m_datums[static_cast<std::size_t>(i)];
    return nullptr;
}

std::int32_t coordinate_manager::count_datums_with_words(const std::vector<std::string>& words) const
{
    std::int32_t count = 0;
    for (const geodetic_datum& datum : m_datums)
        count += matches_words(datum.name(), words) ? 1 : 0;
    return count;
}

geodetic_datum* coordinate_manager::find_equal_datum(const geodetic_datum& datum)
{
    // Compares definitions and not names, so a datum can be found here under any name.
    if (geodetic_datum* survey = get_datum(m_survey_index); survey && survey->same_definition(datum))
        return survey;
    for (geodetic_datum& candidate : m_datums)
        if (candidate.same_definition(datum))
            return &candidate;
    return nullptr;
}

geodetic_datum* coordinate_manager::find_datum_by_ellipsoid(const std::vector<std::string>& words,
                                                            const geodetic_datum& reference)
{
    // Mode 3 is tried on all datums before mode 2 is tried on any.
    return find_datum_by_ellipsoid(words, reference, {3, 2});
}

geodetic_datum* coordinate_manager::find_datum_by_ellipsoid(const std::vector<std::string>& words,
                                                            const geodetic_datum& reference,
                                                            const std::vector<datum_match>& modes)
{
    constexpr double tolerance = 0.001;
    // The order of the modes outranks the preference for the survey datum: with {3, 2}, a list
    // entry that matches in mode 3 is returned before a survey datum that matches only in mode 2.
    // Within one mode the survey datum comes first. An empty list of modes gives null.
    for (const datum_match mode : modes)
    {
        if (geodetic_datum* survey = get_datum(m_survey_index);
            survey && survey->matches_all_tokens(words, reference, mode, tolerance))
            return survey;
        for (geodetic_datum& datum : m_datums)
            if (datum.matches_all_tokens(words, reference, mode, tolerance))
                return &datum;
    }
    return nullptr;
}

// An unknown name yields the survey datum's index, so a result of 0 or more does not prove that
// the name is held. Where that matters, use find_datum_index, which gives -1 for an unknown name.
std::int32_t coordinate_manager::datum_index(const std::string& name) const
{
    const auto found = m_name_map.find(name);
    return found == m_name_map.end() ? m_survey_index : found->second;
}

std::int32_t coordinate_manager::add_datum(const geodetic_datum& datum)
{
    // Names are unique without regard to letter case; a second datum under a held name is refused
    // and the first one stays unchanged.
    if (find_datum(datum.name()))
        return -1;
    set_up_changed();
    m_datum_operations.clear();
    m_datums.emplace_back(datum);
    // New datums go to the end, so the indices already stored in definitions and vertical datums
    // keep their meaning.
    const std::int32_t index = datum_count() - 1;
    m_name_map[datum.name()] = index;
    return index;
}

std::int32_t coordinate_manager::add_datum_and_select(const geodetic_datum& datum)
{
    const std::int32_t index = add_datum(datum);
    // When the name is already held, add_datum gives -1 and the selection stays as it was; the
    // held datum is not selected instead.
    if (index >= 0)
        select_datum(datum.name());
    return index;
}

std::int32_t coordinate_manager::rename_datum(geodetic_datum* datum, const std::string& name)
{
    if (!datum || name.empty())
        return -1;
    // A copy is needed, because the name is overwritten in the next step while the old one is
    // still the key for the map and the references.
    const std::string old_name = datum->name();
    datum->set_name(name);
    datum->datum_identity().set_name(name);
    const auto found = m_name_map.find(old_name);
    if (found == m_name_map.end())
        return -1;
    // The index is read before the erase, which makes the iterator invalid.
    const std::int32_t index = found->second;
    m_name_map.erase(found);
    m_name_map[name] = index;
    rename_references(old_name, name);
    // The survey identity holds its own copy of the name and has to follow, since get_survey_datum
    // and ensure_survey_datum search by it when no index is set.
    if (index == m_survey_index)
        m_survey_identity.set_name(name);
    if (is_built())
        build_operations();
    return index;
}

std::int32_t coordinate_manager::rename_datum(const std::string& old_name, const std::string& new_name)
{
    // An unknown old name arrives as a null pointer and gives -1.
    return rename_datum(find_datum(old_name), new_name);
}

void coordinate_manager::rename_references(const std::string& old_name, const std::string& new_name)
{
    for (vertical_datum& value : m_vertical_datums)
        value.rename_datum_references(old_name, new_name);
    for (transformation_definition& definition : m_definitions)
    {
        // set_datum_names takes both ends at once, so both names are copied first and the end that
        // keeps its name is passed in again unchanged.
        const std::string source = definition.source_end().name();
        const std::string target = definition.target_end().name();
        if (source == old_name)
            definition.set_datum_names(new_name, target);
        else if (target == old_name)
            definition.set_datum_names(source, new_name);
    }
}

std::int32_t coordinate_manager::replace_datum(std::int32_t selector, const geodetic_datum& datum)
{
    // Here -1, or an index past the end, replaces the survey datum. The result is still -1 if no
    // survey datum is selected, which the next test catches.
    const std::int32_t index = resolve_datum_index(selector);
    if (index < 0 || index >= datum_count())
        return -1;
    geodetic_datum& held = m_datums[static_cast<std::size_t>(index)];
    // Copied before the assignment below overwrites the datum together with its name.
    const std::string old_name = held.name();
    held = datum;
    if (const auto found = m_name_map.find(old_name); found != m_name_map.end())
    {
        m_name_map.erase(found);
        m_name_map[held.name()] = index;
    }
    rename_references(old_name, held.name());
    if (index == m_survey_index)
    {
        // The map already leads from the new name to this same index, so select_datum leaves the
        // index alone and only refreshes the name and authority in the survey identity.
        select_datum(held.name());
        if (map_projection* map = m_projection.map_transform())
        {
            // The projection has to take over the new ellipsoid. The change is made on a clone,
            // which then replaces the held projection; if the clone is not a map_projection, the
            // unique_ptr deletes it and the old projection stays.
            std::unique_ptr<transform> copy(map->clone());
            if (auto* clone = dynamic_cast<map_projection*>(copy.get()))
            {
                clone->set_ellipsoid(held.ellipsoid(), true);
                // From here m_projection owns the clone, as it is handed over with clone false.
                // Without the release the unique_ptr would delete it as well.
                copy.release();
                m_projection.set_map_projection(clone, false);
            }
        }
    }
    if (is_built())
        build_operations();
    return index;
}

std::int32_t coordinate_manager::replace_datum(const std::string& name, const geodetic_datum& datum)
{
    const std::int32_t index = find_datum_index(name);
    // The test for a negative index is essential: replace_datum would take -1 for the survey datum
    // and overwrite that one when the name is unknown.
    return index < 0 ? -1 : replace_datum(index, datum);
}

std::int32_t coordinate_manager::datum_order(const std::string& first, const std::string& second) const
{
    return datum_order(find_datum_index(first), find_datum_index(second));
}

// Tells whether two datums are neighbours in the list: (2, 3) gives 1, (3, 2) gives -1, and (1, 3)
// or (2, 2) gives 0.
std::int32_t coordinate_manager::datum_order(std::int32_t first, std::int32_t second) const
{
    // Without this, a first index of 0 against a missing second datum would satisfy first ==
    // second + 1 and count as a neighbour.
    if (second == -1)
        return 0;
    if (second == first + 1)
        return 1;
    if (first == second + 1)
        return -1;
    return 0;
}

// ---- Survey datum ------------------------------------------------------------

geodetic_datum* coordinate_manager::get_survey_datum()
{
    // Before an index is set, the datum is looked up by the name in the survey identity; the index
    // found is not stored.
    if (m_survey_index == -1)
        return find_datum(m_survey_identity.name());
    return get_datum(m_survey_index);
}

std::int32_t coordinate_manager::select_datum(const std::string& name)
{
    // The name is kept even if no such datum is held yet. As long as m_survey_index is -1,
    // current_datum_index can still resolve it once the datum has been added.
    m_survey_identity.set_name(name);
    // Selecting the datum that is already selected does not count as a change, so set_up_changed
    // is not called for it.
    if (const auto found = m_name_map.find(name); found != m_name_map.end() && found->second != m_survey_index)
    {
        // The projection, local grid and vertical datum go with the survey datum.
        set_up_changed();
        m_survey_index = found->second;
    }
    if (const geodetic_datum* datum = get_datum(m_survey_index))
        m_survey_identity.set_authority(datum->authority_ref());
    return m_survey_index;
}

bool coordinate_manager::ensure_survey_datum()
{
    // Three steps in order: an index already set, the datum named in the survey identity, then the
    // first datum of the list. The result is false only if all of them fail, as with an empty
    // list.
    if (m_survey_index != -1)
        return m_survey_index >= 0;
    if (const auto found = m_name_map.find(m_survey_identity.name()); found != m_name_map.end())
        m_survey_index = found->second;
    if (m_survey_index == -1 && !m_datums.empty())
        select_datum(m_datums.front().name());
    return m_survey_index >= 0;
}

std::int32_t coordinate_manager::current_datum_index()
{
    // Stores what it finds, so a later call does not search again; the const variant below gives
    // the same answer without storing it.
    if (m_survey_index == -1)
        m_survey_index = current_datum_index_unstored();
    return m_survey_index;
}

std::int32_t coordinate_manager::current_datum_index_unstored() const
{
    if (m_survey_index != -1)
        return m_survey_index;
    const auto found = m_name_map.find(m_survey_identity.name());
    return found == m_name_map.end() ? -1 : found->second;
}

void coordinate_manager::set_survey_datum_authority(const Kve::geo2::authority& value)
{
    m_survey_identity.set_authority(value);
    // The datum gets the authority too, because select_datum copies it from there into the survey
    // identity and would otherwise bring the old one back.
    if (geodetic_datum* datum = get_datum(m_survey_index))
        datum->geodetic_item::set_authority(value);
}

std::string coordinate_manager::survey_datum_long_name()
{
    const geodetic_datum* datum = get_survey_datum();
    // Falls back to the name in the survey identity when no datum is held for it.
    return datum ? datum->datum_identity().name() : m_survey_identity.name();
}

// ---- Transformation definitions ------------------------------------------------

std::int32_t coordinate_manager::add_transformation(const std::string& source, const std::string& target,
                                                    transformation* t, bool clone)
{
    if (!t)
        return -1;
    const std::int32_t s = datum_index(source);
    const std::int32_t t_index = datum_index(target);
    // datum_index puts the survey datum in place of an unknown name, so a negative index occurs
    // only when there is no survey datum either.
    if (source == target || s < 0 || t_index < 0)
    {
        // With clone false the transformation belongs to this method from the start, on failure
        // too, so the caller must not delete it after a result of -1.
        if (!clone)
            delete t; // handed over and not kept
        return -1;
    }
    transformation_definition definition;
    definition.set_transformation(t, clone);
    definition.set_datum_names(source, target);
    definition.set_datum_indices(s, t_index);
    return add_transformation_definition(definition);
}

std::int32_t coordinate_manager::add_transformation_definition(const transformation_definition& definition)
{
    const std::string source = definition.source_end().name();
    const std::string target = definition.target_end().name();
    // Only a definition in the same direction counts as held: one from B to A does not stand in
    // for one from A to B, and both can be in the list.
    transformation_definition* held = find_transformation_definition(source, target);
    set_up_changed();
    if (held)
    {
        // A definition without a transformation leaves the held one as it is. The argument remains
        // the owner of its own, hence the clone.
        if (definition.get_transformation())
            held->set_transformation(definition.get_transformation(), true);
    }
    else
    {
        m_definition_operations.clear();
        held = &m_definitions.emplace_back(definition);
    }
    const std::int32_t s = datum_index(source);
    const std::int32_t t = datum_index(target);
    // The indices are worked out anew from the names, because those in the argument may come from
    // another manager or from an earlier state of the list.
    held->set_datum_indices(s, t);
    return transformation_definition_index(s, t);
}

transformation_definition* coordinate_manager::find_transformation_definition(const std::string& source,
                                                                              const std::string& target)
{
    // Names must match exactly here, letter case included, unlike in the datum searches.
    for (transformation_definition& definition : m_definitions)
        if (definition.source_end().name_ref() == source && definition.target_end().name_ref() == target)
            return &definition;
    return nullptr;
}

transformation* coordinate_manager::find_transformation(const std::string& source, const std::string& target)
{
    transformation_definition* definition = find_transformation_definition(source, target);
    return definition ? definition->get_transformation() : nullptr;
}

transformation_definition* coordinate_manager::get_transformation_definition(std::int32_t index)
{
    if (index < 0 || index >= definition_count())
        return nullptr;
    return &m_definitions[static_cast<std::size_t>(index)];
}

std::int32_t coordinate_manager::transformation_definition_index(std::int32_t a, std::int32_t b) const
{
    if (a < 0 || b < 0)
        return -1;
    for (std::int32_t i = 0; i < definition_count(); ++i)
    {
        const transformation_definition& d = m_definitions[static_cast<std::size_t>(i)];
        const std::int32_t s = d.source_end().index();
        const std::int32_t t = d.target_end().index();
        // Direction does not matter here: a definition with s = 2 and t = 0 answers to both (0, 2)
        // and (2, 0). The first match in the list is returned.
        if ((s == a && t == b) || (s == b && t == a))
            return i;
    }
    return -1;
}

// ---- Names and authorities ------------------------------------------------------

void coordinate_manager::set_name(std::int32_t code, const std::string& name)
{
    switch (code)
    {
    case component::survey_datum:
        // Without a survey datum the name serves as a selection; with one, a different name
        // renames that datum, along with the references to it.
        if (!get_survey_datum())
            select_datum(name);
        else if (name != m_survey_identity.name())
            rename_datum(get_survey_datum(), name);
        break;
    case component::projection: m_projection.set_name(name); break;
    case component::engineering: m_engineering.set_name(name); break;
    case component::coordinate_system: m_system_identity.set_name(name); break;
    case component::vertical:
        // Without a vertical datum for the survey datum the name is dropped; none is created for
        // it.
        if (vertical_datum* value = vertical_datum_for(m_survey_index))
            value->set_name(name);
        break;
    case component::manager: authorized_alias_item::set_name(name); break;
    default: break;
    }
}

std::string coordinate_manager::get_name(std::int32_t code, bool fallback)
{
    std::vector<std::string> candidates;
    // The casts choose the base class whose name() is meant. An empty string stands for a missing
    // projection or grid, and the loop at the end skips it.
    const auto map_name = [this] { return get_map_projection() ? static_cast<const projection_item*>(get_map_projection())->name() : std::string(); };
    const auto grid_name = [this] { return get_local_grid() ? static_cast<const local_grid_item*>(get_local_grid())->name() : std::string(); };
    switch (code)
    {
    case component::survey_datum: candidates = {m_survey_identity.name()}; break;
    case component::projection: candidates = {m_projection.name(), map_name()}; break;
    case component::engineering: candidates = {m_engineering.name(), grid_name()}; break;
    case component::coordinate_system:
        // Ordered from the most specific to the most general. If the system itself has no name but
        // the engineering datum has one, that one is returned, even when the projection is named
        // too.
        candidates = {m_system_identity.name(), m_engineering.name(), grid_name(), m_projection.name(), map_name()};
        break;
    case component::vertical:
    {
        const vertical_datum* value = vertical_datum_for(m_survey_index);
        candidates = {value ? value->name() : std::string(), m_survey_identity.name()};
        break;
    }
    case component::manager: candidates = {name()}; break;
    default: break;
    }
    // Without fallback only the first candidate may answer. The test for an empty list matters for
    // an unknown code, where begin() + 1 would lie beyond the end.
    if (!fallback && !candidates.empty())
        candidates.erase(candidates.begin() + 1, candidates.end());
    for (const std::string& candidate : candidates)
        if (!candidate.empty())
            return candidate;
    return {};
}

void coordinate_manager::set_authority(std::int32_t code, const Kve::geo2::authority& value)
{
    switch (code)
    {
    case component::survey_datum: set_survey_datum_authority(value); break;
    case component::projection: m_projection.set_authority(value); break;
    case component::engineering: m_engineering.geodetic_item::set_authority(value); break;
    case component::coordinate_system: m_system_identity.set_authority(value); break;
    case component::vertical:
        if (vertical_datum* v = vertical_datum_for(m_survey_index))
            v->geodetic_item::set_authority(value);
        break;
    case component::manager: authorized_alias_item::set_authority(value); break;
    default: break;
    }
}

void coordinate_manager::set_authority(std::int32_t code, const std::string& authority_name, std::int32_t number)
{
    Kve::geo2::authority value;
    value.set_name(authority_name);
    value.set_code(number);
    set_authority(code, value);
}

void coordinate_manager::set_authority(std::int32_t code, const std::string& authority_name,
                                       const std::string& code_text)
{
    std::int32_t number = 0;
    try
    {
        std::size_t used = 0;
        number = std::stoi(code_text, &used);
    }
    catch (const std::exception&)
    {
        // std::stoi throws both for text that does not start with a number and for a number too
        // large for int; in either case the code becomes 0 and the authority name is still set.
        number = 0;
    }
    set_authority(code, authority_name, number);
}

Kve::geo2::authority coordinate_manager::get_authority(std::int32_t code, bool fallback)
{
    // Pointers into the components, with null for a missing projection or grid; the one chosen is
    // copied on return.
    std::vector<const Kve::geo2::authority*> candidates;
    const map_projection* map = get_map_projection();
    const engineering_grid* grid = get_local_grid();
    switch (code)
    {
    // Returned as it stands, complete or not, and without regard to fallback.
    case component::survey_datum: return m_survey_identity.authority_ref();
    case component::projection:
        candidates = {&m_projection.authority_ref(), map ? &static_cast<const projection_item*>(map)->authority_ref() : nullptr};
        break;
    case component::engineering:
        candidates = {&m_engineering.authority_ref(), grid ? &static_cast<const local_grid_item*>(grid)->authority_ref() : nullptr};
        break;
    case component::coordinate_system:
        candidates = {&m_system_identity.authority_ref(), &m_engineering.authority_ref(),
                      grid ? &static_cast<const local_grid_item*>(grid)->authority_ref() : nullptr, &m_projection.authority_ref(),
                      map ? &static_cast<const projection_item*>(map)->authority_ref() : nullptr};
        break;
    case component::vertical:
    {
        const vertical_datum* v = vertical_datum_for(m_survey_index);
        // Handled apart from the list: an incomplete authority gives way to that of the survey
        // datum, or without fallback to a default-constructed one, not to the record with code -1
        // below.
        if (v && v->authority_ref().is_complete())
            return v->authority_ref();
        return fallback ? m_survey_identity.authority_ref() : Kve::geo2::authority();
    }
    case component::manager: return authority_ref();
    default: break;
    }
    if (!fallback && !candidates.empty())
        candidates.erase(candidates.begin() + 1, candidates.end());
    // An incomplete authority is passed over like a missing one, so a component with only part of
    // its authority set does not hide a complete one further on.
    for (const Kve::geo2::authority* candidate : candidates)
        if (candidate && candidate->is_complete())
            return *candidate;
    Kve::geo2::authority none;
    // Code -1 marks that nothing complete was found; the text variant of get_authority then gives
    // \"-1\".
    none.set_code(-1);
    return none;
}

bool coordinate_manager::get_authority(std::int32_t code, std::string& name_out, std::int32_t& number_out,
                                       bool fallback)
{
    const Kve::geo2::authority value = get_authority(code, fallback);
    // Both outputs are written even when the result is false, so the caller has to go by the
    // result.
    name_out = value.name();
    number_out = value.code();
    return value.is_complete();
}

bool coordinate_manager::get_authority(std::int32_t code, std::string& name_out, std::string& code_out,
                                       bool fallback)
{
    std::int32_t number = -1;
    const bool complete = get_authority(code, name_out, number, fallback);
    code_out = std::to_string(number);
    return complete;
}

// ---- Components ----------------------------------------------------------------

void coordinate_manager::set_projection(const projection& value)
{
    // The reset also empties m_system_identity, so a name or authority for the whole coordinate
    // system must be set after the projection and not before.
    reset_projection();
    m_projection = value;
}

void coordinate_manager::reset_projection()
{
    set_up_changed();
    m_system_identity = authorized_alias_item();
    m_projection.reset();
}

void coordinate_manager::set_map_projection(map_projection* value, bool clone)
{
    set_up_changed();
    // Leaves m_system_identity alone, unlike set_projection. With clone false m_projection takes
    // over the pointer.
    m_projection.set_map_projection(value, clone);
}

bool coordinate_manager::is_survey_datum(std::int32_t datum)
{
    // The test for 0 or more keeps -1 from passing as the survey datum when none is selected and
    // both sides are -1.
    return datum >= 0 && datum == current_datum_index();
}

map_projection* coordinate_manager::map_projection_for(const std::string& datum_name)
{
    // Since datum_index falls back to the survey datum, an unknown name gets the projection and
    // not null.
    return map_projection_for(datum_index(datum_name));
}

map_projection* coordinate_manager::map_projection_for(std::int32_t datum)
{
    return is_survey_datum(datum) ? get_map_projection() : nullptr;
}

void coordinate_manager::set_engineering_datum(const engineering_datum& value)
{
    // As with set_projection, this empties m_system_identity, so the system's name and authority
    // have to be set afterwards.
    reset_engineering_datum();
    m_engineering = value;
}

void coordinate_manager::reset_engineering_datum()
{
    set_up_changed();
    m_system_identity = authorized_alias_item();
    m_engineering.release_grid();
}

std::int32_t coordinate_manager::add_vertical_datum(const vertical_datum& value)
{
    // A datum has one vertical datum: a second definition for it replaces
    // the first rather than sitting unseen behind it.
    vertical_datum* held = add_vertical_datum(value.name(), value.reference_name());
    set_up_changed();
    *held = value;
    // Binding follows the assignment, which has just overwritten the reference data of the held
    // record with that of the argument.
    bind_vertical_datum(*held);
    for (std::size_t i = 0; i < m_vertical_datums.size(); ++i)
        if (&m_vertical_datums[i] == held)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t coordinate_manager::set_vertical_datum(const vertical_datum& value)
{
    const std::int32_t datum = datum_index(value.reference_name());
    // Vertical datums are compared by the datum their reference name resolves to, so two different
    // names can meet in one entry. The test for 0 or more is needed because without a survey datum
    // unknown names all resolve to -1 and would match one another.
    for (std::size_t i = 0; i < m_vertical_datums.size(); ++i)
        if (datum >= 0 && datum_index(m_vertical_datums[i].reference_name()) == datum)
        {
            set_up_changed();
            bind_vertical_datum(m_vertical_datums[i] = value);
            return static_cast<std::int32_t>(i);
        }
    return add_vertical_datum(value);
}

vertical_datum* coordinate_manager::add_vertical_datum(const std::string& name, const std::string& datum_name)
{
    // An entry already held is returned as it is, and the name passed in is not applied to it.
    if (vertical_datum* found = find_vertical_datum(datum_name))
        return found;
    set_up_changed();
    vertical_datum& added = m_vertical_datums.emplace_back(name);
    added.set_reference_name(datum_name);
    added.set_reference_index(datum_index(datum_name));
    // Heights on the survey datum are in the unit of its grid system.
    const map_projection* map = get_map_projection();
    // Needs the reference index set just above. On other datums, or without a projection, the unit
    // stays as constructed.
    if (map && is_survey_datum(added.reference_index()))
    {
        added.set_unit(map->linear_unit());
        added.complete_unit();
    }
    return &added;
}

vertical_model* coordinate_manager::add_fixed_vertical_offset(const std::string& datum_name, double metres)
{
    // Leaves before a vertical datum is created, so an offset of zero has no effect on the set-up.
    if (metres == 0.0)
        return nullptr;
    vertical_datum* value = add_vertical_datum(std::string(), datum_name);
    set_up_changed();
    // find_datum_index is used and not datum_index, so an unknown name is passed on as -1 and not
    // as the survey datum.
    return value->add_fixed_vertical_offset(metres, datum_name, find_datum_index(datum_name));
}

vertical_model* coordinate_manager::find_fixed_vertical_offset(const std::string& datum_name, double metres)
{
    vertical_datum* value = find_vertical_datum(datum_name);
    // A pure search: unlike the adding and setting methods it creates no vertical datum.
    if (!value || metres == 0.0)
        return nullptr;
    return value->find_fixed_vertical_offset(metres, datum_name, find_datum_index(datum_name));
}

bool coordinate_manager::set_fixed_vertical_offset(const std::string& datum_name, double metres)
{
    vertical_datum* value = add_vertical_datum(std::string(), datum_name);
    set_up_changed();
    // Zero metres always counts as success, whatever the vertical datum returns. Unlike in
    // add_fixed_vertical_offset, zero is passed on here, and the vertical datum is created if
    // needed.
    return value->set_fixed_vertical_offset(metres, datum_name, find_datum_index(datum_name)) || metres == 0.0;
}

vertical_datum* coordinate_manager::vertical_datum_at(std::int32_t index)
{
    if (index < 0 || index >= vertical_datum_count())
        return nullptr;
    return &m_vertical_datums[static_cast<std::size_t>(index)];
}

vertical_datum* coordinate_manager::vertical_datum_for(std::int32_t datum)
{
    // std::as_const selects the const overload; without it the method would call itself without
    // end. Casting the const away is allowed, as this manager is not const here.
    return const_cast<vertical_datum*>(std::as_const(*this).vertical_datum_for(datum));
}

const vertical_datum* coordinate_manager::vertical_datum_for(std::int32_t datum) const
{
    if (datum < 0)
        return nullptr;
    for (const vertical_datum& value : m_vertical_datums)
        if (datum_index(value.reference_name()) == datum)
            return &value;
    return nullptr;
}

} // namespace Kve::geo2
