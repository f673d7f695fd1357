#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/process_registries.h"
#include "geodesy/shifts/geoid_factory.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_writer.h"

#include <algorithm>
#include <mutex>

namespace Kve::geo2::wkt
{

namespace
{

/// Name and UNIT of the vertical datums every catalogue offers.
struct predefined_vertical_datum
{
    const char* name;
    const char* unit;
    const char* factor;
};

constexpr predefined_vertical_datum predefined_vertical_datums[] = {
    {"PD_Undefined", "ignored", "0"},
    {"PD_Unspecified_Meters", "meter", "1.0"},
    {"PD_Unspecified_Feet", "foot", "0.3048"},
    {"PD_Unspecified_US_Survey_Feet", "us_survey_foot", "0.3048006096012192"},
    {"PD_Unspecified_Fathoms", "fathom", "1.8288"},
};

std::string vertical_datum_text(const predefined_vertical_datum& datum)
{
    return std::string("VDATUM[\"") + datum.name + "\",UNIT[\"" + datum.unit + "\"," +
           datum.factor + "]]";
}

const wkt_object* first_node_of(const wkt_object& tree)
{
    if (tree.is_document_root())
        return tree.first_child();
    return tree.keyword().empty() ? nullptr : &tree;
}

bool holds_any(const wkt_object& node, std::initializer_list<std::string_view> keywords)
{
    for (const std::string_view keyword : keywords)
        if (node.find(keyword) != nullptr)
            return true;
    return false;
}

template <class T> void erase_first(std::vector<T>& list, const T& value)
{
    if (const auto found = std::find(list.begin(), list.end(), value); found != list.end())
        list.erase(found);
}

/// The group and every group below it.
std::vector<crs_catalogue_group*> subtree_of(crs_catalogue_group* group)
{
    std::vector<crs_catalogue_group*> all{group};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->groups)
            all.push_back(child.get());
    return all;
}

} // namespace

crs_catalogue_group::~crs_catalogue_group()
{
    // Detach the whole subtree first so that no destructor recurses.
    std::vector<std::unique_ptr<crs_catalogue_group>> pending = std::move(groups);
    while (!pending.empty())
    {
        std::unique_ptr<crs_catalogue_group> group = std::move(pending.back());
        pending.pop_back();
        for (auto& child : group->groups)
            pending.push_back(std::move(child));
        group->groups.clear();
    }
}

const std::vector<std::int32_t>& common_epsg_codes()
{
    static const std::vector<std::int32_t> codes = [] {
        std::vector<std::int32_t> list{4267, 4269, 4326, 4258};
        for (std::int32_t zone = 1; zone <= 60; ++zone)
        {
            list.push_back(32600 + zone);
            list.push_back(32700 + zone);
        }
        list.insert(list.end(), {5041, 5042, 3395, 3031, 32661});
        return list;
    }();
    return codes;
}

crs_catalogue::crs_catalogue()
    : crs_catalogue(*get_epsg_dataset(), settings::find_file("pl_coords.wkt", directory_kinds::setup),
                    settings::file_path("user_coords.dat", path_kinds::app_data, 0),
                    settings::file_path("pl_user_coords.dat", path_kinds::app_data, 0))
{
}

crs_catalogue::crs_catalogue(epsg_dataset& dataset, std::string predefined_path,
                             std::string user_path, std::string export_path)
    : m_dataset(&dataset), m_predefined_path(std::move(predefined_path)),
      m_user_path(std::move(user_path)), m_export_path(std::move(export_path))
{
    m_dataset->set_naming_mode(0);
    m_predefined_loaded = read_file(predefined) != -1;
}

crs_catalogue::~crs_catalogue()
{
    clear();
    // The grid loaders the catalogue's managers made are no longer needed;
    // the next use builds a fresh registry.
    release_grid_loader_registry();
    release_geoid_factory();
}

void crs_catalogue::clear()
{
    m_root.reset();
    m_common_systems = m_user_systems = nullptr;
    m_common_vertical_datums = m_user_vertical_datums = m_vertical_systems = nullptr;
    m_ids.clear();
    m_entries.clear();
}

std::int32_t crs_catalogue::load_predefined_file()
{
    m_dataset->set_naming_mode(0);
    if (m_predefined_loaded)
        return 1;
    const std::int32_t rc = read_file(predefined);
    m_predefined_loaded = rc != -1;
    return rc;
}

std::int32_t crs_catalogue::load_user_file()
{
    if (m_user_loaded)
        return 1;
    const std::int32_t rc = read_file(user);
    m_user_loaded = true;
    std::int32_t changes = seed_common_systems();
    if (!m_root)
        m_root = std::make_unique<crs_catalogue_group>();
    if (!m_common_systems)
        make_group(catalogue_sections::common_systems, m_root.get());
    if (!m_user_systems)
        make_group(catalogue_sections::user_systems, m_root.get());
    if (!m_user_vertical_datums)
        make_group(catalogue_sections::user_vertical_datums, m_root.get());
    if (!m_common_vertical_datums || m_common_vertical_datums->entries.empty())
    {
        if (m_common_vertical_datums)
            for (const predefined_vertical_datum& datum : predefined_vertical_datums)
                add_entry(vertical_datum_text(datum), m_common_vertical_datums, true, false);
        changes += 5;
    }
    if (changes != 0)
        save_user_file();
    return rc;
}

crs_catalogue_group* crs_catalogue::make_group(std::string_view name, crs_catalogue_group* parent)
{
    auto group = std::make_unique<crs_catalogue_group>();
    group->name = name;
    group->parent = parent;
    crs_catalogue_group* made = group.get();
    namespace s = catalogue_sections;
    if (name == s::common_systems)
        m_common_systems = made;
    else if (name == s::user_systems)
        m_user_systems = made;
    else if (name == s::common_vertical_datums)
        m_common_vertical_datums = made;
    else if (name == s::user_vertical_datums)
        m_user_vertical_datums = made;
    else if (name == s::vertical_systems)
        m_vertical_systems = made;
    // Every group lives in the catalogue's tree: a group without parent is
    // the root when there is none, else a top-level group.
    if (parent == nullptr && !m_root)
        m_root = std::move(group);
    else
    {
        made->parent = parent ? parent : m_root.get();
        made->parent->groups.push_back(std::move(group));
    }
    return made;
}

crs_catalogue_entry* crs_catalogue::new_entry()
{
    m_entries.push_back(std::make_unique<crs_catalogue_entry>());
    return m_entries.back().get();
}

std::int32_t crs_catalogue::make_user_id(const wkt_object& first_node)
{
    if (const wkt_object* vdatum = first_node.find("VDATUM"))
    {
        const std::int32_t id =
            static_cast<std::int32_t>(m_dataset->node_unit_code(vdatum)) + 50000;
        return id == 0 ? 59000 : id;
    }
    if (const std::int32_t code = kve_authority_code(&first_node); code != 0)
        return code;
    const std::string text = first_node.write(false);
    if (text.empty())
        return 1;
    // Ids of the vertical kind carry the unit in their upper half; the sum
    // wraps modulo 2^32 as the id field is 32 bits wide.
    const wkt_object again(text);
    std::uint16_t v = 0;
    if (const wkt_object* vdatum = again.find("VDATUM"))
        v = static_cast<std::uint16_t>(m_dataset->node_unit_code(vdatum) + 50000);
    const auto id = static_cast<std::uint32_t>(m_next_user_id) + static_cast<std::uint32_t>(v) * 65536u;
    ++m_next_user_id;
    return static_cast<std::int32_t>(id);
}

crs_catalogue_entry* crs_catalogue::add_entry(std::string_view text, crs_catalogue_group* group,
                                              bool persist, bool replace)
{
    const wkt_object tree(text);
    const wkt_object* first = first_node_of(tree);
    if (first == nullptr || group == nullptr)
        return nullptr;
    const auto code = static_cast<std::int32_t>(epsg_authority_code(*first));

    if (const auto known = m_ids.find(code); code != 0 && known != m_ids.end())
    {
        crs_catalogue_entry* e = known->second;
        if (e == nullptr)
            return nullptr;
        if (std::find(e->groups.begin(), e->groups.end(), group) == e->groups.end())
            e->groups.push_back(group);
        if (replace)
        {
            e->wkt = tree.write(false);
            e->name = first->name();
            e->complete = true;
        }
        if (std::find(group->entries.begin(), group->entries.end(), e) == group->entries.end())
            group->entries.push_back(e);
        return e;
    }

    std::string written = tree.write(false);
    if (written.empty())
        return nullptr;
    crs_catalogue_entry* e = new_entry();
    e->epsg_code = code;
    e->name = first->name();
    e->groups = {group};
    e->id = code;
    e->persist = persist;
    e->has_vertical = holds_any(*first, {"VDATUM", "COMPD_CS", "VERT_CS"});
    if (e->id == 0)
        e->id = make_user_id(*first);
    e->wkt = std::move(written);
    if (e->id != 0 && m_ids.find(e->id) == m_ids.end())
        m_ids[e->id] = e;
    e->complete = holds_any(*first, {"VDATUM", "DATUM", "VERT_DATUM"});
    group->entries.push_back(e);
    return e;
}

crs_catalogue_entry* crs_catalogue::add_common_system(std::string_view text)
{
    if (!m_common_systems)
        return nullptr;
    crs_catalogue_entry* e = add_entry(text, m_common_systems, true, false);
    complete_entry(e);
    return e;
}

crs_catalogue_entry* crs_catalogue::add_user_system(std::string_view text)
{
    return m_user_systems ? add_entry(text, m_user_systems, true, false) : nullptr;
}

std::int32_t crs_catalogue::add_epsg_system(std::int32_t code, std::int32_t count)
{
    if (find_in_group_by_code(m_common_systems, code) != nullptr)
        return count;
    std::string notes;
    const std::string text = m_dataset->crs_to_wkt(code, 0, 0, notes);
    if (text.empty() || !m_common_systems)
        return count;
    crs_catalogue_entry* e = add_entry(text, m_common_systems, true, false);
    complete_entry(e);
    return e ? count + 1 : count;
}

std::int32_t crs_catalogue::seed_common_systems()
{
    if (!m_root)
        return 0;
    if (!m_common_systems)
        make_group(catalogue_sections::common_systems, m_root.get());
    std::int32_t count = 0;
    const std::vector<std::int32_t>& codes = common_epsg_codes();
    // The list as the export writes it, with 4258 asked for a second time
    // before the polar systems: that second request finds it present.
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        if (codes[i] == 5041)
            count = add_epsg_system(4258, count);
        count = add_epsg_system(codes[i], count);
    }
    for (std::string name : {"PG_Assumed_Geographic", "PP_Assumed_UTM"})
        if (crs_catalogue_entry* e = find_in_group_by_name(name, m_common_systems, true))
        {
            remove_entry(e, nullptr);
            ++count;
        }
    return count;
}

void crs_catalogue::remove_entry(crs_catalogue_entry* entry, crs_catalogue_group* group)
{
    if (entry == nullptr)
        return;
    if (group != nullptr)
    {
        erase_first(group->entries, entry);
        erase_first(entry->groups, group);
        if (entry->groups.empty())
            entry->persist = false;
        return;
    }
    for (crs_catalogue_group* holder : entry->groups)
        erase_first(holder->entries, entry);
    entry->persist = false;
}

void crs_catalogue::forget_group_references(crs_catalogue_group* group)
{
    if (group == m_common_systems || group == m_user_systems ||
        group == m_common_vertical_datums || group == m_user_vertical_datums)
        m_user_loaded = false;
    for (crs_catalogue_group** fixed : {&m_common_systems, &m_user_systems, &m_common_vertical_datums,
                                        &m_user_vertical_datums, &m_vertical_systems})
        if (*fixed == group)
            *fixed = nullptr;
}

void crs_catalogue::delete_group(crs_catalogue_group* group)
{
    if (group == nullptr)
        return;
    // Entries outlive their groups: no entry may keep a reference to a
    // group that is gone.
    const std::vector<crs_catalogue_group*> doomed = subtree_of(group);
    for (crs_catalogue_group* g : doomed)
    {
        forget_group_references(g);
        for (crs_catalogue_entry* e : g->entries)
            std::erase(e->groups, g);
    }
    for (const auto& e : m_entries)
        for (crs_catalogue_group* g : doomed)
            std::erase(e->groups, g);
    if (group == m_root.get())
    {
        m_root.reset();
        m_predefined_loaded = false;
        return;
    }
    auto& siblings = group->parent->groups;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& g) { return g.get() == group; }));
}

void crs_catalogue::complete_entry(crs_catalogue_entry* entry)
{
    if (entry == nullptr)
        return;
    if (!entry->complete)
    {
        std::string text = m_dataset->crs_to_wkt(entry->epsg_code, 0, 0, entry->notes);
        canonical_wkt(text);
        entry->wkt = text;
        entry->complete = true;
    }
    const auto& box = entry->area_of_use;
    if (box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0 && entry->epsg_code != 0)
        fill_area_of_use(entry, entry->epsg_code);
}

void crs_catalogue::fill_area_of_use(crs_catalogue_entry* entry, std::int32_t code)
{
    if (entry == nullptr || code == 0)
        return;
    for (const double value : entry->area_of_use)
        if (value != 0)
            return;
    const epsg_code area_code = m_dataset->crs_area_code(code);
    area_of_use<double> area(-180, 180, -90, 90);
    if (m_dataset->get_area(area_code, area))
        entry->area_of_use = {area.west(), area.south(), area.east(), area.north()};
}

bool crs_catalogue::canonical_wkt(std::string& text)
{
    try
    {
        wkt_builder builder;
        coordinate_manager manager;
        if (!builder.read_string(text, manager, false))
            return false;
        wkt_writer writer(builder.ellipsoid_unit_implied ? 0 : 1);
        writer.metadata() = builder.metadata;
        wkt_object tree;
        if (!writer.write_coordinate_manager(manager, tree, false))
            return false;
        std::string written = tree.write(false);
        if (written.empty())
            return false;
        text = std::move(written);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void crs_catalogue::ensure_none_selected()
{
    if (m_ids.count(1) != 0)
        return;
    crs_catalogue_entry* e = new_entry();
    e->id = 1;
    e->name = "(None Selected)";
    e->persist = false;
    e->epsg_code = 1;
    e->complete = true;
    m_ids[1] = e;
}

crs_catalogue* get_crs_catalogue()
{
    // A failed creation is raised again by every later call.
    static std::once_flag once;
    static std::unique_ptr<crs_catalogue> catalogue;
    static std::exception_ptr failure;
    std::call_once(once, [] {
        try
        {
            catalogue = std::make_unique<crs_catalogue>();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return catalogue.get();
}

} // namespace Kve::geo2::wkt
