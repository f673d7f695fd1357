// Seeds of the SQL script runner: a table script and a row script in the
// dataset's layout (statements across lines, tabs, several on one line),
// each run into a fresh database first.

#include "fuzz/seeds/Seeds.h"
#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

#include <fstream>

namespace KveFuzz
{
namespace
{

Seed Checked(const std::string& name, const std::string& text)
{
    const auto folder = SeedTempFolder("sql_script");
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Kve::geo2::epsg_dataset reader("");
    const bool ran = reader.run_sql_script(db, path) == SQLITE_OK;
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
    Require(ran, name);
    return {name, text};
}

} // namespace

std::vector<Seed> SqlScriptSeeds()
{
    return {Checked("tables.sql",
                    "CREATE TABLE epsg_area (area_code INTEGER NOT NULL,\n"
                    "\tarea_name\tVARCHAR(80),\r\n"
                    "area_south_bound_lat DOUBLE PRECISION, area_north_bound_lat DOUBLE "
                    "PRECISION,\n"
                    "area_west_bound_lon DOUBLE PRECISION, area_east_bound_lon DOUBLE "
                    "PRECISION);\n"
                    "CREATE TABLE epsg_unitofmeasure (uom_code INTEGER, unit_of_meas_name "
                    "TEXT, factor_b DOUBLE PRECISION, factor_c DOUBLE PRECISION);\n"),
            Checked("rows.sql",
                    "CREATE TABLE epsg_area (area_code INTEGER, area_name TEXT,\n"
                    "s REAL, n REAL, w REAL, e REAL);\n"
                    "INSERT INTO epsg_area VALUES (1262, 'World', -90, 90, -180, 180);\n"
                    "INSERT INTO epsg_area VALUES\n\n(3229, 'Colombia region', -4.23, 13.68, "
                    "-79.1, -66.87); INSERT INTO epsg_area VALUES (1, 'a  b', 0,1,0,1);\n")};
}

} // namespace KveFuzz
