/*
 * Holds the UDP destination and the send machine on top of the controller link and repeats single
 * passes until the exit command or the stop flag. Init fills in host and port and puts the machine
 * at StateCreate. In the stand-alone mode, settings then open the result buffers and read which
 * computation and node to look up. Each pass after that either advances a busy machine by one step
 * or, when it is idle and the interval is due, fetches the result and queues the send buffer.
 */
#include "Drivers/Output/DrvKelbrin/CDrvUdpOut.h"

#include "core/Klog.h"
#include "online/CChildProcess.h"
#include "online/ControllerItems.h"
#include "programs/drivers/DriverClock.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <cstdio>
#include <stdexcept>

namespace Kve::Udp
{

using namespace Kve::Drivers;

namespace
{
// Block numbers in the controller's settings buffer. They count from 1, so a block count of 33
// just reaches kBlockActive, and set-ups are present from a count of 37.
constexpr int kBlockResultBufferName = 6;
constexpr int kBlockSecondBufferName = 7;
constexpr int kBlockNode = 8;
constexpr int kBlockActive = 33;
constexpr int kFirstSetupBlock = 37;
constexpr std::size_t kBufferNameSize = 260;

/// Opens a controller buffer by the name in item 1 of `block`; null when
/// the name is empty or no such buffer exists.
std::unique_ptr<CIpcBlockBuffer> OpenNamedBuffer(CIpcBlockBuffer& settings, int block)
{
    // Zero-filled and one byte longer than the read limit, so a name that takes up all 260 bytes
    // is still terminated.
    char name[kBufferNameSize + 1] = {};
    if (!ReadControllerItem(settings, block, 1, name, kBufferNameSize) || name[0] == 0) return nullptr;
    // A buffer that does not exist yet gives null without a log line; only one that exists but
    // fails to open is logged.
    if (!CIpcBlockBuffer::Exists(name)) return nullptr;
    try
    {
        return std::make_unique<CIpcBlockBuffer>(name, 0);
    }
    catch (const std::exception& e)
    {
        Klog::Write(Klog::Error, "Result buffer %s: %s", name, e.what());
        return nullptr;
    }
}
} // namespace

CDrvUdpOut::CDrvUdpOut(const std::string& prefix) : CDrvLinkBase(prefix)
{
    cycleUiEvent = std::make_unique<CIpcEvent>(CycleUiEventName());
    InitNodeResult(nodeResult.data());
}

CDrvUdpOut::~CDrvUdpOut()
{
    machine.Close();
    adjustments.RemoveAll();
}

void CDrvUdpOut::Run(const std::atomic<bool>* stop)
{
    // The flag is looked at between passes, so a pass that has begun is completed. With a null
    // `stop` only the exit command ends the loop.
    while (!(stop && stop->load()))
        if (RunPass()) break;
    machine.Close();
}

void CDrvUdpOut::TakeUiRequest()
{
    if (cycleUiEvent->m_hEvent && cycleUiEvent->m_hEvent->IsSet())
    {
        OnCmdUI();
        cycleUiEvent->m_hEvent->Reset();
    }
}

bool CDrvUdpOut::RunPass()
{
    TakeUiRequest();
    if (PollCommand(kStandAloneWaitMs)) return true;
    OnIssueBind();
    return false;
}

bool CDrvUdpOut::OnCmdInit()
{
    CDrvLinkBase::OnCmdInit();
    char host[32];
    std::snprintf(host, sizeof host, "%d.%d.%d.%d", driverRecord[8], driverRecord[9], driverRecord[10],
                  driverRecord[11]);
    machine.host = host;
    machine.port = RecordInt(24);
    machine.state = StateCreate;
    now = SystemTimeNowUtc();
    lastDue = now;
    return true;
}

bool CDrvUdpOut::OnCmdReset()
{
    // Restarts the timing and the send machine as init does, but keeps the host and port read by
    // the last init.
    now = SystemTimeNowUtc();
    lastDue = now;
    machine.state = StateCreate;
    return true;
}

bool CDrvUdpOut::OnCmdSettings()
{
    if (!initDone) OnCmdInit();
    CIpcBlockBuffer* settings = link->GetSettingsBuffer();
    if (!settings || !settings->Lock()) return false;
    // Opened only while still null: a later settings command tries a missing buffer again and
    // keeps one that is already open.
    if (!resultBuffer) resultBuffer = OpenNamedBuffer(*settings, kBlockResultBufferName);
    if (!secondBuffer) secondBuffer = OpenNamedBuffer(*settings, kBlockSecondBufferName);
    // These two start afresh with each settings command, whereas adjustmentId and active keep
    // their former values when their items cannot be read.
    lastAdjustmentId = 0;
    nodeId = 0;
    std::int32_t ids[2] = {0, 0};
    if (ReadControllerItem(*settings, kBlockNode, 1, &ids[0], sizeof ids[0])) adjustmentId = ids[0];
    if (ReadControllerItem(*settings, kBlockNode, 2, &ids[1], sizeof ids[1])) nodeId = ids[1];
    std::uint8_t on = 0;
    if (ControllerBlockCount(*settings) >= kBlockActive && IpcItemCount(*settings, kBlockActive) == 1 &&
        ReadControllerItem(*settings, kBlockActive, 1, &on, sizeof on))
        active = on != 0;
    // Emptied first, so repeated settings commands do not pile up set-ups; with fewer than 37
    // blocks the list stays empty.
    adjustments.RemoveAll();
    if (ControllerBlockCount(*settings) >= kFirstSetupBlock)
        adjustments.LoadFromIpc(*settings, kFirstSetupBlock, nullptr, nullptr);
    settings->Unlock();
    return true;
}

bool CDrvUdpOut::GetData()
{
    if ((adjustmentId == 0 && nodeId == 0) || !resultBuffer || !secondBuffer) return false;
    resultRequest.fill(0);
    InitNodeResult(nodeResult.data());
    if (!resultBuffer->Lock()) return false;
    const CAdjustDef* found = nullptr;
    try
    {
        // An id of -1 leaves the choice to the priority order and remembers the computation that
        // was found.
        if (adjustmentId == -1)
        {
            found = adjustments.FindByPriorityOrder(resultBuffer.get(), nodeId, resultRequest.data(),
                                                    nodeResult.data(), 1);
            if (found) lastAdjustmentId = found->GetId();
        }
        else
        {
            if (adjustmentId > 0) lastAdjustmentId = adjustmentId;
            // A positive id is used as it is and remembered; otherwise the remembered one is used.
            // An adjustmentId of 5 looks up 5, while 0 looks up lastAdjustmentId, which is itself
            // 0 right after a settings command.
            const std::int32_t id = adjustmentId > 0 ? adjustmentId : lastAdjustmentId;
            found = adjustments.FindComputationWithResult(resultBuffer.get(), id, nodeId, resultRequest.data(),
                                                          nodeResult.data(), 1);
        }
    }
    catch (const std::out_of_range& e)
    {
        // A results buffer laid out otherwise than its header says.
        Klog::Write(Klog::Error, "Result buffer %s: %s", resultBuffer->GetName().c_str(), e.what());
        found = nullptr;
    }
    // Also reached after a caught out_of_range, so a badly laid out buffer does not stay locked.
    resultBuffer->Unlock();
    return found != nullptr;
}

void CDrvUdpOut::OnIssueBind()
{
    switch (machine.state)
    {
    case StateCreate:
    case StateSend:
    case StateWait: machine.Step(); break;
    case StateIdle:
        now = SystemTimeNowUtc();
        // The order matters: the lookup, which locks the result buffer, runs only when the
        // interval is due.
        if (IsUpdateDue(now, lastDue, Interval(), false) && GetData())
        {
            GetPpsTime();
            if (active && CanSend()) machine.Queue(sendBuffer.data(), sendLength);
        }
        break;
    default: break;
    }
}

} // namespace Kve::Udp
