// Seeds of the meta-information target: release versions the settings
// store writes as the installer does (a plain version, one of 300
// characters that the record cuts, one stored with its terminator), each
// read back as the database maker reads it. The first byte is the value's
// registry type.

#include "fuzz/seeds/Seeds.h"

#include "core/CFileVersion.h"
#include "core/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "surveydb/CDbMetaInformation.h"

#include <cstdlib>

namespace KveFuzz
{

namespace
{

std::string ReadBack(const std::string& value)
{
    const auto key = Kve::RegistryKey::Create(Kve::HKEY_LOCAL_MACHINE,
                                              "Software\\KVE\\Tovra\\" + Kve::CFileVersion().GetProductVersion());
    Require(key != nullptr, "release version key");
    key->SetValue("Release Version", Kve::Platform::kRegSz, value.data(), value.size());
    CDbMetaInformation info;
    info.ReadInstalledVersion(true);
    return info.installedVersion;
}

} // namespace

std::vector<Seed> DbMetaInformationSeeds()
{
    const auto folder = SeedTempFolder("meta");
    ::setenv("KVE_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("KVE_COMMON_HOME", (folder / "common").c_str(), 1);
    const std::string plain = "8.18.2024.1", terminated = std::string("9.0.2026.3") + '\0',
                      longer = "8.18." + std::string(250, '7') + "." + std::string(44, '1');
    const bool read = ReadBack(plain) == plain && ReadBack(terminated) == "9.0.2026.3";
    // The store's readers take texts of fewer than 260 bytes; a longer one
    // reads as none, and the program's own version stands in.
    const bool cut = ReadBack(longer) != longer;
    ::unsetenv("KVE_CONFIG_HOME");
    ::unsetenv("KVE_COMMON_HOME");
    std::filesystem::remove_all(folder);
    Require(read && cut, "release versions");
    const char sz = static_cast<char>(Kve::Platform::kRegSz);
    return {{"plain", sz + plain}, {"terminated", sz + terminated}, {"long", sz + longer}};
}

} // namespace KveFuzz
