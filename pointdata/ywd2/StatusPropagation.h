#pragma once
// A ping's status carried down to its beams: the ping's propagated bits and
// its tide bit replace the beam's, then the status rule of SetStatusPair runs
// on the pair. Inline and without branches: it runs for every beam of every
// ping read, in the same pass that parses the beam (four beams at a time
// where the machine has SSE2).

#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kve::YWD2
{

// The ping's own valid bit follows its rejected bits.
inline void ApplyValidBitRule(std::uint32_t& status)
{
    if (status & StatusBits::Rejected)
        status &= ~StatusBits::Valid;
    else
        status |= StatusBits::Valid;
}

class StatusPropagation
{
public:
    // `pingStatus` with its valid bit rule applied.
    explicit StatusPropagation(std::uint32_t pingStatus)
        : set_((pingStatus & kPropagatedBits) | (pingStatus & kTideBit)),
          keep_(~((pingStatus & kPropagatedBits) | kTideBit))
    {
    }

    void ApplyTo(StatusPair& pair) const
    {
        using namespace StatusBits;
        const std::uint32_t old = pair.status;
        const std::uint32_t x = pair.statusEx;
        std::uint32_t s = set_ | (old & keep_);
        const bool errors = ((s & Errors) | (x & ExErrors)) != 0;
        const bool reject = ((s & (Hold | Rejected)) == 0) &
                            (((x & ExForcedReject) != 0) | (errors & ((x & ExOverride) == 0)));
        s |= reject ? Rejected : 0u;
        const std::uint32_t valid = (s & Rejected) ? 0u : Valid;
        s = (s & Hold) ? s : ((s & ~Valid) | valid);
        const bool changed = (((old ^ s) & (Watched | Valid)) != 0) & ((old | x) != 0);
        pair.status = s;
        pair.statusEx = x | (changed ? ExChanged : 0u);
    }

#if defined(__SSE2__)
    // ApplyTo on four pairs at once, a pair in each lane of the two words:
    // the same rule in masks, so that a block of beams is decided without a
    // branch per beam.
    void ApplyToFour(__m128i& status, __m128i& statusEx) const
    {
        using namespace StatusBits;
        static_assert(Hold == 0x80000000u, "the hold bit is the sign bit of a lane");
        const __m128i zero = _mm_setzero_si128();
        const auto bits = [](std::uint32_t b) { return _mm_set1_epi32(static_cast<int>(b)); };
        const auto none = [&](__m128i v, std::uint32_t b)
        { return _mm_cmpeq_epi32(_mm_and_si128(v, bits(b)), zero); };
        const __m128i old = status;
        const __m128i x = statusEx;
        __m128i s = _mm_or_si128(bits(set_), _mm_and_si128(old, bits(keep_)));
        const __m128i noErrors = _mm_cmpeq_epi32(
            _mm_or_si128(_mm_and_si128(s, bits(Errors)), _mm_and_si128(x, bits(ExErrors))), zero);
        const __m128i undecided = none(s, Hold | Rejected);
        // Not rejected: not forced, and no errors unless overridden.
        const __m128i kept =
            _mm_andnot_si128(_mm_andnot_si128(noErrors, none(x, ExOverride)), none(x, ExForcedReject));
        s = _mm_or_si128(s, _mm_and_si128(_mm_andnot_si128(kept, undecided), bits(Rejected)));
        const __m128i valid = _mm_and_si128(none(s, Rejected), bits(Valid));
        const __m128i held = _mm_srai_epi32(s, 31);
        const __m128i decided = _mm_or_si128(_mm_andnot_si128(bits(Valid), s), valid);
        s = _mm_or_si128(_mm_and_si128(held, s), _mm_andnot_si128(held, decided));
        const __m128i unchanged = _mm_or_si128(none(_mm_xor_si128(old, s), Watched | Valid),
                                               _mm_cmpeq_epi32(_mm_or_si128(old, x), zero));
        status = s;
        statusEx = _mm_or_si128(x, _mm_andnot_si128(unchanged, bits(ExChanged)));
    }
#endif

private:
    static constexpr std::uint32_t kPropagatedBits = 0x13f000;
    static constexpr std::uint32_t kTideBit = 0x80000;

    std::uint32_t set_;
    std::uint32_t keep_;
};

} // namespace Kve::YWD2
