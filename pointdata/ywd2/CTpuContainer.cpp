/*
 * Packs two lists of uncertainties into 16-bit integers and unpacks them again. Before writing,
 * each list gets the finest scale at which its largest value still fits, and the scale is stored
 * ahead of the values so that reading can undo it. The lists run in parallel by beam, and the
 * horizontal one sets the stored count.
 */
#include "pointdata/ywd2/CTpuContainer.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/ReadCounted.h"

#include <cmath>

namespace Kve::YWD2
{

// The scale follows the largest value; negative and NaN entries fail the comparison and do not
// count. A maximum of 70 would need 70,000 units at 1000, so it gets 100 and is stored as 7000.
std::uint16_t ChooseTpuScale(const std::vector<float>& values)
{
    if (values.empty())
        return 1000;
    float m = 0.0f;
    for (float v : values)
        if (v > m)
            m = v;
    if (m > 6553.5f)
        return 1;
    if (m > 655.35f)
        return 10;
    if (m > 65.535f)
        return 100;
    return 1000;
}

void CTpuContainer::Clear()
{
    pingId = 0;
    timeSeconds = 0.0;
    horizontal.clear();
    vertical.clear();
}

// The index must be valid in both lists, as nothing is checked here; removing from both keeps the
// beams aligned.
void CTpuContainer::RemoveAt(std::int32_t i)
{
    horizontal.erase(horizontal.begin() + i);
    vertical.erase(vertical.begin() + i);
}

namespace
{

// trunc(scale * value) in single precision, then the low 16 bits; values the
// 16 bits cannot hold (negative, NaN, beyond 65,535 units) are clamped.
std::uint16_t Stored(float scale, float value)
{
    const float t = std::trunc(scale * value);
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!(t > 0.0f))
        return 0;
    return t >= 65535.0f ? 65535 : static_cast<std::uint16_t>(t);
}

} // namespace

void CTpuContainer::serialize_to(IArchive& ar, unsigned) const
{
    const std::size_t n = horizontal.size();
    const std::uint16_t sh = ChooseTpuScale(horizontal), sv = ChooseTpuScale(vertical);
    ar.WriteUInt8(1)
        .WriteUInt32(pingId)
        .WriteDouble(timeSeconds)
        .WriteInt32(static_cast<std::int32_t>(n));
    ar.WriteUInt16(sh).WriteUInt16(sv);
    for (float v : horizontal)
        ar.WriteUInt16(Stored(sh, v));
    // GetVertical supplies 0 where the vertical list is shorter, so exactly n values follow, as
    // the reader expects.
    for (std::size_t i = 0; i < n; ++i)
        ar.WriteUInt16(Stored(sv, GetVertical(static_cast<std::uint32_t>(i))));
}

void CTpuContainer::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(7, "YWD TPU CONTAINER");
    ar.ReadUInt32(pingId);
    ar.ReadDouble(timeSeconds);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    std::uint16_t sh = 0, sv = 0;
    ar.ReadUInt16(sh);
    ar.ReadUInt16(sv);
    const float rh = 1.0f / static_cast<float>(sh), rv = 1.0f / static_cast<float>(sv);
    auto reader = [](float r)
    {
        return [r](IArchive& a, float& v)
        {
            std::uint16_t s = 0;
            a.ReadUInt16(s);
            v = static_cast<float>(s) * r;
        };
    };
    ReadCounted(ar, n, horizontal, reader(rh), "YWD TPU CONTAINER");
    ReadCounted(ar, n, vertical, reader(rv), "YWD TPU CONTAINER");
}

} // namespace Kve::YWD2
