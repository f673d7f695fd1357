// Lists of the dataset's transformations (by domain, between two CRSs), a
// one-line description of one, and the "null" transformation that lets two
// CRSs be treated as one datum.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/wkt_keywords.h"

#include <sqlite3.h>

#include <cstdlib>

namespace Kve::geo2
{

namespace
{

namespace kw = wkt::keywords;

constexpr epsg_code geocentric_translation_method = 9603;

// Ends in an open comparison: the caller appends the source code and the rest of the condition.
// Callbacks read the columns by position, 0 for the operation and 4 for its method, so the order
// must be kept.
const std::string transformation_columns =
    "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,"
    "coord_op_method_code FROM epsg_coordoperation WHERE coord_op_type='transformation' AND "
    "source_crs_code=";

} // namespace

// Both lists are cleared once the database is known to be open, so a failed query leaves them
// empty, while a call without a database leaves them as they were.
bool epsg_dataset::transformation_codes_by_domain(std::vector<epsg_code>& others,
                                                  std::vector<epsg_code>& vertical)
{
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    others.clear();
    vertical.clear();
    // The rows are gathered first because sorting them runs further queries for each one.
    std::vector<std::array<epsg_code, 3>> rows;
    if (!run("SELECT coord_op_code,source_crs_code,target_crs_code FROM epsg_coordoperation "
             "WHERE coord_op_type='transformation';",
             [&](sqlite3_stmt* s) {
                 rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                                 sqlite3_column_int64(s, 2)});
             }))
        return false;
    // The area code serves only as a sign that a row exists: 0 means no vertical CRS with an area
    // has this code.
    const auto is_vertical = [this](epsg_code crs) {
        return select_code("coord_ref_sys_code", crs, "area_of_use_code",
                           "epsg_coordinatereferencesystem",
                           "COORD_REF_SYS_KIND='vertical'") != 0;
    };
    // One vertical end is enough to put a transformation in the vertical list. Rows with code 0 go
    // in neither.
    for (const auto& [code, source, target] : rows)
        if (code != 0)
            (is_vertical(source) || is_vertical(target) ? vertical : others).push_back(code);
    return true;
}

// Runs the statement as given and keeps only the first column, where a NULL is read as 0. Earlier
// contents of the list are lost even if the query fails.
bool epsg_dataset::select_integers(const std::string& statement, std::vector<epsg_code>& list)
{
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    list.clear();
    return run(statement, [&](sqlite3_stmt* s) { list.push_back(sqlite3_column_int64(s, 0)); });
}

// The sign of a code carries the direction. A transformation stored from source to target keeps
// its code; one stored the other way, say 1234, is returned as -1234. describe_transformation
// takes the same signed codes. Stored directions come first in the list.
std::vector<epsg_code> epsg_dataset::transformations_between(epsg_code source, epsg_code target)
{
    const std::lock_guard lock(m_mutex);
    std::vector<epsg_code> list;
    if (!m_db)
        return list;
    const code_set& supported = supported_transformation_methods();
    run(transformation_columns + std::to_string(source) +
            " AND target_crs_code=" + std::to_string(target) + ";",
        [&](sqlite3_stmt* s) {
            const epsg_code code = sqlite3_column_int64(s, 0);
            if (code != 0 && supported.count(sqlite3_column_int64(s, 4)) != 0)
                list.push_back(code);
        });
    // Translation, position vector and coordinate frame methods can be run backwards by negating
    // their parameters. Other methods are listed only in the direction in which they are stored.
    static const code_set reversible = {9603, 9606, 9607};
    run(transformation_columns + std::to_string(target) +
            " AND target_crs_code=" + std::to_string(source) + ";",
        [&](sqlite3_stmt* s) {
            const epsg_code code = sqlite3_column_int64(s, 0);
            if (code != 0 && reversible.count(sqlite3_column_int64(s, 4)) != 0)
                list.push_back(-code);
        });
    return list;
}

// Accepts the signed codes of transformations_between. When no row matches, it returns false and
// leaves the output arguments as they were.
bool epsg_dataset::describe_transformation(epsg_code code, std::string& title,
                                           std::string& accuracy, std::string& area_name,
                                           std::string& wkt_text, std::string& messages,
                                           epsg_code& method_code)
{
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    // The sign has to be saved before it is stripped: the query needs the positive code, while the
    // WKT below is written for the signed one.
    const epsg_code direction = code < 0 ? -1 : 1;
    code = std::llabs(code);
    bool found = false;
    struct row_values
    {
        std::string name, version;
        epsg_code area = 0, method = 0;
        double accuracy = 0.0;
    };
    // Holding the rows here lets the area lookup and the WKT writing, which use the dataset
    // themselves, run after the query is done.
    std::vector<row_values> rows;
    if (!run("SELECT coord_op_name,coord_tfm_version,area_of_use_code,coord_op_method_code,"
             "coord_op_accuracy,remarks,deprecated FROM epsg_coordoperation WHERE "
             "coord_op_type='transformation' AND coord_op_code=" +
                 std::to_string(code) + ";",
             [&](sqlite3_stmt* s) {
                 rows.push_back({column_text(s, 0), column_text(s, 1),
                                 sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3),
                                 sqlite3_column_double(s, 4)});
             }))
        return false;
    for (const row_values& row : rows)
    {
        // The title shows the code without its sign, so both directions of one transformation read
        // the same; only the WKT differs.
        title = "EPSG Code " + std::to_string(code) + " : " + row.name + " : " + row.version;
        // If the area is not found, the caller's area_name keeps its former value.
        if (area_of_use<double> area; get_area(row.area, area))
            area_name = area.name();
        method_code = row.method;
        accuracy = format_number(row.accuracy);
        wkt_text = transformation_to_wkt(direction * code, param_mt_form, messages, 0);
        found = true;
    }
    return found;
}

// Writes a geocentric translation of zero on all three axes, so coordinates pass between the two
// systems as if their datums were the same. Equal codes need no transformation and give an empty
// string.
std::string epsg_dataset::null_transformation_to_wkt(int form, epsg_code source,
                                                     epsg_code target, std::string& messages)
{
    if (source == target)
        return {};
    const std::lock_guard lock(m_mutex);
    const std::string keyword = form == param_mt_form   ? kw::TRANSFORM
                                : form == geogtran_form ? std::string("GEOGTRAN")
                                                        : std::string();
    const std::string name =
        normalized_name("", crs_name(source) + "_TO_" + crs_name(target), m_name_style);
    // This opens the outer bracket and leaves a trailing comma; the branches below supply the
    // method and the closing bracket.
    std::string text = keyword + kw::open_square + quote(name) + kw::comma_text +
                       crs_to_wkt(source, 0, 1, messages) + kw::comma_text +
                       crs_to_wkt(target, 0, 1, messages) + kw::comma_text;
    // The parameter list is followed directly by the accuracy PARAMETER, so parameters_to_wkt has
    // to supply the comma between them. Of the last three closing brackets, the first ends that
    // PARAMETER and the other two end PARAM_MT and the whole TRANSFORM.
    if (form == param_mt_form)
        text += kw::PARAM_MT + kw::open_square + kw::geocentric_translation + kw::comma_text +
                parameters_to_wkt(0, {{"dx", 0.0}, {"dy", 0.0}, {"dz", 0.0}}, messages, 0) +
                kw::PARAMETER + kw::open_square + quote(kw::transformation_accuracy) +
                kw::comma_text + "0" + kw::close_square + kw::comma_text +
                authority_text(geocentric_translation_method) + kw::close_square +
                kw::close_square;
    else if (form == geogtran_form)
        text += "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",0],"
                "PARAMETER[\"Y_Axis_Translation\",0],PARAMETER[\"Z_Axis_Translation\",0]]";
    return text;
}

// Gives a comma-separated list without an outer bracket: source, target, the listed
// transformations in the caller's order, then one null transformation for each pair.
std::string epsg_dataset::transformation_path_to_wkt(
    epsg_code source, epsg_code target, const std::vector<epsg_code>& codes,
    const std::vector<std::pair<epsg_code, epsg_code>>& pairs, std::string& messages)
{
    // null_transformation_to_wkt locks m_mutex again while this lock is held, so the mutex must be
    // one that a thread can take repeatedly; a plain std::mutex would not do.
    const std::lock_guard lock(m_mutex);
    std::string text =
        crs_to_wkt(source, 0, 0, messages) + kw::comma_text + crs_to_wkt(target, 0, 0, messages);
    for (const epsg_code code : codes)
        text += kw::comma_text + geocentric_transformation_to_wkt(code, param_mt_form, messages);
    for (const auto& [from, to] : pairs)
        text += kw::comma_text + null_transformation_to_wkt(param_mt_form, from, to, messages);
    return text;
}

} // namespace Kve::geo2
