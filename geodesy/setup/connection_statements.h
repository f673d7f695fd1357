#pragma once
// The prepared statements kept for each open SQLite connection. Every
// set-up of a pair asks the dataset the same few dozen queries; preparing
// them anew each time cost more than answering them. The owner of a
// connection forgets its statements before closing it, so a connection
// opened later at the same address never gets a statement of the old one.

#include "geodesy/setup/statement_cache.h"

#include <string_view>

struct sqlite3;

namespace Kve::geo2
{

/// A statement of the text on the connection: one kept from an earlier
/// ask when one is idle, else newly prepared. Null (with SQLite's result)
/// when the text does not prepare.
cached_statement prepare_kept(sqlite3* db, std::string_view text);

/// Finalises the statements kept for the connection.
void forget_statements(sqlite3* db);

} // namespace Kve::geo2
