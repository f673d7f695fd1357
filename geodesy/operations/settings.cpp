/*
 * The static methods share a single `store` object, reached through the_store(). A load checks the
 * root's version and date in one pass, then parses the file into a DOM: elements with text become
 * values, while "paths" and "directories" fill the two folder tables. Macros are expanded when a
 * table is filled and again in set_macro(), so they may be set before or after the load. Only
 * load() and the get_value() overloads read the file; the folder and search methods use the tables
 * as they stand.
 */
#include "geodesy/operations/settings.h"

#include "core/StringUtilities.h"
#include "core/XmlDom.h"
#include "core/XmlReader.h"
#include "geodesy/definitions/GeodesyConstants.h"
#include "geodesy/operations/folder_listing.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/operations/xml_navigation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace Kve::geo2
{

namespace
{

struct store
{
    // Recursive because methods holding it call others that lock again: load() keeps it while
    // load_locked() calls clear(). A plain mutex would deadlock there.
    std::recursive_mutex mutex;
    std::string file_path = settings_file_name;
    // Atomic because is_loaded() reads it without taking the mutex.
    std::atomic<bool> loaded{false};
    std::string version;
    std::string date;
    std::map<std::string, std::string> values;
    // Sorted by kind, which fixes the search order: a file in the project root (1) is found before
    // one in the support root (2).
    std::map<path_kind, std::string> paths;
    std::map<directory_kind, std::string> directories;
    std::map<std::string, std::string> macros;
};

store& the_store()
{
    // Built on first use, and thread-safe by the language rules, so code running during static
    // initialisation can already call the settings.
    static store s;
    return s;
}

using lock = std::lock_guard<std::recursive_mutex>;

// The position of a name is its kind number, so the order must match the constants in path_kinds:
// "public" at index 3 is public_folder. The directory names below follow directory_kinds in the
// same way.
const std::array<const char*, 7> path_names = {"", "project", "support", "public",
                                               "settings", "program", "app_data"};
const std::array<const char*, 5> directory_names = {"", "geoid", "shift", "nadcon", "setup"};

// Returns the index of the matching name, or 0 (unnamed) for an unknown one: "shift" among the
// directory names gives 2.
template <std::size_t N>
std::int32_t kind_from_name(const std::array<const char*, N>& names, const std::string& name)
{
    for (std::size_t i = 1; i < N; ++i)
        if (name == names[i])
            return static_cast<std::int32_t>(i);
    return 0;
}

// True for folders as well as files. The error_code overload keeps an unreadable path from
// throwing; it just counts as absent.
bool exists(const std::string& text)
{
    std::error_code error;
    return !text.empty() && std::filesystem::exists(std::filesystem::path(text), error) && !error;
}

bool is_blank_piece(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string expand_macros(std::string text, const std::map<std::string, std::string>& macros)
{
    for (const auto& [name, folder] : macros) {
        std::size_t at = 0;
        while ((at = text.find(name, at)) != std::string::npos) {
            text.replace(at, name.size(), folder);
            // Continues behind the inserted folder, so a folder text that contains the macro's own
            // name cannot make the loop endless.
            at += folder.size();
        }
    }
    return text;
}

/// A macro with further folder names behind it needs the normal form again
/// once expanded ("$PUBLIC_PATH$Geoid" → ".../Geoid/").
std::string expanded_entry(const std::string& text, const std::map<std::string, std::string>& macros)
{
    // A macro not yet known stays in the table as it is, waiting for a later set_macro() to expand
    // it.
    if (settings::is_macro(text) && !macros.contains(text))
        return text;
    const std::string expanded = expand_macros(text, macros);
    if (expanded == text || settings::is_macro(expanded))
        return expanded;
    return settings::normal_folder(expanded);
}

template <typename Table>
void expand_table(Table& table, const std::map<std::string, std::string>& macros)
{
    for (auto& entry : table)
        entry.second = expanded_entry(entry.second, macros);
}

// Replaces the whole table. Of several entries with the same kind the last one wins; names that
// mapped to 0 all share slot 0.
template <typename Table, typename List>
void fill_table(Table& table, const List& list, const std::map<std::string, std::string>& macros)
{
    table.clear();
    // A pure macro skips normal_folder(): with a "/" added behind it, is_macro() would no longer
    // recognise it.
    for (const auto& [kind, text] : list)
        table[kind] = settings::is_macro(text) ? text : settings::normal_folder(text);
    expand_table(table, macros);
}

template <typename Table>
std::vector<std::pair<std::int32_t, std::string>> resolved_entries(const Table& table)
{
    std::vector<std::pair<std::int32_t, std::string>> list;
    for (const auto& [kind, text] : table)
        if (!text.empty() && !settings::is_macro(text))
            list.emplace_back(kind, text);
    return list;
}

template <typename Table>
void remove_unresolved(Table& table)
{
    std::erase_if(table, [](const auto& entry) {
        return entry.second.empty() || settings::is_macro(entry.second);
    });
}

// Kind 0 gives an empty text even if the table has a slot 0, which unknown element names in the
// file can create.
template <typename Table>
std::string entry_of(const Table& table, std::int32_t kind)
{
    if (kind == 0)
        return {};
    const auto found = table.find(kind);
    return found == table.end() ? std::string() : found->second;
}

/// Candidate folder when `name` exists in it; empty otherwise.
bool test_folder(const std::string& name, const std::string& folder, std::string& hit)
{
    // With an empty folder the name is tested just as given, so an absolute path or one relative
    // to the working directory can succeed. The hit is then empty although the result is true.
    const std::string candidate = folder.empty() ? std::string() : settings::normal_folder(folder);
    if (!exists(candidate + name))
        return false;
    hit = candidate;
    return true;
}

/// The file of `folder` whose name equals `name` without regard to case,
/// as the folder spells it; empty when none.
std::string entry_ignoring_case(const std::string& name, const std::string& folder)
{
    // The comparison is against the entries of one folder, so a name with a sub-folder in it
    // cannot match.
    if (folder.empty() || name.find('/') != std::string::npos)
        return {};
    return folder_listing::entry_ignoring_case(settings::normal_folder(folder), name);
}

using text_pairs = std::vector<std::pair<std::string, std::string>>;

/// The element children of `parent` as (name, own text) in document order;
/// blank text pieces are dropped, others kept verbatim.
text_pairs element_children(const xml::dom& dom, xml::dom::vertex parent)
{
    text_pairs pairs;
    const auto& graph = dom.graph();
    for (auto [edge, end] = boost::out_edges(parent, graph); edge != end; ++edge) {
        const xml::dom::vertex child = boost::target(*edge, graph);
        const auto* element = std::get_if<xml::dom::element>(&dom[child]);
        if (!element)
            continue;
        std::string text;
        for (auto [inner, inner_end] = boost::out_edges(child, graph); inner != inner_end; ++inner) {
            const auto* piece = std::get_if<xml::dom::text>(&dom[boost::target(*inner, graph)]);
            // Dropping the line breaks and indentation between child elements leaves "paths" and
            // "directories" with empty text, by which load_document() tells them from plain
            // values.
            if (piece && !is_blank_piece(piece->text))
                text += piece->text;
        }
        pairs.emplace_back(element->local_name, std::move(text));
    }
    return pairs;
}

/// First pass: the root's version and date, or false.
bool read_root_attributes(const std::string& file, std::string& version, std::string& date)
{
    // Uses a stream of its own, since load_document() has to read the file again from the start.
    std::ifstream input(file, std::ios::binary);
    if (!input)
        return false;
    xml::reader reader(input);
    if (!xml_navigation::seek_element(reader, settings_root_tag))
        return false;
    return xml_navigation::read_attribute(reader, settings_version_tag, version) &&
           xml_navigation::read_attribute(reader, settings_date_tag, date);
}

[[noreturn]] void fail_on_file(const std::string& file, const std::string& what)
{
    throw geo_error("settings::load - Cannot read geodetic settings file '" + file + "': " + what);
}

void load_document(store& s)
{
    std::ifstream input(s.file_path, std::ios::binary);
    if (!input)
        fail_on_file(s.file_path, "cannot open it");
    std::unique_ptr<xml::dom> dom;
    try {
        xml::reader reader(input);
        dom = std::make_unique<xml::dom>(reader);
    } catch (const xml::reader::parse_error& e) {
        fail_on_file(s.file_path, "XML error at line " + std::to_string(e.line) + ", column " +
                                      std::to_string(e.column));
    } catch (const std::exception& e) {
        fail_on_file(s.file_path, e.what());
    }
    std::map<std::string, std::string> first_of; // first occurrence wins
    for (auto& [name, text] : element_children(*dom, dom->root()))
        first_of.emplace(name, text);
    std::map<std::string, std::string> values;
    settings::path_list path_list;
    settings::directory_list directory_list;
    bool has_paths = false, has_directories = false;
    for (const auto& [name, text] : first_of) {
        // An element with text is stored as a value, whatever its name. One without text is stored
        // nowhere unless it is one of the two folder lists, so its key reads as absent.
        if (!text.empty()) {
            values[name] = text;
            continue;
        }
        if (name != "paths" && name != "directories")
            continue;
        const auto [found, vertex] = dom->find_child(dom->root(), name);
        if (!found)
            continue;
        for (const auto& [child, folder] : element_children(*dom, vertex)) {
            if (name == "paths")
                path_list.emplace_back(settings::path_kind_from_name(child), folder);
            else
                directory_list.emplace_back(settings::directory_kind_from_name(child), folder);
        }
        (name == "paths" ? has_paths : has_directories) = true;
    }
    // The store is changed only after the whole document has been walked, so an XML error cannot
    // leave half of the values behind.
    s.values = std::move(values);
    if (has_paths)
        fill_table(s.paths, path_list, s.macros);
    if (has_directories)
        fill_table(s.directories, directory_list, s.macros);
}

// The caller must hold the mutex. A missing file or an unsuitable root gives false, a damaged
// document throws, and a store already loaded returns at once without looking at the file.
bool load_locked(store& s)
{
    if (s.loaded)
        return true;
    if (!exists(s.file_path))
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(s.file_path, error))
        fail_on_file(s.file_path, "not a regular file"); // a FIFO would block the reader
    // Emptied before reading, so whatever set_value() or set_path() stored before the load is
    // lost; such calls belong after it.
    settings::clear();
    std::string version, date;
    if (!read_root_attributes(s.file_path, version, date))
        return false;
    load_document(s);
    s.version = version;
    s.date = date;
    // Set last: when load_document() throws, the flag stays false and the next load or get_value()
    // tries again.
    s.loaded = true;
    return true;
}

/// The value of a loaded key, or nothing; a failing load counts as no file.
std::optional<std::string> find_value(const std::string& key)
{
    store& s = the_store();
    const lock guard(s.mutex);
    try {
        load_locked(s);
    } catch (const std::exception&) {
        // The start-up's own load reports the damage; readers get defaults.
    }
    const auto found = s.values.find(key);
    if (found == s.values.end())
        return std::nullopt;
    return found->second;
}

} // namespace

// Blank text stays empty instead of becoming "/", which would point at the file system root.
std::string settings::normal_folder(const std::string& folder)
{
    return is_blank_piece(folder) ? std::string() : to_forward_slashes(folder, true);
}

// Only checks that the path exists and reads nothing yet. Failure is reported by the exception, so
// a normal return is always true.
bool settings::init(const std::string& file_path)
{
    store& s = the_store();
    const lock guard(s.mutex);
    s.file_path = file_path;
    if (!exists(file_path))
        throw geo_error("settings::init - Cannot find geodetic settings file: '" + file_path + "'");
    clear();
    return true;
}

// A blank folder leaves the file name alone, which is then looked up relative to the working
// directory.
bool settings::init(const std::string& folder, const std::string& file_name)
{
    return init(normal_folder(folder) + file_name);
}

bool settings::load()
{
    store& s = the_store();
    const lock guard(s.mutex);
    return load_locked(s);
}

// The file path and the macros stay, because load_locked() calls this first and needs both
// afterwards.
void settings::clear()
{
    store& s = the_store();
    const lock guard(s.mutex);
    s.version.clear();
    s.date.clear();
    s.values.clear();
    s.paths.clear();
    s.loaded = false;
}

bool settings::is_loaded()
{
    return the_store().loaded;
}

// Does not start a load: empty until load() or a get_value() call has read the file.
std::string settings::version()
{
    store& s = the_store();
    const lock guard(s.mutex);
    return s.version;
}

std::string settings::date()
{
    store& s = the_store();
    const lock guard(s.mutex);
    return s.date;
}

std::string settings::get_value(const std::string& key)
{
    return find_value(key).value_or(std::string());
}

// A key stored with an empty value counts as missing here and yields the fallback.
std::string settings::get_value(const std::string& key, const std::string& fallback)
{
    const auto value = find_value(key);
    return value && !value->empty() ? *value : fallback;
}

// The fallback must not be null, because a std::string is built from it.
std::string settings::get_value(const std::string& key, const char* fallback)
{
    return get_value(key, std::string(fallback));
}

std::int32_t settings::get_value(const std::string& key, std::int32_t fallback)
{
    const auto value = find_value(key);
    return value ? string_to_int(*value, fallback) : fallback;
}

double settings::get_value(const std::string& key, double fallback)
{
    const auto value = find_value(key);
    return value ? string_to_double(*value, fallback) : fallback;
}

void settings::set_value(const std::string& key, const std::string& value)
{
    store& s = the_store();
    const lock guard(s.mutex);
    s.values[key] = value;
}

bool settings::is_macro(const std::string& text)
{
    return !text.empty() && text.front() == '$' && text.back() == '$';
}

// Names not enclosed in "$" are ignored. Entries expanded earlier hold plain folder text, so
// giving a macro a new folder does not move them; only entries that still contain the name change.
void settings::set_macro(const std::string& name, const std::string& folder)
{
    if (!is_macro(name))
        return;
    store& s = the_store();
    const lock guard(s.mutex);
    s.macros[name] = normal_folder(folder);
    expand_table(s.paths, s.macros);
    expand_table(s.directories, s.macros);
}

// An entry whose macro is still unknown comes back as the raw "$NAME$" text, whereas paths()
// leaves it out.
std::string settings::path(path_kind kind)
{
    store& s = the_store();
    const lock guard(s.mutex);
    return entry_of(s.paths, kind);
}

// Takes a plain folder: macros are not expanded here, as they are in set_paths(). Kind 0 is
// refused because path() could never return it.
void settings::set_path(path_kind kind, const std::string& folder)
{
    if (kind == 0)
        return;
    store& s = the_store();
    const lock guard(s.mutex);
    s.paths[kind] = normal_folder(folder);
}

void settings::set_paths(const path_list& list)
{
    store& s = the_store();
    const lock guard(s.mutex);
    fill_table(s.paths, list, s.macros);
}

settings::path_list settings::paths()
{
    store& s = the_store();
    const lock guard(s.mutex);
    return resolved_entries(s.paths);
}

std::string settings::directory(directory_kind kind)
{
    store& s = the_store();
    const lock guard(s.mutex);
    return entry_of(s.directories, kind);
}

void settings::set_directory(directory_kind kind, const std::string& folder)
{
    if (kind == 0)
        return;
    store& s = the_store();
    const lock guard(s.mutex);
    s.directories[kind] = normal_folder(folder);
}

void settings::set_directories(const directory_list& list)
{
    store& s = the_store();
    const lock guard(s.mutex);
    fill_table(s.directories, list, s.macros);
}

settings::directory_list settings::directories()
{
    store& s = the_store();
    const lock guard(s.mutex);
    return resolved_entries(s.directories);
}

// Call this after the last set_macro(): an entry removed here can no longer be expanded by a macro
// that arrives later.
void settings::remove_unresolved_paths()
{
    store& s = the_store();
    const lock guard(s.mutex);
    remove_unresolved(s.paths);
}

void settings::remove_unresolved_directories()
{
    store& s = the_store();
    const lock guard(s.mutex);
    remove_unresolved(s.directories);
}

// Both parts end in "/", so they join directly: "/data/" and "geoid/" give "/data/geoid/".
// Directory kind 0 asks for the root itself.
std::string settings::folder(path_kind path, directory_kind directory)
{
    store& s = the_store();
    const lock guard(s.mutex);
    const auto root = s.paths.find(path);
    if (root == s.paths.end())
        return {};
    if (directory == 0)
        return root->second;
    const auto sub = s.directories.find(directory);
    // Without a root the sub-folder alone would turn into a path relative to the working
    // directory, so the result is empty instead.
    if (sub == s.directories.end() || root->second.empty())
        return {};
    return root->second + sub->second;
}

// Does not test whether the file exists. When folder() finds nothing, the result is the bare file
// name.
std::string settings::file_path(const std::string& file_name, path_kind path, directory_kind directory)
{
    return folder(path, directory) + file_name;
}

// Lists the existing folders of one directory kind, in ascending order of their path kind. Unlike
// resolve_file(), it does not try the sub-folder without a root.
std::vector<std::string> settings::search_folders(directory_kind kind)
{
    store& s = the_store();
    const lock guard(s.mutex);
    std::vector<std::string> folders;
    const auto sub = s.directories.find(kind);
    if (sub == s.directories.end())
        return folders;
    for (const auto& [path, root] : resolved_entries(s.paths)) {
        const std::string joined = root + sub->second;
        if (exists(joined))
            folders.push_back(joined);
    }
    return folders;
}

// Tries the sub-folder by itself first, which serves absolute entries, then behind each root. With
// root "/p/" and sub-folder "geoid/", the file a.gtx is tested as "geoid/a.gtx" and then
// "/p/geoid/a.gtx"; a hit on the second returns "/p/geoid/".
std::string settings::resolve_file(const std::string& file_name, directory_kind kind)
{
    store& s = the_store();
    const lock guard(s.mutex);
    const std::string sub = entry_of(s.directories, kind);
    std::string hit;
    if (test_folder(file_name, sub, hit))
        return hit;
    for (const auto& [path, root] : s.paths) {
        // Unresolved macros stay in the walk; they never name a real folder.
        if (!is_macro(root) && test_folder(file_name, root + sub, hit))
            return hit;
    }
    return {};
}

std::string settings::find_file(const std::string& file_name, directory_kind kind)
{
    // An empty folder can mean no hit or a hit on the name as given, so the joined path is tested
    // once more to tell them apart.
    const std::string candidate = resolve_file(file_name, kind) + file_name;
    return exists(candidate) ? candidate : std::string();
}

std::string settings::resolve_file_any(const std::string& file_name)
{
    // The kinds are copied so that the mutex is not held across the whole search; resolve_file()
    // takes it anew for each kind.
    std::vector<directory_kind> kinds;
    {
        store& s = the_store();
        const lock guard(s.mutex);
        for (const auto& entry : s.directories)
            kinds.push_back(entry.first);
    }
    for (directory_kind kind : kinds) {
        std::string found = resolve_file(file_name, kind);
        if (!found.empty())
            return found;
    }
    return {};
}

std::string settings::find_file_any_case(const std::string& file_name)
{
    // Exact spelling goes first over all folders, so an exact match in a late folder beats a
    // differently spelled one in an early folder.
    if (const std::string folder = resolve_file_any(file_name); !folder.empty())
        return folder + file_name;
    // Names held in datasets and definitions come from a system whose file
    // names ignore case: the disk may spell them otherwise.
    store& s = the_store();
    const lock guard(s.mutex);
    for (const auto& [kind, sub] : s.directories)
    {
        (void)kind;
        if (std::string found = entry_ignoring_case(file_name, sub); !found.empty())
            return found;
        for (const auto& [path, root] : s.paths)
            if (!is_macro(root))
                if (std::string found = entry_ignoring_case(file_name, root + sub); !found.empty())
                    return found;
    }
    return {};
}

path_kind settings::path_kind_from_name(const std::string& name)
{
    return kind_from_name(path_names, name);
}

directory_kind settings::directory_kind_from_name(const std::string& name)
{
    return kind_from_name(directory_names, name);
}

} // namespace Kve::geo2
