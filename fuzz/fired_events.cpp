// A fired event as the drivers read it from the controller's fired-events
// ring: the record behind the ring header, read with the byte archive. A
// damaged record may only fail with the archive's error; what was read is
// walked as the evaluation walks it.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"
#include "online/CFiredEvent.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    Kve::Event::CFiredEvent event;
    try
    {
        Kve::ByteVectorArchive archive(bytes);
        event.serialize_from(archive);
    }
    catch (const Kve::IArchiveException&)
    {
        return 0;
    }
    const auto& entry = event.m_GenEventEntry;
    (void)event.GetTime();
    (void)event.GetEventId();
    (void)entry.GetEventNumber();
    std::size_t length = 0;
    for (const auto& property : entry.Properties)
        if (entry.FindProperty(property.PropertyId))
            length += property.Value.size();
    (void)length;
    return 0;
}
