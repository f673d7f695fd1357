// The short entries of the CRS catalogue file: one keyword, name and
// authority per CRS, a repeated name made unique by a suffix.

#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

const std::string geographic_3d_kind = "geographic 3D";

/// The keyword and the name-prefix slot of a CRS kind; no keyword: no entry.
std::pair<std::string, int> entry_keyword(const std::string& kind)
{
    if (kind == "geographic 2D" || kind == geographic_3d_kind)
        return {"GEOGCS", 0};
    if (kind == "projected")
        return {"PROJCS", 1};
    if (kind == "vertical")
        return {"VERT_CS", 2};
    if (kind == "compound")
        return {"COMPD_CS", 3};
    return {};
}

} // namespace

void epsg_dataset::catalogue_entries(std::vector<std::string>& entries, sqlite3_stmt* statement,
                                     const std::string& kind, std::multiset<std::string>& used)
{
    const std::lock_guard lock(m_mutex);
    if (!m_db || !statement)
        return;
    while (sqlite3_step(statement) == SQLITE_ROW)
        catalogue_entry(entries, statement, kind, used);
}

void epsg_dataset::catalogue_entry(std::vector<std::string>& entries, sqlite3_stmt* row,
                                   const std::string& kind, std::multiset<std::string>& used)
{
    const auto [keyword, prefix_slot] = entry_keyword(kind);
    const bool three_d = kind == geographic_3d_kind;
    const epsg_code code = sqlite3_column_int64(row, 0);
    std::string name = column_text(row, 1);
    const epsg_code base = sqlite3_column_int64(row, 6);
    const epsg_code conversion = sqlite3_column_int64(row, 7);
    if (m_skipped_projection_method_codes.count(m_conversion_methods[conversion]) != 0)
        return;
    if (used.count(name) == 1)
        name += three_d ? std::string("_3D") : "_" + std::to_string(code);
    used.insert(name);
    if (code == 0 || keyword.empty() || (three_d && base == 0))
        return;
    const std::string prefix = three_d ? std::string() : m_name_prefixes[prefix_slot];
    if (!normalize_name_key(prefix, name, 0))
        return;
    entries.push_back(keyword + "[" + quote(name) + "," +
                      authority_text(three_d ? base : code) + "]");
}

} // namespace Kve::geo2
