#pragma once
// The bases that operation definitions (transformations, map projections,
// local grids) and correction models share on top of the item bases: the
// operation method, the units the method's parameters are given in, a
// model's two units, and the record of which parameters are set.

#include "geodesy/definitions/geodetic_item.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{

class method_item
{
public:
    virtual ~method_item() = default;

    /// Owners fall back on what they know of their own method.
    virtual std::string method_name() const { return m_method.name(); }
    virtual std::string method_alias() const { return m_method.alias(); }
    virtual Kve::geo2::authority method_authority() const { return m_method.authority(); }
    void set_method_authority(const Kve::geo2::authority& value) { m_method.set_authority(value); }
    void set_method_name(const std::string& name) { m_method.set_name(name); }
    const authorized_alias_item& method() const { return m_method; }

protected:
    method_item() = default;
    method_item(const method_item&) = default;
    method_item& operator=(const method_item&) = default;

private:
    authorized_alias_item m_method;
};

/// The linear, angular and scale unit of a method's parameters.
class method_units_item
{
public:
    virtual ~method_units_item() = default;

    const unit_of_measure& linear_unit() const { return m_linear; }
    const unit_of_measure& angular_unit() const { return m_angular; }
    const unit_of_measure& scale_unit() const { return m_scale; }
    /// Copies, for the writers.
    unit_of_measure get_linear_unit() const { return m_linear; }
    unit_of_measure get_angular_unit() const { return m_angular; }
    unit_of_measure get_scale_unit() const { return m_scale; }

    virtual void set_linear_unit(const std::string& name, double factor);
    virtual void set_linear_unit(const unit_of_measure& unit);
    virtual void set_angular_unit(const std::string& name, double factor);
    virtual void set_angular_unit(const unit_of_measure& unit);
    virtual void set_scale_unit(const std::string& name, double factor);
    virtual void set_scale_unit(const unit_of_measure& unit);
    virtual void complete_units();
    virtual void complete_linear_unit();
    virtual void complete_angular_unit();
    virtual void complete_scale_unit();
    virtual void set_method_units() = 0;
    virtual void set_default_linear_unit() { m_linear = unit_of_measure::meter(); }
    virtual void set_default_angular_unit() { m_angular = unit_of_measure::degree(); }
    virtual void set_default_scale_unit() { m_scale = unit_of_measure::unity(); }

protected:
    method_units_item() : m_linear(1.0, 0), m_angular(1.0, 0), m_scale(1.0, 0) {}
    method_units_item(const method_units_item&) = default;
    method_units_item& operator=(const method_units_item&) = default;
    unit_of_measure& linear_unit_ref() { return m_linear; }
    unit_of_measure& angular_unit_ref() { return m_angular; }
    unit_of_measure& scale_unit_ref() { return m_scale; }

private:
    unit_of_measure m_linear;
    unit_of_measure m_angular;
    unit_of_measure m_scale;
};

/// The horizontal and vertical unit of a correction model.
class model_units_item
{
public:
    virtual ~model_units_item() = default;

    const unit_of_measure& horizontal_unit() const { return m_horizontal; }
    const unit_of_measure& vertical_unit() const { return m_vertical; }

    virtual void set_horizontal_unit(const std::string& name, double factor);
    virtual void set_horizontal_unit(const unit_of_measure& unit);
    virtual void set_vertical_unit(const std::string& name, double factor);
    virtual void set_vertical_unit(const unit_of_measure& unit);
    virtual void complete_units();
    /// A hint other than 0 replaces even a named unit by the predefined one
    /// of that type and factor.
    virtual void complete_horizontal_unit(std::int32_t type_hint);
    virtual void complete_vertical_unit(std::int32_t type_hint);
    virtual void set_default_units() = 0;
    virtual void set_default_horizontal_unit() { m_horizontal = unit_of_measure::degree(); }
    virtual void set_default_vertical_unit() { m_vertical = unit_of_measure::meter(); }

protected:
    model_units_item() : m_horizontal(1.0, 0), m_vertical(1.0, 0) {}
    model_units_item(const model_units_item&) = default;
    model_units_item& operator=(const model_units_item&) = default;

private:
    unit_of_measure m_horizontal;
    unit_of_measure m_vertical;
};

/// Which of a fixed set of parameters (ids 0..count-1) are set, and the
/// contract every definition's parameter access follows.
class parameter_item
{
public:
    explicit parameter_item(std::int32_t count)
        : m_bits((static_cast<std::size_t>(count) + 31) / 32, 0u), m_count(count)
    {
    }
    virtual ~parameter_item() = default;

    std::int32_t parameter_count() const { return m_count; }
    std::size_t bit_words() const { return m_bits.size(); }

    virtual double get_value(std::int32_t id) const = 0;
    virtual void set_value(std::int32_t id, double value, bool notify) = 0;
    virtual void set_text(std::int32_t id, const std::string& text, bool notify) = 0;
    virtual bool is_set(std::int32_t id) const;
    virtual std::string get_text(std::int32_t id) const = 0;
    /// 0 none, 1 length, 2 angle, 3 scale, 4 time; above 10 an extended kind.
    virtual std::int32_t get_kind(std::int32_t id) const = 0;
    virtual bool is_length_parameter(std::int32_t id) const { return get_kind(id) % 10 == 1; }
    virtual bool is_angle_parameter(std::int32_t id) const { return get_kind(id) % 10 == 2; }
    virtual bool is_scale_parameter(std::int32_t id) const { return get_kind(id) % 10 == 3; }
    virtual bool is_time_parameter(std::int32_t id) const { return get_kind(id) % 10 == 4; }
    virtual bool has_extended_kind(std::int32_t id) const { return get_kind(id) > 10; }
    virtual void on_parameter_changed() = 0;
    virtual void notify_parameter_changed(std::int32_t id)
    {
        if (id >= 0 && id < m_count)
            on_parameter_changed();
    }
    virtual bool needs_notification(std::int32_t id) const = 0;

    /// (id, text) of every set parameter, in id order.
    void set_parameters(std::vector<std::pair<std::int32_t, std::string>>& list) const;

protected:
    parameter_item(const parameter_item&) = default;
    parameter_item& operator=(const parameter_item&) = default;
    /// Sets the ids' bits, then notifies with the highest id when asked and needed.
    void mark(std::initializer_list<std::int32_t> ids, bool notify);
    bool bit(std::int32_t id) const;
    /// Clears every set-parameter bit (no notification).
    void clear_bits() { std::fill(m_bits.begin(), m_bits.end(), 0u); }
    const std::vector<std::uint32_t>& bits() const { return m_bits; }

private:
    std::vector<std::uint32_t> m_bits;
    std::int32_t m_count;
};

/// Name, status, authority; method; linear, angular and scale units; area.
class geodetic_method_item : public authorized_status_item,
                             public method_item,
                             public method_units_item,
                             public area_item
{
public:
    explicit geodetic_method_item(std::string name = "") : authorized_status_item(std::move(name))
    {
    }

protected:
    geodetic_method_item(const geodetic_method_item&) = default;
    geodetic_method_item& operator=(const geodetic_method_item&) = default;
};

class geodetic_model_item : public authorized_status_item,
                            public method_item,
                            public model_units_item,
                            public area_item
{
public:
    explicit geodetic_model_item(std::string name = "") : authorized_status_item(std::move(name)) {}

protected:
    geodetic_model_item(const geodetic_model_item&) = default;
    geodetic_model_item& operator=(const geodetic_model_item&) = default;
};

/// The text parameters every method definition shares (ids 0 to 5 and the
/// three unit pairs); false when the id is none of them.
bool set_common_text(geodetic_method_item& item, std::int32_t id, const std::string& text,
                     std::int32_t first_unit_id);
bool common_text(const geodetic_method_item& item, std::int32_t id, std::int32_t first_unit_id,
                 std::string& text);
/// Ids 2-3, 4-5 and the unit pairs are set when their values are complete;
/// -1 when the id is none of them.
int common_is_set(const geodetic_method_item& item, std::int32_t id, std::int32_t first_unit_id);

} // namespace Kve::geo2
