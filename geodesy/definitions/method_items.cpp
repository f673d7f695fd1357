/*
 * Keeps the units of methods and models usable, tracks which numbered parameters are set, and maps
 * the ids shared by method items to and from text. Each unit setter stores its value and then
 * completes the unit, so a missing name is looked up and an unusable factor brings in the default
 * unit. Setting a parameter ends in mark, which sets its bit and may notify; set_parameters later
 * uses those bits, through is_set, to list the texts. The three common functions take the id of
 * the first unit parameter, because its position depends on the item type.
 */
#include "geodesy/definitions/method_items.h"

#include "core/StringUtilities.h"

#include <cmath>

namespace Kve::geo2
{

namespace
{

void set_named_factor(unit_of_measure& unit, const std::string& name, double factor,
                      std::int32_t type)
{
    unit.set_name(name);
    unit.set_factor(factor);
    // Type 0 keeps the type the unit already has; the model units rely on this, as their setters
    // do not know the type.
    if (type != 0)
        unit.set_type(type);
}

} // namespace

void method_units_item::set_linear_unit(const std::string& name, double factor)
{
    set_named_factor(m_linear, name, factor, 1);
    complete_linear_unit();
}

void method_units_item::set_linear_unit(const unit_of_measure& unit)
{
    // Guards against assigning the member to itself; completion still runs in that case.
    if (&unit != &m_linear)
        m_linear = unit;
    complete_linear_unit();
}

void method_units_item::set_angular_unit(const std::string& name, double factor)
{
    set_named_factor(m_angular, name, factor, 2);
    complete_angular_unit();
}

void method_units_item::set_angular_unit(const unit_of_measure& unit)
{
    if (&unit != &m_angular)
        m_angular = unit;
    complete_angular_unit();
}

void method_units_item::set_scale_unit(const std::string& name, double factor)
{
    set_named_factor(m_scale, name, factor, 3);
    complete_scale_unit();
}

void method_units_item::set_scale_unit(const unit_of_measure& unit)
{
    if (&unit != &m_scale)
        m_scale = unit;
    complete_scale_unit();
}

void method_units_item::complete_units()
{
    complete_linear_unit();
    complete_angular_unit();
    complete_scale_unit();
}

void method_units_item::complete_linear_unit()
{
    // A factor of zero, a negative one or a NaN fails this test, and the default then replaces the
    // whole unit, including a name just set. With a usable factor, a lookup is made only for an
    // empty name, so a given name is kept.
    if (m_linear.factor() > unit_factor_epsilon)
    {
        if (m_linear.name_ref().empty())
            m_linear = find_predefined_unit(m_linear, 1);
        return;
    }
    set_default_linear_unit();
}

void method_units_item::complete_angular_unit()
{
    if (m_angular.factor() > unit_factor_epsilon)
    {
        if (m_angular.name_ref().empty())
            m_angular = find_predefined_unit(m_angular, 2);
        return;
    }
    set_default_angular_unit();
}

void method_units_item::complete_scale_unit()
{
    if (m_scale.factor() > unit_factor_epsilon)
    {
        if (m_scale.name_ref().empty())
            m_scale = find_predefined_unit(m_scale, 3);
        return;
    }
    set_default_scale_unit();
}

void model_units_item::set_horizontal_unit(const std::string& name, double factor)
{
    // Passing type 0 leaves the type alone, and the hint 0 below makes the lookup use that type.
    set_named_factor(m_horizontal, name, factor, 0);
    complete_horizontal_unit(0);
}

void model_units_item::set_horizontal_unit(const unit_of_measure& unit)
{
    if (&unit != &m_horizontal)
        m_horizontal = unit;
    complete_horizontal_unit(0);
}

void model_units_item::set_vertical_unit(const std::string& name, double factor)
{
    set_named_factor(m_vertical, name, factor, 0);
    complete_vertical_unit(0);
}

void model_units_item::set_vertical_unit(const unit_of_measure& unit)
{
    if (&unit != &m_vertical)
        m_vertical = unit;
    complete_vertical_unit(0);
}

void model_units_item::complete_units()
{
    complete_horizontal_unit(0);
    complete_vertical_unit(0);
}

namespace
{

/// False when the unit has no usable factor (the caller then sets its default).
bool complete_model_unit(unit_of_measure& unit, std::int32_t hint)
{
    // Written as a negated comparison so that a NaN factor is rejected too.
    if (!(unit.factor() > unit_factor_epsilon))
        return false;
    // A nonzero hint forces the lookup even for a named unit; with 0, a unit that has a name stays
    // as it is.
    if (hint != 0)
        unit = find_predefined_unit(unit, hint);
    else if (unit.name_ref().empty())
        unit = find_predefined_unit(unit, unit.type());
    return true;
}

} // namespace

void model_units_item::complete_horizontal_unit(std::int32_t type_hint)
{
    if (!complete_model_unit(m_horizontal, type_hint))
        set_default_horizontal_unit();
}

void model_units_item::complete_vertical_unit(std::int32_t type_hint)
{
    if (!complete_model_unit(m_vertical, type_hint))
        set_default_vertical_unit();
}

bool parameter_item::bit(std::int32_t id) const
{
    // The range check also protects the array access below, as ids may come from outside the
    // parameter range.
    if (id < 0 || id >= m_count)
        return false;
    // Each word holds 32 flags: id 37 is bit 5 of word 1.
    return (m_bits[static_cast<std::size_t>(id) / 32] >> (id % 32)) & 1u;
}

bool parameter_item::is_set(std::int32_t id) const { return bit(id); }

void parameter_item::mark(std::initializer_list<std::int32_t> ids, bool notify)
{
    std::int32_t highest = -1;
    bool needed = false;
    for (const std::int32_t id : ids)
    {
        // An id out of range sets no bit, yet it still counts for highest and for the notification
        // test below.
        if (id >= 0 && id < m_count)
            m_bits[static_cast<std::size_t>(id) / 32] |= 1u << (id % 32);
        highest = std::max(highest, id);
        needed = needed || needs_notification(id);
    }
    // One call announces the whole group under its highest id, if at least one id needs it:
    // marking 17 and 18 notifies once, with 18.
    if (notify && needed)
        notify_parameter_changed(highest);
}

void parameter_item::set_parameters(std::vector<std::pair<std::int32_t, std::string>>& list) const
{
    // Old entries are dropped first. The list is then filled in ascending id order, and the
    // virtual is_set and get_text let a derived item decide what appears and how.
    list.clear();
    for (std::int32_t id = 0; id < m_count; ++id)
        if (is_set(id))
            list.emplace_back(id, get_text(id));
}

bool set_common_text(geodetic_method_item& item, std::int32_t id, const std::string& text,
                     std::int32_t first_unit_id)
{
    // None of these cases marks a parameter bit; for authorities and units, common_is_set judges
    // from the values themselves.
    switch (id)
    {
    case 0: item.set_name(text); return true;
    case 1: item.set_status(Kve::string_to_int(text, 0)); return true;
    case 2: item.set_authority_name(text); return true;
    case 3:
    {
        // The authority is changed in a copy and set back as a whole, which keeps its code space.
        Kve::geo2::authority value = item.authority();
        value.set_code(Kve::string_to_int(text, 0));
        item.set_authority(value);
        return true;
    }
    case 4: item.set_method_name(text); return true;
    case 5:
    {
        Kve::geo2::authority value = item.method().authority();
        value.set_code(Kve::string_to_int(text, 0));
        item.set_method_authority(value);
        return true;
    }
    default: break;
    }
    // Six ids in a row hold name and factor of the linear, angular and scale unit. With a first id
    // of 42, id 45 gives k = 3, the angular factor.
    const std::int32_t k = id - first_unit_id;
    if (k < 0 || k > 5)
        return false;
    // A copy is edited so that the change passes through the unit setter and its completion.
    // Setting a factor of 0 therefore ends in the default unit, and clearing the name starts a
    // lookup.
    unit_of_measure unit = k < 2 ? item.linear_unit() : k < 4 ? item.angular_unit()
                                                             : item.scale_unit();
    if (k % 2 == 0)
        unit.set_name(text);
    else
        unit.set_factor(Kve::string_to_double(text, 1.0));
    if (k < 2)
        item.set_linear_unit(unit);
    else if (k < 4)
        item.set_angular_unit(unit);
    else
        item.set_scale_unit(unit);
    return true;
}

bool common_text(const geodetic_method_item& item, std::int32_t id, std::int32_t first_unit_id,
                 std::string& text)
{
    switch (id)
    {
    case 0: text = item.name(); return true;
    case 1: text = Kve::int_to_string(item.status()); return true;
    case 2: text = item.authority().name(); return true;
    case 3: text = Kve::int_to_string(item.code()); return true;
    case 4: text = item.method_name(); return true;
    case 5: text = Kve::int_to_string(item.method_authority().code()); return true;
    default: break;
    }
    // Same layout as in set_common_text: even k is a name, odd k a factor. For an id outside the
    // six, text is left untouched.
    const std::int32_t k = id - first_unit_id;
    if (k < 0 || k > 5)
        return false;
    const unit_of_measure& unit = k < 2 ? item.linear_unit() : k < 4 ? item.angular_unit()
                                                                    : item.scale_unit();
    text = k % 2 == 0 ? unit.name() : Kve::double_to_string(unit.factor(), 15);
    return true;
}

// Returns 1 for set, 0 for not set and -1 when the caller must decide. Ids 0 and 1 give -1
// although common_text can supply their text.
int common_is_set(const geodetic_method_item& item, std::int32_t id, std::int32_t first_unit_id)
{
    // Code space and code count as set together or not at all: a code without a space gives 0 for
    // both ids.
    if (id == 2 || id == 3)
        return item.authority().is_complete();
    if (id == 4 || id == 5)
        return item.method_authority().is_complete();
    const std::int32_t k = id - first_unit_id;
    if (k < 0 || k > 5)
        return -1;
    const unit_of_measure& unit = k < 2 ? item.linear_unit() : k < 4 ? item.angular_unit()
                                                                    : item.scale_unit();
    // Name and factor of a unit share one answer, since the unit is judged as a whole.
    return unit.is_defined();
}

} // namespace Kve::geo2
