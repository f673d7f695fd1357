// The manager's set-up turned into operations: one per datum and per
// definition, the conversions within the datums, and a chain for every
// ordered pair of datums from breadth-first searches over the graph of
// datums linked by definitions.

#include "geodesy/definitions/geoid_model.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/operation.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"

#include <queue>

namespace Kve::geo2
{

namespace
{

/// The height bits of a kind (ellipsoidal 0x10, vertical datum 0x20).
constexpr coordinate_kind height_mask = 0x00f0;

/// Both sides of the operation on the heights given.
void set_height_kind(operation& op, coordinate_kind heights)
{
    // Each side is changed separately because the bits outside the mask may differ between source
    // and target and have to survive.
    for (coordinate* side : {&op.source, &op.target})
    {
        // With heights 0x20, a kind of 0x12 becomes 0x02 once masked and then 0x22.
        side->kind = static_cast<coordinate_kind>((side->kind & ~height_mask) | heights);
        // The tolerance depends on the kind, so it is looked up again after the height bits
        // change.
        side->tolerance = tolerance_of_kind(side->kind);
    }
}

// A unit counts as unset only while all three parts are at their defaults; a name or a factor
// other than 1 is enough to keep it from being replaced by an adopted one.
bool unit_unset(const unit_of_measure& unit)
{
    return !unit.authority_ref().is_complete() && unit.name().empty() && unit.factor() == 1.0;
}

} // namespace

// Does its work once. The flag is raised before the steps, so a nested call returns at once, and
// is lowered again when the survey datum or a definition cannot be resolved, so the next call
// retries. A failure does not stop the remaining steps.
void coordinate_manager::prepare()
{
    if (m_prepared || m_datums.empty())
        return;
    m_prepared = true;
    if (!ensure_survey_datum())
        m_prepared = false;
    if (!check_definitions())
        m_prepared = false;
    // Comes after the survey datum is ensured, since models without a reference take over its
    // name.
    for (vertical_datum& value : m_vertical_datums)
        bind_vertical_datum(value);
    adopt_linear_unit();
    adopt_angular_unit();
}

// Resolves the datum names of each definition to indices. One unknown name makes the result false,
// but the loop goes on so that the other definitions still get their indices and grid files.
bool coordinate_manager::check_definitions()
{
    bool resolved = true;
    for (transformation_definition& definition : m_definitions)
    {
        const std::int32_t s = find_datum_index(definition.source_end().name());
        const std::int32_t t = find_datum_index(definition.target_end().name());
        if (s >= 0 && t >= 0)
            definition.set_datum_indices(s, t);
        else
            resolved = false;
        if (const auto* grid = dynamic_cast<const transformation_grid*>(definition.get_transformation()))
            add_grid_files(grid->get_shift());
    }
    // The projection may have no correction grid; add_grid_files ignores null.
    add_grid_files(m_projection.correction_grid());
    collect_geoid_files();
    return resolved;
}

void coordinate_manager::add_grid_files(const shift_grid* grid)
{
    if (!grid)
        return;
    // The order of this array defines the file codes: first file 1, second file 2, height file 3.
    // An empty name is skipped without shifting the codes of the others.
    const std::string* names[] = {&grid->first_file, &grid->second_file, &grid->height_file};
    for (std::int32_t code = 1; code <= 3; ++code)
        if (!names[code - 1]->empty())
            m_files.emplace_back(code, *names[code - 1]);
}

void coordinate_manager::collect_geoid_files()
{
    for (const vertical_datum& value : m_vertical_datums)
        for (const vertical_model* model : value.models())
        {
            if (!model)
                continue;
            const std::int32_t variant = model->variant();
            if (variant != model_variants::gvid_geoid_model && variant != model_variants::gvid_geoid_height_model &&
                variant != model_variants::gvid_height_correction_model)
                continue;
            // The variant alone does not prove the type, so the cast is checked too. Geoid files
            // share code 3 with the height files of the shift grids.
            if (const auto* geoid = dynamic_cast<const geoid_model*>(model); geoid && geoid->has_file())
                m_files.emplace_back(3, geoid->file_name());
        }
}

// Resolves the vertical datum's reference and that of each model to datum indices. An unknown name
// is stored with whatever index datum_index reports, and build_operations later passes over a
// vertical datum whose index is negative.
void coordinate_manager::bind_vertical_datum(vertical_datum& value)
{
    value.set_reference_index(datum_index(value.reference_name()));
    const geodetic_datum* survey = get_survey_datum();
    for (vertical_model* model : value.models()) {
        if (!model)
            continue;
        authorized_index_item& reference = model->datum_reference();
        // The survey name is written into the model itself, so on later calls the reference is no
        // longer empty and keeps that name.
        if (reference.name_ref().empty() && survey)
            reference.set_name(survey->name());
        const std::int32_t index = datum_index(reference.name_ref());
        reference.set_index(index);
        // An operation the model built already must look up the same datum
        // (it may be in use: it is updated, not rebuilt).
        if (operation* op = model->cached_operation()) {
            op->set_datum_name(reference.name_ref());
            op->set_datum_index(index);
        }
    }
}

// Takes the projection's unit only if none was set on the manager and the projection's unit
// carries a complete authority; otherwise the manager's unit stays as it is.
void coordinate_manager::adopt_linear_unit()
{
    const map_projection* map = get_map_projection();
    if (!unit_unset(m_linear_unit) || !map || !map->linear_unit().authority_ref().is_complete())
        return;
    m_linear_unit = complete_unit_of_measure(map->linear_unit(), 1);
}

void coordinate_manager::adopt_angular_unit()
{
    const geodetic_datum* datum = get_datum(m_survey_index);
    if (!unit_unset(m_angular_unit) || !datum || !datum->unit().authority_ref().is_complete())
        return;
    m_angular_unit = complete_unit_of_measure(datum->unit(), 2);
}

void coordinate_manager::clear_operation_lists()
{
    operations_changed();
    m_datum_operations.clear();
    m_definition_operations.clear();
}

// When two datums share a name, the later index wins. If the survey datum's name is not in the
// map, the survey index keeps its previous value.
void coordinate_manager::rebuild_name_map()
{
    m_name_map.clear();
    for (std::int32_t i = 0; i < datum_count(); ++i)
        m_name_map[m_datums[static_cast<std::size_t>(i)].name()] = i;
    if (const auto found = m_name_map.find(m_survey_identity.name()); found != m_name_map.end())
        m_survey_index = found->second;
}

// Labels an operation with the survey datum and registers it for conversions within that datum. It
// reads m_survey_index, so build_operations calls it only after that index is known to be valid.
void coordinate_manager::bind_to_survey_datum(operation* op)
{
    op->set_datum_name(m_survey_identity.name());
    op->set_datum_index(m_survey_index);
    op->set_owner(this);
    m_conversions.add(m_survey_index, op);
}

// Rebuilds everything from the current set-up. The order matters: datums and definitions get their
// indices first, then the conversions are registered, then the operation lists are filled, and the
// chains come last because they are put together from those lists.
void coordinate_manager::build_operations()
{
    // Lowered before the steps as well, so that follow_set_up, if reached from one of them,
    // returns instead of starting a second build.
    m_set_up_changed = false;
    ensure_wgs84_datum(true);
    prepare();
    clear_operation_lists();
    m_chains.clear();
    m_conversions.clear();
    // Whatever the two steps above changed is built below.
    m_was_built = true;
    m_set_up_changed = false;
    // The projection's and the engineering grid's operations are copies made
    // from their definitions: one kept from before a change (a replaced survey
    // datum hands its ellipsoid to the projection) would go on converting with
    // the old values. Nothing built from them is left once the chains are gone.
    m_projection.operation_builder::reset();
    m_engineering.operation_builder::reset();
    drop_results();
    rebuild_name_map();
    if (m_datums.empty())
        return;

    for (std::int32_t i = 0; i < datum_count(); ++i)
    {
        geodetic_datum& datum = m_datums[static_cast<std::size_t>(i)];
        if (operation* op = datum.get_operation())
        {
            op->set_datum_name(datum.name());
            op->set_datum_index(i);
            op->set_owner(this);
        }
    }
    for (transformation_definition& definition : m_definitions)
    {
        std::int32_t s = datum_index(definition.source_end().name());
        std::int32_t t = datum_index(definition.target_end().name());
        // A definition with an unknown datum, or one that yields no operation, is passed over and
        // the build goes on with the rest.
        if (s < 0 || t < 0)
            continue;
        operation* op = definition.get_operation();
        if (!op)
            continue;
        // The operation may run against its definition. If the definition says datum 0 to datum 1
        // but the operation goes from 1 to 0, names and indices are swapped, so s becomes 1 and t
        // becomes 0, and both then agree on the direction.
        if (op->is_reversed(get_datum(s), get_datum(t)))
        {
            definition.set_datum_names(definition.target_end().name(), definition.source_end().name());
            std::swap(s, t);
        }
        definition.set_datum_indices(s, t);
        op->set_source_datum_name(definition.source_end().name());
        op->set_source_datum_index(s);
        op->set_target_datum_name(definition.target_end().name());
        op->set_target_datum_index(t);
        op->set_owner(this);
    }

    if (m_survey_index == -1)
        if (const auto found = m_name_map.find(m_survey_identity.name()); found != m_name_map.end())
            m_survey_index = found->second;
    // Without a survey datum the projection and grid have nothing to bind to, so the build ends
    // here with no chains. Lowering the flag makes the next prepare run again.
    if (m_survey_index == -1)
    {
        m_prepared = false;
        return;
    }
    if (m_projection.map_transform())
        if (operation* op = m_projection.get_operation())
            bind_to_survey_datum(op);
    // A grid that leaves heights alone is registered before the vertical datums; one that changes
    // heights waits until after them, because its height kind depends on whether the survey datum
    // has a vertical datum.
    if (m_engineering.grid() && !m_engineering.applies_to_heights())
        if (operation* op = m_engineering.get_operation())
        {
            // As built: an earlier build may have moved the held operation's heights.
            set_height_kind(*op, kind_bits::ellipsoidal_height);
            bind_to_survey_datum(op);
        }
    for (vertical_datum& value : m_vertical_datums)
    {
        const std::int32_t index = datum_index(value.reference_name());
        value.set_reference_index(index);
        operation* op = value.get_operation();
        if (!op || index < 0)
            continue;
        op->set_datum_name(value.reference_name());
        op->set_datum_index(index);
        op->set_owner(this);
        m_conversions.add(index, op);
    }
    if (m_engineering.grid() && m_engineering.applies_to_heights())
        if (operation* op = m_engineering.get_operation())
        {
            // Heights in the survey datum's vertical datum when it has one.
            set_height_kind(*op, vertical_datum_for(m_survey_index) ? kind_bits::vertical_height
                                                                     : kind_bits::ellipsoidal_height);
            bind_to_survey_datum(op);
        }
    // Has to follow the definition loop, because it collects the definitions' cached operations,
    // which get_operation was asked for there.
    refresh_operation_lists();
    build_operation_graph();
    m_conversions.prepare_all();
}

// Does nothing for a manager that was never built; that one waits for ensure_operations.
void coordinate_manager::rebuild_operations()
{
    if (is_built() || m_set_up_changed)
        build_operations();
}

void coordinate_manager::set_up_changed()
{
    operations_changed();
    // The factors are read without a conversion while the point stays near.
    reset_cached_factors();
    // Before the first build nothing can be out of date, so no flag is needed. Afterwards the
    // rebuild is put off until follow_set_up runs at the next conversion.
    if (m_was_built)
        m_set_up_changed = true;
}

// Carries out a rebuild that set_up_changed put off, then enters the current source point again so
// that results come from the new operations.
void coordinate_manager::follow_set_up()
{
    if (!m_set_up_changed)
        return;
    // Copied by value, because build_operations drops the manager's results.
    const coordinate source = m_source;
    build_operations();
    if (source.is_valid())
    {
        start_source(source.point, source.datum, source.kind);
        offer_source();
    }
}

void coordinate_manager::ensure_operations()
{
    if (!is_built())
        build_operations();
}

// Both lists keep one entry per datum or definition, null ones included, so that a position equals
// the index in m_datums or m_definitions. The graph code relies on this when it indexes them.
void coordinate_manager::refresh_operation_lists()
{
    operations_changed();
    m_datum_operations.clear();
    m_definition_operations.clear();
    for (geodetic_datum& datum : m_datums)
        m_datum_operations.push_back(datum.get_operation());
    for (transformation_definition& definition : m_definitions)
        m_definition_operations.push_back(definition.cached_operation());
}

void coordinate_manager::build_operation_graph()
{
    // Undirected graph: each vertex keeps its incident edges in definition order.
    std::int32_t vertices = datum_count();
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    for (const transformation_definition& definition : m_definitions)
    {
        const std::int32_t s = definition.source_end().index();
        const std::int32_t t = definition.target_end().index();
        if (s < 0 || t < 0)
            continue;
        edges.emplace_back(s, t);
        // An index beyond the datum list widens the graph, so the vectors sized by this count can
        // be indexed by every edge end.
        vertices = std::max(vertices, std::max(s, t) + 1);
    }
    std::vector<std::vector<std::int32_t>> adjacent(static_cast<std::size_t>(vertices));
    for (const auto& [s, t] : edges)
    {
        // Stored in both directions, since a definition from 0 to 1 also has to serve the way from
        // 1 to 0.
        adjacent[static_cast<std::size_t>(s)].push_back(t);
        adjacent[static_cast<std::size_t>(t)].push_back(s);
    }
    // Vertices may outnumber the datums, so an index outside the list gives null instead of
    // reading past its end.
    const auto datum_operation = [this](std::int32_t i) {
        return i >= 0 && i < static_cast<std::int32_t>(m_datum_operations.size())
                   ? m_datum_operations[static_cast<std::size_t>(i)]
                   : nullptr;
    };

    operations_changed();
    m_chains.clear();
    for (std::int32_t root = 0; root < datum_count(); ++root)
    {
        // Breadth-first search: the path to each vertex as its list of steps.
        std::vector<std::vector<std::int32_t>> paths(static_cast<std::size_t>(vertices));
        std::vector<bool> seen(static_cast<std::size_t>(vertices), false);
        std::queue<std::int32_t> queue;
        // The root is marked before the search starts; otherwise its neighbours would queue it
        // again and overwrite its path.
        seen[static_cast<std::size_t>(root)] = true;
        paths[static_cast<std::size_t>(root)] = {root};
        queue.push(root);
        while (!queue.empty())
        {
            const std::int32_t u = queue.front();
            queue.pop();
            for (const std::int32_t v : adjacent[static_cast<std::size_t>(u)])
            {
                // The first arrival wins, so each path has the fewest possible steps. With
                // definitions 0-1, 1-2 and 0-2, the path from 0 to 2 is {0, 2} and not {0, 1, 2}.
                // Between paths of equal length, definition order decides.
                if (seen[static_cast<std::size_t>(v)])
                    continue;
                // Marked when queued rather than when taken out, so no vertex enters the queue
                // twice.
                seen[static_cast<std::size_t>(v)] = true;
                paths[static_cast<std::size_t>(v)] = paths[static_cast<std::size_t>(u)];
                paths[static_cast<std::size_t>(v)].push_back(v);
                queue.push(v);
            }
        }
        for (std::int32_t v = 0; v < vertices; ++v)
        {
            // Starts as root to root with the root's own operation. An unreached vertex has an
            // empty path, so the loop below does not run and the chain keeps the root as its
            // target.
            datum_transformation chain(root, root);
            chain.add(datum_operation(root));
            const std::vector<std::int32_t>& path = paths[static_cast<std::size_t>(v)];
            // For the path {0, 1, 2} the chain holds datum 0, definition 0-1, datum 1, definition
            // 1-2 and datum 2, in that order.
            for (std::size_t step = 1; step < path.size(); ++step)
            {
                const std::int32_t u = path[step - 1];
                const std::int32_t w = path[step];
                const std::int32_t d = transformation_definition_index(u, w);
                if (d < 0)
                    continue;
                chain.add(m_definition_operations[static_cast<std::size_t>(d)]);
                chain.add(datum_operation(w));
                // The target moves along with each step added, so it names the last datum the
                // chain has reached.
                chain.target_datum = w;
            }
            m_chains.add(root, chain);
        }
    }
}

// The result points into the registry and is valid only until the next build clears it. Negative
// indices, as left by a failed name lookup, give null.
const datum_transformation* coordinate_manager::find_chain(std::int32_t source, std::int32_t target) const
{
    if (source < 0 || target < 0)
        return nullptr;
    return m_chains.find(source, target);
}

// Takes the coordinate to another datum in place. When no chain is found, the coordinate is left
// as it was and the caller gets no signal beyond its unchanged datum and kind.
void coordinate_manager::apply_chain(coordinate& c, std::int32_t datum, coordinate_kind base)
{
    // Must come before the lookup, since a pending rebuild replaces the chains that the pointer
    // would refer to.
    follow_set_up();
    // Staying on the same datum can still need the chain when the low four bits of the kinds
    // differ. From 0x01 to 0x02 this is true; from 0x04 it is false, as neither of the two lowest
    // bits is set.
    const bool other_system = (c.kind & 0x0f) != (base & 0x0f) && (c.kind & 0x03) != 0;
    if (datum == c.datum && !other_system)
        return;
    const datum_transformation* chain = find_chain(c.datum, datum);
    if (!chain)
        return;
    // The registry is this manager's own (non-const) member; applying walks
    // the chain's list without changing it.
    const_cast<datum_transformation*>(chain)->apply(c, datum, base);
}

// Brings the registered conversions up to date first, then lets them change the coordinate in
// place without leaving its datum.
void coordinate_manager::convert_within_datum(coordinate& c, coordinate_kind base)
{
    follow_set_up();
    m_conversions.convert(c, base);
}

} // namespace Kve::geo2
