#pragma once
// The per-user settings store in place of the registry: keys (paths of
// backslash-separated names, compared without regard to ASCII case under a
// root such as "HKEY_CURRENT_USER") holding named values of a registry type
// and their bytes. One SQLite database per user, shared safely by
// concurrent processes (write-ahead log, busy time-out).
//
// Tables (readable with the sqlite3 program):
//   registry_keys(root, key)                      every key that exists
//   registry_values(root, key, name, type, data)  type 1 string, 3 binary, 4 double word

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Kve::Platform
{

enum RegistryType : std::uint32_t
{
    kRegNone = 0,
    kRegSz = 1,
    kRegBinary = 3,
    kRegDword = 4,
};

struct RegistryValue
{
    std::uint32_t type = kRegNone;
    std::vector<std::uint8_t> data;
};

class SettingsStore
{
public:
    /// The store of this user: "settings.sqlite" in $KVE_CONFIG_HOME when
    /// set, else in $XDG_CONFIG_HOME/KVE, else in ~/.config/KVE.
    static std::filesystem::path DefaultPath();

    /// The open store at `path` (shared within the process; the folder is
    /// created when missing). Throws std::runtime_error naming the file when
    /// the database cannot be opened or is not a settings store.
    static std::shared_ptr<SettingsStore> Open(const std::filesystem::path& path = DefaultPath());

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    /// Creates the key and every missing parent; true on success.
    bool CreateKey(std::string_view root, std::string_view key);
    bool KeyExists(std::string_view root, std::string_view key);
    /// Names of the direct sub-keys, in the order they were created.
    std::vector<std::string> SubKeys(std::string_view root, std::string_view key);
    /// Deletes the key, its values and everything below it; false when the
    /// key did not exist.
    bool DeleteTree(std::string_view root, std::string_view key);

    /// Writes a value into an existing key; false when the key is missing.
    bool SetValue(std::string_view root, std::string_view key, std::string_view name, std::uint32_t type,
                  const void* data, std::size_t size);
    std::optional<RegistryValue> QueryValue(std::string_view root, std::string_view key, std::string_view name);
    bool DeleteValue(std::string_view root, std::string_view key, std::string_view name);
    /// Names of the values of a key, in the order they were first written.
    std::vector<std::string> ValueNames(std::string_view root, std::string_view key);

private:
    explicit SettingsStore(std::filesystem::path path);
    class Statement;
    /// How long any access waits for another program's lock.
    static constexpr int kBusyMilliseconds = 10000;
    void SetUp();
    int TryExec(const char* sql);
    void Exec(const char* sql);
    bool CreateKeyLocked(std::string_view root, std::string_view key);
    bool KeyExistsLocked(std::string_view root, std::string_view key);

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace Kve::Platform
