#include "pointdata/ywd2/CRawFootPrintCollection.h"

#include "core/IArchive.h"
#include "pointdata/ywd2/ReadCounted.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#endif

namespace Kve::YWD2
{

namespace
{

void ParseStoredFootprint(const char* p, RawFootprint& f)
{
    f.offset.code = GetLE<std::uint8_t>(p, 0);
    f.offset.x = GetLE<std::int16_t>(p, 1);
    f.offset.y = GetLE<std::int16_t>(p, 3);
    f.offset.z = GetLE<std::int16_t>(p, 5);
    f.beamAngle = GetLE<std::int16_t>(p, 7);
    f.tiltAngle = GetLE<std::int16_t>(p, 9);
    f.roll = GetLE<std::int16_t>(p, 11);
    f.travelTime = GetLE<std::uint32_t>(p, 13);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KVE_FOOTPRINTS_IN_PLACE 1

// In memory the code byte is followed by a byte of padding, then the six
// 16-bit fields lie together as they are stored, then two bytes of padding
// and the travel time: a footprint is its stored bytes moved in two pieces.
static_assert(sizeof(RawFootprint) == 20 && offsetof(RawFootprint, offset) == 0 &&
              offsetof(ScaledOffset, code) == 0 && offsetof(ScaledOffset, x) == 2 &&
              offsetof(ScaledOffset, y) == 4 && offsetof(ScaledOffset, z) == 6 &&
              offsetof(RawFootprint, beamAngle) == 8 && offsetof(RawFootprint, tiltAngle) == 10 &&
              offsetof(RawFootprint, roll) == 12 && offsetof(RawFootprint, travelTime) == 16);

// The n stored footprints at p into out[0..n), every byte of each written
// (the padding 0), with one byte shuffle per footprint (SSSE3).
__attribute__((target("ssse3"))) void ParseStoredFootprints(const char* p, std::size_t n,
                                                            RawFootprint* out)
{
    // Byte k of the footprint's first 16 in memory is byte order[k] of its
    // stored form (-1: a padding byte, 0). The load of 16 of the stored
    // footprint's 17 bytes stays inside it.
    const __m128i order = _mm_setr_epi8(0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1);
    char* to = reinterpret_cast<char*>(out);
    constexpr std::size_t kIn = RawFootprint::kStoredSize, kOut = sizeof(RawFootprint);
    std::size_t i = 0;
    // Four to a turn: the loads of one turn come before its stores.
    for (; i + 4 <= n; i += 4, p += 4 * kIn, to += 4 * kOut)
    {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kIn));
        const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * kIn));
        const __m128i s3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * kIn));
        const std::uint32_t t[4] = {GetLE<std::uint32_t>(p, 13), GetLE<std::uint32_t>(p, kIn + 13),
                                    GetLE<std::uint32_t>(p, 2 * kIn + 13),
                                    GetLE<std::uint32_t>(p, 3 * kIn + 13)};
        const __m128i s[4] = {s0, s1, s2, s3};
        for (int k = 0; k < 4; ++k)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k * kOut), _mm_shuffle_epi8(s[k], order));
            std::memcpy(to + k * kOut + offsetof(RawFootprint, travelTime), &t[k], 4);
        }
    }
    for (; i < n; ++i, p += kIn, to += kOut)
    {
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const std::uint32_t travelTime = GetLE<std::uint32_t>(p, 13);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(stored, order));
        std::memcpy(to + offsetof(RawFootprint, travelTime), &travelTime, 4);
    }
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// The list straight from a payload in memory, where the machine allows;
// false when it must be read otherwise. Thrown as ReadFixedRecords throws.
bool ReadFootprintsInPlace(IArchive& ar, std::int32_t n, std::vector<RawFootprint>& out)
{
#if defined(KVE_FOOTPRINTS_IN_PLACE)
    auto* direct = InMemory(ar);
    if (!direct || n < 0 || !HasSsse3())
        return false;
    PlaceRecords(*direct, static_cast<std::size_t>(n), RawFootprint::kStoredSize, out,
                 ParseStoredFootprints);
    return true;
#else
    (void)ar;
    (void)n;
    (void)out;
    return false;
#endif
}

} // namespace

void WriteRawFootprint(IArchive& ar, const RawFootprint& f)
{
    ar.WriteUInt8(f.offset.code)
        .WriteInt16(f.offset.x)
        .WriteInt16(f.offset.y)
        .WriteInt16(f.offset.z);
    ar.WriteInt16(f.beamAngle).WriteInt16(f.tiltAngle).WriteInt16(f.roll).WriteUInt32(f.travelTime);
}

void ReadRawFootprint(IArchive& ar, RawFootprint& f)
{
    ar.ReadUInt8(f.offset.code);
    ar.ReadInt16(f.offset.x);
    ar.ReadInt16(f.offset.y);
    ar.ReadInt16(f.offset.z);
    ar.ReadInt16(f.beamAngle);
    ar.ReadInt16(f.tiltAngle);
    ar.ReadInt16(f.roll);
    ar.ReadUInt32(f.travelTime);
}

void CRawFootPrintCollection::Clear()
{
    timeSeconds = 0.0;
    pingId = 0;
    footprints.clear();
}

bool CRawFootPrintCollection::operator==(const CRawFootPrintCollection& o) const
{
    return timeSeconds == o.timeSeconds && pingId == o.pingId && footprints == o.footprints;
}

void CRawFootPrintCollection::serialize_to(IArchive& ar, unsigned) const
{
    ar.WriteUInt8(1).WriteDouble(timeSeconds).WriteUInt32(pingId);
    ar.WriteInt32(static_cast<std::int32_t>(footprints.size()));
    for (const RawFootprint& f : footprints)
        WriteRawFootprint(ar, f);
}

void CRawFootPrintCollection::serialize_from(IArchive& ar)
{
    std::uint8_t version = 0;
    ar.ReadUInt8(version);
    if (version != 1)
        ar.ReportError(0, "YWD PING RAW FOOTPRINT");
    ar.ReadDouble(timeSeconds);
    ar.ReadUInt32(pingId);
    std::int32_t n = 0;
    ar.ReadInt32(n);
    if (!ReadFootprintsInPlace(ar, n, footprints))
        ReadFixedRecords(ar, n, RawFootprint::kStoredSize, footprints, ParseStoredFootprint,
                         "YWD PING RAW FOOTPRINT");
}

} // namespace Kve::YWD2
