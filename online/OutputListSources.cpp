// What the output list reads of the driver: its data areas, the live node
// results of the position filter and the newest raw-observation time of an
// output's trigger system.

#include "online/CRynexOutputList.h"

#include "layout/ControllerNodeResult.h"
#include "online/ControllerItems.h"
#include "online/BufferDamage.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"

#include <cstring>

namespace
{
// Node types whose position is fixed (no live result).
bool IsFixedNode(const sNodeDef& node)
{
    return node.nNodeType == 1 || node.nNodeType == 2;
}

// Passed as the last argument of FindComputationWithResult: the strict search runs first, the
// other one is the fallback.
constexpr std::int32_t kStrictResults = 1;
constexpr std::int32_t kAnyResult = 0;
} // namespace

void CRynexOutputList::SetDataSources(const sOnlineDataSources& sources)
{
    // The struct holds pointers that are read again at each evaluation, so what they point to must
    // outlive its use here.
    sources_ = sources;
    datum = sources.Datum;
    FixingSettings = sources.FixingSettings;
}

std::int32_t CRynexOutputList::RecordingStateValue() const
{
    return sources_.RecordingState ? *sources_.RecordingState : 0;
}

const sNodeDef* CRynexOutputList::GetNodeResult(const CRynexItem& item, const CKVETime* time, int which,
                                                std::uint8_t* header, RynexNodeResult& result,
                                                bool noSecondAttempt)
{
    ControllerNodeResult record;
    // Reads into a local record, so the caller's position stays untouched when null comes back.
    const sNodeDef* node = GetNodeResult(item, time, which, header, record, noSecondAttempt);
    if (node)
        result = record.position;
    return node;
}

const sNodeDef* CRynexOutputList::GetNodeResult(const CRynexItem& item, const CKVETime* time, int which,
                                                std::uint8_t* header, ControllerNodeResult& result,
                                                bool noSecondAttempt)
{
    std::int32_t nodeId = item.sourceIds[which == 2 ? CRynexItem::SlotNode2 : CRynexItem::SlotNode1];
    std::int32_t computationId = item.sourceIds[which == 2 ? CRynexItem::SlotAdjustment2 : CRynexItem::SlotAdjustment1];
    if (nodeId == -1 || nodeId == -2)
    {
        const std::int32_t* stand = nodeId == -1 ? sources_.NodeSettingsNodeId
                                                 : (sources_.SequenceInfo ? &sources_.SequenceInfo->nodeId : nullptr);
        nodeId = stand ? *stand : 0;
        computationId = -1;
    }
    else if (computationId == 0)
        return nullptr;
    const sNodeDef* node = nodeId != 0 && nodes ? nodes->FindNode(nodeId) : nullptr;
    if (!node)
        return nullptr;
    if (IsFixedNode(*node))
    {
        // A fixed node is answered from its definition without touching the buffer; the caller's
        // header is not filled in this case.
        result = ControllerNodeResult();
        return GetNodePositionOf(node, result.position);
    }

    CIpcBlockBuffer* buffer = buffers[BufferPositionFilter];
    // Lock() stands last, so none of the other tests can return with the buffer locked.
    if (!buffer || !adjustments || !buffer->Lock())
        return nullptr;
    std::uint8_t headerBytes[CAdjDefList::kResultHeaderSize] = {};
    std::uint8_t record[kControllerNodeResultSize];
    bool found = false;
    try
    {
        found = adjustments->FindComputationWithResult(buffer, computationId, nodeId, headerBytes, record,
                                                       kStrictResults) != nullptr;
        if (!found && !noSecondAttempt)
            found = adjustments->FindComputationWithResult(buffer, computationId, nodeId, headerBytes, record,
                                                           kAnyResult) != nullptr;
    }
    catch (const std::exception& error)
    {
        Kve::Online::ReportIfDamaged(error);
        // A block that vanished or shrank under us: no result this time.
        found = false;
    }
    // Reached after a caught exception too; from here on only the local copies are read, so the
    // lock is no longer needed.
    buffer->Unlock();
    if (!found || !ReadControllerNodeResult(record, sizeof record, result))
        return nullptr;
    // The node record carries no time of its own: the computation's is its.
    result.position.time = RecordTimeAt(headerBytes, 0);
    // The caller's header must have room for kResultHeaderSize bytes.
    if (header)
        std::memcpy(header, headerBytes, sizeof headerBytes);
    // The shift needs flag 0x1 on the item and two valid times; otherwise the position stays as
    // computed.
    if ((item.property.flags & 0x1) && time && time->IsValid() && result.position.time.IsValid())
        ShiftToReferenceTime(*time, result.position);
    return node;
}

bool CRynexOutputList::GetEventTime(int index, CKVETime& time)
{
    // The index must name an existing output, as the pointer is used unchecked. The same index
    // then keys the raw-observation entry, together with the first system id of the output, or 0
    // when it lists none.
    const CRynexEncode& output = *GetAt(index);
    const auto& systemIds = output.Layout.header.output.systemIds;
    const std::int32_t systemId = systemIds.empty() ? 0 : systemIds.front();
    RawObs.namePrefix = bufferNamePrefix;
    // The entry is created on the first request and found on later ones; time is written only when
    // the whole call succeeds.
    if (!RawObs.Find(index, systemId) && !RawObs.Create(index, systemId, -1))
        return false;
    CRawObsIpc* entry = RawObs.GetLatestTime(index, systemId);
    if (!entry)
        return false;
    TimeRecord record;
    std::memcpy(&record, entry->lastTime.data(), sizeof record);
    time = CKVETime::FromTimeRecord(record);
    return true;
}
