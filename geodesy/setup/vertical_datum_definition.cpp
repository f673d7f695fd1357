/*
 * Parses the fixed-layout record of a vertical datum and applies it to a coordinate manager. A
 * definition can combine a geoid model, a level model and a fixed offset. Creating and finding a
 * vertical datum pass through the same check, defined_datum, and decide by the same id ranges
 * which parts count, so a change to one has to be made in the other. Definitions can also be
 * compared, with or without a manager to resolve datum numbers and units.
 */
#include "geodesy/setup/vertical_datum_definition.h"

#include "core/FileNameOf.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/vertical_model.h"
#include "geodesy/setup/geodetic_records.h"
#include "geodesy/setup/survey_model_registries.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <cstring>

namespace Kve::geo2::db
{
namespace
{

// Offsets up to this size count as zero when deciding whether a definition holds anything.
constexpr double exact = 2.220446049250313e-16;

bool holds_nothing(const vertical_datum_definition& d)
{
    // Ids outside their ranges count as absent: geoid id 1 with level id 1000 and no offset holds
    // nothing.
    return !is_valid_geoid_model_id(d.geoid_model_id) &&
           !is_valid_level_model_id(d.level_model_id) && std::fabs(d.vertical_offset) <= exact;
}

/// The datum the definition's selector names; null without a manager, for
/// a definition that holds nothing and when the selector names no datum.
const geodetic_datum* defined_datum(const vertical_datum_definition& d, coordinate_manager* manager)
{
    if (!manager || holds_nothing(d))
        return nullptr;
    return datum_for_selector(&d.datum_index, manager);
}

/// The datum name a model reference stands for; the manager first finds
/// its WGS 84 or GRS 80 datum for the references -2 and -3.
std::string reference_name(coordinate_manager& manager, std::int32_t reference)
{
    if (reference == -2)
        manager.wgs84_datum_index(true);
    else if (reference == -3)
        manager.grs80_datum_index(true);
    return manager.get_datum_name(reference);
}

void add_model(coordinate_manager& manager, const std::string& datum, std::int32_t id,
               const std::string& file, std::int32_t reference, std::int32_t variant)
{
    // A model that the registry does not hold is passed over silently, and the remaining parts of
    // the definition are still added.
    const auto block = model_registries()->geoid_model(id, file);
    if (!block)
        return;
    const std::string model_datum = reference_name(manager, reference);
    vertical_model* model = manager.add_geoid_model(datum, *block, model_datum, variant);
    // The references -2 and -3 stand for WGS 84 and GRS 80 themselves, so the model gets that
    // ellipsoid explicitly.
    if (model && (reference == -2 || reference == -3))
        model->set_source_ellipsoid(reference == -2 ? datum_ellipsoid::construct_wgs84()
                                                    : datum_ellipsoid::grs_1980(),
                                    true);
}

/// The accuracy of an offset that is the only model: the record's, in
/// metres, less the tenth of a metre the reserved geoid id 1 adds to it.
double offset_accuracy(const vertical_datum_definition& d, double unit)
{
    const double metres = d.accuracy * unit;
    if (d.geoid_model_id != 1)
        return metres;
    // The tenth is taken out in squares: 0.26 m gives sqrt(0.0676 - 0.01) = 0.24 m. Records below
    // 0.1 m would make the difference negative, so it is held at zero before the root.
    return std::sqrt(std::max(0.0, metres * metres - 0.010000000000000002));
}

std::string last_component(const std::string& path)
{
    return std::string(Kve::FileNameOf(path, "/\\"));
}

bool same_model_files(const std::string& a, const std::string& b)
{
    // When the first name is not a model file name the files are not compared, and the ids checked
    // by the caller decide alone. Otherwise the folder and letter case are ignored.
    return !is_model_file_name(a) ||
           boost::algorithm::iequals(last_component(a), last_component(b));
}

} // namespace

vertical_datum_definition read_vertical_datum_definition(const std::uint8_t* p)
{
    vertical_datum_definition d;
    // The raw bytes are kept next to the parsed fields for the quick comparison of definitions.
    // The caller must supply the whole record, as no length is passed.
    std::memcpy(d.bytes.data(), p, d.bytes.size());
    d.datum_index = get_i32(p, 0);
    d.geoid_reference = get_i32(p, 4);
    d.geoid_model_id = get_i32(p, 8);
    d.geoid_file = get_text(p, 12, 264);
    d.level_reference = get_i32(p, 276);
    d.level_model_id = get_i32(p, 280);
    d.level_file = get_text(p, 284, 268);
    d.vertical_offset = get_f64(p, 552);
    d.accuracy = get_f64(p, 560);
    return d;
}

bool is_valid_geoid_model_id(std::int32_t id)
{
    // Ids 0, 1 and 999 fall outside, and 1 has a meaning only in offset_accuracy.
    return id >= 2 && id <= 998;
}
bool is_valid_level_model_id(std::int32_t id)
{
    return id >= 1001 && id <= 1998;
}

vertical_datum* vertical_datum_from_definition(const vertical_datum_definition& d,
                                               coordinate_manager* manager)
{
    const geodetic_datum* datum = defined_datum(d, manager);
    if (!datum)
        return nullptr;
    const std::string name = datum->name();
    // The vertical datum takes the name of the geodetic datum, and the models below are attached
    // through that name, so it has to exist first.
    vertical_datum* result = manager->add_vertical_datum(std::string(), name);
    if (!result)
        return nullptr;
    // 11 marks a geoid model and 12 a level model. The search for an existing datum uses the same
    // two numbers.
    if (is_valid_geoid_model_id(d.geoid_model_id))
        add_model(*manager, name, d.geoid_model_id, d.geoid_file, d.geoid_reference, 11);
    if (is_valid_level_model_id(d.level_model_id))
        add_model(*manager, name, d.level_model_id, d.level_file, d.level_reference, 12);
    if (d.vertical_offset != 0.0)
    {
        // The offset is given in the manager's linear unit, not necessarily in metres.
        vertical_model* offset = manager->add_fixed_vertical_offset(
            name, d.vertical_offset,
            complete_unit_of_measure(manager->linear_unit(), unit_type_length));
        // The record's accuracy goes to the offset only when it stands alone. Next to a geoid or
        // level model it is left unset here.
        if (offset && !is_valid_geoid_model_id(d.geoid_model_id) &&
            !is_valid_level_model_id(d.level_model_id))
            offset->set_accuracy(offset_accuracy(d, manager->linear_unit().factor()), false);
    }
    // Fetched again by name after the models are attached, so the names are completed on the datum
    // as the manager now holds it.
    result = manager->find_vertical_datum(name);
    if (result)
        result->complete_names();
    return result;
}

vertical_datum* find_vertical_datum_for_definition(const vertical_datum_definition& d,
                                                   coordinate_manager* manager)
{
    const geodetic_datum* datum = defined_datum(d, manager);
    if (!datum)
        return nullptr;
    const std::string name = datum->name();
    vertical_datum* found = manager->find_vertical_datum(name);
    if (!found)
        return nullptr;
    // Each part present in the definition must be found on the datum. Further models on it are not
    // looked at, so a datum that holds more than the definition still matches.
    if (is_valid_geoid_model_id(d.geoid_model_id) &&
        !manager->find_geoid_model(name, 11, d.geoid_file, d.geoid_reference))
        return nullptr;
    if (is_valid_level_model_id(d.level_model_id) &&
        !manager->find_geoid_model(name, 12, d.level_file, d.level_reference))
        return nullptr;
    if (d.vertical_offset != 0.0 &&
        !manager->find_fixed_vertical_offset(
            name, d.vertical_offset,
            complete_unit_of_measure(manager->linear_unit(), unit_type_length)))
        return nullptr;
    return found;
}

bool vertical_datum_definitions_equal(const vertical_datum_definition& a,
                                      const vertical_datum_definition& b,
                                      coordinate_manager* manager)
{
    // Identical records are equal without any lookup, whatever their ids and files mean.
    if (a.bytes == b.bytes)
        return true;
    if (a.geoid_model_id != b.geoid_model_id || a.level_model_id != b.level_model_id)
        return false;
    if (manager)
    {
        // The limit is a tenth of a millimetre in metres: with a unit of 0.3048, offsets 0.0003
        // apart differ by 0.00009 and count as equal.
        if (std::fabs(a.vertical_offset - b.vertical_offset) * manager->linear_unit().factor() >
            1e-4)
            return false;
        // Numbers are compared through the names they stand for, so two different numbers whose
        // names match apart from case are equal. Without a manager the numbers themselves must
        // agree.
        const auto differ = [manager](std::int32_t x, std::int32_t y) {
            return !boost::algorithm::iequals(manager->get_datum_name(x),
                                              manager->get_datum_name(y));
        };
        if (differ(a.datum_index, b.datum_index) || differ(a.geoid_reference, b.geoid_reference) ||
            differ(a.level_reference, b.level_reference))
            return false;
    }
    else if (std::fabs(a.vertical_offset - b.vertical_offset) > 1e-4 ||
             a.datum_index != b.datum_index || a.geoid_reference != b.geoid_reference ||
             a.level_reference != b.level_reference)
        return false;
    return same_model_files(a.geoid_file, b.geoid_file) &&
           same_model_files(a.level_file, b.level_file);
}

geodetic_datum* datum_for_selector(const std::int32_t* selector, coordinate_manager* manager)
{
    if (!selector || !manager)
        return nullptr;
    // The number is turned into a name and the datum is then found by that name.
    return manager->find_datum(manager->get_datum_name(*selector));
}

void clear_vertical_datums(coordinate_manager* manager)
{
    if (manager)
        manager->clear_vertical_datums();
}

unit_of_measure completed_angular_unit(const coordinate_manager& manager)
{
    return complete_unit_of_measure(manager.angular_unit(), unit_type_angle);
}

} // namespace Kve::geo2::db
