#pragma once
// What both generic-layout drivers do with their output list: hand it the
// driver helper's definitions, buffers and data areas at the first settings
// command, decide per cycle whether an output is due in a trigger mode and
// at which reference time, and collect the trigger modes the outputs need.
#include "core/CKVETime.h"
#include "online/OnlineRecords.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <memory>

class CDatumTrafo;
class CRynexOutputList;
class GenericHelper;
class RynexDatumTrafo;

namespace Kve::Drivers
{

/// The data areas an output list reads, kept alive beside it.
class OutputBinding
{
public:
    OutputBinding();
    ~OutputBinding();
    OutputBinding(const OutputBinding&) = delete;
    OutputBinding& operator=(const OutputBinding&) = delete;

    /// Hands the list the helper's definitions, buffers and data areas:
    /// the fix and fixing settings, the session texts as the path list, the
    /// sequence, recording state, line records and slots, the run line (also
    /// the route of tide strategies), the dredging set-up, the velocity
    /// profile and the survey's datum transformation.
    void Bind(GenericHelper& helper, CRynexOutputList& list);
    /// The fix record's time and number, the fixing settings after it, the
    /// session texts and the sequence number for the evaluation.
    void RefreshFix(const GenericHelper& helper);

private:
    sFixInfo fix_;
    sFixingSettings fixing_;
    std::vector<std::string> paths_;
    sSequenceInfo sequence_;
    std::unique_ptr<CDatumTrafo> trafo_;
    std::unique_ptr<RynexDatumTrafo> datum_;
};

/// Whether output `index` is due in `mode`: enabled, its trigger kind's mode
/// (kind 2 also needs an event time), kind 4 a state code inside its event
/// mask, other kinds their cycle divider. `referenceTime` is set for the
/// kinds 0, 1, 2 and 4 and kept for others.
bool IsOutputDue(GenericHelper& helper, CRynexOutputList& list, int index, std::int32_t mode,
                 const SYSTEMTIME& ppsTime, CKVETime& referenceTime);

/// The trigger modes the enabled outputs need: kind 0 adds 1, kind 1 adds
/// 2, kind 2 adds 4 and kind 4 adds 16; other kinds add nothing.
std::uint32_t ModeMaskOf(const CRynexOutputList& list);

CKVETime TimeOfSystemTime(const SYSTEMTIME& time);

} // namespace Kve::Drivers
