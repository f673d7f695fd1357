#pragma once
// The process-wide catalogue of grid loader prototypes by format keyword
// (case-sensitive). Created and filled on first use; callers clone what they
// find and never change a prototype. Registration and release happen during
// start-up and shut-down on one thread; lookups only read.

#include <string>

namespace Kve::geo2
{

class grid_loader;
class tin_loader;

/// The grid loader prototype under the keyword, or null.
const grid_loader* find_grid_loader(const std::string& keyword);
/// Stores a clone of the prototype under the keyword, replacing any other.
void add_grid_loader(const std::string& keyword, const grid_loader& prototype);
bool has_grid_loader(const std::string& keyword);
/// A new loader cloned from the prototype under the keyword, or null.
grid_loader* make_grid_loader(const std::string& keyword);
/// The TIN loader prototype under the keyword, or null.
const tin_loader* find_tin_loader(const std::string& keyword);
void add_tin_loader(const std::string& keyword, const tin_loader& prototype);
/// A new TIN loader cloned from the prototype under the keyword, or null.
tin_loader* make_tin_loader(const std::string& keyword);
/// Deletes every prototype; the next use builds a fresh registry.
void release_grid_loader_registry();
/// Clears both maps and registers the built-in grid loaders.
void register_builtin_grid_loaders();

} // namespace Kve::geo2
