/*
 * Turns product and module numbers into registry key paths and uses them to test, delete, copy and
 * read settings. The name functions return pieces that bring their own leading backslash or are
 * empty, and BuildProductKeyPath joins them for the calls on a product's keys under
 * HKEY_CURRENT_USER. Two recursive functions delete and copy whole trees, stopping at the first
 * error code. The Tarvo functions go through CKVERegistry instead and combine the user's root with
 * the machine's. Install folders are found by comparing version-named sub-keys as numbers.
 */
#include "core/ProductKeys.h"

#include "core/CKVERegistry.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Kve
{
namespace
{

struct ProductEntry
{
    const char* folder;
    double version;
};

// The product number is the row index, so rows must keep their order and a new product goes at the
// end. Rows 0 and 10 have neither folder nor version; numbers outside 0 to 11 give null.
const ProductEntry* Product(int product)
{
    // Product 4 keeps its version as a 32-bit float; 1.1f prints as 1.1.
    static const ProductEntry table[] = {
        {"", 0},        {"\\TOVRa", 7.0},    {"\\TOVRa", 8.0}, {"\\Sadok", 2.0},
        {"\\Belmat", static_cast<double>(1.1f)}, {"\\Siravo", 1.0}, {"\\LINDO", 1.0}, {"\\Utilities", 1.0},
        {"\\Fexa", 2.0}, {"\\Tarvo", 2.0},   {"", 0},          {"\\Tovra", 9.0},
    };
    if (product < 0 || product >= static_cast<int>(std::size(table)))
        return nullptr;
    return &table[product];
}

std::string Text(const char* s)
{
    return s ? std::string(s) : std::string();
}

constexpr int kTarvoProduct = 9;
constexpr const char* kTarvoData = "KVE_TARVO2_DATA";
constexpr const char* kTarvoPath = "KVE_TARVO2_PATH";

} // namespace

std::string GetProductFolderName(int product)
{
    const ProductEntry* p = Product(product);
    return p ? p->folder : "";
}

std::string GetProductVersionText(int product)
{
    const ProductEntry* p = Product(product);
    // Version 0 marks a row without a version folder; printing it would add "\0.0" to the path.
    if (!p || p->version == 0)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "\\%.1f", p->version);
    return text;
}

std::string GetModuleFolderName(int module)
{
    static const char* const folders[] = {"",          "\\Core",      "\\Displays", "\\Drivers", "\\Processing",
                                          "\\Utilities", "\\Calibration", "\\Import", "\\Export"};
    if (module < 0 || module >= static_cast<int>(std::size(folders)))
        return "";
    return folders[module];
}

std::string GetProductSubPath(int product, int module)
{
    // Product 3, module 5 gives KVE + \Sadok + \2.0 + \Utilities; product 10, module 0 gives just
    // KVE.
    return "KVE" + GetProductFolderName(product) + GetProductVersionText(product) + GetModuleFolderName(module);
}

std::string BuildProductKeyPath(const char* application, const char* section, int product, int module)
{
    std::string path = "Software\\" + GetProductSubPath(product, module);
    const std::string app = Text(application);
    const std::string sec = Text(section);
    // A section counts only below an application: without one it is ignored and the path ends at
    // the product or module key.
    if (!app.empty())
    {
        path += "\\" + app;
        if (!sec.empty())
            path += "\\" + sec;
    }
    return path;
}

bool ProductKeyExists(const char* application, int product, int module)
{
    return RegistryKey::Open(HKEY_CURRENT_USER, BuildProductKeyPath(application, nullptr, product, module), false) !=
           nullptr;
}

void DeleteApplicationSettings(const char* application, int product, int module)
{
    // A null or empty application makes the product or module key itself the target: for product
    // 2, module 0 all of Software\KVE\TOVRa\8.0 goes.
    DeleteRegistryTree(HKEY_CURRENT_USER, BuildProductKeyPath(application, nullptr, product, module));
}

void DeleteProductSettings(const char* application, const char* section, int product, int module)
{
    DeleteRegistryTree(HKEY_CURRENT_USER, BuildProductKeyPath(application, section, product, module));
}

bool DeleteProductValue(const char* application, const char* section, const char* valueName, int product,
                        int module)
{
    auto key = RegistryKey::Open(HKEY_CURRENT_USER, BuildProductKeyPath(application, section, product, module), true);
    return key && key->DeleteValue(Text(valueName)) == kErrorSuccess;
}

std::int32_t DeleteRegistryTree(RegistryRoot root, const std::string& name)
{
    if (name.empty())
        return kErrorBadKey;
    std::int32_t error = kErrorSuccess;
    auto key = RegistryKey::Open(root, name, true, &error);
    if (!key)
        return error;
    // Sub-keys go before the key itself. The first one that fails ends the work with its error, so
    // this key stays while the sub-keys handled before it are already gone.
    for (const std::string& sub : key->SubKeyNames())
        if (const std::int32_t e = DeleteRegistryTree(root, key->SubPath(sub)); e != kErrorSuccess)
            return e;
    auto store = Platform::SettingsStore::Open();
    return store->DeleteTree(RegistryKey::RootName(root), name) ? kErrorSuccess : kErrorFileNotFound;
}

std::int32_t CopyRegistryTree(const RegistryKey& source, const RegistryKey& target, const std::string& name)
{
    std::int32_t error = kErrorSuccess;
    auto created = RegistryKey::Create(target.Root(), target.SubPath(name), &error);
    if (!created)
        return error;
    for (const std::string& valueName : source.ValueNames())
    {
        const auto value = source.Value(valueName);
        if (!value)
            continue;
        error = created->SetValue(valueName, value->type, value->data.data(), value->data.size());
        if (error != kErrorSuccess)
            return error;
    }
    // Guards a copy of a key into its own sub-key, say K into K\bak: bak was created above and can
    // turn up among K's sub-keys. Without the skip it would be copied too, giving K\bak\bak.
    const bool sameKey = source.Root() == target.Root() && boost::algorithm::iequals(source.Path(), target.Path());
    for (const std::string& sub : source.SubKeyNames())
    {
        if (sameKey && boost::algorithm::iequals(sub, name))
            continue;
        auto child = RegistryKey::Open(source.Root(), source.SubPath(sub), true, &error);
        if (!child)
            return error;
        error = CopyRegistryTree(*child, *created, sub);
        if (error != kErrorSuccess)
            return error;
    }
    return kErrorSuccess;
}

bool CopyProviderSettings(ISettingsProvider& source, ISettingsProvider& target, const std::string& name)
{
    const std::string from = source.GetKeyPath();
    const std::string to = target.GetKeyPath();
    // Copying a key onto itself needs no work and counts as success; a name below that same key
    // gives false, with nothing copied.
    if (from == to)
        return name.empty();
    auto sourceKey = RegistryKey::Open(HKEY_CURRENT_USER, from, false);
    auto targetKey = RegistryKey::Open(HKEY_CURRENT_USER, to, true);
    return sourceKey && targetKey && CopyRegistryTree(*sourceKey, *targetKey, name) == kErrorSuccess;
}

void MigrateProductSettings(int product)
{
    // Goes on only while product 2 has no key and product 1 has one. The copy creates the key of
    // product 2, so a later call returns here and leaves newer settings alone.
    if (product != 2 || ProductKeyExists(nullptr, 2, 0) || !ProductKeyExists(nullptr, 1, 0))
        return;
    auto source = RegistryKey::Open(HKEY_CURRENT_USER, BuildProductKeyPath(nullptr, nullptr, 1, 0), false);
    // The target is the folder above the version, Software\KVE\TOVRa. The name "8.0" in the copy
    // must equal the version text of product 2, or the test above would not find the copied key.
    auto target = RegistryKey::Create(HKEY_CURRENT_USER, "Software\\KVE" + GetProductFolderName(2));
    if (source && target)
        CopyRegistryTree(*source, *target, "8.0");
}

bool ReadRegistryString(RegistryRoot root, const std::string& subKey, const std::string& valueName,
                        std::string& value)
{
    auto key = RegistryKey::Open(root, subKey, false);
    if (!key)
        return false;
    char buffer[260] = {};
    std::uint32_t size = sizeof buffer;
    if (key->QueryValue(valueName, nullptr, buffer, &size) != kErrorSuccess)
        return false;
    // Stored data need not end in a zero byte, so the length is bounded by size as well as by the
    // first zero.
    value.assign(buffer, strnlen(buffer, size));
    return true;
}

bool ReadRegistryDword(RegistryRoot root, const std::string& subKey, const std::string& valueName,
                       std::uint32_t& value)
{
    auto key = RegistryKey::Open(root, subKey, false);
    std::uint32_t size = sizeof value;
    return key && key->QueryValue(valueName, nullptr, &value, &size) == kErrorSuccess;
}

bool ReadTarvoDataMachine(std::string& value)
{
    CKVERegistry machine(kTarvoProduct, 0, HKEY_LOCAL_MACHINE, false);
    return machine.ReadString(kTarvoData, value) != 0;
}

bool ReadTarvoData(std::string& value)
{
    CKVERegistry user(kTarvoProduct, 0, HKEY_CURRENT_USER, false);
    return user.ReadString(kTarvoData, value) != 0 || ReadTarvoDataMachine(value);
}

bool WriteTarvoData(const std::string& value)
{
    auto write = [&](RegistryRoot root) {
        // A provider that throws counts as a failed write, so trouble at one root does not keep
        // the other from being written.
        try
        {
            CKVERegistry provider(kTarvoProduct, 0, root, false);
            return provider.WriteString(kTarvoData, value) != 0;
        }
        catch (...)
        {
            return false;
        }
    };
    // Both writes run before their results are joined; with || on the calls themselves a
    // successful machine write would skip the user's.
    const bool machine = write(HKEY_LOCAL_MACHINE);
    const bool user = write(HKEY_CURRENT_USER);
    return machine || user;
}

bool ReadTarvoPath(std::string& value)
{
    return CKVERegistry(kTarvoProduct, 0, HKEY_CURRENT_USER, false).ReadString(kTarvoPath, value) ||
           CKVERegistry(kTarvoProduct, 0, HKEY_LOCAL_MACHINE, false).ReadString(kTarvoPath, value) ||
           CKVERegistry(kTarvoProduct, 0, HKEY_LOCAL_MACHINE, true).ReadString(kTarvoPath, value);
}

ProductVersionNumber::ProductVersionNumber(std::string versionText) : text(std::move(versionText))
{
    char sep[3];
    // Any character passes as a separator, and scanning stops at the first mismatch, leaving later
    // parts at their initial 0. "7.10" gives 7, 10, 0, 0 and ranks above "7.9", which a text
    // comparison would reverse.
    std::sscanf(text.c_str(), "%d%c%d%c%d%c%d", &parts[0], &sep[0], &parts[1], &sep[1], &parts[2], &sep[2],
                &parts[3]);
}

bool ProductVersionNumber::operator<(const ProductVersionNumber& other) const
{
    return std::lexicographical_compare(std::begin(parts), std::end(parts), std::begin(other.parts),
                                        std::end(other.parts));
}

std::string GetProductInstallDir(int& product, const std::string& lowest, const std::string& bound)
{
    if (product != 10)
        throw std::runtime_error("This function is not yet implemented for the passed product");
    auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\KVE\\Dravenor", false);
    if (!key)
        return "";
    ProductVersionNumber best(lowest);
    const ProductVersionNumber upper(bound);
    // The order of the names does not matter, as best only moves up. With lowest "2.0", bound
    // "3.0" and keys 1.5, 2.4, 2.1 and 3.0: 1.5 is under 2.0, 2.4 becomes best, 2.1 is under it
    // and 3.0 is not below the bound, so 2.4 is used.
    for (const std::string& name : key->SubKeyNames())
    {
        const ProductVersionNumber candidate(name);
        if (!best.text.empty() && !boost::algorithm::iequals(candidate.text, best.text) && candidate < best)
            continue;
        if (!bound.empty() && !(candidate < upper))
            continue;
        best = candidate;
    }
    if (best.text.empty())
        return "";
    std::string dir;
    return ReadRegistryString(HKEY_LOCAL_MACHINE, key->SubPath(best.text), "InstallDir", dir) ? dir : "";
}

} // namespace Kve
