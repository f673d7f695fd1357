#include "pointdata/ywd2/BeamBlock.h"

#include "core/LittleEndian.h"
#include "pointdata/ywd2/SpareList.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kve::YWD2
{

Beam ParseBeamEntry(const char* p, bool withStatusEx)
{
    Beam b;
    b.beamId = GetLE<std::uint16_t>(p, 0);
    b.offset[0] = GetLE<std::int16_t>(p, 2);
    b.offset[1] = GetLE<std::int16_t>(p, 4);
    b.offset[2] = GetLE<std::int16_t>(p, 6);
    b.status.status = GetLE<std::uint32_t>(p, 8);
    if (withStatusEx)
        b.status.statusEx = GetLE<std::uint32_t>(p, 12);
    return b;
}

namespace
{

float ScaledIntensity(const char* words, std::size_t i, float inverse, float lo)
{
    return static_cast<float>(GetLE<std::uint16_t>(words, 2 * i)) * inverse + lo;
}

// Beams from..count, one after the other; `intensity(i)` gives beam i's.
template <bool withStatusEx, typename Intensity>
void DecodeFrom(const BeamBlockBytes& block, const StatusPropagation& rule, std::size_t from,
                Beam* out, BeamIdIndex::Builder& indexed, Intensity intensity)
{
    constexpr std::size_t kEntrySize = withStatusEx ? 16 : 12;
    for (std::size_t i = from; i < block.count; ++i)
    {
        // Every byte loaded before the first store (the record bytes may
        // alias the list), and the beam stored field by field: a beam built
        // whole on the stack is read back wider than it was written, which
        // stalls the store forwarding on every beam.
        const Beam parsed = ParseBeamEntry(block.entries + i * kEntrySize, withStatusEx);
        StatusPair pair = parsed.status;
        const std::uint8_t quality =
            block.quality ? static_cast<std::uint8_t>(block.quality[i]) : std::uint8_t{0};
        const float value = intensity(i);
        rule.ApplyTo(pair);
        Beam& b = out[i];
        b.beamId = parsed.beamId;
        b.offset[0] = parsed.offset[0];
        b.offset[1] = parsed.offset[1];
        b.offset[2] = parsed.offset[2];
        b.status = pair;
        b.quality = quality;
        b.intensity = value;
        indexed.Put(i, parsed.beamId);
    }
}

template <bool withStatusEx>
void OneByOne(const BeamBlockBytes& block, const StatusPropagation& rule, std::vector<Beam>& beams,
              BeamIdIndex& index)
{
    beams.resize(block.count);
    BeamIdIndex::Builder indexed(index, block.count);
    const float* intensities = block.intensity ? DecodeIntensities(block) : nullptr;
    DecodeFrom<withStatusEx>(block, rule, 0, beams.data(), indexed,
                             [&](std::size_t i) { return intensities ? intensities[i] : 0.0f; });
    indexed.Finish();
}

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KVE_BEAM_BLOCK_FOUR_AT_A_TIME 1

// A beam is its stored entry's first 16 bytes (the status words at 8),
// then the quality byte and the intensity: four beams are 96 bytes written
// in six stores.
static_assert(sizeof(Beam) == 24 && offsetof(Beam, beamId) == 0 && offsetof(Beam, offset) == 2 &&
              offsetof(Beam, status) == 8 && offsetof(StatusPair, statusEx) == 4 &&
              offsetof(Beam, quality) == 16 && offsetof(Beam, intensity) == 20);

template <bool withStatusEx>
void FourAtATime(const BeamBlockBytes& block, const StatusPropagation& sharedRule,
                 std::vector<Beam>& beams, BeamIdIndex& index)
{
    constexpr std::size_t kEntrySize = withStatusEx ? 16 : 12;
    // A copy of the rule's own, which the stores into the beams cannot
    // change: its words stay in registers.
    const StatusPropagation rule = sharedRule;
    const std::size_t n = block.count;
    TakeSpare(beams);
    beams.resize(n);
    char* const out = reinterpret_cast<char*>(beams.data());
    BeamIdIndex::Builder indexed(index, n);
    const bool scaled = block.intensity && block.scale != 0.0f;
    const float inverse = scaled ? 1.0f / block.scale : 0.0f;
    const float lo = block.intensity ? block.lo : 0.0f;
    const __m128i zero = _mm_setzero_si128();
    const __m128i idBits = _mm_set1_epi32(0xFFFF);
    const __m128 inverseFour = _mm_set1_ps(inverse);
    const __m128 loFour = _mm_set1_ps(lo);
    const auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto store = [](char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    // The block's parts in locals of their own, which the stores into the
    // beams cannot change either.
    const char* const entries = block.entries;
    const char* const qualities = block.quality;
    const char* const words = block.intensity;
    const std::size_t four = n & ~std::size_t{3};
    for (std::size_t i = 0; i < four; i += 4)
    {
        const char* p = entries + i * kEntrySize;
        __m128i e0, e1, e2, e3, s, x;
        if constexpr (withStatusEx)
        {
            e0 = load(p);
            e1 = load(p + 16);
            e2 = load(p + 32);
            e3 = load(p + 48);
            const __m128 sx01 = _mm_castsi128_ps(_mm_unpackhi_epi64(e0, e1));
            const __m128 sx23 = _mm_castsi128_ps(_mm_unpackhi_epi64(e2, e3));
            s = _mm_castps_si128(_mm_shuffle_ps(sx01, sx23, _MM_SHUFFLE(2, 0, 2, 0)));
            x = _mm_castps_si128(_mm_shuffle_ps(sx01, sx23, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        else
        {
            // Entries of 12 bytes: a 16-byte load would reach past the block.
            const auto low = [](const char* q)
            { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
            e0 = low(p);
            e1 = low(p + 12);
            e2 = low(p + 24);
            e3 = low(p + 36);
            s = _mm_setr_epi32(GetLE<std::int32_t>(p, 8), GetLE<std::int32_t>(p, 20),
                               GetLE<std::int32_t>(p, 32), GetLE<std::int32_t>(p, 44));
            x = zero;
        }
        rule.ApplyToFour(s, x);
        const __m128i sx01 = _mm_unpacklo_epi32(s, x);
        const __m128i sx23 = _mm_unpackhi_epi32(s, x);
        __m128i q = zero;
        if (qualities)
            q = _mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(GetLE<std::int32_t>(qualities, i)), zero),
                zero);
        __m128 v = loFour;
        if (scaled)
        {
            const __m128i four16 = _mm_unpacklo_epi16(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + 2 * i)), zero);
            v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(four16), inverseFour), loFour);
        }
        const __m128i qv01 = _mm_unpacklo_epi32(q, _mm_castps_si128(v));
        const __m128i qv23 = _mm_unpackhi_epi32(q, _mm_castps_si128(v));
        char* o = out + i * sizeof(Beam);
        store(o, _mm_unpacklo_epi64(e0, sx01));
        store(o + 16, _mm_unpacklo_epi64(qv01, e1));
        store(o + 32, _mm_unpackhi_epi64(sx01, qv01));
        store(o + 48, _mm_unpacklo_epi64(e2, sx23));
        store(o + 64, _mm_unpacklo_epi64(qv23, e3));
        store(o + 80, _mm_unpackhi_epi64(sx23, qv23));
        const __m128i ids = _mm_and_si128(
            _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(_mm_unpacklo_epi64(e0, e1)),
                                            _mm_castsi128_ps(_mm_unpacklo_epi64(e2, e3)),
                                            _MM_SHUFFLE(2, 0, 2, 0))),
            idBits);
        indexed.PutFour(i, ids);
    }
    DecodeFrom<withStatusEx>(block, rule, four, beams.data(), indexed,
                             [&](std::size_t i)
                             { return scaled ? ScaledIntensity(block.intensity, i, inverse, lo) : lo; });
    indexed.Finish();
}
#endif

} // namespace

// The intensities of a block in a pass of their own, which vectorises (the
// beams' stride keeps the pass over them scalar).
const float* DecodeIntensities(const BeamBlockBytes& block)
{
    thread_local std::vector<float> values;
    values.resize(block.count);
    if (block.scale == 0.0f)
    {
        std::fill(values.begin(), values.end(), block.lo);
        return values.data();
    }
    const float inverse = 1.0f / block.scale;
    float* out = values.data();
    for (std::size_t i = 0; i < block.count; ++i)
        out[i] = ScaledIntensity(block.intensity, i, inverse, block.lo);
    return out;
}

void DecodeBeamBlockOneByOne(const BeamBlockBytes& block, bool withStatusEx,
                             const StatusPropagation& rule, std::vector<Beam>& beams,
                             BeamIdIndex& index)
{
    if (withStatusEx)
        OneByOne<true>(block, rule, beams, index);
    else
        OneByOne<false>(block, rule, beams, index);
}

void DecodeBeamBlock(const BeamBlockBytes& block, bool withStatusEx, const StatusPropagation& rule,
                     std::vector<Beam>& beams, BeamIdIndex& index)
{
#if defined(KVE_BEAM_BLOCK_FOUR_AT_A_TIME)
    if (withStatusEx)
        FourAtATime<true>(block, rule, beams, index);
    else
        FourAtATime<false>(block, rule, beams, index);
#else
    DecodeBeamBlockOneByOne(block, withStatusEx, rule, beams, index);
#endif
}

} // namespace Kve::YWD2
