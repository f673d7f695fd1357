#pragma once
// A grid of the grid library and its file: a surface, scalar field or image
// stored as cells in partitions, with a JSON metadata document. A grid is
// opened on a file (a Bfz container holding the grid's data, metadata and
// georeference blocks, or a plain file holding only the data region),
// follows a writer's growth with `refresh`, and on `close` writes back what
// a writer changed. Readers never write.
//
// A grid and what it owns serve one thread at a time; nothing is locked.

#include "cad/BfzContainer.h"
#include "grids/Ridi5CellConfiguration.h"
#include "grids/Ridi5GridFile.h"
#include "grids/Ridi5Layer.h"
#include "grids/Ridi5PartitionCache.h"
#include "grids/Ridi5StoredRecords.h"

#include <json/json.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kve::Ridi5
{

inline constexpr std::int32_t illumination_version = 5;
inline constexpr std::int32_t default_metadata_reserve = 4096;

class grid
{
public:
    grid();
    virtual ~grid();
    grid(const grid&) = delete;
    grid& operator=(const grid&) = delete;

    /// False when the file does not open or its grid cannot be read;
    /// `last_error` then names the file and what is wrong. A metadata text
    /// that is not JSON raises Kve::Json::Parse_error.
    virtual bool open(const std::string& path, bool read_only);
    /// 0 failed (the file is closed), 1 unchanged, 2 fewer partitions,
    /// 3 more partitions, 4 as many partitions but another layer count.
    std::int32_t refresh();
    void close();
    bool is_open() const { return m_file && m_file->is_open(); }

    /// The configuration stored for the layer's cells.
    bool layer_configuration(std::int32_t layer_id, configuration_ptr& out);
    std::string coordinate_system() const { return m_coordinate_system; }
    std::string illumination_key() const;
    /// Sets the keys of the default metadata document (others are left).
    void reset_metadata();

    /// A loaded partition, or null.
    grid_partition* find_partition(std::int32_t layer_id, std::int32_t level,
                                   std::int32_t configuration_type, std::int32_t variant,
                                   std::int32_t column, std::int32_t row);
    /// Finds or creates the layer's container.
    grid_partition_container& partition_container(std::int32_t layer_id);
    bool load_partitions();
    bool read_header();
    bool read_container_blocks();
    /// Rewrites the metadata and georeference blocks of a container opened
    /// for writing, moving any trailing blocks when they grew and keeping an
    /// enclosing grid block's size in step. A file that cannot grow is left
    /// as it was.
    bool write_metadata(bool update_data_block_size);

    const header_a& header_a_fields() const { return m_header_a; }
    const header_b& header_b_fields() const { return m_header_b; }
    const grid_layer_container& layers() const { return m_layers; }
    const ::Json::Value& metadata() const { return m_metadata; }
    ::Json::Value& metadata() { return m_metadata; }
    bool empty() const { return m_empty; }
    std::int32_t metadata_reserve() const { return m_metadata_reserve; }
    std::int64_t end_of_grid_blocks() const { return m_end_of_blocks; }
    std::int64_t trailing_data_position() const { return m_trailing_position; }
    grid_file* file() const { return m_file.get(); }
    const grid_cache& cache() const { return m_cache; }
    std::size_t partition_count() const;
    /// What made the last open or refresh fail, with the file's name.
    const std::string& last_error() const { return m_error; }
    /// A writer marks the grid changed so that `close` rewrites the
    /// metadata.
    void set_modified(bool modified) { m_modified = modified ? 1 : 0; }

private:
    bool fail(const std::string& what);
    bfz_georef_record georeference_record() const;
    bool load_layers();
    bool load_configurations(grid_cell_configuration_container& out);
    void drop_partitions();

    header_a m_header_a;
    header_b m_header_b;
    std::string m_path;
    std::unique_ptr<grid_file> m_file;
    bool m_empty = true;
    grid_cache m_cache;
    std::map<std::int32_t, std::unique_ptr<grid_partition_container>> m_containers;
    grid_layer_container m_layers;
    ::Json::Value m_metadata;
    std::int64_t m_end_of_blocks = 0;
    std::uint8_t m_modified = 0;
    std::string m_coordinate_system;
    std::int32_t m_metadata_reserve = default_metadata_reserve;
    std::int64_t m_data_block_size = 0;
    std::int64_t m_metadata_block_size = 0;
    std::int64_t m_georef_block_size = 0;
    std::int64_t m_trailing_position = -1;
    std::int64_t m_parent_start = -1; // payload start of the enclosing grid block
    std::int64_t m_parent_size = 0;
    std::string m_error;
};

} // namespace Kve::Ridi5
