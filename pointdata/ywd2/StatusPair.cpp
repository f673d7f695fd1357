/*
 * Carries out accept, reject and hold decisions on a footprint's two status words by building bit
 * masks. The accept and reject operations read errors, hold and valid into Facts before any
 * change, gather their edits in a MaskBuilder and pass them to ApplyStatusMask, which runs
 * SetStatusPair. They never write the valid bit themselves: that rule derives it from the rejected
 * bits unless the pair is held.
 */
#include "pointdata/ywd2/StatusPair.h"

namespace Kve::YWD2
{

using namespace StatusBits;

namespace
{

constexpr std::uint32_t kRejectBits = 0x30000; // bits 16, 17
constexpr std::uint32_t kHoldBit = 0x80000000; // bit 31
constexpr std::uint32_t kExForce = 0x100;      // bit 8
constexpr std::uint32_t kExOverride = 0x1000;  // bit 12

bool AnyErrors(std::uint32_t s, std::uint32_t x)
{
    return (s & StatusBits::Errors) || (x & ExErrors);
}

// Builds a mask step by step: set or clear bits of either word.
struct MaskBuilder
{
    StatusMask m;
    void SetS(std::uint32_t bits)
    {
        m.status |= bits;
        m.statusMask |= bits;
    }
    void ClearS(std::uint32_t bits)
    {
        // The mask bit is set although the value bit is cleared: with a zero mask bit the old bit
        // would stay.
        m.status &= ~bits;
        m.statusMask |= bits;
    }
    void SetX(std::uint32_t bits)
    {
        m.statusEx |= bits;
        m.statusExMask |= bits;
    }
    void ClearX(std::uint32_t bits)
    {
        m.statusEx &= ~bits;
        m.statusExMask |= bits;
    }
};

struct Facts
{
    bool e, h, v;
    explicit Facts(const StatusPair& p)
        : e(AnyErrors(p.status, p.statusEx)), h(p.status & Hold), v(p.status & Valid)
    {
    }
};

} // namespace

bool HasErrors(const StatusPair& p)
{
    return AnyErrors(p.status, p.statusEx);
}

bool SetStatus(StatusPair& pair, std::uint32_t status)
{
    return SetStatusPair(pair, status, pair.statusEx);
}

bool SetStatusEx(StatusPair& pair, std::uint32_t statusEx)
{
    return SetStatusPair(pair, pair.status, statusEx);
}

bool SetStatusPair(StatusPair& pair, const StatusPair& from)
{
    return SetStatusPair(pair, from.status, from.statusEx);
}

// The rule runs on the copy too, so the result can differ from the input: {0, 0} comes back as
// {0x40000, 0}. No changed mark is added, since the target starts at zero.
StatusPair MakeStatusPair(const StatusPair& from)
{
    StatusPair p;
    SetStatusPair(p, from);
    return p;
}

// Example: 0x30001 / 0 (rejected, one error, not held) loses the rejected bits and gets the
// override; the rule then adds valid and the changed mark, giving 0x40001 / 0x1400.
bool AcceptStatus(StatusPair& pair, bool keepHeld)
{
    const Facts f(pair);
    MaskBuilder b;
    if (!f.h || (!f.v && !keepHeld))
    {
        b.ClearS(kHoldBit | kRejectBits);
        b.ClearX(kExForce);
        if (f.e)
            b.SetX(kExOverride);
        else
            b.ClearX(kExOverride);
    }
    else if (!f.e)
    {
        b.ClearX(kExOverride);
    }
    return ApplyStatusMask(b.m, pair);
}

bool RejectStatus(StatusPair& pair, bool keepHeld)
{
    const Facts f(pair);
    MaskBuilder b;
    if (!f.h || (f.v && !keepHeld))
    {
        b.SetS(kRejectBits);
        b.ClearS(kHoldBit);
        if (!(f.e && (pair.statusEx & kExForce)))
            b.ClearX(kExOverride);
    }
    else if (!f.e)
    {
        b.ClearX(kExOverride);
    }
    return ApplyStatusMask(b.m, pair);
}

bool ForceRejectStatus(StatusPair& pair, bool keepHeld)
{
    const Facts f(pair);
    MaskBuilder b;
    if (f.v && f.h && !keepHeld)
        b.ClearS(kHoldBit);
    // SetStatusPair turns this bit into rejected bits only when the pair is not held. With
    // keepHeld, a held valid pair therefore stays valid and just carries the bit.
    b.SetX(kExForce);
    if (!f.e)
        b.ClearX(kExOverride);
    return ApplyStatusMask(b.m, pair);
}

bool RejectStatusErrors(StatusPair& pair, bool keepHeld)
{
    const Facts f(pair);
    MaskBuilder b;
    if (f.e && f.v && f.h)
    {
        if (!keepHeld)
        {
            b.ClearS(kHoldBit);
            b.SetS(kRejectBits);
        }
    }
    else if (f.e)
    {
        b.SetS(kRejectBits);
    }
    b.ClearX(kExOverride);
    return ApplyStatusMask(b.m, pair);
}

bool AcceptStatusErrors(StatusPair& pair, bool keepHeld)
{
    const Facts f(pair);
    MaskBuilder b;
    if (!f.e)
    {
        b.ClearX(kExOverride);
    }
    else if (f.v || !f.h)
    {
        // An unheld pair with the forced-reject bit is rejected again by the rule, because the
        // override answers only for errors.
        b.ClearS(kRejectBits);
        b.SetX(kExOverride);
    }
    else
    {
        if (!keepHeld)
            b.ClearS(kHoldBit | kRejectBits);
        b.SetX(kExOverride);
    }
    return ApplyStatusMask(b.m, pair);
}

bool HoldAccepted(StatusPair& pair)
{
    MaskBuilder b;
    // A set hold bit stops SetStatusPair from deriving valid, so the mask has to write hold, valid
    // and rejected together.
    b.m.status = 0x80040000;
    b.m.statusMask = 0x80070000;
    if (!HasErrors(pair))
        b.ClearX(kExOverride);
    return ApplyStatusMask(b.m, pair);
}

bool HoldRejected(StatusPair& pair)
{
    MaskBuilder b;
    b.m.status = 0x80030000;
    b.m.statusMask = 0x80070000;
    if (!HasErrors(pair))
        b.ClearX(kExOverride);
    return ApplyStatusMask(b.m, pair);
}

} // namespace Kve::YWD2
