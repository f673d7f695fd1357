#pragma once
// Rows of the EPSG dataset for the pair set-up's own questions, asked with
// one or two codes bound to ?1 and ?2.

#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

namespace Kve::geo2::wkt
{

/// Runs the statement with the codes bound to ?1 and ?2, each row to `read`.
template <typename Read>
void each_row(epsg_dataset& dataset, const char* statement, epsg_code code, epsg_code other, Read read)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(dataset.connection(), statement, -1, &s, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_int64(s, 1, code);
        sqlite3_bind_int64(s, 2, other);
        while (sqlite3_step(s) == SQLITE_ROW)
            read(s);
    }
    sqlite3_finalize(s);
}

template <typename Read> void each_row(epsg_dataset& dataset, const char* statement, epsg_code code, Read read)
{
    each_row(dataset, statement, code, 0, read);
}

/// The statement finds a row with the codes bound to ?1 and ?2.
inline bool any_row(epsg_dataset& dataset, const char* statement, epsg_code code, epsg_code other)
{
    bool found = false;
    each_row(dataset, statement, code, other, [&](sqlite3_stmt*) { found = true; });
    return found;
}

} // namespace Kve::geo2::wkt
