#include "geodesy/setup/statement_cache.h"

#include "geodesy/setup/connection_statements.h"
#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace Kve::geo2;

namespace
{

struct connection_closer
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

/// An in-memory database with the numbers 1 to 5.
class StatementCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        m_db.reset(raw);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE n(v INTEGER);"
                               "INSERT INTO n VALUES (1),(2),(3),(4),(5);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    sqlite3* db() const { return m_db.get(); }

    std::unique_ptr<sqlite3, connection_closer> m_db;
};

std::vector<int> all_rows(sqlite3_stmt* statement)
{
    std::vector<int> rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.push_back(sqlite3_column_int(statement, 0));
    return rows;
}

} // namespace

// A statement left mid-way with a value bound must answer the next caller
// as a fresh one: from its first row, with nothing bound.
TEST_F(StatementCacheTest, StatementComesBackResetWithoutBindings)
{
    statement_cache cache;
    const char* text = "SELECT v FROM n WHERE ?1 IS NULL OR v > ?1 ORDER BY v;";
    sqlite3_stmt* first = nullptr;
    {
        const cached_statement lent = cache.prepare(db(), text);
        ASSERT_TRUE(lent);
        first = lent.get();
        sqlite3_bind_int(lent.get(), 1, 3);
        ASSERT_EQ(sqlite3_step(lent.get()), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(lent.get(), 0), 4);
    }
    EXPECT_EQ(cache.idle_count(), 1u);
    const cached_statement again = cache.prepare(db(), text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(all_rows(again.get()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(cache.idle_count(), 0u);
}

// A query of the same text asked while the first is still stepping (a row
// reader that asks the dataset again) must get a cursor of its own.
TEST_F(StatementCacheTest, NestedAskOfOneTextGetsItsOwnStatement)
{
    statement_cache cache;
    const char* text = "SELECT v FROM n ORDER BY v;";
    const cached_statement outer = cache.prepare(db(), text);
    ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
    std::vector<int> inner_rows;
    {
        const cached_statement inner = cache.prepare(db(), text);
        ASSERT_TRUE(inner);
        EXPECT_NE(inner.get(), outer.get());
        inner_rows = all_rows(inner.get());
    }
    EXPECT_EQ(inner_rows, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<int> outer_rows{sqlite3_column_int(outer.get(), 0)};
    for (const int v : all_rows(outer.get()))
        outer_rows.push_back(v);
    EXPECT_EQ(outer_rows, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(StatementCacheTest, TextThatDoesNotPrepareGivesSqlitesResult)
{
    statement_cache cache;
    const cached_statement lent = cache.prepare(db(), "SELECT v FROM no_such_table;");
    EXPECT_FALSE(lent);
    EXPECT_EQ(lent.result(), SQLITE_ERROR);
    EXPECT_EQ(cache.idle_count(), 0u);
}

// A statement on loan while the connection's statements are forgotten may
// belong to a closed connection: it is finalised, never lent again.
TEST_F(StatementCacheTest, ClearDropsIdleAndStatementsOnLoan)
{
    statement_cache cache;
    {
        const cached_statement idle = cache.prepare(db(), "SELECT 1;");
    }
    {
        const cached_statement on_loan = cache.prepare(db(), "SELECT 2;");
        EXPECT_EQ(cache.idle_count(), 1u);
        cache.clear();
        EXPECT_EQ(cache.idle_count(), 0u);
    }
    EXPECT_EQ(cache.idle_count(), 0u);
}

// Texts that embed their values would grow the cache without end; the
// least recently returned goes first.
TEST_F(StatementCacheTest, IdleStatementsAreBounded)
{
    statement_cache cache(2);
    for (const char* text : {"SELECT 1;", "SELECT 2;", "SELECT 3;"})
        cache.prepare(db(), text);
    EXPECT_EQ(cache.idle_count(), 2u);
    // "SELECT 1;" went: asking it again takes nothing from the idle ones.
    {
        const cached_statement lent = cache.prepare(db(), "SELECT 1;");
        EXPECT_EQ(cache.idle_count(), 2u);
    }
    {
        const cached_statement lent = cache.prepare(db(), "SELECT 3;");
        EXPECT_EQ(cache.idle_count(), 1u);
    }
}

// The dataset keeps its statements across a close and a reopen: answers
// after the reopen are those of a fresh connection.
TEST(StatementCacheDatasetTest, DatasetAnswersAlikeAfterReopening)
{
    epsg_dataset dataset(KVE_EPSG_DATASET);
    ASSERT_TRUE(dataset.is_open());
    const std::string name = dataset.select_text("coord_ref_sys_code", 4149, "coord_ref_sys_name",
                                                 "epsg_coordinatereferencesystem", "");
    const std::vector<epsg_code> datums = dataset.select_codes(
        "ellipsoid_code", 7004, "datum_code", "epsg_datum", "datum_type='geodetic'");
    EXPECT_EQ(name, "CH1903");
    EXPECT_FALSE(datums.empty());
    for (int round = 0; round < 3; ++round)
    {
        dataset.close();
        ASSERT_TRUE(dataset.ensure_open());
        EXPECT_EQ(dataset.select_text("coord_ref_sys_code", 4149, "coord_ref_sys_name",
                                      "epsg_coordinatereferencesystem", ""),
                  name);
        EXPECT_EQ(dataset.select_codes("ellipsoid_code", 7004, "datum_code", "epsg_datum",
                                       "datum_type='geodetic'"),
                  datums);
        EXPECT_EQ(dataset.select_text("coord_ref_sys_code", 4326, "coord_ref_sys_name",
                                      "epsg_coordinatereferencesystem", ""),
                  "WGS 84");
    }
}
