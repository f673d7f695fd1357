/*
 * Emulates a registry on one SQLite connection: key paths and values become rows, reached through
 * short-lived prepared statements. Open hands out one shared store per path and process, with the
 * tables set up before a caller sees it. The key and value operations take m_mutex, normalise the
 * path and run their SQL; methods ending in Locked expect the mutex to be held already. Changes
 * that span several rows or depend on a check run inside BEGIN IMMEDIATE, which keeps other
 * writers out.
 */
#include "platform/SettingsStore.h"

#include "platform/UserFolders.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

namespace Kve::Platform
{

// A failed prepare leaves a null statement, and Step then returns SQLITE_ERROR, so callers need to
// check only Step's result. Parameters count from 1, result columns from 0.
class SettingsStore::Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    bool Ok() const { return m_stmt != nullptr; }
    Statement& Bind(int i, std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once; callers bind temporaries, such as
        // NormaliseKey's result, that are gone before Step runs.
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, std::int64_t v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& BindBlob(int i, const void* data, std::size_t size)
    {
        // A null pointer would bind SQL NULL, which the data column's NOT NULL refuses; a dummy
        // byte with length 0 stores an empty blob instead.
        static const char empty = 0;
        sqlite3_bind_blob(m_stmt, i, size ? data : &empty, static_cast<int>(size), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    std::string Text(int col) const
    {
        const auto* p = sqlite3_column_text(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(m_stmt, col)) : std::string();
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::vector<std::uint8_t> Blob(int col) const
    {
        // SQLite returns null for a zero-length blob, so an empty value comes back as an empty
        // vector.
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, col));
        return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(m_stmt, col)) : std::vector<std::uint8_t>();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

namespace
{

// Key and name ignore ASCII case through NOCASE, while root is compared exactly. INSERT OR IGNORE
// and ON CONFLICT below rely on these primary keys to detect duplicates.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry_keys("
    " root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY(root, key));"
    "CREATE TABLE IF NOT EXISTS registry_values("
    " root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(root, key, name));";

// Key paths are compared without regard to case, and a trailing or doubled
// separator names the same key, as in the registry.
std::string NormaliseKey(std::string_view key)
{
    // Leading separators go too: "\A\\B\" becomes "A\B", and a path of separators alone becomes
    // empty, which stands for the root itself.
    std::string out;
    for (char c : key)
    {
        if (c == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

// "child LIKE parent\%" without LIKE's wildcards: compare the head.
constexpr const char* kBelow = "(key = ?2 OR (substr(key, 1, length(?2) + 1) = ?2 || '\\' COLLATE NOCASE))";

} // namespace

std::filesystem::path SettingsStore::DefaultPath()
{
    return KveConfigFolder() / "settings.sqlite";
}

std::shared_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& path)
{
    // A connection must not cross a fork: a child opens its own.
    static std::mutex mutex;
    // Weak pointers let a store close when its last user lets go; the next Open then finds an
    // expired entry and makes a new store. The process id keeps a forked child from finding its
    // parent's entry.
    static std::map<std::pair<std::filesystem::path, pid_t>, std::weak_ptr<SettingsStore>> open;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(path, ::getpid());
    if (auto existing = open[key].lock())
        return existing;
    std::shared_ptr<SettingsStore> store(new SettingsStore(path));
    open[key] = store;
    return store;
}

SettingsStore::SettingsStore(std::filesystem::path path) : m_path(std::move(path))
{
    // The error code is not examined: if the folder could not be made, opening the database fails
    // below and reports it.
    std::error_code ec;
    if (m_path.has_parent_path())
        std::filesystem::create_directories(m_path.parent_path(), ec);
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // SQLite usually supplies a handle even when opening fails; it must be closed, but only
        // after its message has been copied.
        sqlite3_close(m_db);
        throw std::runtime_error("Cannot open the settings store " + m_path.string() + ": " + why);
    }
    sqlite3_busy_timeout(m_db, kBusyMilliseconds);
    try
    {
        SetUp();
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the connection is closed here.
        sqlite3_close(m_db);
        throw;
    }
}

SettingsStore::~SettingsStore()
{
    sqlite3_close(m_db);
}

// Programs starting together on a fresh store race to create it: switching
// it to the write-ahead log and creating the tables meet locks that SQLite
// reports at once instead of waiting for (the busy wait covers ordinary
// reads and writes only). They are tried again within the same time.
void SettingsStore::SetUp()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
    // Seeding with the process id gives competing programs different pauses, from 1 to 20 ms, so
    // they do not keep colliding in step.
    std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    for (;;)
    {
        // With the write-ahead log, NORMAL synchronisation cannot corrupt
        // the store; a power cut may lose only the last writes.
        const int rc = TryExec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        if (rc == SQLITE_OK && TryExec(kSchema) == SQLITE_OK)
            return;
        // The mask reduces an extended code to its primary one: 517 & 0xff is 5, SQLITE_BUSY.
        // Other errors than busy or locked will not pass with time, so they end the loop at once.
        const int primary = sqlite3_errcode(m_db) & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % 20));
    }
    // One last attempt through Exec, which throws with SQLite's message if the trouble persists
    // and lets the store open if it has cleared.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    Exec(kSchema);
}

int SettingsStore::TryExec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

void SettingsStore::Exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK)
    {
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("The settings store " + m_path.string() + " is not usable: " + why);
    }
}

// The root has no row of its own, so an empty path gives false here; callers test for it first.
bool SettingsStore::KeyExistsLocked(std::string_view root, std::string_view key)
{
    Statement q(m_db, "SELECT 1 FROM registry_keys WHERE root = ?1 AND key = ?2");
    q.Bind(1, root).Bind(2, NormaliseKey(key));
    return q.Step() == SQLITE_ROW;
}

bool SettingsStore::CreateKeyLocked(std::string_view root, std::string_view key)
{
    const std::string path = NormaliseKey(key);
    if (path.empty())
        return true; // the root itself
    std::size_t pos = 0;
    for (;;)
    {
        // Each round inserts one longer prefix: "A\B\C" gives "A", then "A\B", then, with pos at
        // npos, the whole path. Prefixes that already exist are ignored and still count as done.
        pos = path.find('\\', pos);
        Statement one(m_db, "INSERT OR IGNORE INTO registry_keys(root, key) VALUES(?1, ?2)");
        one.Bind(1, root).Bind(2, std::string_view(path).substr(0, pos));
        if (one.Step() != SQLITE_DONE)
            return false;
        if (pos == std::string::npos)
            return true;
        ++pos;
    }
}

bool SettingsStore::CreateKey(std::string_view root, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // One write transaction, so concurrent creators never see half a chain.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // If one insert fails, the rollback also takes back the parents already added.
    const bool ok = CreateKeyLocked(root, key);
    sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool SettingsStore::KeyExists(std::string_view root, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    return NormaliseKey(key).empty() || KeyExistsLocked(root, key);
}

std::vector<std::string> SettingsStore::SubKeys(std::string_view root, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    const std::string parent = NormaliseKey(key);
    Statement q(m_db, parent.empty() ? "SELECT key FROM registry_keys WHERE root = ?1 ORDER BY rowid"
                                     : "SELECT key FROM registry_keys WHERE root = ?1 AND "
                                       "substr(key, 1, length(?2) + 1) = ?2 || '\\' COLLATE NOCASE ORDER BY rowid");
    q.Bind(1, root);
    if (!parent.empty())
        q.Bind(2, parent);
    std::vector<std::string> names;
    // Cuts the parent and its separator off each match. For parent "A" skip is 2: "A\B" leaves
    // "B", a direct child, while "A\B\C" leaves "B\C", whose separator marks it as deeper.
    const std::size_t skip = parent.empty() ? 0 : parent.size() + 1;
    while (q.Step() == SQLITE_ROW)
    {
        std::string child = q.Text(0).substr(skip);
        if (child.find('\\') == std::string::npos)
            names.push_back(std::move(child));
    }
    return names;
}

bool SettingsStore::DeleteTree(std::string_view root, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    const std::string path = NormaliseKey(key);
    if (path.empty() || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Asked before deleting, because a DELETE that matches no row also ends with SQLITE_DONE.
    const bool existed = KeyExistsLocked(root, path);
    // For "A\B" the condition compares the first 4 characters with "A\B\", so "A\B\C" goes too but
    // the sibling "A\BC" stays.
    Statement keys(m_db, (std::string("DELETE FROM registry_keys WHERE root = ?1 AND ") + kBelow).c_str());
    keys.Bind(1, root).Bind(2, path);
    Statement values(m_db, (std::string("DELETE FROM registry_values WHERE root = ?1 AND ") + kBelow).c_str());
    values.Bind(1, root).Bind(2, path);
    const bool ok = keys.Step() == SQLITE_DONE && values.Step() == SQLITE_DONE;
    sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok && existed;
}

bool SettingsStore::SetValue(std::string_view root, std::string_view key, std::string_view name, std::uint32_t type,
                             const void* data, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    const std::string path = NormaliseKey(key);
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Checked inside the transaction, so no other program can delete the key before the value is
    // written. The root needs no row and can hold values under the empty path.
    bool ok = path.empty() || KeyExistsLocked(root, path);
    if (ok)
    {
        // Keep the row (and so the value's place in the enumeration order)
        // when the value is overwritten.
        Statement q(m_db, "INSERT INTO registry_values(root, key, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                          "ON CONFLICT(root, key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
        q.Bind(1, root).Bind(2, path).Bind(3, name).Bind(4, static_cast<std::int64_t>(type)).BindBlob(5, data, size);
        ok = q.Step() == SQLITE_DONE;
    }
    sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::optional<RegistryValue> SettingsStore::QueryValue(std::string_view root, std::string_view key,
                                                       std::string_view name)
{
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "SELECT type, data FROM registry_values WHERE root = ?1 AND key = ?2 AND name = ?3");
    q.Bind(1, root).Bind(2, NormaliseKey(key)).Bind(3, name);
    if (q.Step() != SQLITE_ROW)
        return std::nullopt;
    return RegistryValue{static_cast<std::uint32_t>(q.Int(0)), q.Blob(1)};
}

bool SettingsStore::DeleteValue(std::string_view root, std::string_view key, std::string_view name)
{
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "DELETE FROM registry_values WHERE root = ?1 AND key = ?2 AND name = ?3");
    q.Bind(1, root).Bind(2, NormaliseKey(key)).Bind(3, name);
    // The change count tells a deleted row from no match. It belongs to the shared connection, so
    // m_mutex must still be held when it is read.
    return q.Step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view root, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // Rowid order is the order of first writing, as SetValue updates a row in place; a value
    // deleted and written again moves to the end.
    Statement q(m_db, "SELECT name FROM registry_values WHERE root = ?1 AND key = ?2 ORDER BY rowid");
    q.Bind(1, root).Bind(2, NormaliseKey(key));
    std::vector<std::string> names;
    while (q.Step() == SQLITE_ROW)
        names.push_back(q.Text(0));
    return names;
}

} // namespace Kve::Platform
