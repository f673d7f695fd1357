#pragma once
// The layout of one cell record of a Ridi5 grid: an ordered list of typed
// bins packed without alignment, and the standard layouts of the grid
// library. A stored configuration names the standard one it was made from;
// its offsets and record size are recomputed from the bin types, never read.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kve::Ridi5
{

/// Bin ids of the cell records. "Dynamic Surface (Hypo)" reuses 5 to 8 for
/// its own hypothesis bins.
enum bin_id : std::int32_t
{
    bin_flags = 0,
    bin_sigma_x = 1,
    bin_sigma_x2 = 2,
    bin_count = 3,
    bin_minimum = 4,
    bin_maximum = 5,
    bin_min_x = 6,
    bin_min_y = 7,
    bin_max_x = 8,
    bin_max_y = 9,
    bin_time = 10,
    bin_quality = 11,
    bin_attribute = 12,
    bin_lighting = 15,
    bin_num_hypo = 16,
    bin_selected_hypo = 17,
    bin_current_hypo = 18,
    bin_hypo_count = 19,
    bin_hypo_strength = 20,
    bin_depth = 21,
    bin_hypo_uncertainty = 22,
    bin_pixel = 23,
    bin_reject_count = 24,
};

/// Size in bytes of a bin type code 1..11; -1 for any other code.
std::int32_t bin_type_size(std::int32_t type);

inline constexpr int max_bin_properties = 32;

class grid_bin_property
{
public:
    virtual ~grid_bin_property() = default;
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 0;
    std::int32_t offset = 0;
};

struct stored_configuration_record;

class grid_cell_configuration
{
public:
    explicit grid_cell_configuration(std::int32_t type = 0, std::int32_t second_value = 0)
        : m_type(type), m_second_value(second_value)
    {
    }
    /// From a stored record: type, second value and name copied, the used
    /// properties added one by one (at most 32).
    explicit grid_cell_configuration(const stored_configuration_record& record);
    virtual ~grid_cell_configuration() = default;

    /// False, with nothing changed, when 32 properties are present.
    bool add_property(std::int32_t id, const std::string& name, std::int32_t type);
    /// Offset of the first property with that id, -1 when none.
    std::int32_t offset_of(std::int32_t id) const;
    bool has_property(std::int32_t id) const { return offset_of(id) >= 0; }
    void set_name(const std::string& name) { m_name = name; }

    const std::string& name() const { return m_name; }
    std::int32_t type() const { return m_type; }
    std::int32_t second_value() const { return m_second_value; }
    std::int32_t property_count() const { return m_property_count; }
    std::int32_t record_size() const { return m_record_size; }
    const std::vector<grid_bin_property>& properties() const { return m_properties; }
    /// The first property with that id, or null.
    const grid_bin_property* property(std::int32_t id) const;

private:
    std::vector<grid_bin_property> m_properties;
    std::unordered_map<std::int32_t, std::int32_t> m_offsets;
    std::int32_t m_type = 0;
    std::int32_t m_second_value = 0;
    std::string m_name;
    std::int32_t m_property_count = 0;
    std::int32_t m_record_size = 0;
};

using configuration_ptr = std::shared_ptr<const grid_cell_configuration>;

/// The standard configuration of a type 0..9; an empty one of that type for
/// any other.
std::shared_ptr<grid_cell_configuration> make_standard_configuration(std::int32_t type);

/// The configurations stored in one open grid file, in file order.
class grid_cell_configuration_container
{
public:
    virtual ~grid_cell_configuration_container() = default;
    void add(configuration_ptr configuration) { m_items.push_back(std::move(configuration)); }
    /// The first configuration of that type.
    bool find(std::int32_t type, configuration_ptr& out) const;
    const std::vector<configuration_ptr>& items() const { return m_items; }

private:
    std::vector<configuration_ptr> m_items;
};

} // namespace Kve::Ridi5
