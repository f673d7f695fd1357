#pragma once
// An open key of the settings store, with the results of the registry of
// the original platform: 0 on success, else one of the error codes below.
// Roots are the two the system uses; both live in the user's store.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kve
{

enum RegistryRoot : std::uint32_t
{
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

enum RegistryError : std::int32_t
{
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorAccessDenied = 5,
    kErrorInvalidParameter = 87,
    kErrorMoreData = 234,
    kErrorNoMoreItems = 259,
    kErrorBadKey = 1010,
};

class RegistryKey
{
public:
    /// Creates the key (with its parents) for reading and writing.
    static std::unique_ptr<RegistryKey> Create(RegistryRoot root, const std::string& path, std::int32_t* error = nullptr);
    /// Opens an existing key; `writable` false gives a query-only key.
    static std::unique_ptr<RegistryKey> Open(RegistryRoot root, const std::string& path, bool writable,
                                             std::int32_t* error = nullptr);

    RegistryRoot Root() const { return m_root; }
    const std::string& Path() const { return m_path; }
    bool Writable() const { return m_writable; }
    /// The key path below this one ("a\b" for `sub` "b" of key "a").
    std::string SubPath(const std::string& sub) const;

    std::int32_t SetValue(const std::string& name, std::uint32_t type, const void* data, std::size_t size) const;
    /// Copies the value into `buffer` when it fits `*size` bytes; `*size`
    /// becomes the value's size (also when it does not fit: kErrorMoreData).
    std::int32_t QueryValue(const std::string& name, std::uint32_t* type, void* buffer, std::uint32_t* size) const;
    std::optional<Platform::RegistryValue> Value(const std::string& name) const;
    std::int32_t DeleteValue(const std::string& name) const;
    std::vector<std::string> ValueNames() const;
    std::vector<std::string> SubKeyNames() const;

    static const char* RootName(RegistryRoot root);

private:
    RegistryKey(std::shared_ptr<Platform::SettingsStore> store, RegistryRoot root, std::string path, bool writable);

    std::shared_ptr<Platform::SettingsStore> m_store;
    RegistryRoot m_root;
    std::string m_path;
    bool m_writable;
};

} // namespace Kve
