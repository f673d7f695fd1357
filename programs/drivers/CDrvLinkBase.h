#pragma once
// The part every online driver program shares: the controller link named by
// the "Prefix" variable, the command table, the driver record and names read
// at the init command, the driver's own IO buffer with its status block,
// the clocks of the loop pass and the driver side of IDriverBase.
//
// Driver record (settings block 2 item 1), the fields read here:
//   8-11 destination IPv4 address (UDP), 24 int32 port (UDP),
//   40 float32 update interval [s], 64 int32 kept negated, 80 name text.
#include "online/CChildProcess.h"
#include "online/GenericHelper.h"
#include "programs/drivers/DamagedBufferGuard.h"
#include "platform/HighPriorityClass.h"
#include "platform/SystemTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIpcBlockBuffer;
class CIpcEvent;

namespace Kve::Drivers
{

class CDrvLinkBase : public IDriverBase
{
public:
    static constexpr std::size_t kDriverRecordSize = 776;
    static constexpr std::size_t kDatumDefinitionSize = 3080;
    static constexpr std::size_t kIoBufferNameSize = 16;
    static constexpr std::int32_t kStatusBlockId = 26;
    static constexpr std::uint32_t kStatusBlockSize = 20;

    /// `prefix`: the link's name prefix (the "Prefix" variable in the
    /// programs); an empty prefix makes a link on which no command arrives.
    explicit CDrvLinkBase(const std::string& prefix);
    ~CDrvLinkBase() override;
    CDrvLinkBase(const CDrvLinkBase&) = delete;
    CDrvLinkBase& operator=(const CDrvLinkBase&) = delete;

    /// Waits up to `waitMs` for a command and handles it; the acknowledgement
    /// follows the handling, also when a damaged buffer cut the handling
    /// short. True once the exit command was handled.
    bool PollCommand(int waitMs);
    /// Calls the operation of the command table; unknown codes do nothing.
    void Dispatch(std::int32_t code);

    /// Reads the driver record, the IO buffer name, the datum definition and
    /// the value of block 18, each no longer than our own record; false
    /// when the settings buffer does not lock (nothing is read then).
    bool ReadSettingsBuffer();
    /// Makes the IO buffer named at the init command with its 20-byte
    /// status block (id 26); false when it cannot be made or locked.
    bool CreateIOBuffer();

    double Interval() const;
    std::int32_t RecordInt(std::size_t offset) const;
    std::string DriverName() const;

    // IDriverBase
    bool SetActive(bool on) override { return active = on; }
    bool IsActive() const override { return active; }
    const SYSTEMTIME* GetPpsTime() override;
    void ReadSettingsTexts(CIpcBlockBuffer& settings) override;
    std::array<std::string, 6>* GetSessionTexts() override { return &sessionTexts; }
    void SetAsciiLoggingActive(bool) override {}

    CChildProcess* Link() { return link.get(); }
    /// The process runs at high priority while the link exists, where the
    /// system allows it.
    const Kve::Platform::HighPriorityClass& Priority() const { return priority; }

    // Commands (the table's operations); the defaults do nothing and succeed.
    virtual bool OnCmdInit();
    virtual void OnCmdExit();
    virtual bool OnCmdReset() { return true; }
    virtual bool OnCmdSettings() { return true; }
    virtual bool OnCmdStop() { return true; }
    virtual bool OnCmdPause() { return true; }
    virtual bool OnCmdRecord() { return true; }
    virtual bool OnCmdFixUpdate() { return true; }
    virtual bool OnCmdSplit() { return true; }
    virtual bool OnCmdDeviceSettings() { return true; }

    bool active = true;
    std::array<std::string, 6> sessionTexts;
    std::vector<std::uint8_t> driverRecord = std::vector<std::uint8_t>(kDriverRecordSize, 0);
    std::vector<std::uint8_t> datumDefinition = std::vector<std::uint8_t>(kDatumDefinitionSize, 0);
    std::int32_t block18Value = -1;
    /// Every step that reads the controller's buffers runs under it.
    DamagedBufferGuard damageGuard;
    std::string ioBufferName;
    std::unique_ptr<CIpcBlockBuffer> ioBuffer;
    std::int32_t ioBlockIndex = 0;
    std::int32_t negatedValue = 0;
    bool initDone = false;
    bool statusOk = false;
    SYSTEMTIME now{};
    SYSTEMTIME ppsTime{};
    SYSTEMTIME lastDue{};

protected:
    // Before the link: the driver answers its controller at high priority
    // from the first command on, and returns to its priority after the link.
    Kve::Platform::HighPriorityClass priority;
    std::unique_ptr<CChildProcess> link;
};

/// "CYCLE_UI_" and the process id: the event by which a program's other
/// threads ask the driver to take their changes.
std::string CycleUiEventName();

} // namespace Kve::Drivers
