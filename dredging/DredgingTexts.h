#pragma once
// Display texts and picture names of dredging codes, the id mapping of a
// larger record, and the odd filter width choice.

#include <cstdint>
#include <string>

namespace Kve::Dredging {

/// 1 "Sailing Empty" … 5 "Pumping Ashore"; any other code "Unknown".
std::string GetDredgeStateText(std::int32_t state);
/// The texts of DesignState; any other value "Unknown".
std::string GetDesignStateText(std::int32_t state);
/// The picture file of a dredger kind 1 to 9; empty for any other kind.
std::string GetDredgerBitmapName(std::int32_t kind);
/// 3 when x is 0; else n = trunc(1/x + 0.5) when n is 3, 5 or 7, else 3.
int ChooseOddWidth(float x);

struct IdMapping
{
    static constexpr int kSize = 9;

    void Reset();
    bool Contains(std::int32_t id) const;
    std::int32_t Map(std::int32_t id) const;
    std::int32_t MapBack(std::int32_t id) const;

    std::int32_t count = 0;
    std::int32_t fromIds[kSize] = {};
    std::int32_t toIds[kSize] = {};
};

} // namespace Kve::Dredging
