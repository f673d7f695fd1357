#pragma once
// A height reference: name and authority, datum identity, the geodetic
// datum the heights refer to, and the vertical models (geoid and height
// grids, fixed offsets) that relate ellipsoidal heights to heights on this
// datum. The datum owns its models. Once its operation is built, the
// operation follows every change of the model list: additions and
// removals are passed on, and clear_models, set_models, reset and assign
// rebuild it.

#include "geodesy/definitions/datum_item.h"
#include "geodesy/definitions/geodetic_item.h"
#include "geodesy/operations/operation_builder.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

class geoid;
class grid_model_item;
class vertical_model;

/// Three further named references of vertical and engineering datums; the
/// third is, for a vertical datum, the name of its height relation.
class datums_item
{
public:
    virtual ~datums_item() = default;

    authorized_index_item first_reference{"", -1};
    authorized_index_item second_reference{"", -1};
    authorized_index_item third_reference{"", -1};

protected:
    datums_item() = default;
    datums_item(const datums_item&) = default;
    datums_item(datums_item&&) = default;
    datums_item& operator=(const datums_item&) = default;
    datums_item& operator=(datums_item&&) = default;
};

class vertical_datum : public operation_builder, public geodetic_item, public datum_item, public datums_item
{
public:
    vertical_datum();
    /// The name is the item's and the datum's.
    explicit vertical_datum(const std::string& name);
    /// The models cloned; the copy builds its own operation.
    vertical_datum(const vertical_datum& other);
    ~vertical_datum() override;
    vertical_datum& operator=(const vertical_datum& other) { return assign(other); }
    vertical_datum& assign(const vertical_datum& other);

    operation* create_operation() const override;
    std::int32_t operation_kind() const override { return get_type(); }
    std::int32_t get_type() const { return 2; }
    /// The datum's status, then the same on every model.
    std::int32_t set_status(std::int32_t value) override;

    void set_reference_name(const std::string& name) { m_reference.set_name(name); }
    const std::string& reference_name() const { return m_reference.name_ref(); }
    void set_reference_index(std::int32_t index) { m_reference.set_index(index); }
    std::int32_t reference_index() const { return m_reference.index(); }

    /// A clone when the model is valid and is a fixed offset or new to the
    /// list; the held model, or null.
    vertical_model* add_model(const vertical_model& model);
    vertical_model* add_geoid_model(const grid_model_item& block, const std::string& datum_name,
                                    std::int32_t datum_index, std::int32_t variant);
    vertical_model* add_geoid_model(const geoid& value, const std::string& datum_name, std::int32_t datum_index,
                                    std::int32_t variant);
    vertical_model* add_fixed_vertical_offset(double metres, const std::string& datum_name, std::int32_t datum_index);
    vertical_model* add_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                              const std::string& datum_name, std::int32_t datum_index);

    vertical_model* find_equal_model(const vertical_model& model) const;
    vertical_model* find_geoid_model(const geoid& value, const std::string& datum_name,
                                     std::int32_t datum_index) const;
    vertical_model* find_fixed_vertical_offset(double metres, const std::string& datum_name,
                                               std::int32_t datum_index) const;
    vertical_model* find_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                               const std::string& datum_name, std::int32_t datum_index) const;
    /// Model files (".bfzvom", ".pro") match by file name; other models by
    /// code, and a saturated long-key code also needs the file name.
    vertical_model* find_model(std::int32_t code, const std::string& file_name, const std::string& datum_name,
                               std::int32_t datum_index) const;

    /// The n-th fixed offset (metres), the sum of all for -1, 0 when none.
    double fixed_offset(std::int32_t n) const;
    double fixed_offset_in(std::int32_t n, const unit_of_measure& unit) const;
    vertical_model* replace_fixed_vertical_offset(double metres, double old_metres, const std::string& datum_name,
                                                  std::int32_t datum_index);
    vertical_model* replace_fixed_vertical_offset(double value, double old_value, const unit_of_measure& unit,
                                                  const std::string& datum_name, std::int32_t datum_index);
    vertical_model* set_fixed_vertical_offset(double metres, const std::string& datum_name, std::int32_t datum_index);
    vertical_model* set_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                              const std::string& datum_name, std::int32_t datum_index);

    void remove_model(vertical_model* model);
    void remove_models_of_variant(std::int32_t variant);
    void clear_models();
    void set_models(const std::vector<vertical_model*>& models);
    const std::vector<vertical_model*>& models() const { return m_models; }
    /// References and identity emptied, models cleared; name, unit and area kept.
    void reset();
    void rename_datum_references(const std::string& old_name, const std::string& new_name);
    /// Fills empty names from the models: e.g. "WGS 84 to MSL height (EGM2008 + offset)".
    void complete_names();

    void set_default_unit() override;
    void set_default_area() override;

private:
    void drop_models();

    authorized_index_item m_reference{"", -1};
    std::vector<vertical_model*> m_models; // owned
};

} // namespace Kve::geo2
