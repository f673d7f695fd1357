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

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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
    TakeSpare(beams);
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

// What the passes over a block share: the rule, where the parts lie, the
// intensity scale.
struct BlockPass
{
    BlockPass(const BeamBlockBytes& block, const StatusPropagation& rule)
        : rule(rule), entries(block.entries), qualities(block.quality), words(block.intensity),
          scaled(block.intensity && block.scale != 0.0f),
          inverse(scaled ? 1.0f / block.scale : 0.0f), lo(block.intensity ? block.lo : 0.0f)
    {
    }

    const StatusPropagation rule;
    const char* const entries;
    const char* const qualities;
    const char* const words;
    const bool scaled;
    const float inverse;
    const float lo;
};

// Beams from..four (a multiple of four) four at a time.
template <bool withStatusEx>
void FourAtATime(const BlockPass& pass, std::size_t from, std::size_t four, char* out,
                 BeamIdIndex::Builder::Fours& fours)
{
    BeamIdIndex::Builder::Fours indexed = fours;
    constexpr std::size_t kEntrySize = withStatusEx ? 16 : 12;
    // Copies of the pass's own in locals, which the stores into the beams
    // cannot change: they stay in registers.
    const StatusPropagation rule = pass.rule;
    const __m128i zero = _mm_setzero_si128();
    const __m128i idBits = _mm_set1_epi32(0xFFFF);
    const __m128 inverseFour = _mm_set1_ps(pass.inverse);
    const __m128 loFour = _mm_set1_ps(pass.lo);
    const auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto store = [](char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    const char* const entries = pass.entries;
    const char* const qualities = pass.qualities;
    const char* const words = pass.words;
    const bool scaled = pass.scaled;
    for (std::size_t i = from; i < four; i += 4)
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
        indexed.Put(ids);
    }
    fours = indexed;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KVE_BEAM_BLOCK_EIGHT_AT_A_TIME 1

// Entries of 16 bytes eight at a time where the machine has AVX2 (the rule
// then decides eight beams at once): beams 0..eight, a multiple of eight.
// Always inline: built into each caller for the caller's instruction set.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) void
EightLanes(const BlockPass& pass, std::size_t eight, char* out, BeamIdIndex::Builder::Fours& fours)
{
    BeamIdIndex::Builder::Fours indexed = fours;
    using Eight = std::uint32_t __attribute__((vector_size(32)));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i idBits = _mm256_set1_epi32(0xFFFF);
    // The ids come in the order 0 2 4 6 | 1 3 5 7 from the shuffles.
    const __m256i idOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256 inverseEight = _mm256_set1_ps(pass.inverse);
    const __m256 loEight = _mm256_set1_ps(pass.lo);
    const auto store = [](char* p, __m128i v)
    { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    const StatusPropagation rule = pass.rule;
    const char* const entries = pass.entries;
    const char* const qualities = pass.qualities;
    const char* const words = pass.words;
    const bool scaled = pass.scaled;
    for (std::size_t i = 0; i < eight; i += 8)
    {
        // Two entries to a load: lanes [0|1], [2|3], [4|5], [6|7].
        const char* p = entries + i * 16;
        const auto* at = reinterpret_cast<const __m256i*>(p);
        const __m256i e01 = _mm256_loadu_si256(at), e23 = _mm256_loadu_si256(at + 1);
        const __m256i e45 = _mm256_loadu_si256(at + 2), e67 = _mm256_loadu_si256(at + 3);
        // Status words of beams 0 2 4 6 in the low lane, 1 3 5 7 in the high.
        const __m256 sx0 = _mm256_castsi256_ps(_mm256_unpackhi_epi64(e01, e23));
        const __m256 sx1 = _mm256_castsi256_ps(_mm256_unpackhi_epi64(e45, e67));
        Eight s = (Eight)_mm256_castps_si256(_mm256_shuffle_ps(sx0, sx1, _MM_SHUFFLE(2, 0, 2, 0)));
        Eight x = (Eight)_mm256_castps_si256(_mm256_shuffle_ps(sx0, sx1, _MM_SHUFFLE(3, 1, 3, 1)));
        rule.ApplyToLanes(s, x);
        // Pairs of beams 0 2 | 1 3, and 4 6 | 5 7.
        const __m256i sxLow = _mm256_unpacklo_epi32((__m256i)s, (__m256i)x);
        const __m256i sxHigh = _mm256_unpackhi_epi32((__m256i)s, (__m256i)x);
        // Beams 0 | 1, 2 | 3, 4 | 5, 6 | 7: the entry's first 8 bytes, the pair.
        const __m256i b01 = _mm256_unpacklo_epi64(e01, sxLow);
        const __m256i b23 = _mm256_blend_epi32(e23, sxLow, 0xCC);
        const __m256i b45 = _mm256_unpacklo_epi64(e45, sxHigh);
        const __m256i b67 = _mm256_blend_epi32(e67, sxHigh, 0xCC);
        __m256i q = zero;
        if (qualities)
            q = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(qualities + i)));
        __m256 v = loEight;
        if (scaled)
        {
            const __m256i eight16 = _mm256_cvtepu16_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * i)));
            __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(eight16), inverseEight);
            // Rounded on its own, as the one-by-one decode rounds it: where
            // the caller's instruction set has fused multiply-adds (AVX-512
            // brings them), the compiler would fuse the sum and change the
            // intensities' last bits.
            __asm__("" : "+v"(product));
            v = _mm256_add_ps(product, loEight);
        }
        // Quality and intensity of beams 0 1 | 4 5, and 2 3 | 6 7.
        const __m256i qvLow = _mm256_unpacklo_epi32(q, _mm256_castps_si256(v));
        const __m256i qvHigh = _mm256_unpackhi_epi32(q, _mm256_castps_si256(v));
        const auto four = [&](char* o, __m128i b0, __m128i b1, __m128i b2, __m128i b3, __m128i qv01,
                              __m128i qv23)
        {
            store(o, b0);
            store(o + 16, _mm_unpacklo_epi64(qv01, b1));
            store(o + 32, _mm_unpackhi_epi64(b1, qv01));
            store(o + 48, b2);
            store(o + 64, _mm_unpacklo_epi64(qv23, b3));
            store(o + 80, _mm_unpackhi_epi64(b3, qv23));
        };
        char* o = out + i * sizeof(Beam);
        four(o, _mm256_castsi256_si128(b01), _mm256_extracti128_si256(b01, 1),
             _mm256_castsi256_si128(b23), _mm256_extracti128_si256(b23, 1),
             _mm256_castsi256_si128(qvLow), _mm256_castsi256_si128(qvHigh));
        four(o + 96, _mm256_castsi256_si128(b45), _mm256_extracti128_si256(b45, 1),
             _mm256_castsi256_si128(b67), _mm256_extracti128_si256(b67, 1),
             _mm256_extracti128_si256(qvLow, 1), _mm256_extracti128_si256(qvHigh, 1));
        const __m256i ids = _mm256_and_si256(
            _mm256_permutevar8x32_epi32(
                _mm256_castps_si256(_mm256_shuffle_ps(
                    _mm256_castsi256_ps(_mm256_unpacklo_epi64(e01, e23)),
                    _mm256_castsi256_ps(_mm256_unpacklo_epi64(e45, e67)), _MM_SHUFFLE(2, 0, 2, 0))),
                idOrder),
            idBits);
        indexed.Put(_mm256_castsi256_si128(ids));
        indexed.Put(_mm256_extracti128_si256(ids, 1));
    }
    fours = indexed;
}

__attribute__((target("avx2"))) void EightAtATime(const BlockPass& pass, std::size_t eight,
                                                  char* out, BeamIdIndex::Builder::Fours& fours)
{
    EightLanes(pass, eight, out, fours);
}

// The same loop with AVX-512's 32 vector registers and three-input logic on
// the same 256-bit lanes: the rule's constants stay in registers and its
// masks take fewer instructions.
__attribute__((target("avx2,avx512f,avx512vl"))) void
EightAtATimeWithAvx512(const BlockPass& pass, std::size_t eight, char* out,
                       BeamIdIndex::Builder::Fours& fours)
{
    EightLanes(pass, eight, out, fours);
}

BeamBlockWidth MachineWidth()
{
    static const BeamBlockWidth width =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
            ? BeamBlockWidth::EightWithAvx512
        : __builtin_cpu_supports("avx2") ? BeamBlockWidth::Eight
                                         : BeamBlockWidth::Four;
    return width;
}
#else
BeamBlockWidth MachineWidth()
{
    return BeamBlockWidth::Four;
}
#endif

// Eight, then four at a time as far as the machine and the block allow, then
// one by one.
template <bool withStatusEx>
void Widest(const BeamBlockBytes& block, const StatusPropagation& rule, std::vector<Beam>& beams,
            BeamIdIndex& index, [[maybe_unused]] BeamBlockWidth width)
{
    const BlockPass pass(block, rule);
    const std::size_t n = block.count;
    TakeSpare(beams);
    beams.resize(n);
    char* const out = reinterpret_cast<char*>(beams.data());
    BeamIdIndex::Builder indexed(index, n);
    BeamIdIndex::Builder::Fours fours = indexed.BeginFours();
    std::size_t done = 0;
#if defined(KVE_BEAM_BLOCK_EIGHT_AT_A_TIME)
    if (withStatusEx && width != BeamBlockWidth::Four)
    {
        done = n & ~std::size_t{7};
        if (width == BeamBlockWidth::EightWithAvx512)
            EightAtATimeWithAvx512(pass, done, out, fours);
        else
            EightAtATime(pass, done, out, fours);
    }
#endif
    const std::size_t four = n & ~std::size_t{3};
    FourAtATime<withStatusEx>(pass, done, four, out, fours);
    indexed.EndFours(fours);
    DecodeFrom<withStatusEx>(block, pass.rule, four, beams.data(), indexed,
                             [&](std::size_t i)
                             {
                                 return pass.scaled
                                            ? ScaledIntensity(pass.words, i, pass.inverse, pass.lo)
                                            : pass.lo;
                             });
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
    DecodeBeamBlockAtMost(block, withStatusEx, rule, beams, index, WidestBeamBlockWidth());
}

BeamBlockWidth WidestBeamBlockWidth()
{
#if defined(KVE_BEAM_BLOCK_FOUR_AT_A_TIME)
    return MachineWidth();
#else
    return BeamBlockWidth::OneByOne;
#endif
}

void DecodeBeamBlockAtMost(const BeamBlockBytes& block, bool withStatusEx,
                           const StatusPropagation& rule, std::vector<Beam>& beams,
                           BeamIdIndex& index, [[maybe_unused]] BeamBlockWidth width)
{
#if defined(KVE_BEAM_BLOCK_FOUR_AT_A_TIME)
    width = std::min(width, WidestBeamBlockWidth());
    if (width != BeamBlockWidth::OneByOne)
    {
        if (withStatusEx)
            Widest<true>(block, rule, beams, index, width);
        else
            Widest<false>(block, rule, beams, index, width);
        return;
    }
#endif
    DecodeBeamBlockOneByOne(block, withStatusEx, rule, beams, index);
}

} // namespace Kve::YWD2
