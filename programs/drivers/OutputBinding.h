#pragma once
// What the live programs do with their output list: hand it the driver
// helper's definitions, buffers and data areas, decide per cycle whether an
// output is due in a trigger mode and at which reference time, and collect
// the trigger modes the outputs need. The two drivers and the display share
// the binding; the display keeps a few areas of its own (OwnAreas).
#include "core/CKVETime.h"
#include "online/OnlineRecords.h"
#include "platform/SystemTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChartDatum;
class CDatumTrafo;
class CRynexOutputList;
class GenericHelper;
class IRynexDatum;
class RynexDatumTrafo;

namespace Kve::Drivers
{

/// Areas a program keeps itself in place of the helper's; null: the
/// helper's.
struct OwnDataAreas
{
    const std::int32_t* recordingState = nullptr;
    const std::vector<std::string>* pathList = nullptr;
    const IRynexDatum* datum = nullptr;
    /// The fixing settings record (at least 25 bytes).
    const std::uint8_t* fixingSettings = nullptr;
    /// The node that node id -2 stands for.
    const std::int32_t* sequenceNodeId = nullptr;
};

/// The data areas an output list reads, kept alive beside it.
class OutputBinding
{
public:
    using OwnAreas = OwnDataAreas;

    OutputBinding();
    ~OutputBinding();
    OutputBinding(const OutputBinding&) = delete;
    OutputBinding& operator=(const OutputBinding&) = delete;

    /// Hands the list the helper's definitions and buffers, then its data
    /// areas (ShareDataSources, with the own areas of the last call).
    void Bind(GenericHelper& helper, CRynexOutputList& list);
    /// Hands the list every data area: the datum settings and the survey's
    /// datum transformation from the chart datum, the fix from the fix
    /// record, the steered node and default computation, the recording
    /// state, the session texts as the path list, the line statistics of
    /// the session history, the dredging set-up, the fixing settings, the
    /// sequence from the metadata, the line records and slots and the run
    /// line (also the route of tide strategies).
    void ShareDataSources(GenericHelper& helper, CRynexOutputList& list, const OwnAreas& own = {});
    /// Takes what the helper holds now into the areas: the fix, the fixing
    /// settings, the session texts, the sequence, the steered node and the
    /// line statistics.
    void RefreshFix(const GenericHelper& helper);

    const sFixInfo& Fix() const { return fix_; }

private:
    OwnAreas own_;
    sFixInfo fix_;
    sFixingSettings fixing_;
    std::vector<std::string> paths_;
    sSequenceInfo sequence_;
    std::int32_t steeredNode_ = 0;
    std::int32_t defaultComputation_ = 0;
    std::array<double, 18> lineStatistics_{};
    sOnlineDatumSettings datumSettings_;
    std::unique_ptr<CChartDatum> trafo_;
    std::unique_ptr<RynexDatumTrafo> datum_;
};

/// The datum names and height models of a chart datum's set-up.
sOnlineDatumSettings DatumSettingsOf(const CDatumTrafo& chartDatum);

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
