#pragma once
// The UDP layer of the UDP drivers: destination and send state machine on
// the controller link, and a stand-alone mode that looks up one node's
// computation result each due cycle (its own loop, settings and fetch).
// The generic-layout driver replaces the loop and the settings and never
// runs the stand-alone mode.
#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "surveydb/CAdjDefList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CIpcBlockBuffer;
class CIpcEvent;

namespace Kve::Udp
{

class CDrvUdpOut : public Kve::Drivers::CDrvLinkBase
{
public:
    static constexpr std::size_t kSendCapacity = 65535;
    static constexpr std::size_t kRequestSize = 40;
    static constexpr std::size_t kNodeResultSize = 496;
    static constexpr int kStandAloneWaitMs = 5;

    explicit CDrvUdpOut(const std::string& prefix);
    ~CDrvUdpOut() override;

    /// The command loop; returns after the exit command, or when `stop` is
    /// set. The socket is closed at the end.
    void Run(const std::atomic<bool>* stop = nullptr);
    /// One loop pass; true after the exit command.
    virtual bool RunPass();

    /// Host and port from the driver record; the machine starts at create.
    bool OnCmdInit() override;
    bool OnCmdReset() override;
    /// Stand-alone: the result buffers, the computation and node asked
    /// for, the active flag and the computation set-ups. A settings command
    /// before any init runs the init first.
    bool OnCmdSettings() override;

    /// Stand-alone: looks the node's result up; true when one was found.
    virtual bool GetData();
    /// Whether a datagram may go now.
    virtual bool CanSend() = 0;
    /// Stand-alone: one step of the send state machine per pass; when idle
    /// and due with a result, the send buffer is queued for the next pass.
    void OnIssueBind();

    UdpSendMachine machine;
    std::vector<std::uint8_t> sendBuffer = std::vector<std::uint8_t>(kSendCapacity, 0);
    std::size_t sendLength = 0;
    std::unique_ptr<CIpcEvent> cycleUiEvent;

    // Stand-alone mode.
    std::unique_ptr<CIpcBlockBuffer> resultBuffer, secondBuffer;
    std::array<std::uint8_t, kRequestSize> resultRequest{};
    std::array<std::uint8_t, kNodeResultSize> nodeResult{};
    std::int32_t adjustmentId = 0;
    std::int32_t lastAdjustmentId = 0;
    std::int32_t nodeId = 0;
    CAdjDefList adjustments;

protected:
    /// Calls OnCmdUI when the dialog set "CYCLE_UI_", then resets it.
    void TakeUiRequest();
    virtual bool OnCmdUI() { return true; }
};

} // namespace Kve::Udp
