/*
 * Gives registry-style access to a settings store: a key is a root, a path and a shared store
 * handle, and its calls hand those to the store by name. The two factories open the store, check
 * or create the path, and pass the handle to the new key. Store results are turned into registry
 * error codes here, and the writable flag is tested here before a change reaches the store.
 */
#include "core/RegistryKey.h"

#include <cstring>

#include "core/Klog.h"

namespace Kve
{
namespace
{

std::shared_ptr<Platform::SettingsStore> OpenStore()
{
    try
    {
        return Platform::SettingsStore::Open();
    }
    catch (const std::exception& e)
    {
        // Every key then reads and writes nothing: the user must know why.
        Klog::WriteLine(2, Klog::Error, e.what());
        return nullptr;
    }
}

void SetError(std::int32_t* error, std::int32_t value)
{
    if (error)
        *error = value;
}

} // namespace

const char* RegistryKey::RootName(RegistryRoot root)
{
    return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

RegistryKey::RegistryKey(std::shared_ptr<Platform::SettingsStore> store, RegistryRoot root, std::string path,
                         bool writable)
    : m_store(std::move(store)), m_root(root), m_path(std::move(path)), m_writable(writable)
{
}

std::unique_ptr<RegistryKey> RegistryKey::Create(RegistryRoot root, const std::string& path, std::int32_t* error)
{
    auto store = OpenStore();
    // A store that could not be opened gives the same code as a refused creation; the log line
    // from OpenStore is what tells them apart.
    if (!store || !store->CreateKey(RootName(root), path))
    {
        SetError(error, kErrorAccessDenied);
        return nullptr;
    }
    SetError(error, kErrorSuccess);
    return std::unique_ptr<RegistryKey>(new RegistryKey(std::move(store), root, path, true));
}

std::unique_ptr<RegistryKey> RegistryKey::Open(RegistryRoot root, const std::string& path, bool writable,
                                               std::int32_t* error)
{
    auto store = OpenStore();
    // An unopenable store looks like a missing key here, unlike in Create, which reports access
    // denied.
    if (!store || !store->KeyExists(RootName(root), path))
    {
        SetError(error, kErrorFileNotFound);
        return nullptr;
    }
    SetError(error, kErrorSuccess);
    return std::unique_ptr<RegistryKey>(new RegistryKey(std::move(store), root, path, writable));
}

std::string RegistryKey::SubPath(const std::string& sub) const
{
    // An empty part on either side adds no backslash, so the result has no leading or trailing
    // separator from it.
    if (m_path.empty())
        return sub;
    return sub.empty() ? m_path : m_path + "\\" + sub;
}

std::int32_t RegistryKey::SetValue(const std::string& name, std::uint32_t type, const void* data,
                                   std::size_t size) const
{
    if (!m_writable)
        return kErrorAccessDenied;
    return m_store->SetValue(RootName(m_root), m_path, name, type, data, size) ? kErrorSuccess : kErrorAccessDenied;
}

std::optional<Platform::RegistryValue> RegistryKey::Value(const std::string& name) const
{
    return m_store->QueryValue(RootName(m_root), m_path, name);
}

std::int32_t RegistryKey::QueryValue(const std::string& name, std::uint32_t* type, void* buffer,
                                     std::uint32_t* size) const
{
    const auto value = Value(name);
    if (!value)
        return kErrorFileNotFound;
    // Written before the size checks, so a caller that gets kErrorMoreData already knows the type.
    if (type)
        *type = value->type;
    const auto bytes = static_cast<std::uint32_t>(value->data.size());
    // Without a size the room in the buffer is unknown, so a buffer alone is refused; with
    // neither, the call just tests that the value exists.
    if (!size)
        return buffer ? kErrorInvalidParameter : kErrorSuccess;
    // The capacity is saved before the real size overwrites it: for an 8-byte value and `*size` 4,
    // the caller gets kErrorMoreData, `*size` 8 and an untouched buffer.
    const std::uint32_t room = *size;
    *size = bytes;
    if (!buffer)
        return kErrorSuccess;
    if (bytes > room)
        return kErrorMoreData;
    if (bytes)
        std::memcpy(buffer, value->data.data(), bytes);
    return kErrorSuccess;
}

std::int32_t RegistryKey::DeleteValue(const std::string& name) const
{
    if (!m_writable)
        return kErrorAccessDenied;
    return m_store->DeleteValue(RootName(m_root), m_path, name) ? kErrorSuccess : kErrorFileNotFound;
}

std::vector<std::string> RegistryKey::ValueNames() const
{
    return m_store->ValueNames(RootName(m_root), m_path);
}

std::vector<std::string> RegistryKey::SubKeyNames() const
{
    return m_store->SubKeys(RootName(m_root), m_path);
}

} // namespace Kve
