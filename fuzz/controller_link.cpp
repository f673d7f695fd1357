// The controller's command link as a driver reads it: a writer of this
// process fills the data segment of the link's settings buffer with the
// input, and the driver's link reads the command, the driver record, the
// IO buffer name, the datum definition, the value of block 18 and the
// session texts from it, each no longer than its own record. A damaged
// table may only be refused with the buffer's documented errors.

#include "fuzz/IpcInput.h"
#include "platform/IpcName.h"
#include "programs/drivers/CDrvLinkBase.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace
{

void Read(Kve::Drivers::CDrvLinkBase& link)
{
    (void)link.Link()->GetCommand();
    if (!link.ReadSettingsBuffer())
        return;
    if (link.ioBufferName.size() > Kve::Drivers::CDrvLinkBase::kIoBufferNameSize)
        throw std::logic_error("an IO buffer name longer than its field");
    (void)link.Interval();
    (void)link.RecordInt(24);
    (void)link.DriverName();
    if (CIpcBlockBuffer* settings = link.Link()->GetSettingsBuffer(); settings && settings->Lock())
    {
        try
        {
            link.ReadSettingsTexts(*settings);
        }
        catch (...)
        {
            settings->Unlock();
            throw;
        }
        settings->Unlock();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The link first: its reader lays out an empty buffer. The writer is a
    // plain resizable buffer, which keeps no view of the old table across a
    // resize.
    static Kve::Drivers::CDrvLinkBase link(KveFuzz::ProcessIpcName("KVE_FUZZ_LINK_"));
    static Kve::ResizableIPCBuffer writer(KveFuzz::ProcessIpcName("KVE_FUZZ_LINK_") + "_SETTINGS");
    if (KveFuzz::FillDataSegment(writer, data, size))
        KveFuzz::RefusingOnlyDamage([&] { Read(link); });
    return 0;
}
