#pragma once
// The two status words of a beam footprint and the one rule through which
// every change of them goes: rejection and validity derive from the error
// bits, a hold bit freezes the decision, and a change of the watched state
// marks the pair changed (statusEx bit 0x400).

#include <cstdint>

namespace Kve::YWD2
{

struct StatusPair
{
    std::uint32_t status = 0;
    std::uint32_t statusEx = 0;

    bool operator==(const StatusPair&) const = default;
};

// Where a mask bit is 1 the value's bit is taken; a zero mask leaves its word.
struct StatusMask
{
    std::uint32_t status = 0;
    std::uint32_t statusEx = 0;
    std::uint32_t statusMask = 0;
    std::uint32_t statusExMask = 0;
};

namespace StatusBits
{
inline constexpr std::uint32_t Errors = 0xFFF;
inline constexpr std::uint32_t Rejected = 0x30000;
inline constexpr std::uint32_t Valid = 0x40000;
inline constexpr std::uint32_t Watched = 0x60000000;
inline constexpr std::uint32_t Hold = 0x80000000;
inline constexpr std::uint32_t ExWatched = 0x1;
inline constexpr std::uint32_t ExErrors = 0x1C0F0;
inline constexpr std::uint32_t ExForcedReject = 0x100;
inline constexpr std::uint32_t ExChanged = 0x400;
inline constexpr std::uint32_t ExOverride = 0x1000;
} // namespace StatusBits

// True when either word differs from its old value. Inline: it runs for
// every beam of every ping read.
inline bool SetStatusPair(StatusPair& pair, std::uint32_t s, std::uint32_t x)
{
    using namespace StatusBits;
    const bool errors = (s & Errors) || (x & ExErrors);
    if (!(s & (Hold | Rejected)) && ((x & ExForcedReject) || (errors && !(x & ExOverride))))
        s |= Rejected;
    if (!(s & Hold))
    {
        if (s & Rejected)
            s &= ~Valid;
        else
            s |= Valid;
    }
    const std::uint32_t dS = pair.status ^ s;
    const std::uint32_t dX = pair.statusEx ^ x;
    if (((dS & (Watched | Valid)) || (dX & ExWatched)) && (pair.status || pair.statusEx))
        x |= ExChanged;
    pair.status = s;
    pair.statusEx = x;
    return dS || dX;
}
bool SetStatus(StatusPair& pair, std::uint32_t status);
bool SetStatusEx(StatusPair& pair, std::uint32_t statusEx);
bool SetStatusPair(StatusPair& pair, const StatusPair& from);
StatusPair MakeStatusPair(const StatusPair& from);
bool HasErrors(const StatusPair& pair);

inline bool ApplyStatusMask(const StatusMask& m, StatusPair& pair)
{
    const std::uint32_t s =
        m.statusMask ? (m.statusMask & m.status) | (pair.status & ~m.statusMask) : pair.status;
    const std::uint32_t x = m.statusExMask
                                ? (m.statusExMask & m.statusEx) | (pair.statusEx & ~m.statusExMask)
                                : pair.statusEx;
    return SetStatusPair(pair, s, x);
}
bool AcceptStatus(StatusPair& pair, bool keepHeld);
bool RejectStatus(StatusPair& pair, bool keepHeld);
bool ForceRejectStatus(StatusPair& pair, bool keepHeld);
bool RejectStatusErrors(StatusPair& pair, bool keepHeld);
bool AcceptStatusErrors(StatusPair& pair, bool keepHeld);
bool HoldAccepted(StatusPair& pair);
bool HoldRejected(StatusPair& pair);

} // namespace Kve::YWD2
