#pragma once
// The record the UDP driver and its dialog share: the dialog's output list
// and options, what the driver tells the dialog (last texts, transmit
// count, interval, systems, driver name). Each side touches it only while
// it holds the "DLG_MUX_<pid>" mutex; the driver's notices to the dialog go
// through `notify`, which the dialog makes a queued call.
#include "online/CRynexOutputList.h"
#include "platform/NamedMutex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSysDefList;
class IDriverWindow;

namespace Kve::Udp
{

class CKelbrinModel
{
public:
    // Change flags the dialog sets for the driver.
    static constexpr std::uint32_t ChangedOptions = 2;
    static constexpr std::uint32_t ChangedOutputs = 4;
    static constexpr std::uint32_t ChangedEnabled = 8;
    static constexpr std::uint32_t ChangedAll = 0xFFF;
    // Notices to the dialog.
    enum Notice : int { SettingsDone = 0, DatagramComposed = 2, ExitHandled = 3 };
    static constexpr int kMutexWaitMs = 2000;

    CKelbrinModel();
    static std::string MutexName();

    /// The driver's name and the title "Kelbrin to UDP <port> - <name>".
    void SetDriverInfo(std::int32_t port, const std::string& name);

    Kve::Platform::NamedMutex mutex;
    std::uint32_t changeFlags = 0;
    CRynexOutputList outputs;
    bool showOutput = false;
    std::vector<std::string> lastTexts;
    std::uint32_t txByteCount = 0;
    double interval = 0.0;
    const CSysDefList* systems = nullptr;
    std::string driverName;
    std::string title;
    std::function<void(Notice)> notify;
    /// The program's window, shown or hidden as the controller's settings
    /// say; null without one. Set before the driver starts.
    IDriverWindow* window = nullptr;
};

/// Holds the model's mutex for a scope (at most `kMutexWaitMs`).
class ModelLock
{
public:
    explicit ModelLock(CKelbrinModel& model);
    ~ModelLock();
    bool Locked() const { return locked_; }

private:
    CKelbrinModel& model_;
    bool locked_;
};

} // namespace Kve::Udp
