#pragma once
// Builds Ridi5 grid files for the tests from the library's stored-record
// writers: a data region with configurations, layers, partition blocks and
// partition tables, as a plain file or inside a Bfz container.

#include "cad/BfzContainer.h"
#include "core/LittleEndian.h"
#include "grids/Ridi5CellConfiguration.h"
#include "grids/Ridi5StoredRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Ridi5Test
{
using namespace Kve::Ridi5;

struct test_partition
{
    partition_entry entry;
    std::vector<unsigned char> cells; // record size x 16384, zero when empty
    std::int32_t block_kind = kind_partition_block;
};

struct test_grid
{
    header_b hb;
    std::vector<std::int32_t> configuration_types{1};
    std::vector<stored_layer_record> layers;
    std::vector<test_partition> partitions;
    bool empty_table = false; // one table record whose first entry ends it

    test_grid()
    {
        stored_layer_record layer;
        layer.id = 1;
        layer.name = "Depth";
        layer.configuration_type = 1;
        layers.push_back(layer);
    }

    /// A level-0 partition of layer 1 with every cell populated with SigmaX
    /// `value` and Count 1, in configuration `type`.
    test_partition& add_partition(std::int32_t column, std::int32_t row, double value,
                                  std::int32_t type = 1, std::int32_t level = 0,
                                  std::int32_t layer = 1)
    {
        const auto configuration = make_standard_configuration(type);
        test_partition p;
        p.entry.column = column;
        p.entry.row = row;
        p.entry.layer_id = layer;
        p.entry.level = static_cast<std::uint8_t>(level);
        p.entry.configuration_type = type;
        p.entry.record_size = configuration->record_size();
        p.cells.assign(static_cast<std::size_t>(configuration->record_size()) * cells_per_partition,
                       0);
        const std::int32_t rs = configuration->record_size();
        for (std::int32_t i = 0; i < cells_per_partition; ++i)
        {
            unsigned char* cell = p.cells.data() + static_cast<std::size_t>(i) * rs;
            Kve::PutLE<std::uint16_t>(cell, 0, 1);
            if (configuration->offset_of(bin_sigma_x) >= 0)
                Kve::PutLE<double>(cell, configuration->offset_of(bin_sigma_x), value + i);
            if (configuration->offset_of(bin_count) >= 0)
                Kve::PutLE<std::uint32_t>(cell, configuration->offset_of(bin_count), 1);
        }
        partitions.push_back(std::move(p));
        return partitions.back();
    }

    /// The data region's bytes.
    std::vector<unsigned char> region() const
    {
        std::vector<unsigned char> out(header_a_size + header_b_size);
        header_a ha;
        auto append = [&out](std::size_t n)
        {
            const std::size_t at = out.size();
            out.resize(at + n, 0);
            return at;
        };
        // configurations, chained
        ha.entries[0].count = static_cast<std::int32_t>(configuration_types.size());
        std::vector<std::size_t> at_config;
        for (std::size_t i = 0; i < configuration_types.size(); ++i)
            at_config.push_back(append(configuration_record_size));
        ha.entries[0].offset = at_config.empty() ? 0 : static_cast<std::int64_t>(at_config[0]);
        for (std::size_t i = 0; i < at_config.size(); ++i)
        {
            stored_configuration_record r =
                to_record(*make_standard_configuration(configuration_types[i]));
            r.head.next =
                i + 1 < at_config.size() ? static_cast<std::int64_t>(at_config[i + 1]) : 0;
            store(r, out.data() + at_config[i]);
        }
        // layers, chained
        ha.entries[1].count = static_cast<std::int32_t>(layers.size());
        std::vector<std::size_t> at_layer;
        for (std::size_t i = 0; i < layers.size(); ++i)
            at_layer.push_back(append(layer_record_size));
        ha.entries[1].offset = at_layer.empty() ? 0 : static_cast<std::int64_t>(at_layer[0]);
        for (std::size_t i = 0; i < layers.size(); ++i)
        {
            stored_layer_record r = layers[i];
            r.head.next = i + 1 < at_layer.size() ? static_cast<std::int64_t>(at_layer[i + 1]) : 0;
            store(r, out.data() + at_layer[i]);
        }
        // blocks
        std::vector<partition_entry> entries;
        for (const test_partition& p : partitions)
        {
            const std::size_t at = append(partition_block_header_size + p.cells.size());
            partition_block_header h;
            h.kind = p.block_kind;
            store(h, out.data() + at);
            std::copy(p.cells.begin(), p.cells.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(at + partition_block_header_size));
            partition_entry e = p.entry;
            e.block_offset = static_cast<std::int64_t>(at);
            entries.push_back(e);
        }
        // tables of 1000 entries
        std::size_t tables =
            (entries.size() + partition_entries_per_table - 1) / partition_entries_per_table;
        if (empty_table && tables == 0)
            tables = 1;
        std::vector<std::size_t> at_table;
        for (std::size_t t = 0; t < tables; ++t)
            at_table.push_back(append(partition_table_record_size));
        ha.entries[2].count = static_cast<std::int32_t>(tables);
        ha.entries[2].offset = at_table.empty() ? 0 : static_cast<std::int64_t>(at_table[0]);
        for (std::size_t t = 0; t < tables; ++t)
        {
            stored_partition_table table;
            for (std::size_t n = 0; n < partition_entries_per_table; ++n)
            {
                const std::size_t k = t * partition_entries_per_table + n;
                if (k < entries.size())
                    table.entries[n] = entries[k];
            }
            table.head.next = t + 1 < tables ? static_cast<std::int64_t>(at_table[t + 1]) : 0;
            store(table, out.data() + at_table[t]);
        }
        store(ha, out.data());
        store(hb, out.data() + header_a_size);
        return out;
    }
};

inline void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct container_parts
{
    std::string metadata = R"({"RangeData":{"zMax":12.5,"zMin":-3.25},"Version":20190221})";
    std::int32_t reserve = 4096;
    std::string coordinate_system = "PROJCS[\"Test\"]";
    bool with_parent = true;
    bool with_metadata = true;
    std::vector<unsigned char> trailing;   // a block written before the end block
    bool parent_encloses_trailing = false; // else the parent ends after the georeference
    std::int32_t metadata_slack = 0;       // zero bytes after the reserve, inside the block
};

/// A Bfz container holding the grid's blocks.
inline void write_container(const std::string& path, const std::vector<unsigned char>& region,
                            const container_parts& parts = {})
{
    write_bytes(path, {});
    Kve::bfz_container c;
    ASSERT_EQ(c.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
    ASSERT_EQ(c.write_header(), 0);
    const std::int64_t parent = parts.with_parent ? 32 + c.tell() : -1;
    if (parts.with_parent)
        c.begin_block(Kve::bfz_tag_grd5_surface, 1, 0);
    c.begin_block(Kve::bfz_tag_grd5_data, 1, static_cast<std::int64_t>(region.size()));
    c.write(region.data(), 1, region.size());
    if (parts.with_metadata)
    {
        c.begin_block(Kve::bfz_tag_grd5_metadata, 1, 0);
        const std::int32_t sizes[2] = {parts.reserve,
                                       static_cast<std::int32_t>(parts.metadata.size())};
        c.write(sizes, 4, 2);
        std::vector<char> text(
            std::max(static_cast<std::size_t>(parts.reserve), parts.metadata.size()), 0);
        std::copy(parts.metadata.begin(), parts.metadata.end(), text.begin());
        text.resize(text.size() + static_cast<std::size_t>(parts.metadata_slack), 0);
        c.write(text.data(), 1, text.size());
        c.end_block();
    }
    c.begin_block(Kve::bfz_tag_georef, 2, 0);
    Kve::bfz_georef_record g;
    g.coordinate_system = parts.coordinate_system;
    Kve::bfz_write_georef(g, c);
    c.end_block();
    if (parent > 0 && !parts.parent_encloses_trailing)
        c.rewrite_block_header(parent);
    if (!parts.trailing.empty())
    {
        c.begin_block(1000, 1, 0);
        c.write(parts.trailing.data(), 1, parts.trailing.size());
        c.end_block();
    }
    if (parent > 0 && parts.parent_encloses_trailing)
        c.rewrite_block_header(parent);
    c.begin_block(Kve::bfz_tag_eof, 1, 0);
    ASSERT_EQ(c.close(), 0);
}

/// A fresh folder per test and process.
class scratch
{
public:
    scratch()
    {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("kve_ridi5_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    ~scratch() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

} // namespace Ridi5Test
