/*
 * Lends prepared SQLite statements by their text and takes them back for reuse. prepare moves an
 * idle statement out of the list and its index, or prepares a new one outside the lock; when the
 * loan ends, take_back puts the statement at the front of the list and trims the back. The index
 * holds iterators into the list, so both containers change together under m_mutex. A generation
 * number raised by clear tells older loans from newer ones.
 */
#include "geodesy/setup/statement_cache.h"

#include <sqlite3.h>

namespace Kve::geo2
{

cached_statement::cached_statement(statement_cache* owner, std::string text,
                                   sqlite3_stmt* statement, int result,
                                   std::uint64_t generation)
    : m_owner(owner), m_text(std::move(text)), m_statement(statement), m_result(result),
      m_generation(generation)
{
}

// The source is left with a null statement, so its destructor gives nothing back and the statement
// returns only once.
cached_statement::cached_statement(cached_statement&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_text(std::move(other.m_text)),
      m_statement(std::exchange(other.m_statement, nullptr)), m_result(other.m_result),
      m_generation(other.m_generation)
{
}

cached_statement& cached_statement::operator=(cached_statement&& other) noexcept
{
    if (this != &other)
    {
        // The loan held so far must go back before its members are overwritten, or its statement
        // would be neither idle nor finalised.
        give_back();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_text = std::move(other.m_text);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_result = other.m_result;
        m_generation = other.m_generation;
    }
    return *this;
}

cached_statement::~cached_statement()
{
    give_back();
}

void cached_statement::give_back() noexcept
{
    // Covers default-made, moved-from and failed loans alike.
    if (m_statement == nullptr)
        return;
    if (m_owner != nullptr)
        m_owner->take_back(std::move(m_text), m_statement, m_generation);
    else
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_owner = nullptr;
}

statement_cache::statement_cache(std::size_t capacity) : m_capacity(capacity) {}

statement_cache::~statement_cache()
{
    clear();
}

cached_statement statement_cache::prepare(sqlite3* db, std::string_view text)
{
    std::string key(text);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        // Read before preparing: if clear runs meanwhile, the loan counts as old and is finalised
        // on return.
        generation = m_generation;
        if (const auto found = m_by_text.find(key); found != m_by_text.end())
        {
            sqlite3_stmt* statement = found->second->second;
            // Taking the entry out of both containers keeps a second caller from being lent the
            // same statement.
            m_idle.erase(found->second);
            m_by_text.erase(found);
            return cached_statement(this, std::move(key), statement, SQLITE_OK, generation);
        }
    }
    sqlite3_stmt* statement = nullptr;
    const int result =
        sqlite3_prepare_v2(db, key.data(), static_cast<int>(key.size()), &statement, nullptr);
    if (result != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return cached_statement(this, std::move(key), statement, result, generation);
}

void statement_cache::take_back(std::string text, sqlite3_stmt* statement,
                                std::uint64_t generation) noexcept
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::lock_guard lock(m_mutex);
    // A statement lent before the last clear may belong to a closed
    // connection; it is never lent again.
    if (generation != m_generation || m_capacity == 0)
    {
        sqlite3_finalize(statement);
        return;
    }
    try
    {
        m_idle.emplace_front(std::move(text), statement);
        m_by_text.emplace(m_idle.front().first, m_idle.begin());
    }
    catch (...)
    {
        // When the index insertion threw, the list already holds the statement; the entry must go
        // before the statement is finalised.
        if (!m_idle.empty() && m_idle.front().second == statement)
            m_idle.pop_front();
        sqlite3_finalize(statement);
        return;
    }
    while (m_idle.size() > m_capacity)
        drop_oldest();
}

void statement_cache::drop_oldest()
{
    const auto oldest = std::prev(m_idle.end());
    // Several idle statements may share one text, so the iterator, not the text, picks the index
    // entry to erase.
    auto [first, last] = m_by_text.equal_range(oldest->first);
    for (; first != last; ++first)
        if (first->second == oldest)
        {
            m_by_text.erase(first);
            break;
        }
    sqlite3_finalize(oldest->second);
    m_idle.erase(oldest);
}

void statement_cache::clear()
{
    std::lock_guard lock(m_mutex);
    for (const entry& idle : m_idle)
        sqlite3_finalize(idle.second);
    m_idle.clear();
    m_by_text.clear();
    ++m_generation;
}

std::size_t statement_cache::idle_count() const
{
    std::lock_guard lock(m_mutex);
    return m_idle.size();
}

} // namespace Kve::geo2
