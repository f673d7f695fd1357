/*
 * Builds cell record layouts, either from a stored record or from a built-in table, and answers
 * where a bin lies in a record. Both routes go through add_property, which places each bin
 * directly after the previous ones, so the order of the calls fixes the offsets. Lookups are by
 * bin id and give -1 or null when the layout lacks the bin. The container then finds a finished
 * layout by its type number.
 */
#include "grids/Ridi5CellConfiguration.h"

#include "grids/Ridi5StoredRecords.h"

#include <algorithm>

namespace Kve::Ridi5
{

std::int32_t bin_type_size(std::int32_t type)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 2;
    case 6:
    case 7:
    case 10:
        return 4;
    case 8:
    case 9:
    case 11:
        return 8;
    default:
        return -1;
    }
}

grid_cell_configuration::grid_cell_configuration(const stored_configuration_record& record)
    : m_type(record.type), m_second_value(record.second_value), m_name(record.name)
{
    // A negative count reads no slots, and a count above the limit reads only as many as
    // add_property accepts.
    const int used = std::clamp(record.property_count, 0, max_bin_properties);
    for (int i = 0; i < used; ++i)
        add_property(record.slots[i].id, record.slots[i].name, record.slots[i].type);
}

bool grid_cell_configuration::add_property(std::int32_t id, const std::string& name,
                                           std::int32_t type)
{
    if (m_property_count >= max_bin_properties)
        return false;
    grid_bin_property p;
    p.id = id;
    p.name = name;
    p.type = type;
    // The record size before this bin is added is the bin's offset, so it must be read before the
    // size is summed again below. In a layout of Flags (2 bytes), SigmaX (8) and Count (4) the
    // offsets are 0, 2 and 10, and the size ends at 14.
    p.offset = m_record_size;
    m_properties.push_back(p);
    m_offsets[id] = p.offset;
    m_property_count = static_cast<std::int32_t>(m_properties.size());
    std::int32_t size = 0;
    for (const grid_bin_property& q : m_properties)
        size += bin_type_size(q.type);
    m_record_size = size;
    return true;
}

const grid_bin_property* grid_cell_configuration::property(std::int32_t id) const
{
    // A linear scan in layout order, so the earliest entry wins if an id was added twice.
    for (const grid_bin_property& p : m_properties)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::int32_t grid_cell_configuration::offset_of(std::int32_t id) const
{
    const grid_bin_property* p = property(id);
    return p ? p->offset : -1;
}

namespace
{
struct bin_row
{
    std::int32_t id;
    const char* name;
    std::int32_t type;
};

// One built-in layout; its bins are listed in record order, not in id order.
struct standard_row
{
    const char* name;
    std::vector<bin_row> bins;
};

// The position of a row is its configuration type, and the position of a bin within a row decides
// its offset, so reordering either changes how records are read. SigmaX, for example, lies at byte
// 2 in row 0 but at byte 4 in row 5, where RejectCount comes before it. The table is built once,
// on the first call.
const std::vector<standard_row>& standard_table()
{
    static const std::vector<standard_row> table = {
        {"Bathy Surface (Minimum)", {{0, "Flags", 5}, {1, "SigmaX", 11}, {15, "Lighting", 7}}},
        {"Bathy Surface (Simple)",
         {{0, "Flags", 5}, {1, "SigmaX", 11}, {3, "Count", 7}, {15, "Lighting", 7}}},
        {"Bathy Surface (Standard)",
         {{0, "Flags", 5},
          {1, "SigmaX", 11},
          {3, "Count", 7},
          {2, "SigmaX2", 11},
          {15, "Lighting", 7}}},
        {"Bathy Surface (Extended)",
         {{0, "Flags", 5},
          {1, "SigmaX", 11},
          {3, "Count", 7},
          {2, "SigmaX2", 11},
          {4, "Minimum", 10},
          {5, "Maximum", 10},
          {6, "BinMinX", 3},
          {7, "BinMinY", 3},
          {8, "BinMaxX", 3},
          {9, "BinMaxY", 3},
          {15, "Lighting", 7}}},
        {"Bathy Surface (Complete)",
         {{0, "Flags", 5},
          {1, "SigmaX", 11},
          {3, "Count", 7},
          {2, "SigmaX2", 11},
          {4, "Minimum", 10},
          {5, "Maximum", 10},
          {6, "BinMinX", 3},
          {7, "BinMinY", 3},
          {8, "BinMaxX", 3},
          {9, "BinMaxY", 3},
          {10, "Time", 11},
          {11, "Quality", 3},
          {15, "Lighting", 7}}},
        {"Dynamic Surface (Core)",
         {{0, "Flags", 5},
          {24, "RejectCount", 5},
          {1, "SigmaX", 11},
          {3, "Count", 7},
          {2, "SigmaX2", 11},
          {4, "Minimum", 10},
          {5, "Maximum", 10},
          {15, "Lighting", 7},
          {6, "BinMinX", 3},
          {7, "BinMinY", 3},
          {8, "BinMaxX", 3},
          {9, "BinMaxY", 3}}},
        {"Dynamic Surface (Cube)",
         {{0, "Flags", 5},
          {24, "RejectCount", 5},
          {1, "SigmaX", 11},
          {3, "Count", 7},
          {2, "SigmaX2", 11},
          {4, "Minimum", 10},
          {5, "Maximum", 10},
          {15, "Lighting", 7},
          {16, "NumHypo", 7},
          {17, "SelectedHypo", 5},
          {18, "CurrentHypo", 7},
          {19, "HypoCount", 7},
          {20, "HypoStrength", 10},
          {21, "Depth", 10},
          {22, "HypoUncertainty", 10},
          {6, "BinMinX", 3},
          {7, "BinMinY", 3},
          {8, "BinMaxX", 3},
          {9, "BinMaxY", 3}}},
        {"Dynamic Surface (Hypo)",
         {{0, "Flags", 5},
          {5, "HypoCount", 7},
          {6, "HypoStrength", 10},
          {7, "Depth", 10},
          {8, "HypoUncertainty", 10}}},
        {"Scalar Attributed",
         {{0, "Flags", 5}, {1, "Height", 11}, {12, "Attribute", 10}, {15, "Lighting", 7}}},
        {"Imagery (RGBA)", {{0, "Flags", 5}, {23, "Pixel", 7}}},
    };
    return table;
}
} // namespace

std::shared_ptr<grid_cell_configuration> make_standard_configuration(std::int32_t type)
{
    auto configuration = std::make_shared<grid_cell_configuration>(type, 0);
    const auto& table = standard_table();
    // For a type outside the table the result has no name and no bins, and its record size is 0;
    // callers get an object, not null.
    if (type < 0 || type >= static_cast<std::int32_t>(table.size()))
        return configuration;
    const standard_row& row = table[static_cast<std::size_t>(type)];
    configuration->set_name(row.name);
    for (const bin_row& bin : row.bins)
        configuration->add_property(bin.id, bin.name, bin.type);
    return configuration;
}

// Leaves out untouched when nothing matches, so the return value has to be checked before out is
// used.
bool grid_cell_configuration_container::find(std::int32_t type, configuration_ptr& out) const
{
    for (const configuration_ptr& c : m_items)
        if (c->type() == type)
        {
            out = c;
            return true;
        }
    return false;
}

} // namespace Kve::Ridi5
