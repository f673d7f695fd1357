/*
 * Keeps one owned prototype per keyword and hands out either a borrowed pointer or a fresh clone.
 * Lookups and additions go through get_registry, which builds the registry on demand and fills it
 * by letting the built-in loaders register themselves; those registrations come back in through
 * the find and add functions. A borrowed pointer lasts until its keyword is replaced, the maps are
 * cleared or the registry is released, whereas a clone belongs to the caller.
 */
#include "geodesy/shifts/loader_registry.h"

#include "geodesy/shifts/dsbb_loader.h"
#include "geodesy/shifts/east_north_loader.h"
#include "geodesy/shifts/grid_loader.h"
#include "geodesy/shifts/gtx_loader.h"
#include "geodesy/shifts/lat_lon_loader.h"
#include "geodesy/shifts/nadcon_loader.h"
#include "geodesy/shifts/ngs_loader.h"
#include "geodesy/shifts/nrcan_loader.h"
#include "geodesy/shifts/ntv2_loader.h"
#include "geodesy/shifts/tin_loader.h"

#include <memory>
#include <unordered_map>

namespace Kve::geo2
{
namespace
{

struct registry
{
    std::unordered_map<std::string, std::unique_ptr<grid_loader>> grid_loaders;
    std::unordered_map<std::string, std::unique_ptr<tin_loader>> tin_loaders;
};

std::unique_ptr<registry>& instance()
{
    static std::unique_ptr<registry> the_registry;
    return the_registry;
}

registry& get_registry()
{
    auto& r = instance();
    if (!r) {
        // The instance exists before it is filled: registration reaches it.
        r = std::make_unique<registry>();
        // Room for the eight built-in grid loaders without a rehash.
        r->grid_loaders.reserve(8);
        r->tin_loaders.reserve(8);
        register_builtin_grid_loaders();
    }
    return *r;
}

} // namespace

// A later call also drops TIN prototypes and grid loaders added from elsewhere, and ends the life
// of pointers handed out by the find functions.
void register_builtin_grid_loaders()
{
    get_registry().grid_loaders.clear();
    get_registry().tin_loaders.clear();
    dsbb_loader().register_prototype();
    lat_lon_loader().register_prototype();
    east_north_loader().register_prototype();
    nadcon_loader().register_prototype();
    ngs_loader().register_prototype();
    nrcan_loader().register_prototype();
    ntv2_loader().register_prototype();
    gtx_loader().register_prototype();
}

const grid_loader* find_grid_loader(const std::string& keyword)
{
    auto& map = get_registry().grid_loaders;
    const auto it = map.find(keyword);
    return it == map.end() ? nullptr : it->second.get();
}

void add_grid_loader(const std::string& keyword, const grid_loader& prototype)
{
    // The clone is made before reset deletes the old prototype, so passing in the very prototype
    // stored under this keyword works.
    get_registry().grid_loaders[keyword].reset(prototype.clone());
}

bool has_grid_loader(const std::string& keyword) { return find_grid_loader(keyword) != nullptr; }

grid_loader* make_grid_loader(const std::string& keyword)
{
    const grid_loader* prototype = find_grid_loader(keyword);
    return prototype ? prototype->clone() : nullptr;
}

const tin_loader* find_tin_loader(const std::string& keyword)
{
    auto& map = get_registry().tin_loaders;
    const auto it = map.find(keyword);
    return it == map.end() ? nullptr : it->second.get();
}

void add_tin_loader(const std::string& keyword, const tin_loader& prototype)
{
    get_registry().tin_loaders[keyword].reset(prototype.clone());
}

tin_loader* make_tin_loader(const std::string& keyword)
{
    const tin_loader* prototype = find_tin_loader(keyword);
    return prototype ? prototype->clone() : nullptr;
}

// Uses instance() directly, since get_registry would build and fill a registry merely to have it
// deleted.
void release_grid_loader_registry() { instance().reset(); }

} // namespace Kve::geo2
