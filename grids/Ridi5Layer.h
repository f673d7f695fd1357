#pragma once
// The layers of a Ridi5 grid: each names the cell configuration its cells
// use.

#include "grids/Ridi5GridFile.h"
#include "grids/Ridi5StoredRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::Ridi5
{

class grid_layer
{
public:
    virtual ~grid_layer() = default;
    std::int32_t id = -1;
    std::string name;
    std::int32_t configuration_type = -1;
};

class grid_layer_container
{
public:
    virtual ~grid_layer_container() = default;
    /// Reads the chain of layer records of the directory entry; true only
    /// when all were read and there is at least one layer.
    bool load(grid_file& file, const directory_entry& entry, std::string& error);
    /// Copies the first layer with that id.
    bool find(std::int32_t id, grid_layer& out) const;
    const std::vector<grid_layer>& layers() const { return m_layers; }
    std::size_t size() const { return m_layers.size(); }

private:
    std::vector<grid_layer> m_layers;
};

} // namespace Kve::Ridi5
