#pragma once
// The process-wide environment of the geodesy library: the EPSG dataset, the
// two model registries and the predefined definitions with their indexes by
// code and by name.

#include "geodesy/setup/model_registries.h"
#include "geodesy/setup/predefined_info.h"

#include <map>
#include <memory>
#include <string>

namespace Kve::geo2
{

using predefined_info_list = model_registry<predefined_info>;

class geo2_environment
{
public:
    using pointer = std::shared_ptr<predefined_info>;

    geo2_environment(epsg_dataset* dataset, geoid_model_registry* geoids,
                     shift_model_registry* shifts, predefined_info_list* predefined)
        : m_dataset(dataset), m_geoids(geoids), m_shifts(shifts), m_predefined(predefined)
    {
    }

    /// Loads the predefined definitions and indexes them; a later
    /// definition of the same code or name wins.
    void load_index();
    void load() { load_index(); }
    /// Empties the list (it loads again on the next load_index) and the indexes.
    void release();
    bool is_empty() const { return m_predefined->empty(); }
    bool empty() const { return is_empty(); }
    std::size_t count() const { return m_predefined->items().size(); }
    std::size_t size() const { return count(); }
    predefined_info_list::item_list all() const { return m_predefined->items(); }
    /// Throws std::out_of_range for an index past the end.
    pointer at(std::size_t index) const { return m_predefined->items().at(index); }
    pointer find_by_code(std::uint32_t code) const;
    pointer find_by_name(const std::string& name) const;
    /// The composed WKT of the definition found; empty when none.
    std::string wkt_by_code(std::uint32_t code) const;
    std::string wkt_by_name(const std::string& name) const;

    epsg_dataset* dataset() const { return m_dataset; }
    geoid_model_registry* geoid_registry() const { return m_geoids; }
    shift_model_registry* shift_registry() const { return m_shifts; }

private:
    pointer at_position(std::size_t position) const;

    epsg_dataset* m_dataset;
    geoid_model_registry* m_geoids;
    shift_model_registry* m_shifts;
    predefined_info_list* m_predefined;
    std::map<std::uint32_t, std::size_t> m_code_index;
    std::map<std::string, std::size_t> m_name_index;
};

/// The definitions of "predefined_info.wkt" (comment and empty lines
/// skipped, unreadable lines left out); none when the path is empty.
std::vector<std::shared_ptr<predefined_info>> read_predefined_info(const std::string& path);

} // namespace Kve::geo2
