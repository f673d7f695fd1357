#pragma once
// The reader of "EPSGGeodeticDataset.db", the local copy of the EPSG
// geodetic parameter dataset: owns the read-only SQLite connection, loads
// the unit, ellipsoid, prime meridian and name tables when it opens, and
// answers the library's questions from memory or by query. It never writes
// the file. One instance serves the whole process; the few members filled
// lazily (the area table, the last error) are guarded by one mutex, so
// lookups may come from several threads.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/setup/kept_texts.h"
#include "geodesy/setup/operation_pairs.h"
#include "geodesy/wkt/wkt_writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Kve::geo2
{

namespace wkt
{
class const_wkt_object_interface;
}

struct crs_identification;

using epsg_code = std::int64_t;
/// A normalised name → its code.
using name_table = std::map<std::string, epsg_code>;
using code_set = std::set<epsg_code>;

/// The name of an SQLite primary result code ("SQLITE_ERROR"), "FILE_ERROR"
/// for 1000, "UNKNOWN_ERROR" for anything else (26, "not a database", too).
std::string sqlite_result_name(int code);

/// A text column, empty for NULL.
std::string column_text(sqlite3_stmt* statement, int column);

/// The substring test of exact bytes; an empty part always occurs.
bool text_contains(const std::string& text, const std::string& part);

/// The catalogue group of an area name: its first piece before "-" or "(",
/// trimmed; "USA - <State>" when the second piece begins with a capital.
std::string catalogue_group_name(const std::string& area_name);

/// The EPSG method-code sets the reader and the operation factories share.
extern const code_set grid_file_methods;     // {9613, 9614, 9615}
extern const code_set helmert_methods;       // {1031, 1032, 1033, 9603, 9606, 9607}
/// Geographic- and geocentric-domain parametric methods together.
const code_set& parametric_methods();
/// The parametric methods and the grid-file ones.
const code_set& supported_transformation_methods();

/// A projection's or transformation's parameters by WKT name; the entry
/// "UNIT" is no parameter but the EPSG code of the length unit.
using parameter_map = std::map<std::string, double>;
/// Old name → new name, for renaming the nodes of WKT trees.
using rename_table = std::map<std::string, std::string>;

/// The code of the node's EPSG authority (its direct AUTHORITY child that
/// holds "EPSG"); 0 without one or when the code is no number.
epsg_code epsg_authority_code(const wkt::wkt_object& node);
/// A CRS node whose name the table holds gets the new name; a
/// "model_datum_name" PARAMETER whose value it holds gets the new value.
/// True when the node changed.
bool rename_node(wkt::wkt_object* node, const rename_table& table);
/// Appends AUTHORITY["EPSG","<code>"] unless the node has an EPSG authority
/// with a non-zero code; true when it has or got one, false for no node or code 0.
bool set_epsg_authority(wkt::wkt_object* node, epsg_code code);

/// The columns of a CRS row the WKT builders read.
struct epsg_crs_row
{
    std::string name;
    epsg_code area = 0;
    std::string kind;
    epsg_code coordinate_system = 0;
    epsg_code datum = 0;
    epsg_code base = 0;
    epsg_code conversion = 0;
    epsg_code horizontal = 0;
    epsg_code vertical = 0;
};

/// The columns of a datum row the WKT builders read.
struct epsg_datum_row
{
    std::string name;
    epsg_code ellipsoid = 0;
    epsg_code meridian = 0;
    /// Empty when the dataset keeps no scope.
    std::string scope;
};

/// The WKT parameter name of an EPSG parameter code (8801 → "latitude_of_origin"); else empty.
std::string wkt_parameter_name(epsg_code code);
/// The library's method keyword of an EPSG transformation method (9606 →
/// "position_vector"); else empty.
std::string transformation_method_keyword(epsg_code method_code);
/// The unit a geocentric-domain Helmert parameter (or its rate) is written in; 0: as stored.
epsg_code geocentric_parameter_unit(epsg_code parameter_code);
double sexagesimal_dms_to_degrees(double value);
double sexagesimal_dmss_to_degrees(double value);
/// "xy_plane_rotation" becomes "rectified_grid_angle"; other names stay.
void rename_rotation_parameter(std::string& name);

/// A grid file under another name, and whether it shifts the other way
/// round from the file it stands for.
struct grid_alternative
{
    std::string file;
    bool inverse = false;
};

class epsg_dataset
{
public:
    /// Opens at once; a missing or unreadable file leaves the reader
    /// without a connection (every query then answers empty).
    explicit epsg_dataset(std::string path);
    ~epsg_dataset();
    epsg_dataset(const epsg_dataset&) = delete;
    epsg_dataset& operator=(const epsg_dataset&) = delete;

    /// The opening sequence; does nothing once it has completed.
    void open();
    bool is_open() const { return m_db != nullptr; }
    sqlite3* connection() const { return m_db; }
    bool is_loaded() const { return m_loaded; }
    const std::string& path() const { return m_path; }
    std::string last_error() const;

    /// Non-alphanumerics (but "+") to "_", runs collapsed, trailing "_" cut,
    /// then style 1 upper, 2 lower, 4 title-ish (pieces of up to three
    /// characters upper-cased whole), other styles unchanged; then the
    /// prefix. False (name unchanged) for an empty name.
    static bool normalize_name_key(const std::string& prefix, std::string& name, int style);
    static std::string normalized_name(const std::string& prefix, const std::string& name,
                                       int style);

    // Query helpers: one column of one table by a numeric key.
    epsg_code select_code(const std::string& key_column, epsg_code code,
                          const std::string& column, const std::string& table,
                          const std::string& condition);
    std::string select_text(const std::string& key_column, epsg_code code,
                            const std::string& column, const std::string& table,
                            const std::string& condition);
    std::vector<epsg_code> select_codes(const std::string& key_column, epsg_code code,
                                        const std::string& column, const std::string& table,
                                        const std::string& condition);
    /// Opens the file read-only when no connection is held; true when one is.
    bool ensure_open();
    void close();
    /// "%g": 0.5 → "0.5", 1e-7 → "1e-07".
    static std::string format_number(double value);
    /// Sets the last error: the result's name, " : " message, " : " context.
    void report_error(int result, const char* sqlite_message, const std::string& context);

    // Units, ellipsoids, meridians and areas.
    void load_areas();
    bool get_area(epsg_code code, area_of_use<double>& area);
    bool get_area_by_name(const std::string& name, area_of_use<double>& area);
    /// The named area holds the point (degrees), also across the antimeridian.
    bool area_contains(const std::string& name, area_of_use<double>& area, double longitude,
                       double latitude);
    bool find_unit(epsg_code code, unit_of_measure& unit) const;
    /// A unit of the dataset's type "length" (codes far beyond 9001-9099 too).
    bool is_length_unit(epsg_code code) const { return m_length_units.count(code) != 0; }
    bool angular_unit_codes(std::vector<epsg_code>& codes);
    bool linear_unit_codes(std::vector<epsg_code>& codes);
    /// By code, or by name when the code is 0.
    bool get_ellipsoid(epsg_code code, const std::string& name, datum_ellipsoid& ellipsoid) const;
    bool get_meridian(epsg_code code, const std::string& name, datum_meridian& meridian) const;
    epsg_code ellipsoid_code(const std::string& name) const;
    epsg_code meridian_code(const std::string& name) const;
    /// Fixed lower-case unit words: metres 9001, feet 9002, US feet 9003,
    /// degrees 9102, grads 9105; else 0.
    static epsg_code uom_code_by_name(const std::string& name);
    /// First linear unit (angular when the object is a GEOGCS) with the factor.
    epsg_code uom_code_by_factor(double factor, const wkt::const_wkt_object_interface* object) const;
    /// The EPSG code of the object's UNIT.
    epsg_code node_unit_code(const wkt::const_wkt_object_interface* object) const;

    // Name and code tables read at open.
    /// The name's code in the table, after dropping a predefined-name
    /// prefix ("PG_" and the like), "D_" and "GCS_"; 0 when absent.
    epsg_code code_by_name(const name_table& table, std::string name) const;
    /// Adds, for every key holding blanks, the key without them (existing keys win).
    static void add_compact_names(name_table& table);
    /// The parameter's name as stored; empty when unknown.
    std::string parameter_name(epsg_code code) const;
    /// The parameter's name in style 4; empty when unknown.
    std::string parameter_key(epsg_code code) const;
    /// The WKT keyword of a style-4 parameter name, else the name in lower case.
    std::string aliased_name(const std::string& name) const;
    std::string parameter_wkt_name(epsg_code code) const;
    /// A copy of the transformation methods the reader supports.
    code_set transformation_methods() const { return supported_transformation_methods(); }
    /// The EPSG datum name of a legacy or ESRI datum name; the name itself
    /// when neither table holds it.
    std::string aliased_datum_name(const std::string& name) const;

    epsg_code geodetic_datum_code(const std::string& name) const;
    epsg_code vertical_datum_code(const std::string& name) const;
    epsg_code geographic_crs_code(const std::string& name) const;
    epsg_code projected_crs_code(const std::string& name) const;
    /// The CRS name as stored; empty when unknown.
    std::string crs_name(epsg_code code) const;
    std::string crs_name_by_code(epsg_code code) const { return crs_name(code); }
    const name_table& geographic_crs_codes() const { return m_geographic_crs_codes; }
    const name_table& geocentric_crs_codes() const { return m_geocentric_crs_codes; }
    const name_table& projected_crs_codes() const { return m_projected_crs_codes; }
    const name_table& compound_crs_codes() const { return m_compound_crs_codes; }
    const name_table& vertical_crs_codes() const { return m_vertical_crs_codes; }
    const name_table& geodetic_datum_codes() const { return m_geodetic_datum_codes; }
    const name_table& vertical_datum_codes() const { return m_vertical_datum_codes; }
    const name_table& method_codes() const { return m_method_codes; }
    const code_set& geographic_crs_set() const { return m_geographic_crs_set; }
    const code_set& geocentric_crs_set() const { return m_geocentric_crs_set; }
    const code_set& projected_crs_set() const { return m_projected_crs_set; }
    const code_set& compound_crs_set() const { return m_compound_crs_set; }
    const code_set& vertical_crs_set() const { return m_vertical_crs_set; }
    /// The operations between two systems, by their ends.
    const operation_pairs& operation_ends() const { return m_operation_pairs; }
    const std::map<epsg_code, epsg_code>& rotation_targets() const { return m_rotation_targets; }
    const std::map<epsg_code, epsg_code>& rotation_sources() const { return m_rotation_sources; }
    /// Every Greenwich twin a system on another prime meridian rotates to
    /// (MGI (Ferro) to MGI and to MGI 1901).
    const std::map<epsg_code, std::vector<epsg_code>>& rotation_partners() const { return m_rotation_partners; }
    const std::map<epsg_code, epsg_code>& conversion_methods() const
    {
        return m_conversion_methods;
    }
    const std::map<epsg_code, std::string>& method_names() const { return m_method_names; }
    const std::map<std::string, std::string>& datum_aliases() const { return m_datum_aliases; }
    const std::map<std::string, std::string>& esri_datum_aliases() const
    {
        return m_esri_datum_aliases;
    }
    const std::map<std::string, std::string>& parameter_aliases() const
    {
        return m_parameter_aliases;
    }
    const code_set& skipped_projection_method_codes() const
    {
        return m_skipped_projection_method_codes;
    }

    // Naming modes: the prefixes and case style of the names written into texts.
    /// 0 dataset names, 1 predefined-name prefixes ("PG_" …), 2 "GCS_"/"D_"
    /// with capitalised words; any other mode is recorded but changes nothing else.
    void set_naming_mode(int mode);
    int naming_mode() const { return m_naming_mode; }
    /// Geographic, projected, vertical, compound and datum prefix, in that order.
    const std::array<std::string, 5>& name_prefixes() const { return m_name_prefixes; }
    int name_style() const { return m_name_style; }
    /// The projection word of a conversion method ("Transverse_Mercator"),
    /// else the dataset's method name in style 4; empty when unknown.
    std::string projection_name_underscored(epsg_code method_code) const;
    /// As above with blanks ("Polar Stereographic Variant B").
    std::string projection_name_spaced(epsg_code method_code) const;

    /// The EPSG parameter code of a WKT parameter name under the method
    /// (latitude_of_origin under 9802 → 8821); 0 when not recognised.
    epsg_code parameter_code(epsg_code method_code, const std::string& name) const;

    /// Runs the ";"-ended statements of the script on the connection, which
    /// the caller opened for writing. 0 when the last statement run
    /// succeeded, the failing statement's SQLite code (reported into
    /// last_error; earlier statements stay), 1 when the file cannot be
    /// opened ("FILE_ERROR") or holds no complete statement.
    int run_sql_script(sqlite3* db, const std::string& script_path);
    /// Rebuilds the dataset file from a table script and a row script. The
    /// new file is built beside the old one and replaces it only when both
    /// scripts ran through, so a damaged script never costs the good file.
    /// The reader's own connection is closed first; call open() after.
    bool build_from_scripts(const std::string& table_script, const std::string& row_script);

    // Transformation search. Selector 2 admits the Helmert methods, 1 every
    // supported method (grid files too), others the parametric methods.
    static const code_set& method_set(int selector);
    static bool is_not_grid_file_method(epsg_code method_code);
    /// The method of a longitude rotation between twins on two meridians.
    static constexpr epsg_code longitude_rotation_method = 9601;
    /// The area code under which the user's own area is kept.
    static constexpr epsg_code user_area_code = 100000;
    /// The centre of the area (longitude within ±180); false when unknown.
    bool area_centre(epsg_code code, double& longitude, double& latitude);
    /// Keeps the bounds (degrees; west > east crosses the antimeridian) as
    /// the area "USER-DEFINED" under user_area_code, replacing the last one.
    void set_user_area(double west, double east, double south, double north);
    /// The share of area 1 that area 2 covers, 0 to 1; 1 when either code
    /// is 0, 0 when either area is unknown or they only touch.
    double area_overlap(epsg_code first, epsg_code second);
    /// The most accurate transformation of the method set whose area covers
    /// more than the threshold of the requested area (an exact area match
    /// first); 0 when none. Accuracy 0 counts as 999.
    epsg_code find_transformation_with_overlap(epsg_code source, epsg_code target,
                                               epsg_code area, int selector,
                                               std::string& version, double threshold);
    /// Overlaps of 1, 0.75, 0.25 in turn, then any.
    epsg_code find_transformation(epsg_code source, epsg_code target, epsg_code area,
                                  int selector, std::string& version);
    /// Also from target to source (the code returned as it is).
    epsg_code find_transformation_either_way(epsg_code source, epsg_code target, epsg_code area,
                                             int selector, std::string& version);
    /// The most accurate vertical offset (9616), a reverse one as the
    /// negated code and offset; true when its value was read.
    bool find_vertical_offset(epsg_code source, epsg_code target, epsg_code& code,
                              double& offset);

    // CRSs by their parts.
    /// The compound CRS of the two members (the last when several); 0 when none.
    epsg_code compound_crs_for(epsg_code horizontal, epsg_code vertical);
    /// (projected CRS, conversion) pairs on the base whose conversion uses
    /// one of the methods, in row order, once per matching list entry;
    /// deprecated CRSs and codes from 32767 up are left out.
    std::vector<std::pair<epsg_code, epsg_code>>
    projected_crs_for_geographic(epsg_code geographic, std::vector<epsg_code> methods);
    /// The one vertical CRS of the datum with the coordinate system of the
    /// direction ("UP", "DOWN") and length unit (9001, 9002, 9003, 9095);
    /// any coordinate system when those choose none; 0 unless exactly one.
    epsg_code vertical_crs_for_datum(epsg_code datum, const std::string& direction,
                                     epsg_code unit);

    // CRS texts. Name form 1 writes identifier names (normalised, with the
    // naming mode's prefixes) for geographic 2D CRSs too; a non-zero towgs84
    // adds a TOWGS84 element to each geodetic datum. Messages are appended
    // to the caller's text, never cleared.
    /// Written once, then kept (kept_texts) while the dataset and its
    /// naming mode stay; a text with TOWGS84 is written each time.
    std::string crs_to_wkt(epsg_code code, int towgs84, int name_form, std::string& messages);
    std::string geographic_crs_to_wkt(epsg_code code, epsg_code area, int towgs84, int name_form,
                                      const epsg_crs_row& row, std::string& messages);
    std::string geographic_3d_crs_to_wkt(epsg_code code, epsg_code area, int towgs84,
                                         const epsg_crs_row& row, std::string& messages);
    /// As the 3D text, with the axes' unit (metre by default).
    std::string geocentric_crs_to_wkt(epsg_code code, epsg_code area, int towgs84,
                                      const epsg_crs_row& row, std::string& messages);
    std::string projected_crs_to_wkt(epsg_code code, int towgs84, int name_form,
                                     const epsg_crs_row& row, std::string& messages);
    std::string compound_crs_to_wkt(epsg_code code, int towgs84, int name_form,
                                    const epsg_crs_row& row, std::string& messages);
    std::string vertical_crs_to_wkt(epsg_code code, std::string& messages);
    std::optional<epsg_crs_row> crs_row(epsg_code code);
    std::optional<epsg_datum_row> datum_row(epsg_code code);
    /// The coordinate system's name, which lists its axes and unit; empty when unknown.
    std::string coordinate_system_name(epsg_code code);
    static std::string quote(const std::string& text) { return "\"" + text + "\""; }
    static std::string quote_format(const std::string& text);
    /// AUTHORITY["EPSG","<code>"].
    static std::string authority_text(epsg_code code);
    /// The PARAMETER elements of the table in key order, each followed by
    /// ","; file parameters with an empty quoted value; the UNIT of the
    /// table's "UNIT" entry when unit_flag is set.
    std::string parameters_to_wkt(epsg_code method_code, const parameter_map& table,
                                  std::string& messages, int unit_flag);

    static constexpr int param_mt_form = 0;
    static constexpr int geogtran_form = 1;
    /// Written once, then kept as crs_to_wkt's texts are.
    std::string transformation_to_wkt(epsg_code code, int form, std::string& messages,
                                      epsg_code substitute_crs);
    std::string geocentric_transformation_to_wkt(epsg_code code, int form,
                                                 std::string& messages);
    std::string method_template_to_wkt(const std::string& name, int form, epsg_code method_code,
                                       epsg_code source, epsg_code target,
                                       std::string& messages);
    std::string height_transformation_to_wkt(epsg_code code, int form, bool to_geographic_2d,
                                             std::string& messages);
    std::string transformation_at_epoch_to_wkt(epsg_code code, int form, double epoch,
                                               std::string& messages);
    void catalogue_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                           const std::string& kind, std::multiset<std::string>& used);
    /// The entry of the statement's current row (columns as catalogue_entries reads them).
    void catalogue_entry(std::vector<std::string>& entries, sqlite3_stmt* row,
                         const std::string& kind, std::multiset<std::string>& used);
    bool transformation_codes_by_domain(std::vector<epsg_code>& others,
                                        std::vector<epsg_code>& vertical);
    bool select_integers(const std::string& statement, std::vector<epsg_code>& list);
    std::vector<epsg_code> transformations_between(epsg_code source, epsg_code target);
    bool describe_transformation(epsg_code code, std::string& title, std::string& accuracy,
                                 std::string& area_name, std::string& wkt_text,
                                 std::string& messages, epsg_code& method_code);
    std::string null_transformation_to_wkt(int form, epsg_code source, epsg_code target,
                                           std::string& messages);
    std::string transformation_path_to_wkt(epsg_code source, epsg_code target,
                                           const std::vector<epsg_code>& codes,
                                           const std::vector<std::pair<epsg_code, epsg_code>>& pairs,
                                           std::string& messages);

    // Elements of the CRS texts.
    std::string datum_to_wkt(epsg_code datum_code, epsg_code crs_code, epsg_code area,
                             int towgs84, const epsg_datum_row& row, std::string& messages);
    std::string vertical_datum_to_wkt(epsg_code datum_code);
    std::string uom_to_wkt(epsg_code code, std::string& messages) const;
    /// The AXIS elements the coordinate system name lists (each followed by
    /// ","), and the code of its unit (0 when none is recognised).
    std::string axes_to_wkt(const std::string& coordinate_system_name, epsg_code& unit_code,
                            std::string& messages) const;
    /// TOWGS84 of the system's own transformation to WGS 84 over the area
    /// (its own area where 0); empty (and "No TOWGS84 found. ") when there
    /// is none.
    std::string towgs84_to_wkt(epsg_code crs_code, epsg_code area, std::string& messages);
    /// The Helmert to WGS 84 a text of the system carries over the area
    /// (the system's own where 0), or 0; `inverse` where it is stated from
    /// WGS 84.
    epsg_code text_shift_operation(epsg_code crs_code, epsg_code area, bool& inverse);
    /// The Helmert to WGS 84 whose area holds `own` and that no other as
    /// good rivals (those of just that area decide where there are any), or 0.
    epsg_code sole_shift_operation(epsg_code crs_code, epsg_code area, const area_of_use<double>& own,
                                   bool& inverse);
    /// For a system on the WGS 84 ellipsoid that is not WGS 84: its one
    /// Helmert to WGS 84 over any part of `own`, or 0.
    epsg_code partial_shift_operation(epsg_code crs_code, const area_of_use<double>& own, bool& inverse);
    /// The seven position-vector values (m, arc-seconds, ppm) of a Helmert
    /// transformation to WGS 84, converted from the units the dataset keeps
    /// them in; false when its parameters cannot be read.
    bool towgs84_values(epsg_code operation_code, std::array<double, 7>& values);
    /// The other names a grid file the dataset names may be installed under
    /// (PROJ's and its former ones, in the order PROJ tries them), each with
    /// whether that file runs the other way; none for an unknown file or a
    /// dataset without the table.
    std::vector<grid_alternative> grid_alternatives(const std::string& file);

    // Projection parameters.
    /// The conversion's parameters by WKT name; sexagesimal angles in
    /// degrees, other values in their dataset unit, "UNIT" the last length unit.
    parameter_map conversion_parameters(epsg_code conversion_code);
    /// Swaps reversed standard parallels and fixes the tables of a few
    /// methods (only the first code of the list counts).
    static void adjust_projection_parameters(const std::vector<epsg_code>& methods,
                                             parameter_map& table);
    /// Parses "PROJCS[<parameters>]" into the node; false without a node.
    bool projcs_from_parameters(const parameter_map& table, wkt::wkt_object* node);

    // Dataset names and EPSG authorities in WKT trees.
    /// The first node of the keyword gets the dataset's name of its EPSG
    /// code; false when there is no such node, code or name.
    bool rename_node_to_dataset(wkt::wkt_object* root, const std::string& keyword,
                                std::string& old_name, std::string& new_name) const;
    /// The first GEOGCS, PROJCS, COMPD_CS and VERT_CS each renamed to the
    /// dataset's name of its code; the table (emptied first) gets old → new.
    bool dataset_crs_renames(wkt::wkt_object* root, rename_table& table) const;
    /// rename_node over the whole tree, parents before children; false for no node.
    static bool rename_tree(wkt::wkt_object* node, const rename_table& table);
    /// The EPSG authority for the first node of the keyword, and for the
    /// first node of each of the root's children with that keyword and name.
    static bool set_epsg_authority_by_keyword(wkt::wkt_object* root, const std::string& keyword,
                                              epsg_code code);
    /// The authorities of the GEOGCS, PROJCS, COMPD_CS and VERT_CS nodes;
    /// a code 0 leaves its node alone.
    static bool set_epsg_authorities(wkt::wkt_object* root, epsg_code geographic,
                                     epsg_code projected, epsg_code compound, epsg_code vertical);
    /// The PROJECTION name and the PROJCS node's PARAMETER values (added to
    /// the table); false unless the tree has both nodes.
    static bool projection_from_wkt(const wkt::wkt_object* root, std::string& name,
                                    parameter_map& table);

    // CRS and datum lookups by name, code and kind.
    /// The code of a geographic 2D, projected, compound, vertical or
    /// geocentric CRS name, tried in that order; 0 when none.
    epsg_code find_crs_code(const std::string& name) const;
    /// base name + ["_" qualifier] + "_zone_" + zone [+ "_" unit] (unit "ft" or "ftus").
    epsg_code find_zoned_projected_crs(std::string zone, epsg_code base, std::string qualifier,
                                       std::string unit) const;
    /// base name + "_" + zone [+ "_" qualifier] [+ "_" unit].
    epsg_code find_named_projected_crs(std::string zone, epsg_code base, std::string qualifier,
                                       std::string unit) const;
    bool is_geographic_crs(epsg_code code) const { return m_geographic_crs_set.count(code) != 0; }
    bool is_projected_crs(epsg_code code) const { return m_projected_crs_set.count(code) != 0; }
    /// coord_ref_sys_kind ("geographic 2D", "projected" …); empty when unknown.
    std::string crs_kind(epsg_code code);
    epsg_code crs_area_code(epsg_code code);
    /// The datum of the CRS, of its base, or of its compound's horizontal base.
    epsg_code crs_datum_code(epsg_code code);
    /// The one geographic 2D CRS of the datum; 0 when none or several.
    epsg_code geographic_crs_of_datum(epsg_code datum);
    std::int32_t datum_realization_epoch(epsg_code datum);
    /// The flag is accepted for the callers' sake; the unit chooses alone.
    epsg_code find_vertical_crs(epsg_code datum, epsg_code unit, int flag, bool up);
    /// Attribute 1 of the first AXIS at or below the object, upper-cased.
    static std::string axis_orientation(const wkt::const_wkt_object_interface* object);

    // Projection methods and parameters of WKT projections.
    /// The candidate EPSG methods of a projection name ("Transverse_Mercator" → 9807, 9824).
    std::vector<epsg_code> projection_method_codes(const std::string& name) const;
    /// The method (the PROJECTION's authority, else the first candidate)
    /// and the PROJCS's parameters by EPSG parameter code.
    bool projection_parameters(const wkt::const_wkt_object_interface* object, epsg_code& method,
                               std::map<epsg_code, double>& values) const;
    bool method_parameter_codes(epsg_code method, std::vector<epsg_code>& codes);
    /// Which of the method's parameters are missing or outside the range
    /// of the dataset's values; empty when none. Label style 1 names them
    /// by WKT name, others by EPSG name.
    std::string check_parameter_ranges(epsg_code method, const std::map<epsg_code, double>& values,
                                       int label_style);
    /// The code of the node's direct AUTHORITY["EPSG", code]; 0 when none.
    static epsg_code node_epsg_code(const wkt::const_wkt_object_interface* node);

    // Links between CRS kinds. A link records (CRS, related CRS) when a
    // lookup passes through a base.
    using crs_link = std::pair<epsg_code, epsg_code>;
    epsg_code geocentric_crs_code(epsg_code code, const std::string& kind,
                                  std::vector<crs_link>& links);
    epsg_code geographic_3d_crs_code(epsg_code code, const std::string& kind,
                                     std::vector<crs_link>& links);
    epsg_code geographic_2d_crs_code(epsg_code code, const std::string& kind);
    /// The geocentric transformations from A to B: one direct, or two
    /// through ITRF2008 (5332) and 7666; empty when neither is geocentric
    /// or geographic 3D.
    std::vector<epsg_code> geocentric_transformation_chain(epsg_code first, epsg_code second,
                                                           epsg_code area,
                                                           std::vector<crs_link>& links);
    epsg_code projection_conversion_code(epsg_code projected);

    // Free-text names.
    /// The EPSG long form of a short or decorated datum name ("ED50" →
    /// "European Datum 1950"), used as a name-index key only.
    void expand_datum_name(std::string& name) const;
    /// The vertical CRS a free-text name stands for ("NAVD88 depth (ftUS)"); 0 when none.
    epsg_code vertical_crs_code_from_name(const std::string& name);
    epsg_code vertical_datum_code_from_name(const std::string& name) const;

    /// The EPSG codes of everything the WKT describes; true when all was identified.
    bool identify_crs(const std::string& text, crs_identification& found);
    /// The best code of identify_crs; false (code 0) when not complete.
    bool identify_wkt(const std::string& text, epsg_code& code);

    // Whole-dataset operations.
    /// Writes the CRS catalogue file (aside, then renamed); false without a
    /// connection or when the file cannot be written ("FILE_ERROR").
    bool export_crs_catalogue(const std::string& path);
    /// The latest version number (9.8.6 → 9.8) and its description text; 0 when unknown.
    double dataset_version(std::string& description);
    /// build_from_scripts: afterwards the reader holds no connection.
    bool rebuild(const std::string& first_script, const std::string& second_script);

    const wkt::wkt_writer& writer() const { return m_writer; }

    const std::map<epsg_code, unit_of_measure>& units() const { return m_units; }
    const std::map<epsg_code, datum_ellipsoid>& ellipsoids() const { return m_ellipsoids; }
    const std::map<epsg_code, datum_meridian>& meridians() const { return m_meridians; }

private:
    using row_reader = std::function<void(sqlite3_stmt*)>;
    /// Prepare, step while rows come, finalise; false when preparing failed.
    bool run(const std::string& statement, const row_reader& read);
    std::string geodetic_3d_text(epsg_code code, epsg_code area, int towgs84,
                                 const epsg_crs_row& row, std::string& messages,
                                 bool unit_of_axes, epsg_code default_unit);
    /// PRIMEM and its ",", or "No prime m found. " and nothing.
    std::string prime_meridian_text(epsg_code code, std::string& messages) const;
    /// The unit code of a coordinate system's unit words (lower case).
    epsg_code unit_code_of_words(std::string value) const;
    /// A parameter value in degrees (angles) or unity (scales); others unchanged.
    double in_degrees_or_unity(double value, epsg_code unit_code) const;
    /// Re-expresses the table's false easting and northing in the length
    /// unit and makes it the table's "UNIT"; nothing for a table without a
    /// length unit or an unknown or non-length unit.
    void use_length_unit(epsg_code unit_code, parameter_map& table) const;
    /// Re-expresses the table's angles (held in degrees) in the angular unit.
    void angles_in_unit(epsg_code unit_code, parameter_map& table) const;
    /// As run, with the code bound to the statement's one parameter.
    bool run_with_code(const std::string& statement, epsg_code code, const row_reader& read);
    void fill_name_tables();
    void load_units();
    void load_ellipsoids_and_meridians();
    bool load_name_codes(name_table& names, const std::string& code_column,
                         const std::string& name_column, const std::string& table,
                         const std::string& condition);
    void load_vertical_datums();
    void load_geodetic_datums();
    void load_crs_names();
    /// The ends of every operation (operation_pairs) and the longitude
    /// rotations' maps, in one pass over the table.
    void load_operation_ends();
    bool load_conversions_and_methods();
    bool load_parameter_names();
    bool unit_codes(const std::string& condition, std::vector<epsg_code>& codes);
    bool query_areas(const std::string& statement, area_of_use<double>& area);
    std::string transformation_head(int form, const std::string& name, epsg_code first_crs,
                                    epsg_code second_crs, const std::string& method,
                                    std::string& messages);
    std::string transformation_tail(int form, const parameter_map& table, double accuracy,
                                    epsg_code method_code, std::string& messages);
    struct transformation_row_values
    {
        std::string name;
        epsg_code source = 0;
        epsg_code target = 0;
        epsg_code method = 0;
        double accuracy = 0.0;
        bool found = false;
    };
    bool transformation_row(epsg_code code, transformation_row_values& row);
    std::string write_crs_wkt(epsg_code code, int towgs84, int name_form, std::string& messages);
    std::string write_transformation_wkt(epsg_code code, int form, std::string& messages,
                                         epsg_code substitute_crs);
    /// The kept answer to the question, else what `write` gives, kept
    /// unless writing it reported an error.
    template <typename Write>
    std::string kept_text(const kept_texts::question& q, std::string& messages, Write write);
    static constexpr int kept_crs_text = 1;
    static constexpr int kept_transformation_text = 2;
    double in_target_unit(double value, epsg_code row_unit, epsg_code target_unit) const;

    std::string m_path;
    std::map<epsg_code, area_of_use<double>> m_areas;
    std::map<epsg_code, unit_of_measure> m_units;
    std::map<epsg_code, datum_ellipsoid> m_ellipsoids;
    std::map<epsg_code, datum_meridian> m_meridians;
    std::map<epsg_code, std::string> m_crs_names;
    name_table m_meridian_codes;
    name_table m_ellipsoid_codes;
    name_table m_vertical_datum_codes;
    name_table m_geodetic_datum_codes;
    std::map<std::string, epsg_code> m_uom_codes;
    std::set<epsg_code> m_length_units;
    /// The dataset's factor of every unit as it stands, also those too
    /// small for a unit of measure to keep (rates per year).
    std::map<epsg_code, double> m_unit_factors;
    name_table m_geographic_crs_codes;
    name_table m_geocentric_crs_codes;
    name_table m_projected_crs_codes;
    name_table m_compound_crs_codes;
    name_table m_vertical_crs_codes;
    code_set m_geographic_crs_set;
    code_set m_geocentric_crs_set;
    code_set m_projected_crs_set;
    code_set m_compound_crs_set;
    code_set m_vertical_crs_set;
    operation_pairs m_operation_pairs;
    kept_texts m_kept_texts;
    std::map<epsg_code, epsg_code> m_rotation_targets;
    std::map<epsg_code, epsg_code> m_rotation_sources;
    std::map<epsg_code, std::vector<epsg_code>> m_rotation_partners;
    std::map<epsg_code, epsg_code> m_conversion_methods;
    std::map<epsg_code, std::string> m_method_names;
    name_table m_method_codes;
    std::map<epsg_code, std::string> m_dataset_parameter_names;
    std::map<epsg_code, std::string> m_parameter_names;
    std::map<std::string, epsg_code> m_parameter_codes;
    std::map<std::string, std::string> m_datum_aliases;
    std::map<std::string, std::string> m_esri_datum_aliases;
    std::map<std::string, std::string> m_parameter_aliases;
    code_set m_skipped_projection_method_codes;
    std::array<std::string, 5> m_name_prefixes;
    /// Plain style, two decimals more than the balanced defaults.
    wkt::wkt_writer m_writer;
    int m_naming_mode = 0;
    int m_name_style = 0;
    sqlite3* m_db = nullptr;
    std::string m_last_error;
    bool m_areas_loaded = false;
    bool m_loaded = false;
    /// Whether the datum table has the scope column (the published dataset
    /// has; a copy built from PROJ's database has not).
    bool m_datum_has_scope = false;
    /// Guards the lazily filled members: the area table and the last error.
    mutable std::recursive_mutex m_mutex;
};

template <typename Write>
std::string epsg_dataset::kept_text(const kept_texts::question& q, std::string& messages, Write write)
{
    const std::lock_guard lock(m_mutex);
    if (const kept_texts::answer* kept = m_kept_texts.find(q))
    {
        messages += kept->messages;
        return kept->text;
    }
    const std::string error_before = m_last_error;
    kept_texts::answer fresh;
    fresh.text = write(fresh.messages);
    messages += fresh.messages;
    if (m_last_error != error_before)
        return fresh.text;
    std::string text = fresh.text;
    m_kept_texts.keep(q, std::move(fresh));
    return text;
}

/// The WKT 1 name of a projection method that needs no dataset to be
/// named ("Transverse_Mercator" for 9807); empty for any other code.
std::string fixed_projection_method_name(epsg_code method_code);

} // namespace Kve::geo2
