#pragma once
// The catalogue of named coordinate reference systems: a tree of groups
// holding entries, each entry one CRS as a one-line WKT text. It is fed from
// the predefined file, the user file and the EPSG dataset, and the user
// file is written back after changes (see crs_catalogue_files.cpp for the
// file format).
//
// The catalogue owns every entry it creates; groups hold non-owning entry
// references, an entry may sit in several groups and lists the groups that
// hold it. Entries live until clear() or destruction, also once removed
// from all groups. Nothing is locked: one thread at a time.

#include "geodesy/setup/epsg_dataset.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2
{
class geoid_model_registry;
}

namespace Kve::geo2::wkt
{

class wkt_object;
struct crs_catalogue_group;

struct crs_catalogue_entry
{
    std::int32_t id = 0;
    std::string name;
    std::string wkt;
    bool persist = true;
    std::int32_t epsg_code = 0;
    /// West, south, east, north in degrees; all zero until filled.
    std::array<double, 4> area_of_use{};
    /// The text holds a full definition; a stub is completed from the dataset.
    bool complete = false;
    bool has_vertical = false;
    std::string notes;
    std::vector<crs_catalogue_group*> groups;
    std::int32_t score = 0;

    static void set_wkt(crs_catalogue_entry* entry, std::string_view text)
    {
        if (entry != nullptr)
            entry->wkt = text;
    }
};

struct crs_catalogue_group
{
    std::string name;
    std::vector<crs_catalogue_entry*> entries;
    std::vector<std::unique_ptr<crs_catalogue_group>> groups;
    crs_catalogue_group* parent = nullptr;

    crs_catalogue_group() = default;
    crs_catalogue_group(const crs_catalogue_group&) = delete;
    crs_catalogue_group& operator=(const crs_catalogue_group&) = delete;
    /// Frees deep trees without deep recursion.
    ~crs_catalogue_group();

    std::int32_t entry_count() const { return static_cast<std::int32_t>(entries.size()); }
    std::int32_t group_count() const { return static_cast<std::int32_t>(groups.size()); }
};

namespace catalogue_sections
{
inline constexpr std::string_view common_systems = "Common Coordinate Systems";
inline constexpr std::string_view user_systems = "User-Defined Coordinate Systems";
inline constexpr std::string_view common_vertical_datums = "Common Vertical Datums";
inline constexpr std::string_view user_vertical_datums = "User-Defined Vertical Datums";
inline constexpr std::string_view vertical_systems = "Vertical Coordinate Systems";
} // namespace catalogue_sections

/// The EPSG codes of the common list and of the export file, in order (129).
const std::vector<std::int32_t>& common_epsg_codes();

class crs_catalogue
{
public:
    enum file_kind : std::int32_t
    {
        predefined = 1,
        user = 2,
    };

    /// Paths from the geodesy settings, the process-wide EPSG dataset.
    crs_catalogue();
    crs_catalogue(epsg_dataset& dataset, std::string predefined_path, std::string user_path,
                  std::string export_path);
    crs_catalogue(const crs_catalogue&) = delete;
    crs_catalogue& operator=(const crs_catalogue&) = delete;
    ~crs_catalogue();

    void clear();
    std::int32_t load_predefined_file();
    std::int32_t load_user_file();

    // ---- Files ---------------------------------------------------------------------
    std::int32_t read_file(std::int32_t kind);
    /// Reads catalogue lines from a stream; `kind` chooses the sections taken.
    std::int32_t read_lines(std::istream& in, std::int32_t kind);
    std::int32_t save_user_file();
    /// One group and its sub-groups; `indent` is the running count of spaces.
    static void write_group(std::string& out, const crs_catalogue_group* group, std::int32_t& indent);
    std::int32_t export_file();

    // ---- Tree -------------------------------------------------------------------------
    crs_catalogue_group* make_group(std::string_view name, crs_catalogue_group* parent);
    crs_catalogue_entry* add_entry(std::string_view text, crs_catalogue_group* group, bool persist,
                                   bool replace);
    crs_catalogue_entry* add_common_system(std::string_view text);
    crs_catalogue_entry* add_user_system(std::string_view text);
    std::int32_t add_epsg_system(std::int32_t code, std::int32_t count);
    std::int32_t seed_common_systems();
    void remove_entry(crs_catalogue_entry* entry, crs_catalogue_group* group);
    void delete_group(crs_catalogue_group* group);
    void complete_entry(crs_catalogue_entry* entry);
    void fill_area_of_use(crs_catalogue_entry* entry, std::int32_t code);
    bool canonical_wkt(std::string& text);
    void ensure_none_selected();
    std::int32_t make_user_id(const wkt_object& first_node);

    // ---- Lookups and search ----------------------------------------------------------
    crs_catalogue_entry* find_in_group_by_code(crs_catalogue_group* group, std::int32_t code);
    crs_catalogue_entry* find_by_code(std::int32_t code, crs_catalogue_group* group = nullptr);
    std::int32_t find_by_id(std::int32_t id, std::vector<crs_catalogue_entry*>& found);
    std::string wkt_by_id(std::int32_t id) const;
    crs_catalogue_entry* find_in_group_by_name(std::string& name, crs_catalogue_group* group,
                                               bool recursive);
    crs_catalogue_entry* find_by_name(std::string name);
    crs_catalogue_entry* find_user_by_wkt(std::string_view text);
    crs_catalogue_entry* find_user_by_text(std::string_view text);
    std::int32_t user_id_for_text(std::string_view text);
    std::string wkt_by_name(const std::string& name);
    std::string wkt_by_code(std::int32_t code);
    /// The stored text of the code's entry, or a shared empty text.
    const std::string& wkt_ref_by_code(std::int32_t code);
    std::string epsg_wkt(std::int32_t code);
    std::string utm_zone_wkt(const std::string& datum_name, std::int32_t zone, std::int32_t hemisphere);
    std::string unique_name(const std::string& name, bool flag);
    std::int32_t search(std::string text, std::vector<crs_catalogue_entry*>& results);
    void search_group(crs_catalogue_group* group, const std::string& text,
                      std::vector<crs_catalogue_entry*>& results, std::int32_t& count);

    // ---- Adding systems from WKT ----------------------------------------------------
    /// The text under which the catalogue knows the system; empty when the
    /// text cannot be filed (the last message says why). `save` stores new
    /// entries as persistent, with a unique name, and saves the user file.
    std::string add_from_wkt(const std::string& text, bool save, bool verbatim);

    // ---- WKT tests of user-defined lines -------------------------------------------
    static bool is_wkt1_crs_text(std::string_view text);
    static bool is_trivial_name(std::string_view name);
    static bool is_trivial_text(std::string_view text);
    static std::string top_name(const wkt_object& tree);
    static std::string top_name_of_text(std::string_view text);
    static bool fix_projection_name(wkt_object& tree);
    bool geocentric_to_geographic(std::string_view text, std::string& out);
    bool convert_from_wkt2(wkt_object& tree);

    // ---- WKT utilities ------------------------------------------------------------------
    static std::int32_t kve_authority_code(const wkt_object* node);
    crs_catalogue_entry* match_identified(const crs_identification& identification,
                                          const wkt_object& node);
    bool apply_identification(const crs_identification& identification, wkt_object& tree);
    void rename_in_tree(wkt_object& tree, const std::string& old_name, const std::string& new_name);
    void rename_in_text(std::string& text, const std::string& old_name, const std::string& new_name);
    std::string normalise_against_epsg(const std::string& text);

    // ---- Accessors ----------------------------------------------------------------------
    crs_catalogue_group* root() const { return m_root.get(); }
    crs_catalogue_group* common_systems() const { return m_common_systems; }
    crs_catalogue_group* user_systems() const { return m_user_systems; }
    crs_catalogue_group* common_vertical_datums() const { return m_common_vertical_datums; }
    crs_catalogue_group* user_vertical_datums() const { return m_user_vertical_datums; }
    crs_catalogue_group* vertical_systems() const { return m_vertical_systems; }
    std::int32_t common_system_count() const { return count_of(m_common_systems); }
    std::int32_t user_system_count() const { return count_of(m_user_systems); }
    std::int32_t common_vertical_datum_count() const { return count_of(m_common_vertical_datums); }
    std::int32_t user_vertical_datum_count() const { return count_of(m_user_vertical_datums); }
    crs_catalogue_entry* common_system(std::int32_t i) const { return at(m_common_systems, i); }
    crs_catalogue_entry* user_system(std::int32_t i) const { return at(m_user_systems, i); }
    crs_catalogue_entry* common_vertical_datum(std::int32_t i) const
    {
        return at(m_common_vertical_datums, i);
    }
    crs_catalogue_entry* user_vertical_datum(std::int32_t i) const
    {
        return at(m_user_vertical_datums, i);
    }
    const std::map<std::int32_t, crs_catalogue_entry*>& id_map() const { return m_ids; }
    const std::string& last_message() const { return m_last_message; }
    bool is_user_loaded() const { return m_user_loaded; }
    bool is_predefined_loaded() const { return m_predefined_loaded; }
    const std::string& predefined_path() const { return m_predefined_path; }
    const std::string& user_path() const { return m_user_path; }
    const std::string& export_path() const { return m_export_path; }
    epsg_dataset& dataset() const { return *m_dataset; }

private:
    static std::int32_t count_of(const crs_catalogue_group* group)
    {
        return group ? group->entry_count() : 0;
    }
    static crs_catalogue_entry* at(const crs_catalogue_group* group, std::int32_t i)
    {
        return group && i >= 0 && i < group->entry_count() ? group->entries[i] : nullptr;
    }
    /// The loading rule of the look-ups: false when the user file failed.
    bool ensure_loaded();
    void forget_group_references(crs_catalogue_group* group);
    /// The unchanged text filed; `done` is false when its name is trivial.
    std::string add_verbatim(const std::string& text, bool save, bool& done);
    /// Geocentric, projection name, WKT2, geoid model and vertical name fixes.
    std::string normalised_wkt(std::string_view compact);
    /// The last user system equivalent to the tree, names compared.
    crs_catalogue_entry* user_match(const wkt_object& tree);
    /// The entry of the identified code takes the text of `from`, complete.
    crs_catalogue_entry* give_identified_entry(std::int32_t code, const crs_catalogue_entry* from);
    crs_catalogue_entry* new_entry();
    std::string path_of_kind(std::int32_t kind) const;
    /// One entry line of a file in the group being read.
    void read_entry_line(std::string_view line, crs_catalogue_group* group);

    epsg_dataset* m_dataset;
    std::unique_ptr<crs_catalogue_group> m_root;
    crs_catalogue_group* m_common_systems = nullptr;
    crs_catalogue_group* m_user_systems = nullptr;
    crs_catalogue_group* m_common_vertical_datums = nullptr;
    crs_catalogue_group* m_user_vertical_datums = nullptr;
    crs_catalogue_group* m_vertical_systems = nullptr;
    std::int32_t m_next_user_id = 32767;
    bool m_user_loaded = false;
    /// The user file was read or did not exist: only then is it written.
    bool m_user_file_writable = true;
    bool m_predefined_loaded = false;
    std::vector<std::unique_ptr<crs_catalogue_entry>> m_entries;
    std::map<std::int32_t, crs_catalogue_entry*> m_ids;
    std::map<std::string, std::string> m_conversion_cache;
    std::string m_last_message;
    std::string m_predefined_path;
    std::string m_user_path;
    std::string m_export_path;
};

/// The process-wide catalogue, made by the first call.
crs_catalogue* get_crs_catalogue();

// ---- Names ---------------------------------------------------------------------------

/// At least 4 characters and a head "PG_", "PP_", "PC_", "PK_", "PV_" or "PY_".
bool has_product_prefix(std::string_view name);
void strip_product_prefix(std::string& name);
std::string utm_zone_name(const std::string& datum_name, std::int32_t zone, std::int32_t hemisphere);
/// The first group of the list and its ancestors (at most 10), outermost first.
std::string group_path(const std::vector<crs_catalogue_group*>& groups, char separator);
bool is_geographic_entry(const crs_catalogue_entry* entry, const epsg_dataset& dataset);
bool is_projected_entry(const crs_catalogue_entry* entry, const epsg_dataset& dataset);
std::int32_t match_score(const std::vector<std::string>& words, const std::string& name);
void sort_by_score(std::vector<crs_catalogue_entry*>& results);
/// Removes a known product, datum or ESRI head, then puts the prefix in front.
void replace_name_prefix(std::string_view prefix, std::string& name);
std::int32_t identified_code_of_text(epsg_dataset& dataset, const std::string& text);
bool is_engineering_text(const wkt_object& tree);
bool set_kve_authority_code(wkt_object* node, std::int32_t code, bool replace);
std::string add_gcs_and_datum_prefixes(std::string_view text);
void copy_linear_unit(std::string& target, std::string_view source);
std::string horizontal_unit_text(std::string_view text);
std::string datum_name_of_text(std::string_view text);
bool update_geoid_transforms(wkt_object& tree);
bool update_geoid_model(wkt_object& node);
std::string wkt_of_unit(epsg_dataset& dataset, epsg_code code);
std::string epsg_dataset_version(epsg_dataset& dataset);
/// The first COMPD_CS, PROJCS and GEOGCS named "unnamed" without their
/// EPSG authorities; every VERT_CS without a name named "Unnamed_Vert_CS".
std::string anonymise_wkt(std::string_view text);
std::string indented_wkt(std::string_view text);
std::string compact_wkt(std::string_view text);
/// Whether points between the two systems change; false when no
/// transformation can be set up between them.
bool needs_transformation(epsg_dataset& dataset, geoid_model_registry* registry, std::string_view source,
                          std::string_view target, bool use_horizontal_codes);
/// Target vertical unit over source vertical unit; 1.0 when no
/// transformation can be set up between them.
double vertical_unit_ratio(epsg_dataset& dataset, geoid_model_registry* registry, std::string_view source,
                           std::string_view target);

} // namespace Kve::geo2::wkt
