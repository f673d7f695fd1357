// Layout files: CRynexXml::Load of the input; a layout that was read must
// save and read again with as many items.

#include "core/MessageNotifier.h"
#include "fuzz/FuzzInput.h"
#include "layout/CRynexXml.h"

#include <cstdio>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto quiet = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    CRynexXml layout;
    if (!layout.Load(file.Path(), -1))
        return 0;
    const std::string resaved = KveFuzz::ScratchFolder() + "/resaved.xml";
    if (!layout.Save(resaved))
        throw std::logic_error("a layout that was read does not save");
    CRynexXml again;
    const bool read = again.Load(resaved, layout.header.kind);
    std::remove(resaved.c_str());
    if (!read || again.GetItemCount() != layout.GetItemCount())
        throw std::logic_error("a layout that was read does not read again once saved");
    return 0;
}
