/*
 * Keeps one statement_cache per SQLite connection in a process-wide map keyed by the connection's
 * address. prepare_kept creates the cache on the first ask and forget_statements empties it. The
 * mutex guards the map lookup; preparing starts after cache_of has released it.
 */
#include "geodesy/setup/connection_statements.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace Kve::geo2
{

namespace
{

struct statement_registry
{
    std::mutex mutex;
    std::unordered_map<sqlite3*, std::unique_ptr<statement_cache>> caches;
};

// Never destroyed: a dataset held in a static may close its connection
// after other statics are gone.
statement_registry& registry()
{
    static statement_registry* const instance = new statement_registry;
    return *instance;
}

statement_cache& cache_of(sqlite3* db)
{
    statement_registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::unique_ptr<statement_cache>& cache = r.caches[db];
    if (!cache)
        cache = std::make_unique<statement_cache>();
    return *cache;
}

} // namespace

cached_statement prepare_kept(sqlite3* db, std::string_view text)
{
    return cache_of(db).prepare(db, text);
}

void forget_statements(sqlite3* db)
{
    statement_registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The entry is cleared but not erased, so references from cache_of stay valid.
    if (const auto found = r.caches.find(db); found != r.caches.end())
        found->second->clear();
}

} // namespace Kve::geo2
