#pragma once
// A ping's status carried down to its beams: the ping's propagated bits and
// its tide bit replace the beam's, then the status rule of SetStatusPair runs
// on the pair. Inline and without branches: it runs for every beam of every
// ping read, in the same pass that parses the beam.

#include "pointdata/ywd2/StatusPair.h"

#include <cstdint>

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

private:
    static constexpr std::uint32_t kPropagatedBits = 0x13f000;
    static constexpr std::uint32_t kTideBit = 0x80000;

    std::uint32_t set_;
    std::uint32_t keep_;
};

} // namespace Kve::YWD2
