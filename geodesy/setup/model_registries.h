#pragma once
// The geoid model registry (descriptions from .wkt files first, then the
// geoid model table, loaded when a search needs it) and the shift model
// registry, with their searches by key, name, code, file and position.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_registry.h"
#include "geodesy/setup/shift_model_info.h"

#include <functional>
#include <memory>
#include <string>

namespace Kve::geo2
{

using geoid_model_list = model_registry<geoid_model_info>;
using shift_model_list = model_registry<shift_model_info>;

/// The description's area holds the point (degrees); any area when the
/// longitude or latitude is -999.
bool model_area_contains(epsg_dataset& dataset, const std::string& area_name, double longitude,
                         double latitude);

/// The local model's PARAM_MT with the file in "geoid_model_file"; empty
/// for a key other than 900 and 1900.
std::string local_model_param_mt(const std::string& file, std::int32_t code);

class geoid_model_registry
{
public:
    using pointer = std::shared_ptr<geoid_model_info>;
    using predicate = geoid_model_list::predicate;

    geoid_model_registry(geoid_model_list* models, geoid_model_list* table)
        : m_models(models), m_table(table)
    {
    }

    void load() { m_models->load(); }
    void clear()
    {
        m_models->clear();
        m_table->clear();
    }
    /// Neither a described model nor one of the model table.
    bool empty() const;
    geoid_model_list::item_list all() const;
    pointer find_first(const predicate& test) const;
    geoid_model_list::item_list filter(const predicate& test) const;
    pointer find_by_key(const model_key& key) const;
    pointer find_by_name(const std::string& name) const;
    pointer find_by_code(std::int32_t code) const;
    pointer find_by_file(const std::string& file) const;
    std::string file_of(const model_key& key) const;
    /// The description of the vertical CRS whose area holds the point, of
    /// the latest reference year (-1, none found, counts as latest).
    pointer find_for_point(epsg_dataset& dataset, std::int32_t code, double longitude,
                           double latitude) const;
    /// A new description of a local model (keys 900 and 1900) of the file;
    /// other keys are searched.
    pointer find_or_make(const model_key& key, const std::string& file,
                         const std::function<epsg_dataset*()>& dataset_getter) const;
    /// The TRANSFORM text of a local model; empty for another code.
    static std::string local_model_wkt(epsg_dataset& dataset, const std::string& file_name,
                                       std::int32_t code, epsg_code source, epsg_code target);

private:
    geoid_model_list* m_models;
    geoid_model_list* m_table;
};

class shift_model_registry
{
public:
    using pointer = std::shared_ptr<shift_model_info>;

    explicit shift_model_registry(shift_model_list* models) : m_models(models) {}

    void load() { m_models->load(); }
    void clear() { m_models->clear(); }
    bool empty() const { return m_models->empty(); }
    shift_model_list::item_list all() const { return m_models->items(); }
    pointer find_by_key(const model_key& key) const;
    pointer find_by_name(const std::string& name) const;
    pointer find_by_code(std::int32_t code) const;
    pointer find_by_file_stem(const std::string& stem) const;
    std::string file_stem_of(const model_key& key) const;
    pointer find_for_crs_pair(epsg_dataset& dataset, std::int32_t first, std::int32_t second,
                              double longitude, double latitude) const;
    pointer find_for_projected_crs(epsg_dataset& dataset, std::int32_t code, double longitude,
                                   double latitude) const;

private:
    shift_model_list* m_models;
};

} // namespace Kve::geo2
