#pragma once
// The layout of the settings keys of the maker's products and the
// functions on whole product keys:
//   "Software\KVE" + product folder + "\" version + module folder [+ "\" application [+ "\" section]]
// e.g. product 2, module 1: Software\KVE\TOVRa\8.0\Core.

#include "core/RegistryKey.h"

#include <cstdint>
#include <string>

namespace Kve
{

class CKVERegistry;
class ISettingsProvider;

/// Product numbers: 0 none (the maker's key), 1 TOVRa 7.0, 2 TOVRa 8.0 (all
/// programs of this system), 3 Sadok 2.0, 4 Belmat 1.1, 5 Siravo 1.0,
/// 6 LINDO 1.0, 7 Utilities 1.0, 8 Fexa 2.0, 9 Tarvo 2.0, 10 Dravenor (own
/// key), 11 Tovra 9.0.
std::string GetProductFolderName(int product);
std::string GetProductVersionText(int product);
/// Module numbers: 1 Core, 2 Displays, 3 Drivers, 4 Processing, 5 Utilities,
/// 6 Calibration, 7 Import, 8 Export.
std::string GetModuleFolderName(int module);

/// `application` and `section` may be null or empty.
std::string BuildProductKeyPath(const char* application, const char* section, int product, int module);
/// "KVE" + product folder + version + module folder.
std::string GetProductSubPath(int product, int module);

bool ProductKeyExists(const char* application, int product, int module);
void DeleteApplicationSettings(const char* application, int product, int module);
void DeleteProductSettings(const char* application, const char* section, int product, int module);
bool DeleteProductValue(const char* application, const char* section, const char* valueName, int product,
                        int module);

/// Deletes root\name and everything below it; an empty name deletes
/// nothing and gives 1010. The platform error code, 0 on success.
std::int32_t DeleteRegistryTree(RegistryRoot root, const std::string& name);
/// Copies `source` with its values and sub-keys into target\name (target
/// itself for an empty name). A key copied into a sub-key of itself does
/// not recurse into the copy. 0 on success.
std::int32_t CopyRegistryTree(const RegistryKey& source, const RegistryKey& target, const std::string& name);
bool CopyProviderSettings(ISettingsProvider& source, ISettingsProvider& target, const std::string& name);
/// Copies the settings of product 1 to product 2 when product 2 has none.
void MigrateProductSettings(int product);

bool ReadRegistryString(RegistryRoot root, const std::string& subKey, const std::string& valueName,
                        std::string& value);
bool ReadRegistryDword(RegistryRoot root, const std::string& subKey, const std::string& valueName,
                       std::uint32_t& value);

bool ReadTarvoDataMachine(std::string& value);
bool ReadTarvoData(std::string& value);
bool WriteTarvoData(const std::string& value);
bool ReadTarvoPath(std::string& value);

/// A version text read as four numbers ("1.2.3.4"; missing parts 0),
/// compared number by number.
struct ProductVersionNumber
{
    explicit ProductVersionNumber(std::string text = {});
    std::string text;
    std::int32_t parts[4] = {};
    bool operator<(const ProductVersionNumber& other) const;
};

/// The "InstallDir" of the highest version key of product 10 at or above
/// `lowest` and below `bound` (an empty text lifts that limit); empty when
/// none. Throws std::runtime_error for any other product.
std::string GetProductInstallDir(int& product, const std::string& lowest, const std::string& bound);

/// The release version of product `name` `version`: the value "Release
/// Version" of HKEY_LOCAL_MACHINE\Software\KVE\<name>\<version> (the
/// provider's key is replaced by that key), else the running program's
/// product version + "." + file version. `show` reports it in a message.
bool GetProductReleaseVersion(CKVERegistry& provider, const std::string& name, const std::string& version,
                              std::string* releaseVersion, bool show);

} // namespace Kve
