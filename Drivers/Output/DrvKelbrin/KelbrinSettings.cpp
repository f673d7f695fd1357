#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"

#include "core/CKVERegistry.h"
#include "core/Klog.h"
#include "core/ProductKeys.h"
#include "core/StoredPathOnDisk.h"
#include "layout/CRynexXml.h"
#include "layout/LayoutProject.h"
#include "layout/LayoutText.h"
#include "online/LayoutWarnings.h"

#include <algorithm>
#include <filesystem>

namespace Kve::Udp
{

namespace
{
constexpr const char* kApplication = "DrvKelbrin";
constexpr int kProduct = 2;
constexpr int kModule = 3;
constexpr int kLayoutKind = 1;

bool ReadFlag(Kve::ISettingsProvider& store, const char* name, bool fallback)
{
    std::int32_t value = 0;
    store.ReadIntOr(name, value, fallback ? 1 : 0);
    return value != 0;
}
} // namespace

std::unique_ptr<Kve::ISettingsProvider> OpenKelbrinSettings(const std::string& driverName)
{
    return std::make_unique<Kve::CKVERegistry>(kApplication, driverName, kProduct, kModule);
}

void LoadKelbrinSettings(Kve::ISettingsProvider& store, KelbrinOptions& options, CRynexOutputList& outputs,
                         const LayoutProject& project)
{
    std::int32_t version = 0;
    store.ReadIntOr("1_Version", version, 0);
    options.lockUI = ReadFlag(store, "2_LockUI", false);
    options.showOutput = ReadFlag(store, "3_ShowOutput", true);
    options.showPortUsage = ReadFlag(store, "4_ShowPortUsage", true);
    options.allowAnimation = ReadFlag(store, "5_RealWorld", true);
    options.showTooltips = ReadFlag(store, "6_ShowTooltips", true);
    outputs.LoadFromSettings(store, kLayoutKind, project);
}

void SaveKelbrinSettings(Kve::ISettingsProvider& store, const KelbrinOptions& options,
                         const CRynexOutputList& outputs)
{
    store.WriteInt("1_Version", 0);
    store.WriteInt("2_LockUI", options.lockUI);
    store.WriteInt("3_ShowOutput", options.showOutput);
    store.WriteInt("4_ShowPortUsage", options.showPortUsage);
    store.WriteInt("5_RealWorld", options.allowAnimation);
    store.WriteInt("6_ShowTooltips", options.showTooltips);
    // A layout outside the driver's layout folder is stored by its full path.
    outputs.SaveToSettings(store, kLayoutKind, LayoutProject());
}

std::optional<Kve::WindowPlacement> ReadKelbrinPlacement(Kve::ISettingsProvider& store)
{
    Kve::WindowPlacement placement;
    if (!store.ReadWindowPlacement(&placement))
        return std::nullopt;
    return placement;
}

void ReplaceKelbrinSettings(const std::string& driverName, const KelbrinOptions& options,
                            const CRynexOutputList& outputs, const std::optional<Kve::WindowPlacement>& placement)
{
    // Removed outputs must not survive as stale "Msg_%02d" values.
    Kve::DeleteProductSettings(kApplication, driverName.c_str(), kProduct, kModule);
    const auto store = OpenKelbrinSettings(driverName);
    SaveKelbrinSettings(*store, options, outputs);
    if (placement)
        store->WriteWindowPlacement(*placement);
}

namespace
{
// (arguments name files as the disk does, in UTF-8: they are not the 8-bit
// paths of the file helpers)
void AddArgumentFiles(std::vector<std::string>& files, const std::string& argument,
                      const std::string& definitionsFolder)
{
    if (argument.empty()) return;
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(argument, error))
    {
        std::vector<std::string> found;
        for (fs::directory_iterator it(argument, error), end; !error && it != end; it.increment(error))
            if (!it->is_directory(error) && EqualsNoCase(it->path().extension().string(), ".xml"))
                found.push_back(it->path().string());
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
        return;
    }
    if (fs::exists(argument, error))
    {
        files.push_back(argument);
        return;
    }
    // A bare name may only name a file inside the definitions folder.
    const fs::path relative = fs::path(argument).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return;
    const std::string path = (fs::path(Kve::StoredPathOnDisk(definitionsFolder)) / relative).string();
    if (!definitionsFolder.empty() && fs::exists(path, error)) files.push_back(path);
}
} // namespace

void ReloadDriverLayouts(CRynexOutputList& outputs, double interval)
{
    // The driver writes a time-triggered output at its own interval.
    outputs.TimeTriggerNote = interval > 0 ? FormatText("a record every %g s, the driver's interval", interval)
                                           : "a record at the driver's interval";
    // A layout of another kind (a display layout stored under a driver's
    // name) is no output of this driver: its file is left as it is.
    for (const std::string& path : outputs.ReloadLayouts(kLayoutKind))
        Klog::Write(Klog::Warning, "The layout %s does not load as a driver layout; its output is left out",
                    path.c_str());
    // Told at every load, the first (before the settings command gives the
    // interval) too: a run that never gets one still says what is wrong.
    Kve::Online::TellLayoutWarnings(outputs.LoadWarnings);
}

std::vector<std::string> CommandLineLayoutFiles(const std::vector<std::string>& arguments,
                                                const std::string& definitionsFolder)
{
    std::vector<std::string> files;
    for (const std::string& argument : arguments) AddArgumentFiles(files, argument, definitionsFolder);
    return files;
}

bool LoadCommandLineLayouts(const std::vector<std::string>& arguments, const std::string& definitionsFolder,
                            double interval, KelbrinOptions& options, CRynexOutputList& outputs)
{
    const std::vector<std::string> files = CommandLineLayoutFiles(arguments, definitionsFolder);
    if (!files.empty())
    {
        options.lockUI = true;
        outputs.RemoveAll();
        // The reload drops those that do not load, after their warnings.
        for (const std::string& file : files) outputs.AddEncode()->Layout.header.filePath = file;
    }
    ReloadDriverLayouts(outputs, interval);
    return !files.empty();
}

} // namespace Kve::Udp
