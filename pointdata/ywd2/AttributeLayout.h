#pragma once
// Which catalogue attributes a ping carries and where: the position of each
// in the registration order and its byte offset in one beam's packed values.

#include "pointdata/ywd2/AttributeCatalogue.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

struct AttributeLayout
{
    std::array<std::int32_t, AttributeCount> listByIndex;
    std::array<std::int32_t, AttributeCount> offsetByIndex;
    std::vector<const Attribute*> registered;
    std::int32_t packedSize = 0;

    AttributeLayout() { Reset(); }
    void Reset()
    {
        listByIndex.fill(-1);
        offsetByIndex.fill(-1);
        registered.clear();
        packedSize = 0;
    }
    // False when already registered (or not a catalogue entry).
    bool Register(const Attribute& a)
    {
        const std::int32_t k = a.index;
        if (k < 0 || k >= AttributeCount || listByIndex[static_cast<std::size_t>(k)] >= 0)
            return false;
        for (const Attribute* r : registered)
            if (r == &a)
                return false;
        listByIndex[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(registered.size());
        offsetByIndex[static_cast<std::size_t>(k)] = packedSize;
        packedSize += a.size;
        registered.push_back(&a);
        return true;
    }
};

} // namespace Kve::YWD2
