// XML settings files: Ordune's settings document walked section by section
// with every typed read of its settings provider, and the layout editor's
// default item properties file.

#include "core/Klog.h"
#include "core/WindowPlacement.h"
#include "fuzz/FuzzInput.h"
#include "layout/CRynexDefaultProperty.h"
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/engine/XmlSettingsNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kMaxEntries = 32;

void ReadValue(Kve::CKVESettings& settings, const std::string& name)
{
    std::string text;
    settings.ReadString(name, text);
    double real = 0;
    settings.ReadDouble(name, real);
    float single = 0;
    settings.ReadFloat(name, single);
    std::int32_t integer = 0;
    settings.ReadInt(name, integer);
    std::uint32_t word = 0;
    settings.ReadDword(name, word);
    bool flag = false;
    settings.ReadBool(name, flag);
    std::vector<std::uint8_t> bytes;
    settings.ReadByteArray(name, bytes);
    std::uint8_t buffer[64];
    settings.ReadBinary(name, buffer, sizeof buffer);
}

// Every program element and section of the document, as the display reads
// its own: each value by name with every type, and the window state.
void WalkSections(const std::string& path, const std::string& xml)
{
    std::string error;
    const auto root = Kve::ParseXmlSettings(xml, error);
    if (!root)
        return;
    std::size_t visited = 0;
    for (const auto& program : root->children)
        for (const auto& section : program->children)
        {
            if (++visited > kMaxEntries || program->name.empty())
                return;
            Kve::CKVESettings settings(program->name, "Settings", section->name);
            if (!settings.Document().Load(path))
                return;
            for (std::size_t i = 0; i < section->children.size() && i < kMaxEntries; ++i)
                ReadValue(settings, section->children[i]->name);
            Kve::WindowPlacement placement;
            settings.ReadWindowPlacement(&placement);
            Kve::DisplayRegistrySettings display;
            settings.ReadDisplaySettings(&display);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    Kve::CKVESettings settings("Ordune", "Settings");
    std::string xml;
    if (settings.Document().Load(file.Path()) && settings.Document().GetXml(xml))
        WalkSections(file.Path(), xml);
    CRynexDefaultProperty defaults;
    defaults.Load(file.Path());
    return 0;
}
