/*
 * Looks up a release version in the machine's registry, falls back on the program's own version
 * resource, and optionally shows the result in a message box.
 */
#include "core/CKVERegistry.h"
#include "core/CVersionResource.h"
#include "core/MessageNotifier.h"
#include "core/ProductKeys.h"

#include <cstdio>

namespace Kve
{

bool GetProductReleaseVersion(CKVERegistry& provider, const std::string& name, const std::string& version,
                              std::string* releaseVersion, bool show)
{
    // The provider is left on this key after the call; if it is not open then, the fallback below
    // supplies the version.
    provider.ReplaceKey(RegistryKey::Open(HKEY_LOCAL_MACHINE, "Software\\KVE\\" + name + "\\" + version, false));
    std::string release;
    if (provider.IsOpen())
        provider.ReadStringOr("Release Version", release, "");
    if (release.empty())
    {
        // A failure here only leaves release empty, which is shown as not found and returned as
        // false.
        try
        {
            CVersionResource resource;
            resource.Load("");
            std::string productVersion, fileVersion;
            resource.GetString("ProductVersion", productVersion);
            resource.GetString("FileVersion", fileVersion);
            if (!productVersion.empty())
                release = productVersion + "." + (fileVersion.empty() ? "0000.00.00.0" : fileVersion);
        }
        catch (...)
        {
        }
    }
    if (show)
    {
        char text[1024];
        std::snprintf(text, sizeof text, "Product: %s\nVersion: %s\nProduct Release Version: %s", name.c_str(),
                      version.c_str(), release.empty() ? "[NOT FOUND]" : release.c_str());
        ShowMessage(text, "", release.empty() ? kMbIconWarning : kMbIconInformation);
    }
    // Written even when nothing was found, with an empty text then.
    if (releaseVersion)
        *releaseVersion = release;
    return !release.empty();
}

} // namespace Kve
