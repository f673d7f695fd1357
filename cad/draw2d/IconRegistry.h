#pragma once
// The process-wide registry of named icon images. Providers registered by
// the application make an icon on demand; every answer, an empty one too, is
// cached by name until the cache is cleared. Not thread-safe: use it from
// one thread at a time.

#include <functional>
#include <string>

#include "cad/draw2d/CanvasBase.h"

namespace Kve::canvas
{
/// Makes the icon of a name for the asking canvas (drawable there, with its
/// anchor as hot spot), or an empty handle when it does not know the name.
using icon_provider = std::function<subcanvas_ptr(const std::string& name, base* canvas)>;

void register_icon_provider(icon_provider provider);
/// The cached or newly made icon; a provider that throws counts as one that
/// does not know the name.
subcanvas_ptr find_icon(const std::string& name, base* canvas);
void clear_icon_cache();
} // namespace Kve::canvas
