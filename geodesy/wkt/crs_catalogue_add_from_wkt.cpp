// Filing a WKT text from outside (a CAD file's coordinate system): the text
// is normalised, matched against the EPSG dataset and the user systems, and
// added to the user systems when it is new. Results are remembered per input
// text, so a file read twice gives the same text without work.

#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/wkt_lexer.h"
#include "geodesy/wkt/wkt_object.h"

namespace Kve::geo2::wkt
{

namespace
{

constexpr const char* could_not_add =
    "Could not add Coordinate Reference System. It may be an invalid WKT string. ";

/// The code of the node's direct EPSG AUTHORITY child; 0 when absent.
std::int32_t direct_epsg_code(const wkt_object* node)
{
    if (node == nullptr)
        return 0;
    const wkt_object* authority = node->find_child_with_name("AUTHORITY", "EPSG");
    return authority ? authority->attribute_as_int(1) : 0;
}

bool holds_datum_shift(const wkt_object& tree)
{
    return tree.find("TOWGS84") != nullptr || tree.find("TRANSFORM") != nullptr ||
           tree.find("FITTED_CS") != nullptr;
}

} // namespace

std::string crs_catalogue::add_verbatim(const std::string& text, bool save, bool& done)
{
    done = true;
    const crs_description d(*m_dataset, text);
    if (!d.valid())
    {
        if (const std::int32_t code = direct_epsg_code(d.first_node());
            code != 0 && is_wkt1_crs_text(text))
            if (const crs_catalogue_entry* e = find_by_code(code))
                return e->wkt;
        m_last_message = could_not_add + d.error_text();
        return {};
    }
    const std::string name = top_name_of_text(text);
    if (is_trivial_name(name))
    {
        done = false;
        return {};
    }
    crs_catalogue_entry* e = find_user_by_wkt(text);
    if (e == nullptr)
        e = find_by_name(name);
    if (e != nullptr)
        return e->wkt;
    e = add_entry(text, m_user_systems, save, true);
    if (e == nullptr)
        return {};
    if (save)
        save_user_file();
    return e->wkt;
}

std::string crs_catalogue::normalised_wkt(std::string_view compact)
{
    std::string t(compact);
    if (std::string out; geocentric_to_geographic(t, out))
        t = out;
    wkt_object tree(t);
    fix_projection_name(tree);
    convert_from_wkt2(tree);
    update_geoid_transforms(tree);
    tree.rename("VERT_CS", "", "Unnamed Vert CS");
    return tree.write(false);
}

crs_catalogue_entry* crs_catalogue::user_match(const wkt_object& tree)
{
    if (!ensure_loaded() || m_user_systems == nullptr)
        return nullptr;
    crs_catalogue_entry* match = nullptr;
    for (crs_catalogue_entry* e : m_user_systems->entries)
        if (wkt_object(e->wkt).equivalent(tree, true))
            match = e;
    return match;
}

crs_catalogue_entry* crs_catalogue::give_identified_entry(std::int32_t code,
                                                         const crs_catalogue_entry* from)
{
    crs_catalogue_entry* f = find_by_code(code);
    if (f == nullptr || f == from)
        return nullptr;
    f->wkt = from->wkt;
    f->complete = true;
    return f;
}

std::string crs_catalogue::add_from_wkt(const std::string& text, bool save, bool verbatim)
{
    if (verbatim)
    {
        bool done = false;
        std::string result = add_verbatim(text, save, done);
        if (done)
            return result;
    }
    if (const auto cached = m_conversion_cache.find(text); cached != m_conversion_cache.end())
        return cached->second;
    for (const auto& [input, result] : m_conversion_cache)
        if (result == text)
            return text;

    const std::string compact = compact_wkt_text(text);
    if (compact.empty())
    {
        m_conversion_cache[text].clear();
        return {};
    }
    std::string t = normalised_wkt(compact);
    wkt_object tree(t);

    crs_identification identification;
    const bool understood = m_dataset->identify_crs(t, identification);
    const auto identified = static_cast<std::int32_t>(identification.best_code());

    crs_catalogue_entry* match = nullptr;
    bool user_matched = false;
    if (!holds_datum_shift(tree) && identification.complete)
        match = find_by_code(identified);
    if (match == nullptr)
    {
        match = user_match(tree);
        user_matched = match != nullptr;
    }

    crs_catalogue_entry* to_complete = nullptr;
    if (match != nullptr)
    {
        const crs_description d(*m_dataset, t);
        if (d.is_identified())
        {
            t = match->wkt;
            if (understood && user_matched)
                to_complete = give_identified_entry(identified, match);
        }
        else if (crs_catalogue_entry* f = find_by_name(d.name()))
        {
            f->wkt = t;
            if (save)
                save_user_file();
            to_complete = f;
        }
        else
        {
            t.clear();
            m_last_message = could_not_add + d.error_text();
        }
    }
    else
    {
        apply_identification(identification, tree);
        t = tree.write(false);
        canonical_wkt(t);

        const auto known_user_text = [&]() -> const crs_catalogue_entry* {
            const crs_catalogue_entry* u = find_user_by_wkt(t);
            if (u == nullptr)
                return nullptr;
            if (understood)
                give_identified_entry(identified, u);
            m_conversion_cache[text] = u->wkt;
            return u;
        };
        if (const crs_catalogue_entry* u = known_user_text())
            return u->wkt;

        wkt_object tree2(t);
        if (save)
        {
            const std::string n = top_name(tree2);
            if (const std::string v = unique_name(n, true); v != n)
                rename_in_tree(tree2, n, v);
        }
        const crs_description d(*m_dataset, t);
        if (d.valid())
        {
            if (const crs_catalogue_entry* u = known_user_text())
                return u->wkt;
            t = tree2.write(false);
            to_complete = add_entry(t, m_user_systems, save, true);
            if (save)
                save_user_file();
        }
        else
        {
            t.clear();
            m_last_message = could_not_add + d.error_text();
        }
    }

    if (to_complete != nullptr)
        complete_entry(to_complete);
    m_conversion_cache[text] = t;
    return t;
}

} // namespace Kve::geo2::wkt
