#pragma once
// One fix event (record type 13).
//
// Version 2 (37 bytes): u8 2, i32 fix number, f64 time (s since MJD 0),
// f64 x, y, z. Version 1 (13 bytes, read): u8 1, i32 number, f64 time.

#include "core/CKVETime.h"
#include "core/ISerializable.h"

#include <cstdint>

namespace Kve::YWD2
{

class CFixData : public ISerializable
{
public:
    std::int32_t number = 0;
    double time = 0;
    double x = 0, y = 0, z = 0;

    CFixData() = default;
    CFixData(std::int32_t n, double seconds) : number(n), time(seconds) {}
    void Set(std::int32_t n, const CKVETime& t)
    {
        number = n;
        time = t.TotalSeconds();
    }
    void Set(std::int32_t n, double seconds)
    {
        number = n;
        time = seconds;
    }
    void Clear() { *this = CFixData(); }
    static std::uint8_t CurrentVersion() { return 2; }
    bool operator==(const CFixData& o) const
    {
        return number == o.number && time == o.time && x == o.x && y == o.y && z == o.z;
    }
    bool operator!=(const CFixData& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
