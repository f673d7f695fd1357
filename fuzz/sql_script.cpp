// The EPSG dataset's SQL script runner: the input is one script, run into
// an in-memory database. ATTACH is refused and every statement's work is
// bounded, so a script can neither write files nor run for ever.

#include "fuzz/FuzzInput.h"
#include "geodesy/setup/epsg_dataset.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>

namespace
{

int refuse_attach(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
}

int stop_long_statements(void* steps)
{
    return ++*static_cast<int*>(steps) > 2000 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile script(data, size);
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
    {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_set_authorizer(db, refuse_attach, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    int steps = 0;
    sqlite3_progress_handler(db, 1000, stop_long_statements, &steps);
    Kve::geo2::epsg_dataset reader("");
    reader.run_sql_script(db, script.Path());
    (void)reader.last_error();
    sqlite3_close(db);
    return 0;
}
