#pragma once
// A ping's status carried down to its beams: the ping's propagated bits and
// its tide bit replace the beam's, then the status rule of SetStatusPair runs
// on the pair. Inline and without branches: it runs for every beam of every
// ping read, in the same pass that parses the beam (four or eight beams at
// a time where the machine allows).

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

    // ApplyTo on the pairs in the lanes of `status` and `statusEx`: vectors
    // of 32-bit lanes in the compiler's vector extension (four to 16 bytes,
    // eight to 32 where the machine has AVX2). The same rule in masks, so
    // that a block of beams is decided without a branch per beam.
    // Always inline: in a function built for AVX2 it is then built for it.
    template <typename Lanes>
    [[gnu::always_inline]] void ApplyToLanes(Lanes& status, Lanes& statusEx) const
    {
        using namespace StatusBits;
        static_assert(Hold == 0x80000000u, "the hold bit is the sign bit of a lane");
        // All ones in a lane where true; the (Lanes) casts keep every bit.
        using Mask = decltype(status == status);
        const Lanes old = status;
        const Lanes x = statusEx;
        Lanes s = set_ | (old & keep_);
        const Mask noErrors = ((s & Errors) | (x & ExErrors)) == 0;
        const Mask undecided = (s & (Hold | Rejected)) == 0;
        // Not rejected: not forced, and no errors unless overridden.
        const Mask kept = ((x & ExForcedReject) == 0) & ~(~noErrors & ((x & ExOverride) == 0));
        s |= (Lanes)(undecided & ~kept) & Rejected;
        const Lanes held = (Lanes)(((Mask)s) >> 31);
        const Lanes decided = (s & ~Valid) | ((Lanes)((s & Rejected) == 0) & Valid);
        s = (held & s) | (~held & decided);
        const Mask unchanged = (((old ^ s) & (Watched | Valid)) == 0) | ((old | x) == 0);
        status = s;
        statusEx = x | (~(Lanes)unchanged & ExChanged);
    }

#if defined(__SSE2__)
    void ApplyToFour(__m128i& status, __m128i& statusEx) const
    {
        using Four = std::uint32_t __attribute__((vector_size(16)));
        Four s = (Four)status;
        Four x = (Four)statusEx;
        ApplyToLanes(s, x);
        status = (__m128i)s;
        statusEx = (__m128i)x;
    }
#endif

private:
    static constexpr std::uint32_t kPropagatedBits = 0x13f000;
    static constexpr std::uint32_t kTideBit = 0x80000;

    std::uint32_t set_;
    std::uint32_t keep_;
};

} // namespace Kve::YWD2
