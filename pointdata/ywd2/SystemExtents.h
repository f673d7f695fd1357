#pragma once
// Where the soundings of each system and transducer of a file lie: boxes of
// the raw, validated and third positions with their counts (record type 12).
//
// SystemExtents v2 (165 bytes): u8 2, i32 systemId, i32 transducerId,
//   f64[6] raw box, f64[6] validated box, f64[6] third box, u32 thirdCount,
//   u32 rawCount, u32 validatedCount. A box is minX, minY, minZ, maxX, maxY,
//   maxZ.
// SystemExtents v1 (113 bytes): u8 1, ids, raw box, validated box, u32
//   rawCount, u32 validatedCount.
// Container: u8 version (2), u32 n, n entries each in its own version.

#include "core/ISerializable.h"
#include "geometry/CRealRect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

struct ExtentBox
{
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    bool operator==(const ExtentBox&) const = default;
};

CRealRectPosUp RectFromBox(const ExtentBox& box);

class SystemExtents : public ISerializable
{
public:
    std::uint8_t version = 2;
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    ExtentBox rawBox, validatedBox, thirdBox;
    std::uint32_t rawCount = 0, validatedCount = 0, thirdCount = 0;

    SystemExtents() = default;
    SystemExtents(std::int32_t system, std::int32_t transducer)
        : systemId(system), transducerId(transducer)
    {
    }
    void Clear() { *this = SystemExtents(); }
    static std::uint8_t CurrentVersion() { return 2; }
    ExtentBox CombinedBox() const;
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

class SystemExtentsContainer : public ISerializable
{
public:
    std::uint8_t version = 2;
    std::vector<SystemExtents> extents;

    void Clear()
    {
        version = 2;
        extents.clear();
    }
    static std::uint8_t CurrentVersion() { return 2; }
    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;

    ExtentBox RawUnion() const;
    ExtentBox ValidatedUnion() const;
    ExtentBox ThirdUnion() const;
    ExtentBox CombinedUnion() const;
    CRealRectPosUp RawRect() const { return RectFromBox(RawUnion()); }
    CRealRectPosUp ValidatedRect() const { return RectFromBox(ValidatedUnion()); }
    CRealRectPosUp ThirdRect() const { return RectFromBox(ThirdUnion()); }
    CRealRectPosUp CombinedRect() const { return RectFromBox(CombinedUnion()); }
    std::int32_t TotalRawCount() const;
    std::int32_t TotalValidatedCount() const;
    std::int32_t TotalThirdCount() const;
    std::int32_t TotalValidatedAndThirdCount() const
    {
        return TotalValidatedCount() + TotalThirdCount();
    }
    SystemExtents* FindBySystem(std::int32_t systemId);
    SystemExtents* FindBySystemAndTransducer(std::int32_t systemId, std::int32_t transducerId);
};

} // namespace Kve::YWD2
