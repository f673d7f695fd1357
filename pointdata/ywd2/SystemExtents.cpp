/*
 * Stores position boxes and sounding counts per system and transducer, and merges them into boxes
 * and totals for the whole file. An entry's own version byte decides its layout, both when writing
 * and when reading, and the container reads or writes its entries one after the other. The four
 * union queries share UnionOf and differ only in the box they pick from an entry; RectFromBox then
 * reduces such a box to its x and y sides.
 */
#include "pointdata/ywd2/SystemExtents.h"

#include "core/IArchive.h"

#include <algorithm>

namespace Kve::YWD2
{

namespace
{

ExtentBox Union(const ExtentBox& a, const ExtentBox& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::min(a.minZ, b.minZ),
            std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY), std::max(a.maxZ, b.maxZ)};
}

void WriteBox(IArchive& ar, const ExtentBox& b)
{
    ar.WriteDouble(b.minX).WriteDouble(b.minY).WriteDouble(b.minZ);
    ar.WriteDouble(b.maxX).WriteDouble(b.maxY).WriteDouble(b.maxZ);
}

void ReadBox(IArchive& ar, ExtentBox& b)
{
    for (double* d : {&b.minX, &b.minY, &b.minZ, &b.maxX, &b.maxY, &b.maxZ})
        ar.ReadDouble(*d);
}

template <typename Pick> ExtentBox UnionOf(const std::vector<SystemExtents>& entries, Pick pick)
{
    // Boxes without a positive width in both x and y are skipped; z is not tested. The flag keeps
    // the all-zero start value out of the result: boxes with x from 100 to 200 and from 300 to 400
    // give 100 to 400, where a union with the start value would begin at 0. If no box qualifies,
    // the all-zero box is returned.
    bool any = false;
    ExtentBox out;
    for (const SystemExtents& e : entries)
    {
        const ExtentBox b = pick(e);
        if (!(b.maxX - b.minX > 0 && b.maxY - b.minY > 0))
            continue;
        out = any ? Union(out, b) : b;
        any = true;
    }
    return out;
}

} // namespace

CRealRectPosUp RectFromBox(const ExtentBox& box)
{
    CRealRectPosUp r(box.minX, box.minY, box.maxX, box.maxY);
    r.Normalize();
    return r;
}

// The counts, not the boxes, tell which box holds data, so an unused all-zero box does not stretch
// the result to the origin. With both counts zero the third box is returned as it is.
ExtentBox SystemExtents::CombinedBox() const
{
    if (validatedCount == 0)
        return thirdBox;
    return thirdCount != 0 ? Union(validatedBox, thirdBox) : validatedBox;
}

void SystemExtents::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(version).WriteInt32(systemId).WriteInt32(transducerId);
    WriteBox(ar, rawBox);
    WriteBox(ar, validatedBox);
    if (version >= 2)
    {
        WriteBox(ar, thirdBox);
        ar.WriteUInt32(thirdCount);
    }
    ar.WriteUInt32(rawCount).WriteUInt32(validatedCount);
}

// A version 1 record has no third box or count, so those members keep the values they had before
// the call.
void SystemExtents::serialize_from(IArchive& ar)
{
    ar.ReadUInt8(version);
    if (version != 1 && version != 2)
        ar.ReportError(7, "System EXTENTS");
    ar.ReadInt32(systemId);
    ar.ReadInt32(transducerId);
    ReadBox(ar, rawBox);
    ReadBox(ar, validatedBox);
    if (version == 2)
    {
        ReadBox(ar, thirdBox);
        ar.ReadUInt32(thirdCount);
    }
    ar.ReadUInt32(rawCount);
    ar.ReadUInt32(validatedCount);
}

void SystemExtentsContainer::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(version).WriteUInt32(static_cast<std::uint32_t>(extents.size()));
    for (const SystemExtents& e : extents)
        e.serialize_to(ar, 0);
}

void SystemExtentsContainer::serialize_from(IArchive& ar)
{
    ar.ReadUInt8(version);
    if (version != 1 && version != 2)
        ar.ReportError(7, "System EXTENTS CONTAINER");
    std::uint32_t n = 0;
    ar.ReadUInt32(n);
    // Entries beyond the old list start as constructed; the list grows only
    // with entries really read.
    std::vector<SystemExtents> read;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        SystemExtents e = i < extents.size() ? extents[i] : SystemExtents();
        e.serialize_from(ar);
        read.push_back(e);
    }
    // The list is replaced only after the last entry was read: an exception on the way leaves the
    // old entries in place, though version has already been overwritten.
    extents = std::move(read);
}

ExtentBox SystemExtentsContainer::RawUnion() const
{
    return UnionOf(extents, [](const SystemExtents& e) { return e.rawBox; });
}

ExtentBox SystemExtentsContainer::ValidatedUnion() const
{
    return UnionOf(extents, [](const SystemExtents& e) { return e.validatedBox; });
}

ExtentBox SystemExtentsContainer::ThirdUnion() const
{
    return UnionOf(extents, [](const SystemExtents& e) { return e.thirdBox; });
}

ExtentBox SystemExtentsContainer::CombinedUnion() const
{
    return UnionOf(extents, [](const SystemExtents& e) { return e.CombinedBox(); });
}

// Adds up in 64 bits and narrows at the end, so the result is exact up to 2147483647.
std::int32_t SystemExtentsContainer::TotalRawCount() const
{
    std::int64_t n = 0;
    for (const auto& e : extents)
        n += e.rawCount;
    return static_cast<std::int32_t>(n);
}

std::int32_t SystemExtentsContainer::TotalValidatedCount() const
{
    std::int64_t n = 0;
    for (const auto& e : extents)
        n += e.validatedCount;
    return static_cast<std::int32_t>(n);
}

std::int32_t SystemExtentsContainer::TotalThirdCount() const
{
    std::int64_t n = 0;
    for (const auto& e : extents)
        n += e.thirdCount;
    return static_cast<std::int32_t>(n);
}

// Returns the first entry of the system, whatever its transducer. The pointer leads into the
// vector and is invalid once extents grows or is replaced.
SystemExtents* SystemExtentsContainer::FindBySystem(std::int32_t systemId)
{
    for (auto& e : extents)
        if (e.systemId == systemId)
            return &e;
    return nullptr;
}

SystemExtents* SystemExtentsContainer::FindBySystemAndTransducer(std::int32_t systemId,
                                                                 std::int32_t transducerId)
{
    for (auto& e : extents)
        if (e.systemId == systemId && e.transducerId == transducerId)
            return &e;
    return nullptr;
}

} // namespace Kve::YWD2
