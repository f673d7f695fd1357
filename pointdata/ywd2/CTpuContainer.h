#pragma once
// Total propagated uncertainty of each beam of a ping, horizontal and
// vertical, in metres, stored as 16-bit values with a scale per list.
//
// Stored form, version 1: u8 version, u32 pingId, f64 timeSeconds, i32 n,
// u16 horizontal scale, u16 vertical scale, n x u16 horizontal,
// n x u16 vertical; value = stored * (1.0f / scale) in single precision.

#include "core/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

// 1000 (mm) up to 65.535 m, 100 up to 655.35, 10 up to 6553.5, else 1.
std::uint16_t ChooseTpuScale(const std::vector<float>& values);

class CTpuContainer : public ISerializable
{
public:
    std::uint32_t pingId = 0;
    double timeSeconds = 0.0;
    std::vector<float> horizontal;
    std::vector<float> vertical;

    static std::int32_t GetVersion() { return 1; }
    void Clear();
    float GetHorizontal(std::uint32_t i) const
    {
        return i < horizontal.size() ? horizontal[i] : 0.0f;
    }
    float GetVertical(std::uint32_t i) const { return i < vertical.size() ? vertical[i] : 0.0f; }
    void RemoveAt(std::int32_t i);

    // Compares the lists only.
    bool operator==(const CTpuContainer& o) const
    {
        return horizontal == o.horizontal && vertical == o.vertical;
    }
    bool operator!=(const CTpuContainer& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
