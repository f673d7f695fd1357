#pragma once
// The stored records of a Ridi5 grid's data region, field by field in
// little-endian order. Offsets inside the region are from its start.
//
// Header A, 108 bytes at 0: int32 format version, int32 directory entry
// count (4), int32 second version, four directory entries of 24 bytes
// (int32 kind, int32 record count, int64 first record offset, 8 bytes):
// 0 cell configurations, 1 layers, 2 partition tables, 3 not used.
//
// Header B, 54 bytes at 108:
// | 0  | int32 version           | 36 | int32 minimum partition column |
// | 4  | double origin x         | 40 | int32 maximum partition column |
// | 12 | double origin y         | 44 | int32 minimum partition row    |
// | 20 | double cell size        | 48 | int32 maximum partition row    |
// | 28 | double partition size   | 52 | byte for the grid's users      |
// |    |                         | 53 | byte extent valid              |
//
// Every record: int32 kind, int32 record size, int64 next record offset,
// 8 bytes, then its own fields. Names are NUL-terminated within their field
// (a full field has no NUL).
//
// Cell configuration, kind 0, 1348 bytes: 24 int32 type, 28 int32 second
// value, 32 name[32], 64 int32 properties used (0-32), 68 32 slots of 40
// bytes (int32 bin id, name[32], int32 bin type code).
//
// Layer, kind 1, 120 bytes: 24 int32 id, 28 name[64], 92 int32
// configuration type, 96 16 bytes, 112 double (1.0 in a blank record).
//
// Partition table, kind 2, 41024 bytes: 1000 entries of 41 bytes at
// 24 + 41 n, used up to the first whose block offset is 0. Entry: 0 int32
// variant, 4 int32 column, 8 int32 row (both biased by 32768), 12 int32
// layer id, 16 uint8 level, 17 double, 25 int32 configuration type, 29 int32
// cell record size, 33 int64 block offset.
//
// Partition block: seven int32 (kind 3, header size 28, four values, written
// mark), then 128 x 128 cell records row by row.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::Ridi5
{

inline constexpr std::int32_t format_version = 20190221;
inline constexpr std::int32_t partition_bias = 32768;
inline constexpr std::int32_t partition_cells = 128;
inline constexpr std::int32_t cells_per_partition = partition_cells * partition_cells;

inline constexpr std::size_t header_a_size = 108;
inline constexpr std::size_t header_b_size = 54;
inline constexpr std::size_t record_header_size = 24;
inline constexpr std::size_t configuration_record_size = 1348;
inline constexpr std::size_t layer_record_size = 120;
inline constexpr std::size_t partition_table_record_size = 41024;
inline constexpr std::size_t partition_entry_size = 41;
inline constexpr std::size_t partition_entries_per_table = 1000;
inline constexpr std::size_t partition_block_header_size = 28;

enum record_kind : std::int32_t
{
    kind_configuration = 0,
    kind_layer = 1,
    kind_partition_table = 2,
    kind_partition_block = 3,
};

struct directory_entry
{
    std::int32_t kind = 0;
    std::int32_t count = 0;
    std::int64_t offset = 0;
    std::array<std::uint8_t, 8> reserved{};
};

struct header_a
{
    header_a();
    std::int32_t version = format_version;
    std::int32_t entry_count = 4;
    std::int32_t second_version = format_version;
    std::array<directory_entry, 4> entries;
};

struct header_b
{
    std::int32_t version = format_version;
    double origin_x = 0.0;
    double origin_y = 0.0;
    double cell_size = 1.0;
    double partition_size = 128.0;
    std::int32_t min_column = partition_bias;
    std::int32_t max_column = partition_bias;
    std::int32_t min_row = partition_bias;
    std::int32_t max_row = partition_bias;
    std::uint8_t user_byte = 0;
    std::uint8_t extent_valid = 0;
};

struct record_header
{
    std::int32_t kind = 0;
    std::int32_t size = 0;
    std::int64_t next = 0;
    std::array<std::uint8_t, 8> reserved{};
};

struct stored_bin_slot
{
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 0;
};

struct stored_configuration_record
{
    record_header head{kind_configuration, static_cast<std::int32_t>(configuration_record_size)};
    std::int32_t type = 0;
    std::int32_t second_value = 0;
    std::string name;
    std::int32_t property_count = 0;
    std::array<stored_bin_slot, 32> slots{};
};

struct stored_layer_record
{
    record_header head{kind_layer, static_cast<std::int32_t>(layer_record_size)};
    std::int32_t id = 0;
    std::string name;
    std::int32_t configuration_type = 0;
    std::array<std::uint8_t, 16> reserved{};
    double value = 1.0;
};

struct partition_entry
{
    std::int32_t variant = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t layer_id = 0;
    std::uint8_t level = 0;
    double value = 1.0;
    std::int32_t configuration_type = 0;
    std::int32_t record_size = 0;
    std::int64_t block_offset = 0;
};

struct stored_partition_table
{
    record_header head{kind_partition_table,
                       static_cast<std::int32_t>(partition_table_record_size)};
    std::vector<partition_entry> entries =
        std::vector<partition_entry>(partition_entries_per_table);
};

struct partition_block_header
{
    std::int32_t kind = kind_partition_block;
    std::int32_t size = static_cast<std::int32_t>(partition_block_header_size);
    std::array<std::int32_t, 4> values{};
    std::int32_t written = 0;
};

// Each `store` fills exactly the record's size in bytes at `out`; each
// `load` reads that many bytes at `in`.
void store(const header_a& h, unsigned char* out);
void load(const unsigned char* in, header_a& h);
void store(const header_b& h, unsigned char* out);
void load(const unsigned char* in, header_b& h);
void store(const stored_configuration_record& r, unsigned char* out);
void load(const unsigned char* in, stored_configuration_record& r);
void store(const stored_layer_record& r, unsigned char* out);
void load(const unsigned char* in, stored_layer_record& r);
void store(const partition_entry& e, unsigned char* out);
void load(const unsigned char* in, partition_entry& e);
void store(const stored_partition_table& r, unsigned char* out);
void load(const unsigned char* in, stored_partition_table& r);
void store(const partition_block_header& h, unsigned char* out);
void load(const unsigned char* in, partition_block_header& h);

/// A configuration record describing `configuration`.
class grid_cell_configuration;
stored_configuration_record to_record(const grid_cell_configuration& configuration);

} // namespace Kve::Ridi5
