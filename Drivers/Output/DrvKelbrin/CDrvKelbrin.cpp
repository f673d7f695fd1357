/*
 * Runs the driver's loop on the controller link and turns the texts of the due outputs into one
 * UDP datagram. A pass takes the dialog's changes, polls for a command and then triggers the
 * helper; the mode callback set in the constructor leads through OnMode and EncodeData to the send
 * machine. Nothing is composed until a settings command has completed once and set
 * helper.initialised. The outputs evaluated here are a private copy, taken from the shared model
 * under its lock, so evaluation itself runs without holding the mutex.
 */
#include "Drivers/Output/DrvKelbrin/CDrvKelbrin.h"

#include "Drivers/Output/DrvKelbrin/DatagramComposer.h"
#include "core/Klog.h"
#include "online/CRynexEncode.h"
#include "programs/drivers/DriverClock.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <cstdio>
#include <cstring>

namespace Kve::Udp
{

using namespace Kve::Drivers;

CDrvKelbrin::CDrvKelbrin(const std::string& prefix, CKelbrinModel* model)
    : CDrvUdpOut(prefix), helper(this, link.get(), false), model_(model)
{
    // The callback captures this; helper is a member of the driver, so it cannot outlive the
    // object the callback points to.
    helper.SetModeCallback([this](GenericHelper::Mode mode) { OnMode(mode); });
    helper.initialised = false;
}

CDrvKelbrin::~CDrvKelbrin() { outputs.RemoveAll(); }

// Does nothing without a model or a callback, so callers need no check of their own.
void CDrvKelbrin::Notify(CKelbrinModel::Notice notice)
{
    if (model_ && model_->notify) model_->notify(notice);
}

bool CDrvKelbrin::RunPass()
{
    TakeUiRequest();
    if (PollCommand(kCommandWaitMs)) return true;
    now = SystemTimeNowUtc();
    // The reference time of time-based outputs is the pulse time of this
    // pass, as the logger takes it, not that of the last state cycle.
    GetPpsTime();
    // The interval only selects the mode: a pass that is not due still triggers the helper, with
    // ModeEvent instead of ModeUpdate.
    const bool due = IsUpdateDue(now, lastDue, Interval(), helper.wholeSecondInterval);
    damageGuard.Run([&] {
        helper.Trigger(due ? GenericHelper::ModeUpdate : GenericHelper::ModeEvent);
        helper.OnCycle();
    });
    return false;
}

void CDrvKelbrin::OnCmdExit()
{
    // The exit goes on past a damaged buffer.
    damageGuard.Run([&] { helper.OnExit(); });
    CDrvLinkBase::OnCmdExit();
    Notify(CKelbrinModel::ExitHandled);
}

bool CDrvKelbrin::OnCmdSettings()
{
    if (!helper.initialised) helper.LoadDefinitions();
    if (!helper.OnCmdSettings() || !model_) return false;
    if (!helper.initialised)
    {
        binding_.Bind(helper, outputs);
        // The binding made the survey's unit current; the command line's
        // layouts were read before it (the window's reload them later).
        outputs.RefreshUnitFactors();
        // The interval lives in our copy of the driver record.
        float interval = static_cast<float>(ClampUdpInterval(Interval()));
        std::memcpy(driverRecord.data() + 40, &interval, sizeof interval);
        {
            ModelLock lock(*model_);
            if (lock.Locked())
            {
                model_->interval = interval;
                helper.wholeSecondInterval = IsWholeSecond(interval);
                model_->SetDriverInfo(RecordInt(24), DriverName());
                // The model gets a pointer into this driver's helper, not a copy, so it may be
                // used only while the driver exists.
                model_->systems = &helper.systems;
            }
        }
        Notify(CKelbrinModel::SettingsDone);
        // Set last, because EncodeData composes as soon as it is true and needs the binding and
        // unit factors in place. Later settings commands then take the other branch, which keeps
        // the binding.
        helper.initialised = true;
    }
    else
    {
        outputs.RefreshUnitFactors();
        bool dredgeTexts = false;
        for (int i = 0; i < outputs.GetSize(); ++i)
            dredgeTexts = dredgeTexts || (outputs.GetAt(i)->EvalFlags & CRynexEncode::EvalDredgeTexts) != 0;
        if (helper.obsDefsChanged || dredgeTexts) outputs.ResolveItems();
    }
    if (CIpcBlockBuffer* settings = helper.SettingsBuffer())
        GenericHelper::ShowDriverWindow(*settings, model_->window);
    return true;
}

bool CDrvKelbrin::OnCmdUI()
{
    if (!model_) return false;
    std::uint32_t flags = 0;
    {
        ModelLock lock(*model_);
        if (!lock.Locked()) return false;
        flags = model_->changeFlags;
        if (flags == 0) return true;
        // Cleared under the same lock that copies the data, so a change the dialog makes
        // afterwards raises its flag anew. Flags of 6 (options and outputs) copy both showOutput
        // and the list; 8 (enabled) copies the list and resolves it again, but skips
        // ValidateItemSystems.
        model_->changeFlags = 0;
        if (flags & CKelbrinModel::ChangedOptions) showOutput = model_->showOutput;
        if (flags & (CKelbrinModel::ChangedOutputs | CKelbrinModel::ChangedEnabled)) outputs.CopyFrom(model_->outputs);
    }
    if (flags & CKelbrinModel::ChangedOutputs) outputs.ValidateItemSystems();
    if (flags & (CKelbrinModel::ChangedOutputs | CKelbrinModel::ChangedEnabled))
    {
        outputs.ResolveItems();
        bool rawUsed = false;
        for (int i = 0; i < outputs.GetSize(); ++i)
            rawUsed = rawUsed || (outputs.GetAt(i)->EvalFlags & CRynexEncode::EvalUsblSlot) != 0;
        // Follows the new list both ways: it goes back to false once no output carries
        // EvalUsblSlot.
        helper.obsReloadWanted = rawUsed;
        helper.modeMask = ModeMaskOf(outputs);
    }
    return true;
}

bool CDrvKelbrin::EncodeData(std::int32_t mode)
{
    if (!helper.initialised || !model_) return false;
    binding_.RefreshFix(helper);
    const int count = outputs.GetSize();
    CKVETime referenceTime;
    std::string joined;
    std::uint32_t shownBytes = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!IsOutputDue(helper, outputs, i, mode, ppsTime, referenceTime)) continue;
        outputs.EvaluateOutput(i, referenceTime);
        const std::string text = outputs.GetAt(i)->GetOutputText();
        if (showOutput)
        {
            shownBytes += static_cast<std::uint32_t>(text.size());
            // lastTexts belongs to the model and may have been resized since our list was copied,
            // so its size is compared before indexing. With 3 outputs here and 4 texts there, the
            // text is still sent but not shown.
            ModelLock lock(*model_);
            if (lock.Locked() && model_->lastTexts.size() == static_cast<std::size_t>(count))
                model_->lastTexts[i] = text;
        }
        joined += text;
    }
    if (joined.empty())
    {
        ModelLock lock(*model_);
        // A pass without text sets the count back to zero, while passes with text add to it. It is
        // thus a running sum since the last empty pass, of bytes gathered while showOutput was on.
        if (lock.Locked()) model_->txByteCount = 0;
        return false;
    }
    if (!ComposeDatagram(joined, sendBuffer, sendLength))
    {
        // One IPv4 datagram carries no more: the cycle is not sent.
        if (!oversizeLogged_)
            Klog::Write(Klog::Error, "UDP output of %zu bytes is longer than one datagram (%zu): not sent",
                        joined.size(), UdpSendMachine::kMaxPayload);
        // Not cleared again, so an output list that stays too long leaves one log line per driver
        // object, not one per cycle.
        oversizeLogged_ = true;
        return false;
    }
    {
        ModelLock lock(*model_);
        if (lock.Locked()) model_->txByteCount += shownBytes;
    }
    // Sent after the lock's scope has closed, so the mutex is not held while the callback runs.
    Notify(CKelbrinModel::DatagramComposed);
    return true;
}

void CDrvKelbrin::OnMode(std::int32_t mode)
{
    // The state is read again after this step, so a send that finishes here lets the same pass
    // compose the next datagram. If the machine is still busy, EncodeData is not called and
    // sendBuffer keeps its contents.
    if (machine.state == StateWait || machine.state == StateSend || machine.state == StateCreate) machine.Step();
    if (machine.state == StateIdle && EncodeData(mode)) machine.Send(sendBuffer.data(), sendLength);
}

} // namespace Kve::Udp
