// The vertical models of a datum's vertical datum through the manager: the
// fixed offsets in a unit, their replacement, and the geoid models with
// their own datum given by name or by selector.

#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/coordinate_manager.h"

#include <cmath>
#include <limits>

namespace Kve::geo2
{

namespace
{
// An absolute bound, not relative to the size of the offset: a value of 1e-16 counts as zero,
// while 1e-15 is a real offset.
constexpr double zero_limit = 2.220446049250313e-16;
// Marks a geodesic result that could not be computed. NaN compares unequal even to itself, so
// callers have to test for it with std::isnan and not with ==.
constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

// NaN gives false here because the comparison with it fails, so a NaN value is treated as a
// non-zero offset by the callers.
bool IsZero(double value)
{
    return std::fabs(value) <= zero_limit;
}
} // namespace

// A zero offset is refused before anything is touched: no vertical datum is requested and the
// set-up is not marked as changed. Otherwise the work passes to the vertical datum of datum_name,
// which also receives that datum's index.
vertical_model* coordinate_manager::add_fixed_vertical_offset(const std::string& datum_name,
                                                              double value,
                                                              const unit_of_measure& unit)
{
    if (IsZero(value))
        return nullptr;
    vertical_datum* held = add_vertical_datum(std::string(), datum_name);
    set_up_changed();
    return held->add_fixed_vertical_offset(value, unit, datum_name, find_datum_index(datum_name));
}

// The lookup matching add_fixed_vertical_offset. It uses find_vertical_datum and does not mark the
// set-up as changed. Zero gives null here too, in step with the add method refusing to store it.
vertical_model* coordinate_manager::find_fixed_vertical_offset(const std::string& datum_name,
                                                               double value,
                                                               const unit_of_measure& unit)
{
    vertical_datum* held = find_vertical_datum(datum_name);
    if (!held || IsZero(value))
        return nullptr;
    return held->find_fixed_vertical_offset(value, unit, datum_name, find_datum_index(datum_name));
}

// Unlike the add method, this one lets a zero value through to the vertical datum, so zero is a
// valid setting here. True means the vertical datum returned a model.
bool coordinate_manager::set_fixed_vertical_offset(const std::string& datum_name, double value,
                                                   const unit_of_measure& unit)
{
    vertical_datum* held = add_vertical_datum(std::string(), datum_name);
    set_up_changed();
    return held->set_fixed_vertical_offset(value, unit, datum_name, find_datum_index(datum_name)) !=
           nullptr;
}

// A new offset of exactly 0.0 counts as success whatever the vertical datum answers. With no
// vertical datum, metres 0.0 and old_metres 1.5 give true, but metres 2.0 gives false. The
// comparison is exact, without the tolerance of IsZero, so 1e-17 is not zero here.
bool coordinate_manager::replace_fixed_vertical_offset(const std::string& datum_name, double metres,
                                                       double old_metres)
{
    vertical_datum* held = get_vertical_datum(find_datum_index(datum_name));
    if (!held)
        return metres == 0.0;
    // Reached only once a vertical datum has been found, so a call that has nothing to replace
    // leaves the set-up unmarked. The mark is set before the replacement is tried, so it stays
    // even if the replacement fails.
    set_up_changed();
    return held->replace_fixed_vertical_offset(metres, old_metres, datum_name,
                                               find_datum_index(datum_name)) ||
           metres == 0.0;
}

// The overload with a unit has no exception for zero: a missing vertical datum gives false even
// for value 0, and otherwise the result depends on the vertical datum returning a model.
bool coordinate_manager::replace_fixed_vertical_offset(const std::string& datum_name, double value,
                                                       double old_value,
                                                       const unit_of_measure& unit)
{
    vertical_datum* held = get_vertical_datum(find_datum_index(datum_name));
    if (!held)
        return false;
    set_up_changed();
    return held->replace_fixed_vertical_offset(value, old_value, unit, datum_name,
                                               find_datum_index(datum_name)) != nullptr;
}

// The model has two datums: datum_name owns the vertical datum that receives it, and model_datum
// is the one the geoid itself refers to. Only the latter has to be known beforehand.
vertical_model* coordinate_manager::add_geoid_model(const std::string& datum_name,
                                                    const grid_model_item& block,
                                                    const std::string& model_datum,
                                                    std::int32_t variant)
{
    // Checked before set_up_changed and add_vertical_datum, so an unknown model datum leaves the
    // manager as it was.
    const std::int32_t index = find_datum_index(model_datum);
    if (index < 0)
        return nullptr;
    set_up_changed();
    return add_vertical_datum(std::string(), datum_name)
        ->add_geoid_model(block, model_datum, index, variant);
}

// Does the same with a selector in place of a name. The selector is resolved to an index, and the
// name stored beside it is looked up from the selector itself, so both describe the same choice.
vertical_model* coordinate_manager::add_geoid_model(const std::string& datum_name,
                                                    const grid_model_item& block,
                                                    std::int32_t model_selector,
                                                    std::int32_t variant)
{
    const std::int32_t index = resolve_datum_index(model_selector);
    if (index < 0)
        return nullptr;
    set_up_changed();
    return add_vertical_datum(std::string(), datum_name)
        ->add_geoid_model(block, get_datum_name(model_selector), index, variant);
}

// Takes a geoid value in place of a grid item, with the same early exit for an unknown model
// datum.
vertical_model* coordinate_manager::add_geoid_model(const std::string& datum_name,
                                                    const geoid& value,
                                                    const std::string& model_datum,
                                                    std::int32_t variant)
{
    const std::int32_t index = find_datum_index(model_datum);
    if (index < 0)
        return nullptr;
    set_up_changed();
    return add_vertical_datum(std::string(), datum_name)
        ->add_geoid_model(value, model_datum, index, variant);
}

vertical_model* coordinate_manager::add_geoid_model(const std::string& datum_name,
                                                    const geoid& value, std::int32_t model_selector,
                                                    std::int32_t variant)
{
    const std::int32_t index = resolve_datum_index(model_selector);
    if (index < 0)
        return nullptr;
    set_up_changed();
    return add_vertical_datum(std::string(), datum_name)
        ->add_geoid_model(value, get_datum_name(model_selector), index, variant);
}

namespace
{
// Walks the models in stored order and returns the first match, so of two equal entries the
// earlier one wins. The result points to the held model itself. A negative index ends the search
// at once, even if a stored name would have matched.
vertical_model* FindGeoidByFile(const vertical_datum* held, std::int32_t variant,
                                const std::string& file_name, const std::string& model_datum,
                                std::int32_t index)
{
    if (!held || index < 0)
        return nullptr;
    for (vertical_model* model : held->models())
    {
        // The list is typed by the base class, so the cast yields null for other kinds of vertical
        // model and the test below skips them.
        const auto* geoid = dynamic_cast<const geoid_model*>(model);
        // Variant and file name must both be equal, while the datum may agree by index or by name.
        // A model held with index 4 and name "A" is still found by a query with index 7 and name
        // "A".
        if (geoid && geoid->variant() == variant && geoid->file_name() == file_name &&
            (geoid->datum_index() == index || geoid->datum_name() == model_datum))
            return model;
    }
    return nullptr;
}
} // namespace

// Neither lookup is tested here, because the helper accepts a null vertical datum and a negative
// index and answers both with null.
vertical_model* coordinate_manager::find_geoid_model(const std::string& datum_name,
                                                     std::int32_t variant,
                                                     const std::string& file_name,
                                                     const std::string& model_datum)
{
    return FindGeoidByFile(find_vertical_datum(datum_name), variant, file_name, model_datum,
                           find_datum_index(model_datum));
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& datum_name,
                                                     std::int32_t variant,
                                                     const std::string& file_name,
                                                     std::int32_t model_selector)
{
    return FindGeoidByFile(find_vertical_datum(datum_name), variant, file_name,
                           get_datum_name(model_selector), resolve_datum_index(model_selector));
}

// With a geoid value there is no variant or file name to compare; the vertical datum does the
// matching itself, once both it and the model datum are known.
vertical_model* coordinate_manager::find_geoid_model(const std::string& datum_name,
                                                     const geoid& value,
                                                     const std::string& model_datum)
{
    const vertical_datum* held = find_vertical_datum(datum_name);
    const std::int32_t index = find_datum_index(model_datum);
    return held && index >= 0 ? held->find_geoid_model(value, model_datum, index) : nullptr;
}

vertical_model* coordinate_manager::find_geoid_model(const std::string& datum_name,
                                                     const geoid& value,
                                                     std::int32_t model_selector)
{
    const vertical_datum* held = find_vertical_datum(datum_name);
    const std::int32_t index = resolve_datum_index(model_selector);
    return held && index >= 0 ? held->find_geoid_model(value, get_datum_name(model_selector), index)
                              : nullptr;
}

// Brings p to geographic radians on the survey datum, then passes only x and y to the overload
// that takes a vertex; the height plays no part. The manager's current source and target are
// overwritten on the way.
vertex coordinate_manager::survey_geodesic_direct(const xyz& p, coordinate_kind kind,
                                                  double distance, double azimuth)
{
    if (!get_survey_datum())
        return {no_value, no_value};
    set_source_and_target(p, m_survey_index, kind, kinds::geographic_radian);
    if (!m_target.is_valid())
        return {no_value, no_value};
    return survey_geodesic_direct(vertex{m_target.point.x, m_target.point.y}, distance, azimuth);
}

// Both points go through the same cached target, one after the other. If either cannot be
// converted, both members of the pair are NaN.
std::pair<double, double> coordinate_manager::survey_geodesic_inverse(const xyz& p1, const xyz& p2,
                                                                      coordinate_kind kind)
{
    if (!get_survey_datum())
        return {no_value, no_value};
    set_source_and_target(p1, m_survey_index, kind, kinds::geographic_radian);
    if (!m_target.is_valid())
        return {no_value, no_value};
    // Copied out before the second conversion, which overwrites m_target. Without the copy both
    // ends would be the second point.
    const vertex g1{m_target.point.x, m_target.point.y};
    set_source_and_target(p2, m_survey_index, kind, kinds::geographic_radian);
    if (!m_target.is_valid())
        return {no_value, no_value};
    return survey_geodesic_inverse(g1, vertex{m_target.point.x, m_target.point.y});
}

} // namespace Kve::geo2
