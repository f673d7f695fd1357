#pragma once
// Records of older point-data files that kept flat lists instead of pings.
//
// CTransducerData, version 2 (23 bytes): u8 2, f64 time, u8 systemId,
//   u8 transducerId, i32 x, y, z (cm).
// CTransducerData, version 1 (read): u8 1, 3 bytes skipped, a time record
//   (i32 1, i32 day, f64 seconds), i32 system (low 8 bits), u32 v
//   (transducer = low 8 bits of v mod 10000), f64 x, y, z in metres.
// CPointData, version 2 (43 bytes): u8 2, f64 time, u8 systemId,
//   u8 transducerId, i16 auxWord, i32[3] raw, i32[3] validated (cm),
//   i16 tideCm, u32 status.
// CPointData, version 1 (read): u8 1, 3 bytes skipped, time record, i32
//   system, u32 v, i32 aux (low 16 bits), f64[3] raw, f64[3] validated
//   (metres), f64[3] of which the third is the tide (metres), u32 status.

#include "core/ISerializable.h"

#include <cstdint>

namespace Kve::YWD2
{

class CTransducerData : public ISerializable
{
public:
    double time = 0;
    std::uint8_t systemId = 0;
    std::uint8_t transducerId = 0;
    std::int32_t x = 0, y = 0, z = 0;

    void Clear() { *this = CTransducerData(); }
    void SetPosition(double px, double py, double pz);
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CTransducerData& o) const
    {
        return time == o.time && systemId == o.systemId && transducerId == o.transducerId &&
               x == o.x && y == o.y && z == o.z;
    }
};

class CPointData : public ISerializable
{
public:
    double time = 0;
    std::uint8_t systemId = 0;
    std::uint8_t transducerId = 0;
    std::int16_t auxWord = 0;
    std::int32_t rawX = 0, rawY = 0, rawZ = 0;
    std::int32_t validatedX = 0, validatedY = 0, validatedZ = 0;
    std::int16_t tideCm = 0;
    std::uint32_t status = 0;

    void Clear() { *this = CPointData(); }
    // which: bit 1 raw, bit 2 validated.
    void SetPosition(int which, double px, double py, double pz);
    void ApplyValidRule();
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
    bool operator==(const CPointData& o) const
    {
        return time == o.time && systemId == o.systemId && transducerId == o.transducerId &&
               auxWord == o.auxWord && rawX == o.rawX && rawY == o.rawY && rawZ == o.rawZ &&
               validatedX == o.validatedX && validatedY == o.validatedY &&
               validatedZ == o.validatedZ && tideCm == o.tideCm && status == o.status;
    }
};

} // namespace Kve::YWD2
