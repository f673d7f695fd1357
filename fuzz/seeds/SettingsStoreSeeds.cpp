// Seeds of the settings store target: a UDP driver's section as its own
// writer saves it (default options; options with two layouts; with the
// window placement too), its values copied out of the store in the target's
// input form and read back by the driver's reader.

#include "fuzz/seeds/Seeds.h"

#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"
#include "core/CKVERegistry.h"
#include "core/WindowPlacement.h"
#include "layout/LayoutProject.h"
#include "online/CRynexOutputList.h"
#include "platform/SettingsStore.h"

#include <cstdlib>
#include <optional>

namespace KveFuzz
{

namespace
{

// The section's values as [name length][name][type][data length][data].
std::string Encoded(Kve::Platform::SettingsStore& store, const std::string& key)
{
    // No count is written in front of the values, so a section without values gives an empty
    // string, which the caller rejects.
    std::string out;
    for (const std::string& name : store.ValueNames("HKEY_CURRENT_USER", key))
    {
        const auto value = store.QueryValue("HKEY_CURRENT_USER", key, name);
        // Each limit matches a field's width: one byte for the name length, one for the type, two
        // for the data length. A larger value would be cut by the casts below and the rest of the
        // seed would be misread. Testing value first keeps the later terms from touching a missing
        // one.
        Require(value && name.size() < 256 && value->data.size() < 65536 && value->type < 256, "settings value");
        out += static_cast<char>(name.size());
        out += name;
        out += static_cast<char>(value->type);
        const auto length = static_cast<std::uint16_t>(value->data.size());
        // The length goes out in the machine's own byte order. On a little-endian machine a value
        // named "ab" of type 4 with four data bytes becomes 2, 'a', 'b', 4, 4, 0 and the data: ten
        // bytes in all.
        out.append(reinterpret_cast<const char*>(&length), 2);
        out.append(value->data.begin(), value->data.end());
    }
    return out;
}

} // namespace

std::vector<Seed> SettingsStoreSeeds()
{
    const auto folder = SeedTempFolder("settings_store");
    const char* old = std::getenv("KVE_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may become invalid when setenv changes the
    // variable. An empty optional means the variable was not set, which differs from set but
    // empty.
    const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("KVE_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::vector<Seed> seeds;
    {
        // Opened only after the variable points at the temporary folder.
        const auto store = Kve::Platform::SettingsStore::Open();
        for (int n = 0; n < 3; ++n)
        {
            const std::string driver = "Udp Seed " + std::to_string(n);
            Kve::Udp::KelbrinOptions options;
            // The two options take three combinations: off and on for driver 0, on and off for
            // driver 1, on and on for driver 2.
            options.lockUI = n > 0;
            options.showTooltips = n != 1;
            CRynexOutputList outputs;
            for (int k = 0; k < (n == 0 ? 0 : 2); ++k)
                outputs.AddEncode()->Layout.header.filePath = "/layouts/out" + std::to_string(k) + ".xml";
            std::optional<Kve::WindowPlacement> placement;
            if (n == 2)
            {
                placement.emplace();
                placement->normalPosition = {5, 6, 605, 406};
            }
            Kve::Udp::ReplaceKelbrinSettings(driver, options, outputs, placement);
            const auto reader = Kve::Udp::OpenKelbrinSettings(driver);
            Kve::Udp::KelbrinOptions back;
            CRynexOutputList loaded;
            const LayoutProject project;
            Kve::Udp::LoadKelbrinSettings(*reader, back, loaded, project);
            Require(back.lockUI == options.lockUI && back.showTooltips == options.showTooltips &&
                        loaded.GetSize() == outputs.GetSize() &&
                        Kve::Udp::ReadKelbrinPlacement(*reader).has_value() == (n == 2),
                    "driver settings " + driver);
            const std::string section = reader->GetKeyPath();
            // The values may sit in a Settings subkey or in the section itself; the subkey is used
            // whenever it exists.
            const std::string key =
                store->KeyExists("HKEY_CURRENT_USER", section + "\\Settings") ? section + "\\Settings" : section;
            seeds.push_back({"driver-" + std::to_string(n), Encoded(*store, key)});
            Require(!seeds.back().bytes.empty(), "driver settings values " + driver);
        }
    }
    // Puts the environment back for the writers that run later in the same process: the old value
    // if there was one, otherwise no variable at all.
    kept ? (void)::setenv("KVE_CONFIG_HOME", kept->c_str(), 1) : (void)::unsetenv("KVE_CONFIG_HOME");
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
