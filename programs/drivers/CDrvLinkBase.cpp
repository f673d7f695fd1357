#include "programs/drivers/CDrvLinkBase.h"

#include "core/Klog.h"
#include "online/ControllerItems.h"
#include "online/GetPpsTime.h"
#include "platform/IpcName.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace Kve::Drivers
{

namespace
{
constexpr int kBlockDriverRecord = 2;
constexpr int kBlockIoBufferName = 3;
constexpr int kBlockDatum = 9;
constexpr int kBlock18 = 18;
constexpr int kBlockStorageText = 28;
constexpr int kBlock31Text = 31;
constexpr int kBlock24Text = 24;

class BufferLock
{
public:
    explicit BufferLock(CIpcBlockBuffer& buffer) : buffer_(buffer), locked_(buffer.Lock()) {}
    ~BufferLock()
    {
        if (locked_) buffer_.Unlock();
    }
    bool Locked() const { return locked_; }

private:
    CIpcBlockBuffer& buffer_;
    bool locked_;
};

// The zero-terminated text of item 1 of a block, at most `room` bytes.
std::string ItemText(CIpcBlockBuffer& buffer, int block, std::size_t room)
{
    std::vector<char> bytes(room + 1, 0);
    if (!ReadControllerItem(buffer, block, 1, bytes.data(), room)) return {};
    return std::string(bytes.data());
}
} // namespace

std::string CycleUiEventName()
{
    // Named after this process, so no other process uses it once this one
    // has ended; named objects outlive their process here unless removed.
    std::string name = "CYCLE_UI_" + std::to_string(::getpid());
    Kve::Platform::RemoveIpcObjectAtExit(name);
    return name;
}

CDrvLinkBase::CDrvLinkBase(const std::string& prefix)
    : link(prefix.empty() ? std::make_unique<CChildProcess>() : std::make_unique<CChildProcess>(prefix))
{
    if (!priority.Raised())
        Klog::Write(Klog::Info, "The driver runs at its normal priority: %s", priority.Refusal().c_str());
    now = SystemTimeNowUtc();
    lastDue = now;
}

CDrvLinkBase::~CDrvLinkBase() = default;

bool CDrvLinkBase::PollCommand(int waitMs)
{
    // A controller that has gone sends no exit: the driver ends as on one
    // rather than run on without anyone reading its output.
    if (link->ControllerGone())
    {
        Klog::Write(Klog::Warning, "The controller has ended: the driver ends as on its exit command");
        damageGuard.Run([&] { Dispatch(CMD_EXIT); });
        return true;
    }
    std::uint32_t result = CChildProcess::kWaitTimeout;
    if (!link->Wait(EVT_NEW_SETTINGS, waitMs, result) || result != CChildProcess::kWaitSignalled)
        return false;
    const std::int32_t code = link->GetCommand();
    damageGuard.Run([&] { Dispatch(code); });
    link->Reset(EVT_NEW_SETTINGS);
    link->Signal(EVT_SETTINGS_READ);
    return code == CMD_EXIT;
}

void CDrvLinkBase::Dispatch(std::int32_t code)
{
    switch (code)
    {
    case CMD_INIT: OnCmdInit(); break;
    case CMD_RESET: OnCmdReset(); break;
    case CMD_SETTINGS: OnCmdSettings(); break;
    case CMD_STOP: OnCmdStop(); break;
    case CMD_PAUSE: OnCmdPause(); break;
    case CMD_EXIT: OnCmdExit(); break;
    case CMD_RECORD: OnCmdRecord(); break;
    case CMD_FIX_UPDATE: OnCmdFixUpdate(); break;
    case CMD_SPLIT: OnCmdSplit(); break;
    case CMD_DEVICE_SETTINGS: OnCmdDeviceSettings(); break;
    default: break; // acknowledged and ignored
    }
}

bool CDrvLinkBase::ReadSettingsBuffer()
{
    ioBufferName.clear();
    CIpcBlockBuffer* settings = link->GetSettingsBuffer();
    if (!settings) return false;
    BufferLock lock(*settings);
    if (!lock.Locked()) return false;
    // The controller's records may be longer or shorter than ours: each copy
    // takes what fits and zero-fills the rest.
    std::fill(driverRecord.begin(), driverRecord.end(), 0);
    ReadControllerItem(*settings, kBlockDriverRecord, 1, driverRecord.data(), driverRecord.size());
    // Negated as the controller's 32-bit arithmetic does: the lowest value,
    // which has no positive counterpart, stays itself.
    negatedValue = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(RecordInt(64)));
    ioBufferName = ItemText(*settings, kBlockIoBufferName, kIoBufferNameSize);
    std::fill(datumDefinition.begin(), datumDefinition.end(), 0);
    ReadControllerItem(*settings, kBlockDatum, 1, datumDefinition.data(), datumDefinition.size());
    std::int32_t value = -1;
    if (ReadControllerItem(*settings, kBlock18, 1, &value, sizeof value)) block18Value = value;
    return true;
}

bool CDrvLinkBase::CreateIOBuffer()
{
    ioBuffer.reset();
    if (ioBufferName.empty()) return false;
    try
    {
        ioBuffer = std::make_unique<CIpcBlockBuffer>(ioBufferName, 1);
    }
    catch (const std::exception& e)
    {
        Klog::Write(Klog::Error, "IO buffer %s: %s", ioBufferName.c_str(), e.what());
        return false;
    }
    BufferLock lock(*ioBuffer);
    if (!lock.Locked()) return false;
    const std::int32_t id = kStatusBlockId;
    const std::uint32_t size = kStatusBlockSize;
    // The block count after the addition is the new block's number.
    ioBlockIndex = ioBuffer->AddBlocks(1, &id, &size, &size);
    return true;
}

bool CDrvLinkBase::OnCmdInit()
{
    ReadSettingsBuffer();
    statusOk = CreateIOBuffer();
    initDone = true;
    now = SystemTimeNowUtc();
    lastDue = now;
    return statusOk;
}

void CDrvLinkBase::OnCmdExit() { ioBuffer.reset(); }

double CDrvLinkBase::Interval() const
{
    float value = 0;
    std::memcpy(&value, driverRecord.data() + 40, sizeof value);
    return value;
}

std::int32_t CDrvLinkBase::RecordInt(std::size_t offset) const
{
    std::int32_t value = 0;
    std::memcpy(&value, driverRecord.data() + offset, sizeof value);
    return value;
}

std::string CDrvLinkBase::DriverName() const
{
    const char* text = reinterpret_cast<const char*>(driverRecord.data() + 80);
    return std::string(text, strnlen(text, driverRecord.size() - 80));
}

const SYSTEMTIME* CDrvLinkBase::GetPpsTime()
{
    ::GetPpsTime(&ppsTime);
    return &ppsTime;
}

void CDrvLinkBase::ReadSettingsTexts(CIpcBlockBuffer& settings)
{
    const std::pair<int, int> texts[] = {{kBlockStorageText, 1}, {kBlock31Text, 2}, {kBlock24Text, 5}};
    for (const auto& [block, slot] : texts)
        if (IpcItemCount(settings, block) > 0) sessionTexts[slot] = ItemText(settings, block, 260);
}

} // namespace Kve::Drivers
