#pragma once
// Rows of the EPSG dataset for the pair set-up's own questions, asked with
// one or two codes bound to ?1 and ?2.

#include "geodesy/setup/connection_statements.h"
#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

namespace Kve::geo2::wkt
{

/// Runs the statement with the codes bound to ?1 and ?2, each row to `read`.
template <typename Read>
void each_row(epsg_dataset& dataset, const char* statement, epsg_code code, epsg_code other, Read read)
{
    const cached_statement kept = prepare_kept(dataset.connection(), statement);
    if (!kept)
        return;
    sqlite3_stmt* s = kept.get();
    sqlite3_bind_int64(s, 1, code);
    sqlite3_bind_int64(s, 2, other);
    while (sqlite3_step(s) == SQLITE_ROW)
        read(s);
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
