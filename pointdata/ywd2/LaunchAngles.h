#pragma once
// Direction in which each beam of a ping left the transducer.
//
// Stored form, version 1: u8 version, f64 timeSeconds, i32 pingId,
// i16 n, then n x (i16 azimuth, u16 depression).

#include "core/ISerializable.h"

#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

class BeamLaunchAngle : public ISerializable
{
public:
    static constexpr double AzimuthUnit = 180.0 / 32768.0;   // degree
    static constexpr double DepressionUnit = 90.0 / 32768.0; // degree

    std::int16_t azimuth = 0;
    std::uint16_t depression = 0;

    BeamLaunchAngle() = default;
    BeamLaunchAngle(std::int16_t a, std::uint16_t d) : azimuth(a), depression(d) {}
    BeamLaunchAngle(const BeamLaunchAngle&) = default;
    BeamLaunchAngle& operator=(const BeamLaunchAngle&) = default;

    double AzimuthDegrees() const { return azimuth * AzimuthUnit; }
    double DepressionDegrees() const { return depression * DepressionUnit; }

    bool operator==(const BeamLaunchAngle& o) const
    {
        return azimuth == o.azimuth && depression == o.depression;
    }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

class LaunchAngles : public ISerializable
{
public:
    std::uint8_t version = 0; // of the record last read
    double timeSeconds = 0.0;
    std::int32_t pingId = 0;
    std::vector<BeamLaunchAngle> angles;

    static std::int32_t GetVersion() { return 1; }
    void RemoveAt(std::int32_t i) { angles.erase(angles.begin() + i); }

    bool operator==(const LaunchAngles& o) const
    {
        return timeSeconds == o.timeSeconds && pingId == o.pingId && angles == o.angles;
    }

    // At most 32,767 angles fit the 16-bit count; more are not stored.
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
