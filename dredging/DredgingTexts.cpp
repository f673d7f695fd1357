/*
 * Turns integer codes into texts and picture names through bounds-checked tables, translates ids
 * between two parallel arrays, and derives a filter width. Map and MapBack share one search and
 * differ only in which array is searched and which is read.
 */
#include "dredging/DredgingTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Kve::Dredging {

namespace {

template <std::size_t N>
std::string Lookup(const std::array<const char*, N>& texts, std::int32_t index, const char* other)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : other;
}

// The entry of `to` at the first position where `from` holds `id`; 0 when absent.
std::int32_t MapThrough(const IdMapping& m, const std::int32_t* from, const std::int32_t* to,
                        std::int32_t id)
{
    // A count of 0 means no mapping, so ids pass unchanged; any other count searches all nine
    // positions, and the first match wins.
    if (m.count == 0)
        return id;
    for (int i = 0; i < IdMapping::kSize; ++i)
        if (from[i] == id)
            return to[i];
    return 0;
}

} // namespace

std::string GetDredgeStateText(std::int32_t state)
{
    static const std::array<const char*, 6> texts{
        "Unknown", "Sailing Empty", "Dredging", "Sailing Loaded", "Dumping", "Pumping Ashore"};
    return Lookup(texts, state, "Unknown");
}

std::string GetDesignStateText(std::int32_t state)
{
    static const std::array<const char*, 4> texts{"Not Used", "Above", "On Target", "Over Dredge"};
    return Lookup(texts, state, "Unknown");
}

std::string GetDredgerBitmapName(std::int32_t kind)
{
    static const std::array<const char*, 10> names{
        "",           "Cutter.bmp",      "Hopper1.bmp",         "Hopper2.bmp",
        "SplitBarge.bmp", "Spreader.bmp", "RockDumper.bmp",     "DbSetup_Obj_Drg.bmp",
        "Backhoe.bmp", "FPROV_Gaussian.bmp"};
    return Lookup(names, kind, "");
}

int ChooseOddWidth(float x)
{
    if (x == 0.0f)
        return 3;
    // A reciprocal beyond the int range (tiny x, NaN) cannot name 3, 5 or 7.
    const double n = std::trunc(1.0 / static_cast<double>(x) + 0.5);
    // For example, 0.2 gives 5 and 0.15 gives 7, but 0.25 gives 4 and so falls back to 3.
    if (!(n == 3.0 || n == 5.0 || n == 7.0))
        return 3;
    return static_cast<int>(n);
}

void IdMapping::Reset()
{
    // Unlike a new object, whose count of 0 passes every id, this maps 1 to 5 onto themselves and
    // 7 to 0.
    count = 5;
    std::fill(std::begin(fromIds), std::end(fromIds), 0);
    std::fill(std::begin(toIds), std::end(toIds), 0);
    for (int i = 0; i < 5; ++i)
        fromIds[i] = toIds[i] = i + 1;
}

bool IdMapping::Contains(std::int32_t id) const
{
    // Clamping keeps the search inside the nine entries whatever count holds.
    const int n = std::clamp(count, 0, kSize);
    return std::find(toIds, toIds + n, id) != toIds + n;
}

std::int32_t IdMapping::Map(std::int32_t id) const { return MapThrough(*this, fromIds, toIds, id); }

std::int32_t IdMapping::MapBack(std::int32_t id) const
{
    return MapThrough(*this, toIds, fromIds, id);
}

} // namespace Kve::Dredging
