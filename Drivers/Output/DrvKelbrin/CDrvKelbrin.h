#pragma once
// The UDP output driver: on the controller link it loads its definitions,
// takes its outputs from the shared model, and per due cycle joins the
// texts of the due outputs into one datagram for the send state machine.
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"
#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "programs/drivers/OutputBinding.h"

#include <atomic>
#include <memory>
#include <vector>

class CIpcEvent;

namespace Kve::Udp
{

class CDrvKelbrin : public Kve::Drivers::CDrvLinkBase
{
public:
    static constexpr std::size_t kSendCapacity = 65535;
    static constexpr int kCommandWaitMs = 1;

    /// `model` may be null: then nothing is composed.
    CDrvKelbrin(const std::string& prefix, CKelbrinModel* model);
    ~CDrvKelbrin() override;

    /// The command loop; returns after the exit command, or when `stop` is set.
    void Run(const std::atomic<bool>* stop = nullptr);
    /// One loop pass; true after the exit command.
    bool RunPass();

    bool OnCmdInit() override;
    void OnCmdExit() override;
    bool OnCmdReset() override;
    bool OnCmdSettings() override;
    bool OnCmdStop() override { return helper.OnStop(); }
    bool OnCmdPause() override { return helper.OnPause(); }
    bool OnCmdRecord() override { return helper.OnRecord(); }
    bool OnCmdFixUpdate() override { return helper.OnFixUpdate(); }
    bool OnCmdSplit() override { return helper.OnSplit(); }

    /// Takes the model's changes (the loop calls it when the "CYCLE_UI_"
    /// event is set).
    bool OnCmdUI();
    /// Composes the datagram of one cycle; true when there is one to send.
    bool EncodeData(std::int32_t mode);
    void OnMode(std::int32_t mode);

    GenericHelper helper;
    UdpSendMachine machine;
    CRynexOutputList outputs;
    bool showOutput = false;
    std::vector<std::uint8_t> sendBuffer = std::vector<std::uint8_t>(kSendCapacity, 0);
    std::size_t sendLength = 0;
    std::unique_ptr<CIpcEvent> cycleUiEvent;

private:
    void Notify(CKelbrinModel::Notice notice);

    CKelbrinModel* model_;
    Kve::Drivers::OutputBinding binding_;
    bool oversizeLogged_ = false;
};

} // namespace Kve::Udp
