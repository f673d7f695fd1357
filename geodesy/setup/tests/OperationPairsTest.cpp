#include "geodesy/setup/operation_pairs.h"

#include "geodesy/setup/epsg_dataset.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Kve::geo2;
namespace fs = std::filesystem;

namespace
{

// Rows no published dataset holds, for the flags and ends SQL reads its own
// way: a NULL or other deprecated flag, another type, a NULL end, an end 0,
// the pair's two directions, rotations one deprecated and two current.
const char* const odd_rows =
    "INSERT INTO epsg_coordoperation (coord_op_code,coord_op_type,source_crs_code,target_crs_code,"
    "coord_op_method_code,deprecated) VALUES "
    "(990001,'transformation',990101,990102,9603,0),"
    "(990002,'transformation',990101,990102,9603,1),"
    "(990003,'transformation',990101,990102,9603,NULL),"
    "(990004,'conversion',990101,990102,9603,0),"
    "(990005,'transformation',990102,990101,9603,0),"
    "(990006,'transformation',NULL,990102,9603,0),"
    "(990007,'transformation',0,990102,9603,0),"
    "(990008,'Transformation',990101,990102,9603,0),"
    "(990009,'transformation',990101,990102,9603,'0'),"
    "(990013,'transformation',990101,990102,NULL,0.0),"
    "(990012,'transformation',990201,990202,9601,0),"
    "(990010,'transformation',990201,990202,9601,1),"
    "(990011,'conversion',990201,990202,9601,0),"
    "(990014,'transformation',990202,990201,9601,2);";

/// A copy of the dataset with the odd rows, and a connection of its own
/// that asks the questions as SQL.
class OperationPairsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_copy = fs::temp_directory_path() / ("kve_operation_pairs_" + std::to_string(::getpid()) + ".db");
        fs::copy_file(KVE_EPSG_DATASET, m_copy, fs::copy_options::overwrite_existing);
        ASSERT_EQ(sqlite3_open(m_copy.c_str(), &m_db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_db, odd_rows, nullptr, nullptr, nullptr), SQLITE_OK);
        // The table has no index on its ends: the oracle's own copy has one,
        // so every pair can be asked.
        ASSERT_EQ(sqlite3_exec(m_db,
                               "CREATE TEMP TABLE ends AS SELECT * FROM epsg_coordoperation;"
                               "CREATE INDEX temp.ends_by_pair ON ends(source_crs_code, target_crs_code);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(m_db);
        fs::remove(m_copy);
    }

    std::vector<std::int64_t> codes(const char* statement, std::int64_t a, std::int64_t b) const
    {
        std::vector<std::int64_t> found;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, statement, -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_int64(s, 1, a);
        sqlite3_bind_int64(s, 2, b);
        while (sqlite3_step(s) == SQLITE_ROW)
            found.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        return found;
    }
    std::vector<std::int64_t> sql_transformations(std::int64_t a, std::int64_t b) const
    {
        return codes("SELECT coord_op_code FROM ends WHERE coord_op_type = 'transformation' AND deprecated = 0 "
                     "AND ((source_crs_code = ?1 AND target_crs_code = ?2) OR "
                     "(source_crs_code = ?2 AND target_crs_code = ?1)) ORDER BY coord_op_code",
                     a, b);
    }
    std::int64_t sql_rotation(std::int64_t source, std::int64_t target) const
    {
        const std::vector<std::int64_t> found =
            codes("SELECT coord_op_code FROM ends WHERE source_crs_code = ?1 AND target_crs_code = ?2 "
                  "AND coord_op_method_code = 9601 AND deprecated = 0 ORDER BY coord_op_code",
                  source, target);
        return found.empty() ? 0 : found.front();
    }
    /// Every pair of ends the table holds, both ways, and pairs it does not.
    std::set<std::pair<std::int64_t, std::int64_t>> pairs() const
    {
        std::set<std::pair<std::int64_t, std::int64_t>> all = {{0, 990102}, {990101, 0}, {1, 2}, {4326, 4326}};
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db,
                                     "SELECT DISTINCT IFNULL(source_crs_code, 0), IFNULL(target_crs_code, 0) "
                                     "FROM ends",
                                     -1, &s, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW)
        {
            const std::int64_t a = sqlite3_column_int64(s, 0), b = sqlite3_column_int64(s, 1);
            all.insert({a, b});
            all.insert({b, a});
        }
        sqlite3_finalize(s);
        return all;
    }

    fs::path m_copy;
    sqlite3* m_db = nullptr;
};

} // namespace

// Every pair's answers from the dataset's index are the table's own, as
// SQL gives them: the transformations either way and the first rotation.
TEST_F(OperationPairsTest, EveryPairAnswersAsTheTableQueried)
{
    epsg_dataset dataset(m_copy.string());
    ASSERT_TRUE(dataset.is_loaded());
    const operation_pairs& ends = dataset.operation_ends();
    std::size_t linked = 0, rotations = 0;
    for (const auto& [a, b] : pairs())
    {
        const std::vector<std::int64_t> expected = sql_transformations(a, b);
        ASSERT_EQ(ends.transformations_between(a, b), expected) << a << " and " << b;
        const std::int64_t rotation = sql_rotation(a, b);
        ASSERT_EQ(ends.first_of_method(a, b, epsg_dataset::longitude_rotation_method), rotation)
            << a << " to " << b;
        linked += !expected.empty();
        rotations += rotation != 0;
    }
    // The published table's pairs are there, not only the odd rows.
    EXPECT_GT(linked, 1000u);
    EXPECT_GT(rotations, 20u);
}

// The odd rows as a table of cases: what counts as current, of the type,
// and on which ends.
TEST_F(OperationPairsTest, FlagsTypesAndEmptyEndsCountAsInSql)
{
    epsg_dataset dataset(m_copy.string());
    const operation_pairs& ends = dataset.operation_ends();
    const struct
    {
        std::int64_t a, b;
        std::vector<std::int64_t> transformations;
    } cases[] = {
        {990101, 990102, {990001, 990005, 990009, 990013}},
        {990102, 990101, {990001, 990005, 990009, 990013}},
        {0, 990102, {990007}},
        {990102, 0, {990007}},
        {990201, 990202, {990012}},
        {990101, 990101, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ends.transformations_between(c.a, c.b), c.transformations) << c.a << " and " << c.b;
        EXPECT_EQ(sql_transformations(c.a, c.b), c.transformations) << c.a << " and " << c.b;
    }
    const struct
    {
        std::int64_t source, target, rotation;
    } turns[] = {{990201, 990202, 990011}, {990202, 990201, 0}, {990101, 990102, 0}};
    for (const auto& t : turns)
    {
        EXPECT_EQ(ends.first_of_method(t.source, t.target, epsg_dataset::longitude_rotation_method), t.rotation)
            << t.source << " to " << t.target;
        EXPECT_EQ(sql_rotation(t.source, t.target), t.rotation) << t.source << " to " << t.target;
    }
}
