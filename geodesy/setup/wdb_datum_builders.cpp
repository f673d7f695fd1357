// The survey unit (record 153), the angular unit and the geodetic datums
// (records 13) of a survey database, and the extra datums and grids of its
// NAD83 HARN datums.

#include "geodesy/definitions/null_transformation.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/legacy_transformation_codes.h"
#include "geodesy/setup/length_unit_words.h"

#include <boost/algorithm/string/find.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <cmath>
#include <optional>

namespace Kve::geo2::db
{
namespace
{

const std::string harn_suffix = " (HARN)";
const std::string nad86_suffix = " (1986)";

// Survey unit record 153.
constexpr std::size_t unit_name_at = 0, unit_name_width = 40, unit_factor_at = 40;
// Datum record 13.
constexpr std::size_t datum_number_at = 0, datum_name_at = 4, datum_name_width = 19,
                      ellipsoid_name_at = 23, ellipsoid_name_width = 21, datum_model_at = 44,
                      datum_type_at = 46, datum_axis_at = 48, datum_unit_at = 56,
                      datum_flattening_at = 64;

constexpr std::int32_t harn_type = 3;
// With this type the record's model field holds a meridian code, not a shift model id.
constexpr std::int32_t meridian_type = 8900;
// The formatter drops datums of this status when it writes records, so its own added_status must
// keep the same value.
constexpr std::int32_t added_status = 11;

/// The unit takes the reference's name, alias, authority, factor and (when set) type.
void adopt_unit(unit_of_measure& unit, const unit_of_measure& reference)
{
    unit.set_name(reference.name());
    unit.set_alias(reference.alias());
    unit.set_authority(reference.authority());
    unit.set_factor(reference.factor());
    if (reference.type() != 0)
        unit.set_type(reference.type());
}

/// The datum record's axis unit: its own factor, else the survey unit when
/// that is the same or when the axis would not be near the Earth's radius.
unit_of_measure axis_unit(const std::uint8_t* record, const unit_of_measure& survey)
{
    const double factor = get_f64(record, datum_unit_at);
    unit_of_measure unit(factor, 0);
    // The product is the axis in metres. An axis of 20925646.33 with factor 0.3048 gives about
    // 6378137 and keeps its unit. An axis of 6378137 with 0.3048 gives about 1944056, more than
    // ten percent off, so it is taken as survey units. The negated test sends a NaN product the
    // same way.
    if (unit.is_equivalent(survey))
        adopt_unit(unit, survey);
    else if (!(std::fabs(get_f64(record, datum_axis_at) * factor - 6378137.0) <= 637813.7000000001))
        adopt_unit(unit, survey);
    return unit;
}

double plausible_inverse_flattening(double value)
{
    // Accepts about 268.43 to 328.08. Anything else becomes 0, including NaN and the
    // 99999999999999.0 that the formatter writes for zero flattening.
    return std::fabs(value - 298.257222101) <= 29.825722210100004 ? value : 0.0;
}

std::string with_suffix(const std::string& name, const std::string& suffix)
{
    return boost::algorithm::icontains(name, suffix) ? name : name + suffix;
}

} // namespace

// "NAD83 (HARN)" becomes "NAD83". Without the suffix, a name holding either word gets the 1986
// one, so "NAD83" becomes "NAD83 (1986)"; other names come back unchanged. The searches respect
// case.
std::string harn_base_name(const std::string& name, const char* word_a, const char* word_b)
{
    const auto found = boost::algorithm::find_last(name, harn_suffix);
    if (!found.empty())
    {
        std::string base = name;
        base.erase(static_cast<std::size_t>(found.begin() - name.begin()), harn_suffix.size());
        return boost::algorithm::trim_right_copy(base);
    }
    if (name.find(word_a) != std::string::npos || name.find(word_b) != std::string::npos)
        return name + nad86_suffix;
    return name;
}

// A stored type wins over the model. With type 0, the model's method code and file name decide. A
// model id that is not registered gives -1, which matches neither harn_type nor meridian_type, so
// build_geodetic_datums treats the datum as a plain one.
std::int32_t record_legacy_type(std::int32_t type, std::int32_t model_id,
                                const survey_model_registries& models)
{
    if (type != 0)
        return type;
    if (model_id == 0)
        return 0;
    const auto info = models.shift_model(model_id);
    return info ? legacy_transformation_type(info->method_code, info->file_name, true) : -1;
}

// Must run before build_geodetic_datums, which falls back on the manager's linear unit for datum
// axes. A missing record or a stored factor of 0 leaves the factor at 1.0.
void build_survey_unit(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    unit_of_measure unit(1.0, 0);
    const std::uint8_t* record = find_first_record(index, record_ids::survey_unit);
    if (record && get_f64(record, unit_factor_at) != 0.0)
    {
        const double factor = get_f64(record, unit_factor_at);
        unit.set_name(get_text(record, unit_name_at, unit_name_width));
        unit.set_factor(factor);
        unit.set_alias(length_unit_words(factor, {}).abbreviation);
    }
    unit_of_measure completed = complete_unit_of_measure(unit, unit_type_length);
    // A predefined unit of nearly that factor keeps the stored factor: the
    // records must describe the same lengths when written again.
    completed.set_factor(unit.factor());
    manager->set_linear_unit(completed);
}

void build_angular_unit(coordinate_manager* manager)
{
    if (!manager)
        return;
    const unit_of_measure degrees("degrees", "\xC2\xB0", unit_type_angle, 0.017453292519943295, {});
    manager->set_angular_unit(complete_unit_of_measure(degrees, unit_type_angle));
}

void build_geodetic_datums(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const auto found = index.find(record_ids::datum);
    if (found == index.end())
        return;
    const auto models = model_registries();
    const std::vector<const std::uint8_t*>& records = found->second;
    // Datum n goes to slot n - 1, so the manager's order follows the numbers, not the records. A
    // number below 1 or above the record count is skipped, and a repeated number replaces the
    // earlier datum. Named records 1, 2 and 4 give three slots: 4 is skipped, the third slot stays
    // empty and two datums are added.
    std::vector<std::optional<geodetic_datum>> slots(records.size());
    std::string survey_name;
    for (const std::uint8_t* record : records)
    {
        const std::int32_t number = get_i32(record, datum_number_at);
        if (number <= 0 || static_cast<std::size_t>(number) > slots.size())
            continue;
        std::string name = get_trimmed_text(record, datum_name_at, datum_name_width);
        const unit_of_measure unit = axis_unit(record, manager->linear_unit());
        datum_ellipsoid ellipsoid(
            get_trimmed_text(record, ellipsoid_name_at, ellipsoid_name_width),
            get_f64(record, datum_axis_at) * unit.factor(),
            plausible_inverse_flattening(get_f64(record, datum_flattening_at)));
        ellipsoid.set_unit(complete_unit_of_measure(unit, unit_type_length));

        const std::int32_t model_id = get_i16(record, datum_model_at);
        const std::int32_t type =
            record_legacy_type(get_i16(record, datum_type_at), model_id, *models);
        datum_meridian meridian = datum_meridian::greenwich();
        if (type == meridian_type)
        {
            meridian = datum_meridian::construct_from_code(model_id);
            const std::string suffix = " (" + meridian.name() + ")";
            // A meridian at longitude 0 leaves the name alone. Otherwise "NTF" with a meridian
            // named "Paris" becomes "NTF (Paris)", and the formatter strips that suffix again
            // before writing.
            if (!meridian.name().empty() && meridian.longitude() != 0.0)
                name = with_suffix(name, suffix);
        }
        else if (type == harn_type && !name.empty())
            name = with_suffix(name, harn_suffix);

        slots[static_cast<std::size_t>(number - 1)].emplace(name, ellipsoid, meridian);
        if (number == 1)
            survey_name = name;
    }
    for (const std::optional<geodetic_datum>& slot : slots)
    {
        // A gap in the numbers ends the list.
        if (!slot || slot->name().empty())
            break;
        manager->add_datum(*slot);
    }
    // The selection goes by name, so it follows the add_datum calls.
    manager->select_datum(survey_name);
}

// Must run after build_geodetic_datums: it looks up HARN datums in the manager by the suffixed
// name given there and skips a record whose datum is not found.
void build_harn_datums(const record_index& index, coordinate_manager* manager)
{
    if (!manager)
        return;
    const auto found = index.find(record_ids::datum);
    if (found == index.end())
        return;
    const auto models = model_registries();
    for (const std::uint8_t* record : found->second)
    {
        if (get_i32(record, datum_number_at) <= 0)
            continue;
        std::string name = get_trimmed_text(record, datum_name_at, datum_name_width);
        const std::int32_t model_id = get_i16(record, datum_model_at);
        const std::optional<survey_shift_model> model =
            model_id != 0 ? models->shift_model(model_id) : std::nullopt;
        std::int32_t type = get_i16(record, datum_type_at);
        // The same rule as record_legacy_type, but the model is kept at hand because its file name
        // is needed below. With an unknown model the type cannot be settled, so the record is
        // passed over.
        if (type == 0 && model_id != 0)
        {
            if (!model)
                continue;
            type = legacy_transformation_type(model->method_code, model->file_name, true);
        }
        if (type != harn_type)
            continue;
        name = with_suffix(name, harn_suffix);
        const std::int32_t harn_index = manager->find_datum_index(name);
        const geodetic_datum* harn = harn_index >= 0 ? manager->get_datum(harn_index) : nullptr;
        if (!harn)
            continue;
        const std::string base = harn_base_name(name, "NAD", "83");
        // The HARN datum itself is left out of the search, so only another datum counts as the
        // base. If there is none, the base gets the HARN datum's ellipsoid and meridian.
        if (manager->find_datum_index_excluding(base, harn_index) < 0)
        {
            const geodetic_datum copy(base, harn->ellipsoid(), harn->meridian());
            manager->add_datum(copy);
        }
        if (model && !model->file_name.empty())
        {
            // The grid is owned here and deleted once add_transformation returns. A null grid
            // skips the transformation but not the WGS 84 step below.
            if (transformation_grid* grid = make_nadcon_transformation(model->file_name))
            {
                const std::int32_t added = manager->add_transformation(base, name, grid, true);
                delete grid;
                if (added != -1)
                    set_definition_authority(1, &*model, manager, added);
            }
        }
        // The link to the base is made only together with a new WGS 84 datum; a manager that
        // already has one gets neither.
        if (!manager->wgs84_datum())
        {
            geodetic_datum wgs84(datum_ellipsoid(), datum_meridian::greenwich());
            wgs84.set_status(added_status);
            if (manager->add_datum(wgs84) >= 0)
            {
                null_transformation link(0);
                link.set_status(added_status);
                manager->add_transformation(wgs84.name(), base, &link, true);
            }
        }
    }
}

} // namespace Kve::geo2::db
