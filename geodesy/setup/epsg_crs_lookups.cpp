// The EPSG code of a CRS known by its parts: a compound from its members, a
// projected CRS from its base and method, a vertical CRS from its datum,
// axis direction and length unit.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

/// The vertical coordinate system of a length unit and an axis direction; 0 when none.
epsg_code vertical_coordinate_system(const std::string& direction, epsg_code unit)
{
    // This unit has a single system here, returned before the direction is looked at, even when
    // the direction is empty.
    if (unit == 9095)
        return 6496;
    // Only the exact upper-case words count; "up" gives 0, as does any other direction.
    const bool up = direction == "UP";
    if (!up && direction != "DOWN")
        return 0;
    // For example, "UP" with unit 9003 gives 6497 and "DOWN" with 9001 gives 6498. A 0 does not
    // stop vertical_crs_for_datum; it only makes that search wider.
    switch (unit)
    {
    case 9001:
        return up ? 6499 : 6498;
    case 9002:
        return up ? 1030 : 6495;
    case 9003:
        return up ? 6497 : 1043;
    default:
        return 0;
    }
}

} // namespace

epsg_code epsg_dataset::compound_crs_for(epsg_code horizontal, epsg_code vertical)
{
    epsg_code found = 0;
    if (!m_db)
        return found;
    const char* text =
        "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE "
        "coord_ref_sys_kind='compound' AND cmpd_horizcrs_code=?1 AND cmpd_vertcrs_code=?2;";
    // The statement object must stay alive while its raw pointer is used for binding and stepping.
    const cached_statement statement = prepare_kept(m_db, text);
    sqlite3_stmt* raw = statement.get();
    if (!statement)
    {
        report_error(statement.result(), nullptr, "");
        return 0;
    }
    sqlite3_bind_int64(raw, 1, horizontal);
    sqlite3_bind_int64(raw, 2, vertical);
    // If several compounds join the same two members, the last row read decides; without a row the
    // result stays 0.
    while (sqlite3_step(raw) == SQLITE_ROW)
        found = sqlite3_column_int(raw, 0);
    return found;
}

std::vector<std::pair<epsg_code, epsg_code>>
epsg_dataset::projected_crs_for_geographic(epsg_code geographic, std::vector<epsg_code> methods)
{
    std::vector<std::pair<epsg_code, epsg_code>> found;
    if (!m_db)
        return found;
    run_with_code("SELECT coord_ref_sys_code,projection_conv_code,deprecated FROM "
                  "epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='projected' AND "
                  "source_geogcrs_code=?1 AND coord_ref_sys_code<32767;",
                  geographic, [&](sqlite3_stmt* s) {
                      const epsg_code crs = sqlite3_column_int(s, 0);
                      const epsg_code conversion = sqlite3_column_int(s, 1);
                      // Deprecated systems are left out, so they cannot be chosen by a parameter
                      // comparison.
                      if (crs == 0 || sqlite3_column_int(s, 2) == 1)
                          return;
                      // The method is looked up by conversion instead of being joined in the
                      // query. The loop does not stop at a match, so a method listed twice would
                      // add the pair twice.
                      for (const epsg_code method : methods)
                          if (m_conversion_methods[conversion] == method)
                              found.emplace_back(crs, conversion);
                  });
    return found;
}

epsg_code epsg_dataset::vertical_crs_for_datum(epsg_code datum, const std::string& direction,
                                               epsg_code unit)
{
    if (!m_db)
        return 0;
    // With a known system the query also filters on it. With 0 the condition and its second
    // parameter are left out, and the datum alone must single out the CRS.
    const epsg_code system = vertical_coordinate_system(direction, unit);
    std::vector<epsg_code> codes;
    const std::string text =
        "SELECT coord_ref_sys_code,coord_sys_code FROM epsg_coordinatereferencesystem WHERE "
        "datum_code=?1" + std::string(system != 0 ? " AND coord_sys_code=?2;" : ";");
    const cached_statement statement = prepare_kept(m_db, text);
    sqlite3_stmt* raw = statement.get();
    if (!statement)
    {
        report_error(statement.result(), nullptr, "");
        return 0;
    }
    sqlite3_bind_int64(raw, 1, datum);
    // The second value is bound only when the query text has a second parameter.
    if (system != 0)
        sqlite3_bind_int64(raw, 2, system);
    while (sqlite3_step(raw) == SQLITE_ROW)
        codes.push_back(sqlite3_column_int(raw, 0));
    // The answer must be unique: with two systems on the datum, say one in metres and one in feet,
    // and no coordinate system to tell them apart, the result is 0 instead of a guess.
    return codes.size() == 1 ? codes.front() : 0;
}

} // namespace Kve::geo2
