/*
 * Fills a grid's layer list by walking a chain of stored records, and looks layers up by id in
 * file order.
 */
#include "grids/Ridi5Layer.h"

namespace Kve::Ridi5
{

bool grid_layer_container::load(grid_file& file, const directory_entry& entry, std::string& error)
{
    // Cleared first so that a reload does not append to the old list; a walk that fails midway
    // leaves the layers read so far.
    m_layers.clear();
    const bool read = walk_records(
        file, entry.count, entry.offset, kind_layer, layer_record_size,
        [this](const unsigned char* bytes)
        {
            stored_layer_record record;
            Ridi5::load(bytes, record);
            grid_layer layer;
            layer.id = record.id;
            layer.name = record.name;
            layer.configuration_type = record.configuration_type;
            m_layers.push_back(layer);
        },
        error);
    // Set only after a complete walk, so a message from walk_records is not overwritten.
    if (read && m_layers.empty())
        error = "the grid has no layer";
    return read && !m_layers.empty();
}

bool grid_layer_container::find(std::int32_t id, grid_layer& out) const
{
    for (const grid_layer& layer : m_layers)
        if (layer.id == id)
        {
            out = layer;
            return true;
        }
    return false;
}

} // namespace Kve::Ridi5
