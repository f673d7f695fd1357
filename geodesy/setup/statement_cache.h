#pragma once
// Prepared SQLite statements kept by their text, so a query asked again
// (every set-up of a pair asks the same few dozen) skips SQLite's parse
// and plan. A statement is lent to one caller at a time; a caller that
// asks for a text already lent gets a statement of its own, so nested and
// concurrent queries of one text never share a cursor. A statement comes
// back reset with its bindings cleared, so it answers as a fresh one. The
// idle statements are bounded: texts that embed their values (one text per
// code) would otherwise grow the cache without end; the least recently
// used goes first.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace Kve::geo2
{

class statement_cache;

/// A statement on loan from the cache; it goes back when the loan ends.
class cached_statement
{
public:
    cached_statement() = default;
    cached_statement(const cached_statement&) = delete;
    cached_statement& operator=(const cached_statement&) = delete;
    cached_statement(cached_statement&& other) noexcept;
    cached_statement& operator=(cached_statement&& other) noexcept;
    ~cached_statement();

    /// Null when preparing failed (see result()).
    sqlite3_stmt* get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }
    /// SQLite's result of preparing (SQLITE_OK when the statement is held).
    int result() const { return m_result; }

private:
    friend class statement_cache;
    cached_statement(statement_cache* owner, std::string text, sqlite3_stmt* statement,
                     int result, std::uint64_t generation);
    void give_back() noexcept;

    statement_cache* m_owner = nullptr;
    std::string m_text;
    sqlite3_stmt* m_statement = nullptr;
    int m_result = 0;
    std::uint64_t m_generation = 0;
};

class statement_cache
{
public:
    /// At most `capacity` idle statements are kept.
    explicit statement_cache(std::size_t capacity = 256);
    ~statement_cache();
    statement_cache(const statement_cache&) = delete;
    statement_cache& operator=(const statement_cache&) = delete;

    /// A statement of the text on the connection: an idle one of the same
    /// text, else a newly prepared one. Every statement the cache holds
    /// belongs to the connection of the last clear(); the caller keeps to
    /// one connection between clears.
    cached_statement prepare(sqlite3* db, std::string_view text);
    /// Finalises every idle statement; those on loan are finalised when
    /// they come back. Call before the connection closes.
    void clear();
    std::size_t idle_count() const;

private:
    friend class cached_statement;
    using entry = std::pair<std::string, sqlite3_stmt*>;
    /// Most recently returned first.
    using entry_list = std::list<entry>;

    void take_back(std::string text, sqlite3_stmt* statement, std::uint64_t generation) noexcept;
    void drop_oldest();

    std::size_t m_capacity;
    entry_list m_idle;
    std::unordered_multimap<std::string, entry_list::iterator> m_by_text;
    std::uint64_t m_generation = 0;
    mutable std::mutex m_mutex;
};

} // namespace Kve::geo2
