#pragma once
// Rows of an SQLite database as fuzz input: the readers of the EPSG dataset
// and of engine projects get a well-formed database (the schema of a
// template database the project's own writer made) holding the rows the
// input gives, so that the fuzzer works on the values the readers check,
// not on SQLite's pages.
//
// Input: one row a line, "<table>" then each value after a tab: "n" NULL,
// "i<integer>", "r<real>", "t<text>", "h<hex of a text>", "x<hex of a blob>";
// anything else is a text as it stands. Missing values are NULL, values
// beyond the table's columns and rows of unknown tables are ignored.

#include "core/HexDigit.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KveFuzz
{

namespace SqlRowsDetail
{

struct Db
{
    explicit Db(const std::string& path, int flags)
    {
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK)
        {
            const std::string why = db ? sqlite3_errmsg(db) : "no memory";
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    void Exec(const std::string& sql) const
    {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
    sqlite3* db = nullptr;
};

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

inline Statement Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    return Statement(raw, sqlite3_finalize);
}

/// The template's schema: its tables with their column counts, the
/// statements that make them, and the identification pragmas.
struct Schema
{
    std::map<std::string, int> columns;
    std::string script;
};

inline const Schema& SchemaOf(const std::string& templatePath)
{
    static std::map<std::string, Schema> schemas;
    const auto found = schemas.find(templatePath);
    if (found != schemas.end())
        return found->second;
    Schema schema;
    const Db source(templatePath, SQLITE_OPEN_READONLY);
    auto tables = Prepare(source.db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL");
    while (sqlite3_step(tables.get()) == SQLITE_ROW)
    {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
        schema.script += reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 1));
        schema.script += ";\n";
        auto info = Prepare(source.db, "SELECT count(*) FROM pragma_table_info('" + name + "')");
        sqlite3_step(info.get());
        schema.columns[name] = sqlite3_column_int(info.get(), 0);
    }
    for (const char* pragma : {"application_id", "user_version"})
    {
        auto value = Prepare(source.db, std::string("PRAGMA ") + pragma);
        sqlite3_step(value.get());
        schema.script += std::string("PRAGMA ") + pragma + " = " + std::to_string(sqlite3_column_int64(value.get(), 0)) + ";\n";
    }
    return schemas.emplace(templatePath, std::move(schema)).first->second;
}

/// The bytes of a hex text, up to its first non-hex pair.
inline std::string FromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        const int high = Kve::HexDigitValue(hex[i]), low = Kve::HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

inline std::string ToHex(const void* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto b = static_cast<const unsigned char*>(data)[i];
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

inline void Bind(sqlite3_stmt* insert, int column, std::string_view field)
{
    const std::string rest(field.substr(field.empty() ? 0 : 1));
    switch (field.empty() ? 'n' : field[0])
    {
    case 'n': sqlite3_bind_null(insert, column); return;
    case 'i': sqlite3_bind_int64(insert, column, std::strtoll(rest.c_str(), nullptr, 10)); return;
    case 'r': sqlite3_bind_double(insert, column, std::strtod(rest.c_str(), nullptr)); return;
    case 't': sqlite3_bind_text(insert, column, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT); return;
    case 'h':
    {
        const std::string text = FromHex(rest);
        sqlite3_bind_text(insert, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case 'x':
    {
        const std::string blob = FromHex(rest);
        sqlite3_bind_blob(insert, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        sqlite3_bind_text(insert, column, field.data(), static_cast<int>(field.size()), SQLITE_TRANSIENT);
    }
}

inline std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;)
    {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace SqlRowsDetail

/// Writes the database `path` (replacing it) with the template's schema and
/// the input's rows. A row SQLite refuses (a repeated key) is left out.
inline void DatabaseFromRows(const std::string& templatePath, const std::string& path, std::string_view rows)
{
    using namespace SqlRowsDetail;
    const Schema& schema = SchemaOf(templatePath);
    std::remove(path.c_str());
    const Db db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
    db.Exec(schema.script);
    std::map<std::string, Statement> inserts;
    for (std::string_view line : Split(rows, '\n'))
    {
        const auto fields = Split(line, '\t');
        const auto table = schema.columns.find(std::string(fields[0]));
        if (table == schema.columns.end())
            continue;
        auto insert = inserts.find(table->first);
        if (insert == inserts.end())
        {
            std::string sql = "INSERT INTO \"" + table->first + "\" VALUES(";
            for (int c = 0; c < table->second; ++c)
                sql += c ? ",?" : "?";
            insert = inserts.emplace(table->first, Prepare(db.db, sql + ")")).first;
        }
        sqlite3_stmt* statement = insert->second.get();
        for (int c = 1; c <= table->second; ++c)
            Bind(statement, c, static_cast<std::size_t>(c) < fields.size() ? fields[static_cast<std::size_t>(c)] : "n");
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    inserts.clear();
    db.Exec("COMMIT");
}

/// The rows of `table` that the condition selects (all when empty), in the
/// input's form: what a seed is made of.
inline std::string RowsOf(const std::string& path, const std::string& table, const std::string& condition = {})
{
    using namespace SqlRowsDetail;
    const Db db(path, SQLITE_OPEN_READONLY);
    auto select = Prepare(db.db, "SELECT * FROM \"" + table + "\"" + (condition.empty() ? "" : " WHERE " + condition));
    std::string rows;
    while (sqlite3_step(select.get()) == SQLITE_ROW)
    {
        rows += table;
        for (int c = 0; c < sqlite3_column_count(select.get()); ++c)
        {
            rows += '\t';
            switch (sqlite3_column_type(select.get(), c))
            {
            case SQLITE_NULL: rows += 'n'; break;
            case SQLITE_INTEGER: rows += 'i' + std::to_string(sqlite3_column_int64(select.get(), c)); break;
            case SQLITE_FLOAT:
            {
                char real[32];
                std::snprintf(real, sizeof real, "r%.17g", sqlite3_column_double(select.get(), c));
                rows += real;
                break;
            }
            case SQLITE_TEXT:
            {
                const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), c)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(select.get(), c)));
                rows += text.find_first_of("\t\r\n") == std::string::npos ? 't' + text : 'h' + ToHex(text.data(), text.size());
                break;
            }
            default:
                rows += 'x' + ToHex(sqlite3_column_blob(select.get(), c), static_cast<std::size_t>(sqlite3_column_bytes(select.get(), c)));
            }
        }
        rows += '\n';
    }
    return rows;
}

} // namespace KveFuzz
