#pragma once
// The UDP output driver: on the controller link it loads its definitions,
// takes its outputs from the shared model, and per due cycle joins the
// texts of the due outputs into one datagram for the send state machine.
#include "Drivers/Output/DrvKelbrin/CDrvUdpOut.h"
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "programs/drivers/OutputBinding.h"

#include <atomic>
#include <memory>
#include <vector>

class CIpcEvent;

namespace Kve::Udp
{

/// The generic-layout UDP driver: its own loop (a command wait of 1 ms and
/// the outputs' trigger modes each pass) and settings in place of the
/// stand-alone ones of CDrvUdpOut, which never run here.
class CDrvKelbrin : public CDrvUdpOut
{
public:
    static constexpr int kCommandWaitMs = 1;

    /// `model` may be null: then nothing is composed.
    CDrvKelbrin(const std::string& prefix, CKelbrinModel* model);
    ~CDrvKelbrin() override;

    /// One loop pass; true after the exit command.
    bool RunPass() override;

    void OnCmdExit() override;
    bool OnCmdSettings() override;
    bool CanSend() override { return true; }
    bool OnCmdStop() override { return helper.OnStop(); }
    bool OnCmdPause() override { return helper.OnPause(); }
    bool OnCmdRecord() override { return helper.OnRecord(); }
    bool OnCmdFixUpdate() override { return helper.OnFixUpdate(); }
    bool OnCmdSplit() override { return helper.OnSplit(); }

    /// Takes the model's changes (the loop calls it when the "CYCLE_UI_"
    /// event is set).
    bool OnCmdUI() override;
    /// Composes the datagram of one cycle; true when there is one to send.
    bool EncodeData(std::int32_t mode);
    void OnMode(std::int32_t mode);

    GenericHelper helper;
    CRynexOutputList outputs;
    bool showOutput = false;

private:
    void Notify(CKelbrinModel::Notice notice);

    CKelbrinModel* model_;
    Kve::Drivers::OutputBinding binding_;
    bool oversizeLogged_ = false;
};

} // namespace Kve::Udp
