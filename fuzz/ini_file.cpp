// INI files: a generic driver definition file read as the definition
// editor and the drivers read it (general data, string splitting, checksum,
// time tag, items, event classes and events), and its keys read through the
// private-profile functions directly.

#include "core/Klog.h"
#include "core/PrivateProfile.h"
#include "fuzz/FuzzInput.h"
#include "session/CGenericEvent.h"
#include "session/CGenericEventList.h"
#include "session/CKVEIniFile.h"

#include <algorithm>

namespace
{

constexpr std::int32_t kMaxItems = 64;

void ReadDefinition(const std::string& path)
{
    const CKVEIniFile file(path, false);
    sDefinitionGeneral general;
    file.ReadGeneral(general);
    std::string version, description, name, executable;
    std::int32_t type = 0;
    file.ReadGeneralShort(version, description, name, type, executable);
    sDefinitionString split;
    file.ReadString(split);
    sDefinitionChecksum checksum;
    file.ReadChecksum(checksum);
    std::int32_t gps = 0, systemDate = 0;
    file.ReadTimeTag(gps, systemDate);
    (void)file.GetRevision();
    const std::int32_t items = std::clamp(file.GetNumberOfItems(), 0, kMaxItems);
    for (std::int32_t n = 1; n <= items; ++n)
        if (auto item = file.ReadItem(n))
        {
            (void)item->GetFieldName();
            (void)item->GetEncodingName();
            (void)item->GetMaskName();
        }
    CGenericEventClassList classes;
    CGenericEventList events;
    file.ReadEvents(classes, events);
    std::int32_t id = 0;
    events.ValidateLinks(id);
    events.Resequence(classes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    ReadDefinition(file.Path());
    (void)Kve::GetPrivateProfileText("General", "Name", "none", file.Path());
    (void)Kve::GetPrivateProfileInteger("String", "NumberOfItems", -1, file.Path());
    return 0;
}
