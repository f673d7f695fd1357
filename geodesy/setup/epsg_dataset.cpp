/*
 * Opens an EPSG dataset kept as an SQLite file, reads its names and codes into maps once, and
 * answers later lookups from those maps or by short queries for one code. The constructor calls
 * open(), which first gets a connection and then runs the loaders; these pass a row reader to
 * run(). Names are found only because loading and lookup put them through the same normalization,
 * style 2, so a change to it affects both sides. Code 0 stands for "none" throughout. The last
 * error and the kept WKT texts are guarded by one mutex, and close() must release the prepared
 * statements before the connection.
 */
#include "geodesy/setup/epsg_dataset.h"

#include "core/Klog.h"
#include "geodesy/setup/connection_statements.h"
#include "geodesy/wkt/geodesy_names.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace Kve::geo2
{

// A code added here also becomes supported, since supported_transformation_methods() merges this
// set in.
const code_set grid_file_methods = {9613, 9614, 9615};
const code_set helmert_methods = {1031, 1032, 1033, 9603, 9606, 9607};

std::string column_text(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

namespace
{

const code_set geographic_parametric_methods = {1063, 9603, 9606, 9607, 9619, 9620, 9636};
const code_set geocentric_parametric_methods = {1031, 1032, 1033, 1034, 1053, 1056, 1061};


// SQLite converts NULL to 0, so an empty column and code 0 cannot be told apart here. Where the
// difference counts, end_code below is used.
epsg_code column_code(sqlite3_stmt* statement, int column)
{
    return static_cast<epsg_code>(sqlite3_column_int(statement, column));
}

// The key is bound, not written into the text, so one kept statement
// serves every code.
std::string key_statement(const std::string& key_column, const std::string& column,
                          const std::string& table, const std::string& condition)
{
    // SQL can bind values but not column or table names, so these are pasted in. Key "datum_code",
    // column "realization_epoch" and table "epsg_datum" give "SELECT realization_epoch FROM
    // epsg_datum WHERE datum_code=?;".
    std::string text = "SELECT " + column + " FROM " + table + " WHERE " + key_column + "=?";
    if (!condition.empty())
        text += " AND " + condition;
    return text + ";";
}

} // namespace

// The union is made on the first call and then shared, so the returned reference stays valid until
// the program ends. The two sets have seven codes each and none in common, which makes 14.
const code_set& parametric_methods()
{
    static const code_set methods = [] {
        code_set all = geographic_parametric_methods;
        all.insert(geocentric_parametric_methods.begin(), geocentric_parametric_methods.end());
        return all;
    }();
    return methods;
}

const code_set& supported_transformation_methods()
{
    static const code_set methods = [] {
        code_set all = parametric_methods();
        all.insert(grid_file_methods.begin(), grid_file_methods.end());
        return all;
    }();
    return methods;
}

// The code is the index into the table, so the 26 names must keep their order. Extended result
// codes are not reduced to their primary code: 266, a read error, gives "UNKNOWN_ERROR". 1000 is
// not one of SQLite's own codes.
std::string sqlite_result_name(int code)
{
    static const char* const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",
        "SQLITE_ABORT",    "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",
        "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",   "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE"};
    if (code >= 0 && code <= 25)
        return names[code];
    if (code == 100)
        return "SQLITE_ROW";
    if (code == 101)
        return "SQLITE_DONE";
    if (code == 1000)
        return "FILE_ERROR";
    return "UNKNOWN_ERROR";
}

// The name tables are filled before open() runs the loaders. A file that cannot be opened does not
// throw: the object exists, the reason is in last_error() and name lookups answer 0.
epsg_dataset::epsg_dataset(std::string path) : m_path(std::move(path))
{
    m_writer.set_decimals(2);
    fill_name_tables();
    open();
}

epsg_dataset::~epsg_dataset()
{
    close();
}

// Returns a copy made under the lock, so a report_error call on another thread cannot change the
// text while the caller reads it.
std::string epsg_dataset::last_error() const
{
    std::lock_guard lock(m_mutex);
    return m_last_error;
}

// Takes ownership of the SQLite message and frees it with sqlite3_free. It must therefore come
// from SQLite's allocator, as sqlite3_exec's error text does; the result of sqlite3_errmsg belongs
// to the connection and must not be passed. The parts are joined as "SQLITE_BUSY : message :
// context", and those that are absent are left out.
void epsg_dataset::report_error(int result, const char* sqlite_message, const std::string& context)
{
    std::string text = sqlite_result_name(result);
    if (sqlite_message)
    {
        text += std::string(" : ") + sqlite_message;
        sqlite3_free(const_cast<char*>(sqlite_message));
    }
    if (!context.empty())
        text += " : " + context;
    // Locked only for the move: the text is put together beforehand so that readers of
    // last_error() wait as briefly as possible.
    std::lock_guard lock(m_mutex);
    m_last_error = std::move(text);
}

bool epsg_dataset::ensure_open()
{
    if (m_db)
        return true;
    if (m_path.empty())
        return false;
    // Read-only mode also means that a missing file is an error and is not created as an empty
    // database.
    const int result = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
    {
        // The file is replaced whole, never written in place (see
        // build_from_scripts): the reader keeps its shared lock, so a query
        // need not lock and unlock the file, look for a journal and check
        // the file's change counter again, which is most of what a short
        // query costs.
        sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
        return true;
    }
    report_error(result, nullptr, "");
    // SQLite usually hands back a connection even when opening fails, and it has to be closed to
    // free it. Resetting the pointer lets a later call try again and keeps the other methods from
    // using it.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    return false;
}

// Statements go first: sqlite3_close_v2 keeps a connection alive in the background as long as
// statements of it remain. The kept texts were written from this database and are dropped with it,
// while the loaded name maps stay filled.
void epsg_dataset::close()
{
    if (!m_db)
        return;
    forget_statements(m_db);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    const std::lock_guard lock(m_mutex);
    m_kept_texts.clear();
}

// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string epsg_dataset::format_number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Does its work once: after a full pass m_loaded turns further calls into no-ops. A failed opening
// leaves it unset, so a later call starts over.
void epsg_dataset::open()
{
    if (m_loaded)
        return;
    if (!m_db)
    {
        if (m_path.empty())
            return;
        if (!ensure_open())
        {
            Klog::Write(Klog::Error, "EPSG dataset %s: cannot open (%s)", m_path.c_str(),
                        last_error().c_str());
            return;
        }
    }
    // The call succeeds only if the column exists. datum_row chooses its statement by the result,
    // since naming an absent column would make the whole query fail to prepare.
    m_datum_has_scope =
        sqlite3_table_column_metadata(m_db, nullptr, "epsg_datum", "datum_scope", nullptr,
                                      nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
    load_units();
    load_ellipsoids_and_meridians();
    load_vertical_datums();
    load_geodetic_datums();
    load_crs_names();
    load_operation_ends();
    load_conversions_and_methods();
    load_parameter_names();
    // Set even if a table could not be read. The dataset then stays usable with what was loaded,
    // and names from the failed table are simply not found.
    m_loaded = true;
    if (const std::string error = last_error(); !error.empty())
        Klog::Write(Klog::Error, "EPSG dataset %s: not every table could be read (%s)",
                    m_path.c_str(), error.c_str());
}

// True means that the statement could be prepared, not that a row was found. The reader is called
// once for each row and must copy the texts it wants, because SQLite reuses their memory at the
// next step.
bool epsg_dataset::run(const std::string& text, const row_reader& read)
{
    const cached_statement statement = prepare_kept(m_db, text);
    if (!statement)
    {
        report_error(statement.result(), nullptr, "");
        return false;
    }
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        read(statement.get());
    return true;
}

bool epsg_dataset::run_with_code(const std::string& text, epsg_code code, const row_reader& read)
{
    const cached_statement statement = prepare_kept(m_db, text);
    if (!statement)
    {
        report_error(statement.result(), nullptr, "");
        return false;
    }
    // Binds parameter number 1, so the statement has to use "?" or "?1" for the code and has room
    // for no other bound value.
    sqlite3_bind_int64(statement.get(), 1, code);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        read(statement.get());
    return true;
}

// Keeps ASCII letters, digits and '+', turns each run of other characters into one '_' and cuts it
// off at the end. In style 2 "NAD83 / Texas Central (ftUS)" becomes "nad83_texas_central_ftus".
// Style 1 is upper case, style 4 capitalizes by word, other values leave the case alone. An empty
// name is refused and gets no prefix; a name of punctuation only is reduced to the prefix.
bool epsg_dataset::normalize_name_key(const std::string& prefix, std::string& name, int style)
{
    if (name.empty())
        return false;
    std::string out;
    out.reserve(name.size());
    for (const char c : name)
    {
        const auto u = static_cast<unsigned char>(c);
        // The range test comes first so that bytes of UTF-8 characters count as separators in
        // every locale: a two-byte letter turns into a single '_'.
        const bool keep = (u < 0x80 && std::isalnum(u)) || c == '+';
        const char put = keep ? c : '_';
        if (put == '_' && !out.empty() && out.back() == '_')
            continue;
        out += put;
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    const auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    const auto upper = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    };
    if (style == 1)
        upper(out);
    else if (style == 2)
        lower(out);
    else if (style == 4)
    {
        lower(out);
        std::string styled;
        std::size_t start = 0;
        while (start <= out.size())
        {
            // The last word has no '_' after it: find gives npos, and the minimum cuts it to the
            // end of the text.
            const std::size_t end = std::min(out.find('_', start), out.size());
            std::string piece = out.substr(start, end - start);
            // Words of up to three letters are written in capitals, longer ones get a capital
            // first letter: "Latitude of false origin" gives "Latitude_OF_False_Origin".
            if (piece.size() > 3)
                piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
            else
                upper(piece);
            styled += (start == 0 ? "" : "_") + piece;
            start = end + 1;
        }
        out = std::move(styled);
    }
    // The prefix is put on after the change of case, so it keeps the spelling the caller gave it.
    name = prefix + out;
    return true;
}

std::string epsg_dataset::normalized_name(const std::string& prefix, const std::string& name,
                                          int style)
{
    std::string copy = name;
    normalize_name_key(prefix, copy, style);
    return copy;
}

// Answers only if exactly one row matches. No row, several rows and a NULL value all give 0, so an
// ambiguous key is not settled by whichever row came last.
epsg_code epsg_dataset::select_code(const std::string& key_column, epsg_code code,
                                    const std::string& column, const std::string& table,
                                    const std::string& condition)
{
    if (code == 0)
        return 0;
    int rows = 0;
    epsg_code value = 0;
    run_with_code(key_statement(key_column, column, table, condition), code, [&](sqlite3_stmt* s) {
        ++rows;
        value = column_code(s, 0);
    });
    return rows == 1 ? value : 0;
}

// The same one-row rule for a text column, with an empty string in the place of 0.
std::string epsg_dataset::select_text(const std::string& key_column, epsg_code code,
                                      const std::string& column, const std::string& table,
                                      const std::string& condition)
{
    if (code == 0)
        return {};
    int rows = 0;
    std::string value;
    run_with_code(key_statement(key_column, column, table, condition), code, [&](sqlite3_stmt* s) {
        ++rows;
        value = column_text(s, 0);
    });
    return rows == 1 ? value : std::string();
}

// Keeps all the rows, in the order SQLite delivers them, with repeated codes and with NULL as 0. A
// caller that needs an order or unique codes has to see to it.
std::vector<epsg_code> epsg_dataset::select_codes(const std::string& key_column, epsg_code code,
                                                  const std::string& column,
                                                  const std::string& table,
                                                  const std::string& condition)
{
    std::vector<epsg_code> codes;
    run_with_code(key_statement(key_column, column, table, condition), code,
        [&](sqlite3_stmt* s) { codes.push_back(column_code(s, 0)); });
    return codes;
}

// Fills the table with style 2 keys. If two names normalize to the same key, the row read last
// keeps it. Rows with an empty name are skipped, and entries already in the table stay unless
// their key comes up again.
bool epsg_dataset::load_name_codes(name_table& names, const std::string& code_column,
                                   const std::string& name_column, const std::string& table,
                                   const std::string& condition)
{
    if (!m_db)
        return false;
    std::string text = "SELECT " + code_column + "," + name_column + " FROM " + table;
    if (!condition.empty())
        text += " WHERE " + condition;
    return run(text + ";", [&](sqlite3_stmt* s) {
        const std::string name = normalized_name("", column_text(s, 1), 2);
        if (!name.empty())
            names[name] = column_code(s, 0);
    });
}

// Vertical and geodetic datums have separate tables, so a name that both kinds use keeps both
// codes.
void epsg_dataset::load_vertical_datums()
{
    load_name_codes(m_vertical_datum_codes, "datum_code", "datum_name", "epsg_datum",
                    "datum_type='vertical'");
}

void epsg_dataset::load_geodetic_datums()
{
    load_name_codes(m_geodetic_datum_codes, "datum_code", "datum_name", "epsg_datum",
                    "datum_type='geodetic'");
}

// One pass over the table fills the names by code, in the dataset's spelling, and the tables by
// name and the code sets for each kind. A kind that is not listed leaves just its name.
void epsg_dataset::load_crs_names()
{
    if (!m_db)
        return;
    // Makes code 0 a known CRS with an empty name. A search that finds an entry is thus no proof
    // of a real CRS, and callers test for 0 as well.
    m_crs_names[0] = "";
    run("SELECT coord_ref_sys_code,coord_ref_sys_name,coord_ref_sys_kind FROM "
        "epsg_coordinatereferencesystem;",
        [&](sqlite3_stmt* s) {
            const epsg_code code = column_code(s, 0);
            const std::string name = column_text(s, 1);
            const std::string kind = column_text(s, 2);
            m_crs_names[code] = name;
            std::string key = normalized_name("", name, 2);
            if (key.empty())
                return;
            // Only 2D systems are entered by name. A 3D system often has the same name, as 4326
            // and 4979 are both "WGS 84", and would overwrite the 2D code; it goes into the set of
            // codes alone.
            if (kind == names::geographic_2d_kind)
            {
                m_geographic_crs_codes[key] = code;
                m_geographic_crs_set.insert(code);
            }
            else if (kind == names::geographic_3d_kind)
                m_geographic_crs_set.insert(code);
            else if (kind == names::geocentric_kind)
            {
                // Removes the 11 characters of "_geocentric", so that "WGS 84 (geocentric)" is
                // found under "wgs_84". The search is repeated until no occurrence is left.
                for (auto at = key.find("_geocentric"); at != std::string::npos;
                     at = key.find("_geocentric"))
                    key.erase(at, 11);
                m_geocentric_crs_codes[key] = code;
                m_geocentric_crs_set.insert(code);
            }
            else if (kind == names::projected_kind)
            {
                m_projected_crs_codes[key] = code;
                m_projected_crs_set.insert(code);
            }
            else if (kind == names::compound_kind)
            {
                m_compound_crs_codes[key] = code;
                m_compound_crs_set.insert(code);
            }
            else if (kind == names::vertical_kind)
            {
                m_vertical_crs_codes[key] = code;
                m_vertical_crs_set.insert(code);
            }
        });
}

namespace
{

/// The column as a system's code; null_end where the table leaves it empty.
std::int64_t end_code(sqlite3_stmt* s, int column)
{
    // The type is asked first because sqlite3_column_int64 would return 0 for NULL, and an absent
    // end would look like code 0.
    return sqlite3_column_type(s, column) == SQLITE_NULL ? operation_pairs::null_end
                                                         : sqlite3_column_int64(s, column);
}

/// The deprecated flag reads 0, as "deprecated=0" takes it.
bool not_deprecated(sqlite3_stmt* s, int column)
{
    // In SQL a NULL flag does not satisfy "deprecated=0", so a row without a flag does not count
    // as current here either.
    const int type = sqlite3_column_type(s, column);
    return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_column_double(s, column) == 0.0;
}

} // namespace

// Reads the operations once for two purposes: every row goes into the operation pairs, and the
// longitude rotations also into maps that lead from source to target and back.
void epsg_dataset::load_operation_ends()
{
    // Cleared before reading, so that a repeated load does not add the operations a second time.
    m_operation_pairs.clear();
    if (!m_db)
        return;
    run("SELECT coord_op_code,source_crs_code,target_crs_code,coord_op_method_code,deprecated,coord_op_type "
        "FROM epsg_coordoperation;",
        [&](sqlite3_stmt* s) {
            operation_pairs::operation op;
            op.code = sqlite3_column_int64(s, 0);
            op.source = end_code(s, 1);
            op.target = end_code(s, 2);
            op.method = sqlite3_column_type(s, 3) == SQLITE_NULL ? 0 : sqlite3_column_int64(s, 3);
            op.current = not_deprecated(s, 4);
            op.transformation = column_text(s, 5) == "transformation";
            m_operation_pairs.add(op);
            if (column_code(s, 3) != longitude_rotation_method)
                return;
            const epsg_code source = column_code(s, 1);
            const epsg_code target = column_code(s, 2);
            if (target == 0)
                return;
            // The single-target maps keep the row read last, the partner list each distinct target
            // once. If source 10 has rows to 20 and then 30, its target is 30 and its partners are
            // 20 and 30.
            m_rotation_targets[source] = target;
            m_rotation_sources[target] = source;
            if (auto& partners = m_rotation_partners[source];
                std::find(partners.begin(), partners.end(), target) == partners.end())
                partners.push_back(target);
        });
    // Has to follow the last add(), once the operations have been collected.
    m_operation_pairs.finish();
}

bool epsg_dataset::load_conversions_and_methods()
{
    run("SELECT coord_op_code,area_of_use_code,coord_op_method_code FROM epsg_coordoperation "
        "WHERE coord_op_type='conversion';",
        [&](sqlite3_stmt* s) {
            // A conversion without a method is stored with method 0. No method name is kept for 0,
            // so projected_crs_to_wkt finds the conversion but writes no projection for it.
            if (const epsg_code code = column_code(s, 0); code != 0)
                m_conversion_methods[code] = column_code(s, 2);
        });
    run("SELECT coord_op_method_code,coord_op_method_name FROM epsg_coordoperationmethod;",
        [&](sqlite3_stmt* s) {
            const epsg_code code = column_code(s, 0);
            if (code == 0)
                return;
            const std::string name = column_text(s, 1);
            m_method_names[code] = name;
            m_method_codes[normalized_name("", name, 2)] = code;
        });
    return true;
}

// Keeps three views of a parameter: its code by the exact dataset name, that name by code, and a
// style 4 key by code. "False easting" is stored as "False_Easting" in the last, the form in which
// aliased_name looks for it.
bool epsg_dataset::load_parameter_names()
{
    run("SELECT parameter_code,parameter_name FROM epsg_coordoperationparam",
        [&](sqlite3_stmt* s) {
            const epsg_code code = column_code(s, 0);
            if (code == 0)
                return;
            const std::string name = column_text(s, 1);
            m_dataset_parameter_names[code] = name;
            m_parameter_codes[name] = code;
            m_parameter_names[code] = normalized_name("", name, 4);
        });
    return true;
}

// Strips known prefixes one after another before the lookup: "PG_GCS_WGS_84" loses "PG_", then
// "GCS_", and is searched as "wgs_84". The prefixes are matched in upper case only. The length
// tests leave at least one character, so a bare prefix is looked up as it stands.
epsg_code epsg_dataset::code_by_name(const name_table& table, std::string name) const
{
    if (name.empty() || !m_db)
        return 0;
    // The predefined-name prefixes PD_, PG_, PP_, PV_ and PC_ share their first letter.
    if (name.size() > 3 && name[0] == 'P' && name[2] == '_')
        name.erase(0, 3);
    if (name.size() > 2 && name.compare(0, 2, "D_") == 0)
        name.erase(0, 2);
    if (name.size() > 4 && name.compare(0, 4, "GCS_") == 0)
        name.erase(0, 4);
    const auto found = table.find(normalized_name("", name, 2));
    return found == table.end() ? 0 : found->second;
}

// Adds a spelling without spaces for keys that contain them, "us foot" also as "usfoot". The new
// entries are collected apart because the table must not grow while it is being walked. insert
// keeps an existing entry, so a derived spelling does not displace a real name.
void epsg_dataset::add_compact_names(name_table& table)
{
    name_table compact;
    for (const auto& [key, code] : table)
        if (key.find(' ') != std::string::npos)
        {
            std::string joined = key;
            joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
            compact[joined] = code;
        }
    for (auto& entry : compact)
        table.insert(entry);
}

std::string epsg_dataset::parameter_name(epsg_code code) const
{
    const auto found = m_dataset_parameter_names.find(code);
    return found == m_dataset_parameter_names.end() ? std::string() : found->second;
}

std::string epsg_dataset::parameter_key(epsg_code code) const
{
    const auto found = m_parameter_names.find(code);
    return found == m_parameter_names.end() ? std::string() : found->second;
}

// The alias is looked up in the caller's exact case; lower case is just the fallback, so the alias
// keys need the capitals that style 4 produces.
std::string epsg_dataset::aliased_name(const std::string& name) const
{
    if (const auto found = m_parameter_aliases.find(name); found != m_parameter_aliases.end())
        return found->second;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Goes from the code to the style 4 key and from there to the alias. A parameter without an alias
// ends up in lower case, "False easting" as "false_easting".
std::string epsg_dataset::parameter_wkt_name(epsg_code code) const
{
    return aliased_name(parameter_key(code));
}

namespace
{

// Unlike code_by_name it strips no prefixes and does not ask for an open connection, so it still
// answers from the loaded maps after close().
epsg_code code_in(const name_table& table, const std::string& name)
{
    const auto found = table.find(epsg_dataset::normalized_name("", name, 2));
    return found == table.end() ? 0 : found->second;
}

} // namespace

epsg_code epsg_dataset::geodetic_datum_code(const std::string& name) const
{
    return code_in(m_geodetic_datum_codes, name);
}

epsg_code epsg_dataset::vertical_datum_code(const std::string& name) const
{
    return code_in(m_vertical_datum_codes, name);
}

// Finds 2D systems only, because load_crs_names enters no 3D names in this table.
epsg_code epsg_dataset::geographic_crs_code(const std::string& name) const
{
    return code_in(m_geographic_crs_codes, name);
}

epsg_code epsg_dataset::projected_crs_code(const std::string& name) const
{
    return code_in(m_projected_crs_codes, name);
}

// Gives the dataset's own spelling, not the normalized key. Code 0 and an unknown code both give
// an empty name.
std::string epsg_dataset::crs_name(epsg_code code) const
{
    const auto found = m_crs_names.find(code);
    return found == m_crs_names.end() ? std::string() : found->second;
}

epsg_code epsg_dataset::ellipsoid_code(const std::string& name) const
{
    return code_in(m_ellipsoid_codes, name);
}

epsg_code epsg_dataset::meridian_code(const std::string& name) const
{
    return code_in(m_meridian_codes, name);
}

} // namespace Kve::geo2
