/*
 * Looks up icons by name, first in a shared cache and then from the registered providers.
 */
#include "cad/draw2d/IconRegistry.h"

#include <unordered_map>
#include <vector>

namespace Kve::canvas
{
namespace
{
std::vector<icon_provider>& icon_providers()
{
    static std::vector<icon_provider> providers;
    return providers;
}

std::unordered_map<std::string, subcanvas_ptr>& icon_cache()
{
    static std::unordered_map<std::string, subcanvas_ptr> cache(8);
    return cache;
}

subcanvas_ptr ask_providers(const std::string& name, base* canvas)
{
    // Providers are asked in registration order and the first non-empty icon wins, so an earlier
    // provider hides later ones for the same name.
    for (const icon_provider& provider : icon_providers()) {
        try {
            if (subcanvas_ptr icon = provider(name, canvas))
                return icon;
        } catch (...) {
            // A provider that fails knows nothing of the name.
        }
    }
    return {};
}
} // namespace

void register_icon_provider(icon_provider provider) { icon_providers().push_back(std::move(provider)); }

subcanvas_ptr find_icon(const std::string& name, base* canvas)
{
    auto& cache = icon_cache();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    subcanvas_ptr icon = ask_providers(name, canvas);
    // A miss is stored too, so a provider registered afterwards is not asked for this name until
    // clear_icon_cache runs.
    cache[name] = icon;
    return icon;
}

void clear_icon_cache() { icon_cache().clear(); }
} // namespace Kve::canvas
