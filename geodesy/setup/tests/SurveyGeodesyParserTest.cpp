// The survey database parser on good, damaged and mutated databases: the
// block search, the entry index, the documented errors, and never a read
// outside the bytes there.

#include "SurveyGeodesyFixtures.h"

#include "core/BufferReadError.h"
#include "core/tests/MutationSupport.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/projections/transverse_mercator.h"

#include <gtest/gtest.h>

namespace KveTest
{
namespace
{

/// ED50 / UTM 31N with a seven-parameter shift to WGS 84.
geodetic_record_map ed50_records()
{
    coordinate_manager m;
    set_up(
        m, unit_of_measure::meter(),
        {datum("ED50", datum_ellipsoid::international_1924()), datum("WGS 84", datum_ellipsoid())});
    set_projection(m,
                   new transverse_mercator(datum_ellipsoid::international_1924(),
                                           {3.0 / 57.29577951308232, 0.0}, {500000.0, 0.0}, 0.9996),
                   "UTM zone 31N", unit_of_measure::meter());
    transformation_matrix t({-87.0, -98.0, -121.0}, {0.5, -0.25, 1.5}, 2.5,
                            unit_of_measure::meter(), unit_of_measure::arcsecond(),
                            unit_of_measure::part_per_million(), 1, 0);
    m.add_transformation("ED50", "WGS 84", &t, true);
    return format(m);
}

std::string message_of(const std::string& path)
{
    try
    {
        wdb_parser parser(path, false);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

TEST(SurveyGeodesyParser, ReadsTheDatabaseItWasGiven)
{
    const temp_file file(database_bytes(header_block_bytes(ed50_records())));
    const wdb_parser parser(file.path, true);
    coordinate_manager m = parser.manager;
    EXPECT_EQ(m.datum_count(), 2);
    EXPECT_EQ(m.definition_count(), 1);
    EXPECT_NE(m.get_map_projection(), nullptr);
    EXPECT_TRUE(m.is_built());
    EXPECT_FALSE(wdb_parser(file.path, false).manager.is_built());
}

TEST(SurveyGeodesyParser, DocumentedErrors)
{
    EXPECT_EQ(message_of("/nonexistent/kve.db"), "wdb parser - could not open file stream");

    std::string only_old_block;
    const auto i32 = [](std::string& s, std::int32_t v)
    { s.append(reinterpret_cast<const char*>(&v), 4); };
    i32(only_old_block, 1);
    i32(only_old_block, 1);
    i32(only_old_block, 4);
    i32(only_old_block, 0);
    const temp_file old(only_old_block);
    EXPECT_EQ(message_of(old.path), "wdb parser - no P2/94 record available");

    // A negative block size would move the search back for ever: no header block.
    std::string negative;
    i32(negative, 2);
    i32(negative, 1);
    i32(negative, -12);
    i32(negative, 33);
    const temp_file looping(negative);
    EXPECT_EQ(message_of(looping.path), "wdb parser - no P2/94 record available");

    // A header block longer than the file.
    std::string good = database_bytes(header_block_bytes(ed50_records()));
    good.resize(good.size() - 10);
    const temp_file cut(good);
    EXPECT_THROW(wdb_parser(cut.path, false), Kve::array_read_error);

    // Records but no datum record: an empty manager.
    geodetic_record_map no_datums = ed50_records();
    no_datums.erase(13);
    const temp_file empty(database_bytes(header_block_bytes(no_datums)));
    EXPECT_EQ(wdb_parser(empty.path, false).manager.datum_count(), 0);
}

TEST(SurveyGeodesyParser, EntryIndex)
{
    geodetic_record_map records;
    append_record(records, 0, record_buffer(5, 0x13));
    append_record(records, 153, record_buffer(48, 0));
    append_record(records, 13, record_buffer(40, 0)); // shorter than a datum record
    append_record(records, 500, record_buffer(3, 0)); // not a geodetic record
    std::vector<std::uint8_t> block = header_block_bytes(records);
    record_index index;
    index_header_block(block.data(), block.size(), index);
    EXPECT_EQ(index.count(0), 0u) << "id 0 carries no record";
    EXPECT_EQ(index.count(153), 1u) << "stepped over the id-0 entry";
    EXPECT_EQ(index.count(13), 0u) << "too short for its layout";
    EXPECT_EQ(index.count(500), 1u);

    // A negative entry size ends the index; a cut entry is not indexed.
    put_i32(block.data(), 9 + 5 + 4, -100);
    index_header_block(block.data(), block.size(), index);
    EXPECT_TRUE(index.empty());
    block = header_block_bytes(records);
    index_header_block(block.data(), block.size() - 1, index);
    EXPECT_EQ(index.count(500), 0u);
    EXPECT_EQ(index.count(153), 1u);

    // A text without its NUL ends with its field.
    record_buffer unit(48, 'x');
    EXPECT_EQ(get_text(unit.data(), 0, 40), std::string(40, 'x'));
}

/// Indexes and reads a damaged header block; only the documented errors may leave.
void read_damaged(const std::string& block)
{
    const std::vector<std::uint8_t> bytes(block.begin(), block.end());
    record_index index;
    index_header_block(bytes.data(), bytes.size(), index);
    coordinate_manager m;
    try
    {
        init(index, &m, true);
    }
    catch (const geo_error&)
    {
    }
}

TEST(SurveyGeodesyParser, MutatedDatabasesNeverReadPastTheirBytes)
{
    const std::vector<std::uint8_t> good_block = header_block_bytes(ed50_records());
    const std::string block(good_block.begin(), good_block.end());
    const AllocationGuard guard;
    for (std::size_t cut = 0; cut < block.size(); cut += 7)
        read_damaged(block.substr(0, cut));
    // The vertical datum record is the largest; counts over the records before it.
    const std::size_t vertical = block.size() - 1192 - 13 - 9;
    for (const std::string& copy : CountsAtEveryOffset(block.substr(0, vertical)))
        read_damaged(copy + block.substr(vertical));
    Mutator mutator(38);
    for (int i = 0; i < 800; ++i)
        read_damaged(mutator.Mutate(block));

    // Whole files: the block table damaged too.
    const std::string file = database_bytes(good_block);
    const temp_file scratch(file);
    for (int i = 0; i < 200; ++i)
    {
        scratch.rewrite(i < 24 ? file.substr(0, static_cast<std::size_t>(i))
                               : mutator.Mutate(file));
        try
        {
            wdb_parser parser(scratch.path, false);
        }
        catch (const geo_error&)
        {
        }
        catch (const Kve::array_read_error&)
        {
        }
    }
}

} // namespace
} // namespace KveTest
