#pragma once
// The raw footprints of one ping: where each beam hit as first measured,
// with its angles and one-way travel time.
//
// Stored form, version 1:
// | order | type        | field                                           |
// |-------|-------------|-------------------------------------------------|
// | 1     | u8          | version, 1                                      |
// | 2     | f64         | timeSeconds                                     |
// | 3     | u32         | pingId                                          |
// | 4     | i32         | n                                               |
// | 5     | n x 17 bytes| u8 code, i16 x, y, z, i16 beamAngle, tiltAngle, |
// |       |             | roll, u32 travelTime                            |

#include "core/ISerializable.h"
#include "pointdata/ywd2/ScaledOffset.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

struct RawFootprint
{
    ScaledOffset offset;
    std::int16_t beamAngle = 0; // units of 0.005494505494 degree
    std::int16_t tiltAngle = 0;
    std::int16_t roll = 0;
    std::uint32_t travelTime = 0; // one way, units of 100 ns

    static constexpr std::uint32_t kStoredSize = 17;

    bool operator==(const RawFootprint&) const = default;
};

void WriteRawFootprint(IArchive& archive, const RawFootprint& footprint);
void ReadRawFootprint(IArchive& archive, RawFootprint& footprint);

class CRawFootPrintCollection : public ISerializable
{
public:
    RawFootprint defaultFootprint; // answered beyond the list; never stored
    double timeSeconds = 0.0;
    std::uint32_t pingId = 0;
    std::vector<RawFootprint> footprints;

    static std::int32_t GetVersion() { return 1; }
    RawFootprint& GetFootprint(std::uint32_t i)
    {
        return i < footprints.size() ? footprints[i] : defaultFootprint;
    }
    const RawFootprint& GetFootprint(std::uint32_t i) const
    {
        return i < footprints.size() ? footprints[i] : defaultFootprint;
    }
    void Resize(std::size_t n) { footprints.resize(n); }
    void Append(const RawFootprint& f) { footprints.push_back(f); }
    void RemoveAt(std::int32_t i) { footprints.erase(footprints.begin() + i); }
    void Clear();

    bool operator==(const CRawFootPrintCollection& o) const;
    bool operator!=(const CRawFootPrintCollection& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    // A refused version is reported with code 0.
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
