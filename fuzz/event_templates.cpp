// The event templates of the controller's event settings as the drivers
// read one settings block: a template collection in the class-library
// archive. A damaged block may only fail with the archive errors; every
// template read is looked up again by its id.

#include "core/CArchive.h"
#include "core/IArchive.h"
#include "online/EventTemplate.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    Kve::Event::TemplateCollection templates;
    try
    {
        CArchive archive(std::vector<std::uint8_t>(data, data + size), "QEvtSettings");
        templates.Serialize(archive);
    }
    catch (const CArchiveException&)
    {
        return 0;
    }
    catch (const Kve::IArchiveException&)
    {
        return 0;
    }
    for (const auto& entry : templates.Templates)
    {
        const auto* found = templates.FindTemplate(entry.Id.TemplateId);
        if (!found)
            __builtin_trap();
        (void)found->Properties;
    }
    return 0;
}
