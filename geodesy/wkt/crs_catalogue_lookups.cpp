// The read side of the CRS catalogue: entries by id or EPSG code, by name,
// by WKT content and by free text; the product name prefixes.

#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/wkt/const_wkt_object.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace Kve::geo2::wkt
{

namespace
{

/// Visits the group and the groups below it depth first, each group before
/// its sub-groups, without recursion; stops when the visitor returns true.
bool visit_groups(crs_catalogue_group* group,
                  const std::function<bool(crs_catalogue_group*)>& visit)
{
    // A null group is not filtered out here, so callers pass an existing one. The visitor must not
    // add or remove groups, because the stack holds raw pointers to them.
    std::vector<crs_catalogue_group*> stack{group};
    while (!stack.empty())
    {
        crs_catalogue_group* g = stack.back();
        stack.pop_back();
        if (visit(g))
            return true;
        // Sub-groups go on the stack in reverse, so the first one ends on top and is visited next.
        // For groups A, B, C the pushes are C, B, A and the visits A, B, C. Pushing them forwards
        // would reverse which of two equal matches is found first.
        for (auto child = g->groups.rbegin(); child != g->groups.rend(); ++child)
            stack.push_back(child->get());
    }
    return false;
}

std::string lower_case(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a signed char gives for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool starts_with_letters(std::string_view name, std::string_view letters)
{
    // substr clamps to the length of the name, so a name shorter than the letters compares unequal
    // instead of reading past its end.
    return name.substr(0, letters.size()) == letters;
}

/// The parsed text without a METADATA node at its end.
wkt_object without_metadata(std::string_view text)
{
    wkt_object tree(text);
    detach_metadata(tree);
    return tree;
}

} // namespace

// The comparison is case-sensitive and wants at least one character after the prefix: "PG_X" has
// one, "PG_" alone does not. Stripping therefore cannot leave an empty name.
bool has_product_prefix(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view head = name.substr(0, 3);
    for (const std::string_view prefix : {"PG_", "PP_", "PC_", "PK_", "PV_", "PY_"})
        if (head == prefix)
            return true;
    return false;
}

// One prefix at most is removed per call, so "PG_PP_X" becomes "PP_X".
void strip_product_prefix(std::string& name)
{
    if (has_product_prefix(name))
        name.erase(0, 3);
}

// Hemisphere 1 means north and every other value gives "S"; the zone is neither padded nor
// range-checked. "WGS_1984", 33 and 1 give "WGS_1984_UTM_zone_33N".
std::string utm_zone_name(const std::string& datum_name, std::int32_t zone, std::int32_t hemisphere)
{
    return datum_name + "_UTM_zone_" + std::to_string(zone) + (hemisphere == 1 ? "N" : "S");
}

// Only the first group of the list is used. Its parents are followed upwards and the names joined
// in reverse, outermost first.
std::string group_path(const std::vector<crs_catalogue_group*>& groups, char separator)
{
    if (groups.empty())
        return {};
    std::vector<const std::string*> names;
    std::int32_t n = 0;
    // The limit counts levels, including unnamed ones. A chain deeper than ten loses its outermost
    // names, and a cycle of parents still ends.
    for (const crs_catalogue_group* g = groups.front(); g != nullptr && n < 10; g = g->parent, ++n)
        if (!g->name.empty())
            names.push_back(&g->name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
    {
        if (!path.empty())
            path += separator;
        path += **name;
    }
    return path;
}

// The name decides first, on the two letters without an underscore; the dataset is asked by EPSG
// code when they do not match. A null entry gives false.
bool is_geographic_entry(const crs_catalogue_entry* entry, const epsg_dataset& dataset)
{
    return entry != nullptr &&
           (starts_with_letters(entry->name, "PG") || dataset.is_geographic_crs(entry->epsg_code));
}

bool is_projected_entry(const crs_catalogue_entry* entry, const epsg_dataset& dataset)
{
    return entry != nullptr &&
           (starts_with_letters(entry->name, "PP") || dataset.is_projected_crs(entry->epsg_code));
}

// Matching is case-sensitive, so words and name must be lowered beforehand, as search_group does.
// Hits are counted on the whole name, while the copy in rest shrinks to measure what the words
// leave uncovered.
std::int32_t match_score(const std::vector<std::string>& words, const std::string& name)
{
    std::int32_t hits = 0;
    std::string rest = name;
    for (const std::string& word : words)
    {
        if (name.find(word) == std::string::npos)
            continue;
        ++hits;
        // A word repeated in the search may no longer be in the rest.
        if (const std::size_t at = rest.find(word); at != std::string::npos)
            rest.erase(at, word.size());
    }
    // One more hit is worth 100 and each uncovered character costs 1. The words "utm" and "33"
    // against "wgs 84 / utm zone 33n" (21 characters) leave 16, so the score is 200 + 100 - 16 =
    // 284.
    return hits == 0 ? 0 : hits * 100 + 100 - static_cast<std::int32_t>(rest.size());
}

// Highest score first; the stable sort keeps entries of equal score in the order the groups were
// visited. The scores are read from the entries, so they must still be those of the current
// search.
void sort_by_score(std::vector<crs_catalogue_entry*>& results)
{
    std::stable_sort(results.begin(), results.end(),
                     [](const auto* a, const auto* b) { return a->score > b->score; });
}

// The user file comes first, and its failure returns before the predefined file is tried. The
// result of loading the predefined file does not affect the return value.
bool crs_catalogue::ensure_loaded()
{
    if (!m_user_loaded && load_user_file() != 0)
        return false;
    if (!m_predefined_loaded)
        load_predefined_file();
    return true;
}

// The lookup key depends on the group: below the root entries are compared by epsg_code, while at
// the root the code is looked up as an id in m_ids. complete_entry runs before the entry is handed
// out, and also after a miss, with a null pointer.
crs_catalogue_entry* crs_catalogue::find_in_group_by_code(crs_catalogue_group* group,
                                                          std::int32_t code)
{
    if (group == nullptr)
        return nullptr;
    crs_catalogue_entry* found = nullptr;
    if (group == m_root.get())
    {
        if (const auto at = m_ids.find(code); at != m_ids.end())
            found = at->second;
    }
    else
        visit_groups(group, [&](crs_catalogue_group* g) {
            // The first match in visiting order wins when several entries share a code.
            for (crs_catalogue_entry* e : g->entries)
                if (e->epsg_code == code)
                {
                    found = e;
                    return true;
                }
            return false;
        });
    complete_entry(found);
    return found;
}

// A null group stands for the root, and so for the lookup through m_ids.
crs_catalogue_entry* crs_catalogue::find_by_code(std::int32_t code, crs_catalogue_group* group)
{
    if (!ensure_loaded())
        return nullptr;
    return find_in_group_by_code(group ? group : m_root.get(), code);
}

// Returns the number of entries put into found, 0 or 1. It does not trigger loading, so before the
// catalogue is filled it reports no match.
std::int32_t crs_catalogue::find_by_id(std::int32_t id, std::vector<crs_catalogue_entry*>& found)
{
    found.clear();
    if (!m_root)
        return 0;
    const auto at = m_ids.find(id);
    if (at == m_ids.end() || at->second == nullptr)
        return 0;
    complete_entry(at->second);
    found.push_back(at->second);
    return 1;
}

// Being const, this neither loads the files nor completes the entry; the text is whatever the
// entry holds at the moment of the call.
std::string crs_catalogue::wkt_by_id(std::int32_t id) const
{
    const auto at = m_ids.find(id);
    return at == m_ids.end() || at->second == nullptr ? std::string() : at->second->wkt;
}

// The name is an in-out argument: when the group has no exact match it is normalised in place, and
// the caller sees the changed spelling afterwards.
crs_catalogue_entry* crs_catalogue::find_in_group_by_name(std::string& name,
                                                          crs_catalogue_group* group, bool recursive)
{
    if (name.empty() || group == nullptr)
        return nullptr;
    // The name is captured by reference, so the second call compares with the normalised spelling
    // without a new lambda.
    const auto in_group = [&](crs_catalogue_group* g) -> crs_catalogue_entry* {
        for (crs_catalogue_entry* e : g->entries)
            if (e->name == name)
                return e;
        return nullptr;
    };
    crs_catalogue_entry* found = in_group(group);
    if (found == nullptr)
    {
        epsg_dataset::normalize_name_key("", name, 0);
        found = in_group(group);
    }
    if (found == nullptr && recursive)
        for (const auto& child : group->groups)
            visit_groups(child.get(), [&](crs_catalogue_group* g) {
                found = in_group(g);
                return found != nullptr;
            });
    complete_entry(found);
    return found;
}

// Entry names are tried first. If none matches, the dataset turns the name into an EPSG code,
// which is then looked up as a catalogue id; code 0 means the dataset does not know the name. The
// argument is a copy, so stripping the prefix leaves the caller's string alone.
crs_catalogue_entry* crs_catalogue::find_by_name(std::string name)
{
    strip_product_prefix(name);
    if (!ensure_loaded())
        return nullptr;
    crs_catalogue_entry* found = nullptr;
    for (const auto& [id, e] : m_ids)
        if (e != nullptr && e->name == name)
        {
            found = e;
            break;
        }
    if (found == nullptr)
        if (const epsg_code code = m_dataset->find_crs_code(name); code != 0)
            if (const auto at = m_ids.find(static_cast<std::int32_t>(code)); at != m_ids.end())
                found = at->second;
    complete_entry(found);
    return found;
}

// Compares parsed trees, with METADATA detached from both sides, so differences in layout do not
// prevent a match. Each user entry is parsed again on every call, so the cost grows with the list.
crs_catalogue_entry* crs_catalogue::find_user_by_wkt(std::string_view text)
{
    if (!ensure_loaded() || text.empty() || !m_user_systems)
        return nullptr;
    const wkt_object tree = without_metadata(text);
    for (crs_catalogue_entry* e : m_user_systems->entries)
        if (without_metadata(e->wkt).equivalent(tree, false))
            return e;
    return nullptr;
}

// Compares strings, not trees: the text is rewritten in compact form and must equal the stored WKT
// exactly. An entry stored in another layout would be missed, and METADATA is not detached as it
// is in find_user_by_wkt.
crs_catalogue_entry* crs_catalogue::find_user_by_text(std::string_view text)
{
    if (!ensure_loaded())
        return nullptr;
    const std::string compact = const_wkt_object(text).write(false);
    if (compact.empty() || !m_user_systems)
        return nullptr;
    for (crs_catalogue_entry* e : m_user_systems->entries)
        if (e->wkt == compact)
            return e;
    return nullptr;
}

// Finds the id of a user system or files the text as a new one. The value 1 is the fallback for an
// empty text, a missing user group and an entry that could not be added.
std::int32_t crs_catalogue::user_id_for_text(std::string_view text)
{
    if (text.empty())
        return 1;
    if (ensure_loaded())
    {
        if (const crs_catalogue_entry* e = find_user_by_text(text))
            return e->id;
    }
    if (!m_user_systems)
        return 1;
    crs_catalogue_entry* e = add_entry(text, m_user_systems, true, false);
    if (e == nullptr)
        return 1;
    // Saving happens only after a new entry was added; a text that is already known returns
    // earlier without touching the file.
    save_user_file();
    return e->id;
}

std::string crs_catalogue::wkt_by_name(const std::string& name)
{
    const crs_catalogue_entry* e = find_by_name(name);
    return e ? e->wkt : std::string();
}

std::string crs_catalogue::wkt_by_code(std::int32_t code)
{
    if (!ensure_loaded())
        return {};
    const crs_catalogue_entry* e = find_in_group_by_code(m_root.get(), code);
    return e ? e->wkt : std::string();
}

// The reference points into the entry itself, so it holds only while that entry exists and its
// text is unchanged. The static empty string gives a miss something to refer to after the call
// returns.
const std::string& crs_catalogue::wkt_ref_by_code(std::int32_t code)
{
    static const std::string empty;
    if (!ensure_loaded())
        return empty;
    const crs_catalogue_entry* e = find_in_group_by_code(m_root.get(), code);
    return e ? e->wkt : empty;
}

// The text built from the dataset is preferred, and the catalogue is asked only when that is
// empty. The notes are dropped.
std::string crs_catalogue::epsg_wkt(std::int32_t code)
{
    std::string notes;
    std::string text = m_dataset->crs_to_wkt(code, 0, 0, notes);
    return text.empty() ? wkt_by_code(code) : text;
}

std::string crs_catalogue::utm_zone_wkt(const std::string& datum_name, std::int32_t zone,
                                        std::int32_t hemisphere)
{
    return wkt_by_name(utm_zone_name(datum_name, zone, hemisphere));
}

// With the flag off the name comes back unchecked. Otherwise numbers from 2 upwards are tried: if
// "Local" and "Local 2" are taken, the result is "Local 3". A failed load makes find_by_name
// return null, so the name then counts as free.
std::string crs_catalogue::unique_name(const std::string& name, bool flag)
{
    if (!flag || find_by_name(name) == nullptr)
        return name;
    for (std::int32_t n = 2;; ++n)
        if (std::string candidate = name + " " + std::to_string(n); find_by_name(candidate) == nullptr)
            return candidate;
}

std::int32_t crs_catalogue::search(std::string text, std::vector<crs_catalogue_entry*>& results)
{
    // Cleared before the early return, so an empty search text cannot leave the results of a
    // previous search behind.
    results.clear();
    strip_product_prefix(text);
    if (!m_root || text.empty())
        return 0;
    // search_group adds to the count and does not reset it, so it must start at zero.
    std::int32_t count = 0;
    search_group(m_root.get(), text, results, count);
    sort_by_score(results);
    return count;
}

void crs_catalogue::search_group(crs_catalogue_group* group, const std::string& text,
                                 std::vector<crs_catalogue_entry*>& results, std::int32_t& count)
{
    // Doubled blanks give empty words, which occur in every name.
    std::vector<std::string> words;
    const std::string lowered = lower_case(text);
    for (std::size_t start = 0;;)
    {
        // After the last word blank is npos, and npos minus start exceeds what is left, so substr
        // takes the remainder. "utm 33" gives "utm" from 0 and "33" from 4.
        const std::size_t blank = lowered.find(' ', start);
        words.push_back(lowered.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    visit_groups(group, [&](crs_catalogue_group* g) {
        for (crs_catalogue_entry* e : g->entries)
            if (const std::int32_t score = match_score(words, lower_case(e->name)); score != 0)
            {
                complete_entry(e);
                // The score is kept in the shared entry, so the next search that matches the entry
                // overwrites it. It must be set before sort_by_score runs.
                e->score = score;
                results.push_back(e);
                ++count;
            }
        // Returning false keeps the traversal going, so every group contributes its matches.
        return false;
    });
}

} // namespace Kve::geo2::wkt
