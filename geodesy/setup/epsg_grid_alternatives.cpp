// A grid file keeps EPSG's name in the dataset, but packages install many
// under PROJ's names (ntf_r93.gsb for EPSG's rgf93_ntf.gsb, which also runs
// the other way); the table copied from PROJ's database maps one to the
// other, so an operation finds its grid wherever PROJ would.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"

#include <sqlite3.h>

#include "core/StringUtilities.h"

#include <filesystem>
#include <memory>

namespace Kve::geo2
{

namespace
{

constexpr const char* alternatives_sql =
    "SELECT proj_grid_name, old_proj_grid_name, inverse_direction "
    "FROM epsg_gridalternative WHERE original_grid_name = ?1 COLLATE NOCASE;";

std::string extension_of(const std::string& file) { return std::filesystem::path(file).extension().string(); }

/// Only a file of the same form: the loader is chosen by the original's
/// (PROJ's GeoTIFF conversions and older formats are not read as NTv2).
void add_alternative(std::vector<grid_alternative>& list, const std::string& original,
                     const std::string& file, bool inverse)
{
    if (file.empty() || file == original || !Kve::string_equals(extension_of(file), extension_of(original), true))
        return;
    for (const grid_alternative& known : list)
        if (known.file == file)
            return;
    list.push_back({file, inverse});
}

} // namespace

std::vector<grid_alternative> epsg_dataset::grid_alternatives(const std::string& file)
{
    const std::lock_guard lock(m_mutex);
    std::vector<grid_alternative> found;
    if (file.empty() || !ensure_open())
        return found;
    // An older dataset has no such table: it names no alternative.
    const cached_statement statement = prepare_kept(m_db, alternatives_sql);
    if (!statement)
        return found;
    sqlite3_stmt* raw = statement.get();
    sqlite3_bind_text(raw, 1, file.c_str(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(raw) == SQLITE_ROW)
    {
        const bool inverse = sqlite3_column_int(raw, 2) != 0;
        add_alternative(found, file, column_text(raw, 0), inverse);
        add_alternative(found, file, column_text(raw, 1), inverse);
    }
    return found;
}

} // namespace Kve::geo2
