// Values of the settings store as the programs read them: the input's values
// (any name, registry type and bytes) are written into the section of a
// UDP output driver in a scratch store, then the store's own listing and
// the driver's settings reader (options, layout list, window placement) read
// them. Input: values of [name length (8 bits)][name][type (8 bits)]
// [data length (16 bits)][data].

#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"
#include "core/CKVERegistry.h"
#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "layout/LayoutProject.h"
#include "online/CRynexOutputList.h"
#include "platform/SettingsStore.h"

#include <cstdlib>
#include <cstring>

namespace
{

using Kve::Platform::SettingsStore;

constexpr const char* kRoot = "HKEY_CURRENT_USER";

void WriteValues(SettingsStore& store, const std::string& key, const std::uint8_t* data, std::size_t size)
{
    store.DeleteTree(kRoot, key);
    store.CreateKey(kRoot, key);
    std::size_t at = 0;
    for (int values = 0; values < 256 && at < size; ++values)
    {
        const std::size_t nameLength = data[at++];
        if (size - at < nameLength + 3)
            return;
        const std::string name(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        const std::uint32_t type = data[at++];
        std::uint16_t length;
        std::memcpy(&length, data + at, 2);
        at += 2;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        store.SetValue(kRoot, key, name, type, data + at, taken);
        at += taken;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = []
    {
        Klog::SetFlags(0);
        ::setenv("KVE_CONFIG_HOME", (KveFuzz::ScratchFolder() + "/config").c_str(), 1);
        return true;
    }();
    (void)quiet;
    const auto store = SettingsStore::Open();
    const auto settings = Kve::Udp::OpenKelbrinSettings("Udp Fuzz");
    // The provider keeps its values in the section's "Settings" key.
    const std::string section = settings->GetKeyPath();
    const std::string key = store->KeyExists(kRoot, section + "\\Settings") ? section + "\\Settings" : section;
    WriteValues(*store, key, data, size);
    for (const std::string& name : store->ValueNames(kRoot, key))
        (void)store->QueryValue(kRoot, key, name);
    (void)store->SubKeys(kRoot, key);
    Kve::Udp::KelbrinOptions options;
    CRynexOutputList outputs;
    const LayoutProject project;
    const auto reader = Kve::Udp::OpenKelbrinSettings("Udp Fuzz");
    Kve::Udp::LoadKelbrinSettings(*reader, options, outputs, project);
    (void)Kve::Udp::ReadKelbrinPlacement(*reader);
    return 0;
}
