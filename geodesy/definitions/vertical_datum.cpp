/*
 * Keeps the list of vertical models behind a height reference, together with an operation built
 * from them. The datum owns its models: what is added is cloned, and the clone is deleted on
 * removal or with the datum. A built operation refers to operations held by those models, so
 * adding or removing one model updates it in step, while replacing the whole list drops it first
 * and builds it again afterwards. Fixed offsets may repeat and can be summed, whereas other models
 * are held once. Missing names can be derived from the geoids in the list.
 */
#include "geodesy/definitions/vertical_datum.h"

#include "core/StringUtilities.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/vertical_datum_operation.h"
#include "geodesy/operations/vertical_model.h"

#include <algorithm>
#include <memory>

namespace Kve::geo2
{
namespace
{

// The variant alone does not tell whether the object is a geoid_model with a geoid loaded, so
// complete_names still checks both.
bool IsGeoidVariant(std::int32_t variant)
{
    return variant == model_variants::gvid_geoid_model || variant == model_variants::gvid_geoid_height_model ||
           variant == model_variants::gvid_height_correction_model;
}

// Joins the parts with a separator but puts none in front of the first: "G1", then "offset", gives
// "G1 + offset".
void AppendDescription(std::string& description, const std::string& part)
{
    if (!description.empty())
        description += " + ";
    description += part;
}

} // namespace

vertical_datum::vertical_datum()
{
    set_default_unit();
}

vertical_datum::vertical_datum(const std::string& name) : geodetic_item(name), datum_item(name)
{
    set_default_unit();
}

// The operation builder starts fresh instead of being copied, because a built operation refers to
// the other datum's models. set_models then gives this datum clones of its own.
vertical_datum::vertical_datum(const vertical_datum& other)
    : operation_builder(), geodetic_item(other), datum_item(other), datums_item(other), m_reference(other.m_reference)
{
    set_models(other.m_models);
}

vertical_datum::~vertical_datum()
{
    // The operation refers to the models' operations: it goes first.
    operation_builder::reset();
    drop_models();
}

vertical_datum& vertical_datum::assign(const vertical_datum& other)
{
    if (this == &other)
        return *this;
    // Read before anything changes: if either side has an operation, this datum has one at the
    // end.
    const bool built = held_operation || other.held_operation;
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    datums_item::operator=(other);
    m_reference = other.m_reference;
    set_models(other.m_models);
    // A clone of the other's operation would refer to the other's models.
    if (built)
        get_operation();
    return *this;
}

// Collects the models' operations in list order. They still belong with the models, so a model may
// not be deleted while a built operation refers to it.
operation* vertical_datum::create_operation() const
{
    std::vector<operation*> operations;
    for (vertical_model* model : m_models)
        if (model)
            operations.push_back(model->get_operation());
    return new vertical_datum_operation(operations);
}

// Passes the value on to the models as well. The result is read back from this datum, not echoed
// from `value`.
std::int32_t vertical_datum::set_status(std::int32_t value)
{
    geodetic_item::set_status(value);
    for (vertical_model* model : m_models)
        if (model)
            model->set_status(value);
    return status();
}

// Returns the held clone, or null when the model is invalid or an equal one is already held. The
// datum keeps ownership, so the pointer is good until that model is removed or the list is cleared
// or replaced.
vertical_model* vertical_datum::add_model(const vertical_model& model)
{
    if (!model.is_valid())
        return nullptr;
    // Fixed offsets skip the duplicate test: two offsets of 0.5 m are both kept and count as 1.0 m
    // in fixed_offset(-1).
    if (model.variant() != model_variants::gvid_fixed_height_offset && find_equal_model(model))
        return nullptr;
    vertical_model* held = model.clone();
    m_models.push_back(held);
    // An operation that is already built has to learn of the new model. Without one the cast gives
    // null, and create_operation picks the model up later. The clone's operation is used because
    // `model` may be a temporary, as in add_geoid_model.
    if (auto* op = dynamic_cast<vertical_datum_operation*>(held_operation))
        op->add_model_operation(held->get_operation());
    return held;
}

vertical_model* vertical_datum::add_geoid_model(const grid_model_item& block, const std::string& datum_name,
                                                std::int32_t datum_index, std::int32_t variant)
{
    return add_model(geoid_model(block, datum_name, datum_index, variant));
}

vertical_model* vertical_datum::add_geoid_model(const geoid& value, const std::string& datum_name,
                                                std::int32_t datum_index, std::int32_t variant)
{
    return add_model(geoid_model(&value, datum_name, datum_index, variant));
}

vertical_model* vertical_datum::add_fixed_vertical_offset(double metres, const std::string& datum_name,
                                                          std::int32_t datum_index)
{
    return add_model(fixed_vertical_offset(metres, datum_name, datum_index));
}

vertical_model* vertical_datum::add_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                                          const std::string& datum_name, std::int32_t datum_index)
{
    return add_model(fixed_vertical_offset(value, unit, datum_name, datum_index));
}

vertical_model* vertical_datum::find_equal_model(const vertical_model& model) const
{
    for (vertical_model* held : m_models)
        if (held && held->equals(model))
            return held;
    return nullptr;
}

vertical_model* vertical_datum::find_geoid_model(const geoid& value, const std::string& datum_name,
                                                 std::int32_t datum_index) const
{
    // A temporary model serves as the search key, with its variant set to gvid_geoid_model; what
    // counts as equal is left to the held model's equals().
    return find_equal_model(geoid_model(&value, datum_name, datum_index, model_variants::gvid_geoid_model));
}

vertical_model* vertical_datum::find_fixed_vertical_offset(double metres, const std::string& datum_name,
                                                           std::int32_t datum_index) const
{
    return find_equal_model(fixed_vertical_offset(metres, datum_name, datum_index));
}

vertical_model* vertical_datum::find_model(std::int32_t code, const std::string& file_name,
                                           const std::string& datum_name, std::int32_t datum_index) const
{
    for (vertical_model* model : m_models)
    {
        // Datum name and index must both agree before file or code is looked at.
        if (!model || model->datum_index() != datum_index || model->datum_name() != datum_name)
            continue;
        std::string model_file = model->file_name();
        std::int32_t model_code = model->get_code();
        if (const auto* g = dynamic_cast<const geoid_model*>(model); g && g->get_geoid())
        {
            model_file = g->file_name();
            model_code = g->code();
        }
        // A model with a model file name is identified by that name, and `code` plays no part.
        // Otherwise the code decides, except that saturated_model_code is not enough by itself:
        // the file name has to agree too.
        if (is_model_file_name(model_file))
        {
            if (model_file == file_name)
                return model;
        }
        else if (model_code == code && (code != saturated_model_code || model_file == file_name))
            return model;
    }
    return nullptr;
}

vertical_model* vertical_datum::find_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                                           const std::string& datum_name,
                                                           std::int32_t datum_index) const
{
    // Values are turned into metres here, as in the two unit overloads below: 10 with the foot
    // gives 10 * 0.3048 = 3.048.
    return find_fixed_vertical_offset(value * unit.factor(), datum_name, datum_index);
}

vertical_model* vertical_datum::replace_fixed_vertical_offset(double value, double old_value,
                                                              const unit_of_measure& unit,
                                                              const std::string& datum_name,
                                                              std::int32_t datum_index)
{
    return replace_fixed_vertical_offset(value * unit.factor(), old_value * unit.factor(), datum_name, datum_index);
}

vertical_model* vertical_datum::set_fixed_vertical_offset(double value, const unit_of_measure& unit,
                                                          const std::string& datum_name, std::int32_t datum_index)
{
    return set_fixed_vertical_offset(value * unit.factor(), datum_name, datum_index);
}

// `n` counts from 0 among the fixed offsets alone, skipping other models, and -1 asks for the sum.
// With offsets of 1.5 and -0.5, -1 gives 1.0, 0 gives 1.5, 1 gives -0.5, and 2 gives 0.0. An index
// out of range therefore looks the same as an offset of zero.
double vertical_datum::fixed_offset(std::int32_t n) const
{
    double sum = 0.0;
    std::int32_t i = 0;
    for (vertical_model* model : m_models)
    {
        if (!model || model->variant() != model_variants::gvid_fixed_height_offset)
            continue;
        const auto* offset = dynamic_cast<const fixed_vertical_offset*>(model);
        if (n == -1)
            sum += offset ? offset->offset() : 0.0;
        else if (i++ == n)
            return offset ? offset->offset() : 0.0;
    }
    return n == -1 ? sum : 0.0;
}

double vertical_datum::fixed_offset_in(std::int32_t n, const unit_of_measure& unit) const
{
    // The reverse conversion: 3.048 m in feet is 3.048 / 0.3048 = 10. The unit's factor must not
    // be 0.
    return fixed_offset(n) / unit.factor();
}

vertical_model* vertical_datum::replace_fixed_vertical_offset(double metres, double old_metres,
                                                              const std::string& datum_name,
                                                              std::int32_t datum_index)
{
    // The search may find nothing; remove_model ignores null, and the new offset is added all the
    // same. It goes to the end of the list, not to the place of the old one.
    remove_model(find_fixed_vertical_offset(old_metres, datum_name, datum_index));
    return add_fixed_vertical_offset(metres, datum_name, datum_index);
}

vertical_model* vertical_datum::set_fixed_vertical_offset(double metres, const std::string& datum_name,
                                                          std::int32_t datum_index)
{
    // Fixed offsets go whatever datum they refer to, so at most the new one is left afterwards.
    // Geoid models stay.
    remove_models_of_variant(model_variants::gvid_fixed_height_offset);
    return add_fixed_vertical_offset(metres, datum_name, datum_index);
}

void vertical_datum::remove_model(vertical_model* model)
{
    // A pointer that this datum does not hold is ignored, so a model owned by another datum is not
    // deleted here.
    const auto found = std::find(m_models.begin(), m_models.end(), model);
    if (!model || found == m_models.end())
        return;
    m_models.erase(found);
    // The operation must let go of the model's operation while the model still exists, hence the
    // delete comes last.
    if (auto* op = dynamic_cast<vertical_datum_operation*>(held_operation))
        op->remove_model_operation(model->get_operation());
    delete model;
}

void vertical_datum::remove_models_of_variant(std::int32_t variant)
{
    // remove_model erases from m_models, which would upset a loop running over that list, so the
    // matches are gathered first.
    std::vector<vertical_model*> doomed;
    for (vertical_model* model : m_models)
        if (model && model->variant() == variant)
            doomed.push_back(model);
    for (vertical_model* model : doomed)
        remove_model(model);
}

// Deletes the models without telling the operation; the callers reset the operation beforehand.
void vertical_datum::drop_models()
{
    for (vertical_model* model : m_models)
        delete model;
    m_models.clear();
}

void vertical_datum::clear_models()
{
    // The built operation must not outlive the operations of the models.
    const bool built = held_operation != nullptr;
    operation_builder::reset();
    drop_models();
    // Built again over the empty list, so a datum that had an operation before still has one.
    if (built)
        get_operation();
}

void vertical_datum::set_models(const std::vector<vertical_model*>& models)
{
    const bool built = held_operation != nullptr;
    // Clones first: the list may be this datum's own.
    std::vector<std::unique_ptr<vertical_model>> copies;
    for (const vertical_model* model : models)
        if (model)
            copies.emplace_back(model->clone());
    operation_builder::reset();
    drop_models();
    // add_model applies its checks and clones once more, so invalid models and repeated ones other
    // than fixed offsets drop out. The intermediate copies are freed on return.
    for (const auto& copy : copies)
        add_model(*copy);
    if (built)
        get_operation();
}

void vertical_datum::reset()
{
    m_reference = authorized_index_item("", -1);
    datum_identity() = authorized_index_item("", -1);
    first_reference = second_reference = third_reference = authorized_index_item("", -1);
    clear_models();
}

// Renames in place, in the datum's own reference and in the models. The models have to follow
// because find_model compares datum names exactly and would miss them under the new name.
void vertical_datum::rename_datum_references(const std::string& old_name, const std::string& new_name)
{
    if (old_name == new_name)
        return;
    if (m_reference.name_ref() == old_name)
        m_reference.set_name(new_name);
    for (vertical_model* model : m_models)
        if (model && model->datum_name() == old_name)
            model->datum_reference().set_name(new_name);
}

// Fills in the name, the datum identity and the third reference where they are empty. A geoid "G1
// - Sea level - 2008" on datum "WGS 84" plus a fixed offset gives the name "G1", the identity "Sea
// level" and the third reference "WGS 84 to G1 height (G1 + offset)".
void vertical_datum::complete_names()
{
    if (!name_ref().empty() && !datum_identity().name_ref().empty() && !third_reference.name_ref().empty())
        return;
    // Noted before the loop, since set_name changes the answer. With several geoids, later ones
    // write again and the last usable one gives the names.
    const bool no_name = name_ref().empty();
    const bool no_datum = datum_identity().name_ref().empty();
    std::string description, reference;
    for (vertical_model* model : m_models)
    {
        if (!model)
            continue;
        if (IsGeoidVariant(model->variant()))
        {
            const auto* g = dynamic_cast<const geoid_model*>(model);
            if (g && g->get_geoid())
            {
                const std::string geoid_name = g->get_geoid()->name();
                // The part before the first " - " becomes the name and the second part the datum;
                // a third part is cut off. Without a separator both take the whole geoid name.
                const std::size_t dash = geoid_name.find(" - ");
                std::string left = geoid_name, right = geoid_name;
                if (dash != std::string::npos)
                {
                    left = geoid_name.substr(0, dash);
                    right = geoid_name.substr(dash + 3);
                    right = right.substr(0, right.find(" - "));
                }
                if (!left.empty())
                {
                    if (no_name)
                        set_name(left);
                    if (no_datum)
                        datum_identity().set_name(right);
                    AppendDescription(description, left);
                }
            }
            // Here the first non-empty datum name wins, unlike the names above.
            if (reference.empty())
                reference = model->datum_name();
        }
        else if (model->variant() == model_variants::gvid_fixed_height_offset)
            AppendDescription(description, "offset");
    }
    if (!third_reference.name_ref().empty())
        return;
    // When no geoid model names a datum, the reference stored in this datum takes its place.
    if (reference.empty())
        reference = m_reference.name();
    std::string text = reference + " to " + name();
    // Keeps the word from doubling: a name "G1 height" gives "WGS 84 to G1 height", not "height
    // height".
    if (!Kve::string_ends_with(text, "height", true))
        text += " height";
    if (!description.empty())
        text += " (" + description + ")";
    third_reference.set_name(text);
}

// Called by the two constructors that start without models, so a new datum measures in metres
// until another unit is set.
void vertical_datum::set_default_unit()
{
    set_unit(unit_of_measure::meter());
    complete_unit();
}

void vertical_datum::set_default_area()
{
    set_area(world_area());
    check_area();
}

} // namespace Kve::geo2
