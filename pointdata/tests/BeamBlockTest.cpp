// The beam block decoded eight and four beams at a time (as far as this
// machine can) against the decode one beam after the other, and the status
// rule on four pairs at once against the rule on one: every branch of the
// rule, every length of a block's tail (past eights and fours),
// both entry sizes, every kind of quality and intensity part, and lists that
// held other beams before.

#include "pointdata/ywd2/BeamBlock.h"
#include "pointdata/ywd2/StatusPropagation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Kve::YWD2;

namespace
{

// Ping statuses: none, valid, rejected, the propagated bits and the tide
// bit, the hold bit (never propagated).
const std::uint32_t kPingStatuses[] = {0,       0x40000, 0x30000,           0x10000 | 0x1000,
                                       0x80000, 0x13f000 | 0x80000, 0x80000000 | 0x40000};

// Each bit the rule looks at, with neighbours it must leave alone.
const std::uint32_t kStatusBits[] = {0x1,      0x800,    0x1000,     0x10000,   0x20000,    0x40000,
                                     0x80000,  0x100000, 0x200000,   0x20000000, 0x40000000,
                                     0x80000000};
// Seven bits of the second status word. With the twelve of the first they make 19 bits, or 524288
// combinations, few enough to try them all for each ping status.
const std::uint32_t kStatusExBits[] = {0x1, 0x10, 0x100, 0x400, 0x1000, 0x10000, 0x2};

// Spreads the low n bits of the mask over the listed bits: mask 5 on kStatusBits takes entries 0
// and 2 and gives 0x1 | 0x1000 = 0x1001. Higher mask bits are ignored, so a full random word can
// be passed.
std::uint32_t Pick(const std::uint32_t* bits, std::size_t n, std::uint64_t mask)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (mask & (std::uint64_t{1} << k))
            v |= bits[k];
    return v;
}

void ExpectSameBeams(const std::vector<Beam>& got, const std::vector<Beam>& expected)
{
    // Ends this helper when the sizes differ, so the loop never indexes past the shorter list. The
    // calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        // The intensity by its bits: a NaN equals no value.
        Beam a = got[i], b = expected[i];
        a.intensity = b.intensity = 0;
        EXPECT_EQ(a, b) << "beam " << i;
        // Comparing bits also tells -0.0 from 0.0, which are equal as floats.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i].intensity),
                  std::bit_cast<std::uint32_t>(expected[i].intensity))
            << "beam " << i;
    }
}

// One variant of a block's intensity part. When present is false, the block gets a null pointer in
// place of the words.
struct Intensities
{
    bool present;
    float lo;
    float scale;
};

} // namespace

#if defined(__SSE2__)
TEST(StatusPropagation, FourPairsAtOnceAsOneByOne)
{
    // Every combination of the bits the rule reads, four pairs a call.
    constexpr std::size_t kS = std::size(kStatusBits), kX = std::size(kStatusExBits);
    for (const std::uint32_t ping : kPingStatuses)
    {
        std::uint32_t valid = ping;
        // The rule object is built from the ping status after the valid bit rule, here and in the
        // block test below. Both forms of the rule share this object, so a mismatch can only come
        // from how they apply it.
        ApplyValidBitRule(valid);
        const StatusPropagation rule(valid);
        std::size_t mismatches = 0;
        // The number of combinations is a multiple of 4, so combo + lane never runs past the last
        // one.
        for (std::uint64_t combo = 0; combo < (std::uint64_t{1} << (kS + kX)); combo += 4)
        {
            // The aligned load and store intrinsics need addresses that are multiples of 16.
            alignas(16) std::uint32_t s[4], x[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                // The low 12 bits choose the status and the 7 above them the second word.
                // Combination 0x1003 has the status mask 3, giving 0x801, and the second mask 1,
                // giving 0x1.
                s[lane] = Pick(kStatusBits, kS, (combo + lane) & ((1u << kS) - 1));
                x[lane] = Pick(kStatusExBits, kX, (combo + lane) >> kS);
            }
            __m128i vs = _mm_load_si128(reinterpret_cast<const __m128i*>(s));
            __m128i vx = _mm_load_si128(reinterpret_cast<const __m128i*>(x));
            // Changes both vectors in place. The results go to separate arrays, so s and x still
            // hold the inputs for the single rule and for the failure message.
            rule.ApplyToFour(vs, vx);
            alignas(16) std::uint32_t gs[4], gx[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(gs), vs);
            _mm_store_si128(reinterpret_cast<__m128i*>(gx), vx);
            for (int lane = 0; lane < 4; ++lane)
            {
                StatusPair one{s[lane], x[lane]};
                rule.ApplyTo(one);
                // The counter rises only for a lane that differs, and only the first four are
                // printed; the check after the loop reports the total.
                if ((one.status != gs[lane] || one.statusEx != gx[lane]) && ++mismatches < 5)
                    ADD_FAILURE() << std::hex << "ping 0x" << ping << " pair 0x" << s[lane] << "/0x"
                                  << x[lane] << ": 0x" << gs[lane] << "/0x" << gx[lane]
                                  << " against 0x" << one.status << "/0x" << one.statusEx;
            }
        }
        EXPECT_EQ(mismatches, 0u) << std::hex << "ping 0x" << ping;
    }
}
#endif

// Steps through the enumerators as consecutive integers from Four up to the widest this machine
// runs. If the widest were below Four, the list would be empty and the block test would compare
// nothing.
static std::vector<BeamBlockWidth> WidthsOfThisMachine()
{
    std::vector<BeamBlockWidth> widths;
    for (int w = static_cast<int>(BeamBlockWidth::Four);
         w <= static_cast<int>(WidestBeamBlockWidth()); ++w)
        widths.push_back(static_cast<BeamBlockWidth>(w));
    return widths;
}

// The decode of one beam after the other gives the expected list and index; each wider decode must
// match it in every field, for every mix of block parts.
TEST(BeamBlock, DecodedManyAtATimeAsOneByOne)
{
    // A fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 random(65);
    const auto word = [&] { return static_cast<std::uint32_t>(random()); };
    // Covers a missing part, a zero and a negative scale, a negative zero, a NaN, and values at
    // the edges of float: 1e-38 is below the smallest normal number and 3e38 is close to the
    // largest.
    const Intensities intensities[] = {{false, 0, 0},
                                       {true, 1.5f, 0.0f},
                                       {true, -0.0f, 0.0f},
                                       {true, -3.25f, 93.6f},
                                       {true, 0.0f, 65535.0f / 700.0f},
                                       {true, 1e30f, 1e-30f},
                                       {true, -1e-38f, 3e38f},
                                       {true, 0.1f, -7.0f},
                                       {true, std::numeric_limits<float>::quiet_NaN(), 2.0f}};
    // Chosen for what is left after groups of eight and four: 13 is 8 + 4 + 1, 11 is 8 + 3, and
    // 385 is 48 eights and one beam.
    const std::size_t counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 20, 29, 64, 385};
    for (const bool withStatusEx : {true, false})
        for (const std::size_t n : counts)
            for (const bool quality : {false, true})
                for (const Intensities& in : intensities)
                    for (const std::uint32_t ping : kPingStatuses)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "statusEx " << withStatusEx << " beams " << n << " quality "
                                     << quality << " lo " << in.lo << " scale " << in.scale
                                     << " ping 0x" << std::hex << ping);
                        // An entry is a 2-byte id, 6 bytes of offsets and a 4-byte status, 12
                        // bytes in all; the second status word makes it 16.
                        const std::size_t entry = withStatusEx ? 16 : 12;
                        // Exactly the block's bytes: a read past them shows
                        // under the address sanitizer.
                        std::vector<char> entries(n * entry), qualities(n), words(2 * n);
                        for (std::size_t i = 0; i < n; ++i)
                        {
                            char* e = entries.data() + i * entry;
                            // Ids ascending, repeated or falling, by block.
                            const std::uint32_t id = n % 3 == 0 ? 2 * i : n % 3 == 1 ? word() % 7 : 1000 - i;
                            const std::uint32_t offsets[2] = {word(), word()};
                            // Masking a random pick with another random word sets each listed bit
                            // about one time in four, so both sparse and mixed statuses occur.
                            // Unlisted bits stay 0.
                            const std::uint32_t s = word() & Pick(kStatusBits, std::size(kStatusBits), word());
                            const std::uint32_t x =
                                word() & Pick(kStatusExBits, std::size(kStatusExBits), word());
                            // Takes the low two bytes of the id, which relies on a little-endian
                            // machine. Of the eight random offset bytes, six are used.
                            std::memcpy(e, &id, 2);
                            std::memcpy(e + 2, offsets, 6);
                            std::memcpy(e + 8, &s, 4);
                            if (withStatusEx)
                                std::memcpy(e + 12, &x, 4);
                            qualities[i] = static_cast<char>(word());
                            // Two of every five words are the extremes 0 and 65535; the rest are
                            // random.
                            const std::uint16_t w = i % 5 == 0 ? 0 : i % 5 == 1 ? 65535 : word();
                            std::memcpy(words.data() + 2 * i, &w, 2);
                        }
                        BeamBlockBytes block;
                        block.count = n;
                        block.entries = entries.data();
                        block.quality = quality ? qualities.data() : nullptr;
                        block.intensity = in.present ? words.data() : nullptr;
                        block.lo = in.lo;
                        block.scale = in.scale;
                        std::uint32_t valid = ping;
                        ApplyValidBitRule(valid);
                        const StatusPropagation rule(valid);

                        std::vector<Beam> expected;
                        BeamIdIndex expectedIndex;
                        // Starts from an empty list and a fresh index, so the expected result
                        // carries nothing over from earlier beams.
                        DecodeBeamBlockOneByOne(block, withStatusEx, rule, expected, expectedIndex);
                        // Lists that held beams before, longer and shorter;
                        // every pass width the machine runs (the widest is
                        // what DecodeBeamBlock takes).
                        for (const std::size_t before : {std::size_t{0}, n / 2, n + 3})
                            for (const BeamBlockWidth width : WidthsOfThisMachine())
                            {
                                SCOPED_TRACE(testing::Message()
                                             << "width " << static_cast<int>(width) << " list of "
                                             << before);
                                // Fills the list with values that differ from a default beam, so a
                                // field the decoder forgets to write shows up as a difference. A
                                // list of n + 3 must also shrink and one of n / 2 must grow.
                                Beam stale;
                                stale.beamId = 77;
                                stale.status = {0xFFFFFFFF, 0xFFFFFFFF};
                                stale.quality = 9;
                                stale.intensity = -1.0f;
                                std::vector<Beam> got(before, stale);
                                BeamIdIndex index;
                                // An old index entry, which must be gone after decoding because
                                // the expected index never had it.
                                index.Set(5, 5);
                                if (width == WidestBeamBlockWidth())
                                    DecodeBeamBlock(block, withStatusEx, rule, got, index);
                                else
                                    DecodeBeamBlockAtMost(block, withStatusEx, rule, got, index,
                                                          width);
                                ExpectSameBeams(got, expected);
                                EXPECT_EQ(index, expectedIndex);
                        }
                    }
}
