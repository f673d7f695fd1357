#pragma once
// Reading a list whose count comes from the file: the list grows only as the
// archive really delivers elements, so a false count cannot make us allocate
// more than the data holds (the archive throws when the bytes run out).

#include "core/IArchive.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2 {

// A negative count is damage: reported to the archive (code 7, tag).
template <typename T, typename ReadOne>
void ReadCounted(IArchive& ar, std::int64_t n, std::vector<T>& out, ReadOne readOne, const char* tag)
{
    if (n < 0)
        ar.ReportError(7, tag);
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, 4096)));
    for (std::int64_t i = 0; i < n; ++i) {
        T item{};
        readOne(ar, item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

} // namespace Kve::YWD2
