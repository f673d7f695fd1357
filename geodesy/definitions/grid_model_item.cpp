/*
 * Keeps the settings of a correction model reachable both through typed setters and as numbered
 * text parameters. Text enters by set_parameter_list or set_text and mostly ends in a typed
 * setter, which stores the value and passes its id to mark. Name, authority, method and units
 * belong to the inherited part, so set_text marks those ids itself. Some setters change more than
 * their own field: a file format replaces the unit kind and the horizontal unit, and a model code
 * may fill in the authority, so the order of calls matters.
 */
#include "geodesy/definitions/grid_model_item.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/settings.h"

#include <cmath>
#include <filesystem>

namespace Kve::geo2
{
namespace
{

constexpr double zero = 2.220446049250313e-16;
// Limit on the difference between two area bounds that count as equal: 10.0 and 10.00001 match,
// 10.0 and 10.00002 do not.
constexpr double area_tolerance = 1.5696105811844187e-05;

// A factor alone is not enough: a unit with factor 1 but no name counts as undefined, so is_set
// reports it as missing and set_model_horizontal_unit replaces it when it is the vertical one.
bool UnitDefined(const unit_of_measure& unit)
{
    return unit.factor() > unit_factor_epsilon && !unit.name_ref().empty();
}

/// The unit heights of a model with this horizontal unit are in.
unit_of_measure HeightUnit(const unit_of_measure& horizontal) { return length_unit_or_meter(horizontal); }

bool SameBound(double a, double b) { return std::fabs(a - b) < area_tolerance; }

std::string VariantName(std::int32_t code)
{
    // The name is mapped back to a code and kept only if it gives the same one, so a code without
    // a name of its own yields an empty text rather than another variant's name.
    const std::string name = model_type_name(code);
    return model_type_from_name(name) == code && code != 0 ? name : std::string();
}

} // namespace

std::string join_folder_and_file(const std::string& folder, const std::string& file_name)
{
    if (folder.empty())
        return file_name;
    if (Kve::string_ends_with(folder, file_name, true))
        return folder;
    if (folder.back() == '/' || folder.back() == '\\')
        return folder + file_name;
    // The separator follows the folder's own style: "D:\grids" and "a.bin" give "D:\grids\a.bin",
    // while "grids" gives "grids/a.bin".
    return folder + (folder.find('\\') != std::string::npos ? "\\" : "/") + file_name;
}

// The maximum value and the accuracy are read from grid_defaults() once, here, so changing those
// defaults later does not alter an existing item.
grid_model_item::grid_model_item()
    : parameter_item(count), m_maximum_value(grid_defaults().grid_max_value_m),
      m_accuracy(grid_defaults().grid_default_accuracy_m)
{
}

grid_model_item::grid_model_item(const std::string& name, std::int32_t code) : grid_model_item()
{
    set_name(name);
    set_code(code, false);
}

grid_model_item::grid_model_item(std::int32_t variant, const datum_ellipsoid& e) : grid_model_item()
{
    if (variant != 0)
    {
        m_variant = variant;
        mark({27}, false);
    }
    m_ellipsoid = e;
    mark({7}, false);
}

grid_model_item::grid_model_item(std::int32_t variant, std::int32_t shift_kind) : grid_model_item()
{
    if (variant != 0)
    {
        m_variant = variant;
        mark({27}, false);
    }
    m_shift_kind = shift_kind;
    mark({17}, false);
}

grid_model_item::grid_model_item(const grid_model_item& other)
    : geodetic_model_item(other), parameter_item(other), m_ellipsoid(other.m_ellipsoid),
      m_target_ellipsoid(other.m_target_ellipsoid), m_source_crs(other.m_source_crs),
      m_target_crs(other.m_target_crs), m_projected_crs(other.m_projected_crs), m_folder(other.m_folder),
      m_file_name(other.m_file_name), m_file_format(other.m_file_format),
      m_file_unit_kind(other.m_file_unit_kind), m_shift_kind(other.m_shift_kind),
      m_interpolation(other.m_interpolation), m_spare_kind(other.m_spare_kind), m_data_mask(other.m_data_mask),
      m_maximum_value(other.m_maximum_value), m_accuracy(other.m_accuracy), m_variant(other.m_variant),
      m_code(other.m_code)
{
    // The factors are absent from the list above and so start as 1, 1, 1. They are taken over only
    // with a non-zero third factor, the rule of set_scale_factors, and id 19 is then marked
    // whether or not the source had it marked.
    if (std::fabs(other.m_scale_factors[2]) > zero)
    {
        m_scale_factors = other.m_scale_factors;
        mark({19}, false);
    }
}

void grid_model_item::copy_assign(const grid_model_item& other)
{
    if (this == &other)
        return;
    geodetic_model_item::operator=(other);
    parameter_item::operator=(other);
    m_ellipsoid = other.m_ellipsoid;
    m_target_ellipsoid = other.m_target_ellipsoid;
    m_source_crs = other.m_source_crs;
    m_target_crs = other.m_target_crs;
    m_projected_crs = other.m_projected_crs;
    m_folder = other.m_folder;
    m_file_name = other.m_file_name;
    m_file_format = other.m_file_format;
    m_file_unit_kind = other.m_file_unit_kind;
    m_shift_kind = other.m_shift_kind;
    m_interpolation = other.m_interpolation;
    m_spare_kind = other.m_spare_kind;
    m_scale_factors = {1.0, 1.0, 1.0};
    if (std::fabs(other.m_scale_factors[2]) > zero)
    {
        m_scale_factors = other.m_scale_factors;
        mark({19}, false);
    }
    m_data_mask = other.m_data_mask;
    m_maximum_value = other.m_maximum_value;
    m_accuracy = other.m_accuracy;
    m_variant = other.m_variant;
    m_code = other.m_code;
    // Runs once and last, so that an override sees the complete new state and not a mixture of old
    // and new fields.
    on_parameter_changed();
}

// The model code is compared as stored, not through get_code(). Area bounds have a tolerance and
// units use is_equivalent, but the numbers and strings held by this class must match exactly, so
// folders that differ only in letter case make two items unequal.
bool grid_model_item::operator==(const grid_model_item& o) const
{
    const auto& a = area();
    const auto& b = o.area();
    return status() == o.status() && name_ref() == o.name_ref() && code() == o.code() &&
           authority_ref().name_ref() == o.authority_ref().name_ref() && method().name_ref() == o.method().name_ref() &&
           method().alias_ref() == o.method().alias_ref() && method().code() == o.method().code() &&
           method().authority_ref().name_ref() == o.method().authority_ref().name_ref() &&
           horizontal_unit().is_equivalent(o.horizontal_unit()) && vertical_unit().is_equivalent(o.vertical_unit()) &&
           SameBound(a.west(), b.west()) && SameBound(a.south(), b.south()) && SameBound(a.east(), b.east()) &&
           SameBound(a.north(), b.north()) && m_ellipsoid == o.m_ellipsoid &&
           m_target_ellipsoid == o.m_target_ellipsoid && m_folder == o.m_folder && m_file_name == o.m_file_name &&
           m_file_format == o.m_file_format && m_file_unit_kind == o.m_file_unit_kind &&
           m_shift_kind == o.m_shift_kind && m_interpolation == o.m_interpolation &&
           m_spare_kind == o.m_spare_kind && m_scale_factors == o.m_scale_factors && m_data_mask == o.m_data_mask &&
           m_maximum_value == o.m_maximum_value && m_accuracy == o.m_accuracy && m_variant == o.m_variant &&
           m_code == o.m_code;
}

double grid_model_item::get_value(std::int32_t id) const
{
    switch (id)
    {
    case 19: return m_scale_factors[2];
    case 20: return m_data_mask;
    case 21: return m_maximum_value;
    case 26: return m_accuracy;
    default: return 0.0;
    }
}

void grid_model_item::set_value(std::int32_t id, double value, bool notify)
{
    switch (id)
    {
    case 19:
        if (std::fabs(value) > zero)
            set_scale_factors({m_scale_factors[0], m_scale_factors[1], value}, notify);
        return;
    case 20: set_data_mask(value, notify); return;
    case 21: set_maximum_value(value, notify); return;
    case 26: set_accuracy(value, notify); return;
    default: return;
    }
}

void grid_model_item::set_text(std::int32_t id, const std::string& text, bool notify)
{
    // Ids 19, 20, 21 and 26 have no case in the switch below, so they take effect only through
    // these two tests.
    if (is_length_parameter(id))
        return set_value(id, Kve::string_to_double(text, 0.0), notify);
    if (is_scale_parameter(id))
        return set_value(id, Kve::string_to_double(text, 1.0), notify);
    switch (id)
    {
    // Cases that return hand over to a setter that does its own marking; cases that break change
    // inherited data and are marked by the last line of the method.
    case 0: return set_code_text(text, notify);
    case 1: set_name(text); break;
    case 2: set_status(Kve::string_to_int(text, 0)); break;
    case 3: set_authority_name(text); break;
    case 4: set_authority(Kve::geo2::authority(authority().name(), Kve::string_to_int(text, 0))); break;
    case 5: set_method_authority(Kve::geo2::authority(text, method().code())); break;
    case 6: set_method_authority(Kve::geo2::authority(method().authority().name(), Kve::string_to_int(text, 0))); break;
    case 7: return set_ellipsoid(text, notify);
    case 8: return set_source_ellipsoid(text, notify);
    case 9: return set_target_ellipsoid(text, notify);
    case 10: return set_source_crs_name(text, notify);
    case 11: return set_target_crs_name(text, notify);
    case 12: return set_projected_crs_name(text, notify);
    case 13: return set_folder(text, notify);
    case 14: return set_file_name(text, notify);
    case 15: return set_file_format_text(text, notify);
    case 16: return set_file_unit_text(text, notify);
    case 17: return set_shift_kind(text, notify);
    case 18: return set_interpolation(text, notify);
    case 22: set_horizontal_unit(text, horizontal_unit().factor()); break;
    case 23:
    {
        const double factor = Kve::string_to_double(text, 1.0);
        // A zero factor leaves the unit as it was. The id is still marked, but is_set(23) looks at
        // the unit and not at the mark.
        if (std::fabs(factor) > unit_factor_epsilon)
            set_horizontal_unit(horizontal_unit().name(), factor);
        break;
    }
    case 24: set_vertical_unit(text, vertical_unit().factor()); break;
    case 25:
    {
        const double factor = Kve::string_to_double(text, 1.0);
        if (std::fabs(factor) > unit_factor_epsilon)
            set_vertical_unit(vertical_unit().name(), factor);
        break;
    }
    case 27: return set_variant(text, notify);
    default: return;
    }
    mark({id}, notify);
}

// Authorities and units can change without a mark of their own ids, as in set_code or
// set_default_units, so their content is tested instead. Both ids of a pair therefore give the
// same answer.
bool grid_model_item::is_set(std::int32_t id) const
{
    switch (id)
    {
    case 3:
    case 4: return authority_ref().is_complete();
    case 5:
    case 6: return method().authority_ref().is_complete();
    case 22:
    case 23: return UnitDefined(horizontal_unit());
    case 24:
    case 25: return UnitDefined(vertical_unit());
    default: return parameter_item::is_set(id);
    }
}

std::string grid_model_item::get_text(std::int32_t id) const
{
    switch (id)
    {
    case 0: return Kve::int_to_string(m_code);
    case 1: return name();
    case 2: return Kve::int_to_string(status());
    case 3: return authority().name();
    case 4: return Kve::int_to_string(code());
    case 5: return method().authority().name();
    case 6: return Kve::int_to_string(method().code());
    case 7:
    case 8: return m_ellipsoid.name();
    case 9: return m_target_ellipsoid.name();
    case 10: return m_source_crs;
    case 11: return m_target_crs;
    case 12: return m_projected_crs;
    case 13: return m_folder;
    case 14: return m_file_name;
    case 15: return file_format_text();
    case 16: return file_unit_text();
    case 17: return shift_kind_text();
    case 18: return interpolation_text();
    case 19: return Kve::double_to_string(m_scale_factors[2], 15);
    case 20: return Kve::double_to_string(m_data_mask, 4);
    case 21: return Kve::double_to_string(m_maximum_value, 4);
    case 22: return horizontal_unit().name();
    case 23: return Kve::double_to_string(horizontal_unit().factor(), 15);
    case 24: return vertical_unit().name();
    case 25: return Kve::double_to_string(vertical_unit().factor(), 15);
    case 26: return Kve::double_to_string(m_accuracy, 4);
    case 27: return VariantName(m_variant);
    default: return "unknown parameter";
    }
}

std::int32_t grid_model_item::get_kind(std::int32_t id) const
{
    if (id == 19)
        return unit_type_scale;
    if (id == 20 || id == 21 || id == 26)
        return unit_type_length;
    return unit_type_unset;
}

bool grid_model_item::needs_notification(std::int32_t id) const
{
    return id == 7 || id == 8 || id == 9 || id == 13 || id == 14;
}

std::vector<std::pair<std::int32_t, std::string>> grid_model_item::parameter_list() const
{
    std::vector<std::pair<std::int32_t, std::string>> list;
    set_parameters(list);
    return list;
}

// The order of the list matters. Id 15 overwrites the file unit kind and the horizontal unit, so
// 16, 22 and 23 must follow it to survive, and 16 in turn replaces the horizontal unit. Ids 7 and
// 8 write the same ellipsoid, so the later one wins. Every entry is applied with notify false.
void grid_model_item::set_parameter_list(const std::vector<std::pair<std::int32_t, std::string>>& list)
{
    for (const auto& [id, text] : list)
        set_text(id, text, false);
}

void grid_model_item::set_code(std::int32_t value, bool notify)
{
    m_code = value;
    // An authority code already present is kept. With code() at -1, set_code(17) also stores
    // ("KVE", 17); a following set_code(18) changes only the model code, because code() is now 17.
    if (code() < 0)
        set_authority(Kve::geo2::authority("KVE", value));
    mark({0}, notify);
}

void grid_model_item::set_code_text(const std::string& text, bool notify)
{
    set_code(Kve::string_to_int(text, 0), notify);
}

std::int32_t grid_model_item::get_code() const
{
    // 0 stands for no model code and leads on to the authority: with ("KVE", 42) the result is 42.
    // Any other value is returned as it is, including -1, the one value for which has_code() is
    // false.
    if (m_code != 0)
        return m_code;
    if (code() >= 0 && authority_ref().name_ref() == "KVE")
        return code();
    return 0;
}

void grid_model_item::set_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    m_ellipsoid = value;
    mark({7}, notify);
}

void grid_model_item::set_ellipsoid(const std::string& name, bool notify)
{
    set_ellipsoid(datum_ellipsoid::construct_from_name(name), notify);
}

// Writes the same field as set_ellipsoid and differs only in the id it marks, so get_text gives
// one name for 7 and 8 while is_set can differ between them.
void grid_model_item::set_source_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    m_ellipsoid = value;
    mark({8}, notify);
}

void grid_model_item::set_source_ellipsoid(const std::string& name, bool notify)
{
    set_source_ellipsoid(datum_ellipsoid::construct_from_name(name), notify);
}

void grid_model_item::set_target_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    m_target_ellipsoid = value;
    mark({9}, notify);
}

void grid_model_item::set_target_ellipsoid(const std::string& name, bool notify)
{
    set_target_ellipsoid(datum_ellipsoid::construct_from_name(name), notify);
}

void grid_model_item::set_source_crs_name(const std::string& value, bool notify)
{
    m_source_crs = value;
    mark({10}, notify);
}

void grid_model_item::set_target_crs_name(const std::string& value, bool notify)
{
    m_target_crs = value;
    mark({11}, notify);
}

void grid_model_item::set_projected_crs_name(const std::string& value, bool notify)
{
    m_projected_crs = value;
    mark({12}, notify);
}

void grid_model_item::set_folder(const std::string& value, bool notify)
{
    m_folder = value;
    mark({13}, notify);
}

void grid_model_item::set_file_name(const std::string& value, bool notify)
{
    m_file_name = value;
    mark({14}, notify);
}

bool grid_model_item::locate_file(const std::string& path, std::int32_t directory)
{
    if (!is_model_file_name(path))
        return false;
    // Only the last part of the path is used; the folder comes from where the search finds the
    // file. "old/a.pro" found as "/data/a.pro" gives the file name "a.pro" and the folder "/data".
    const std::string file = std::filesystem::path(path).filename().string();
    const std::string found = settings::find_file(file, directory);
    if (found.empty())
        return false;
    // Both parts are stored with notify false and announced together, so that no override meets
    // the new name with the old folder. The failures above return before anything is written.
    set_file_name(file, false);
    set_folder(std::filesystem::path(found).parent_path().string(), false);
    on_parameter_changed();
    return true;
}

bool grid_model_item::locate_geoid_file(const std::string& path) { return locate_file(path, directory_kinds::geoid); }
bool grid_model_item::locate_shift_file(const std::string& path) { return locate_file(path, directory_kinds::shift); }

std::string grid_model_item::file_format_text() const { return grid_format_name(m_file_format); }

void grid_model_item::set_unit_kind_and_unit(std::int32_t kind)
{
    m_file_unit_kind = kind;
    set_model_horizontal_unit(unit_from_unit_kind(kind));
}

// The format's own unit kind replaces an earlier choice, so a different file unit has to be set
// after this call. Only id 15 is marked, although the kind behind id 16 changes too.
void grid_model_item::set_file_format(std::int32_t value, bool notify)
{
    m_file_format = value;
    set_unit_kind_and_unit(grid_format_units(value));
    mark({15}, notify);
}

void grid_model_item::set_file_format_text(const std::string& keyword, bool notify)
{
    set_file_format(grid_format_from_name(keyword), notify);
}

std::string grid_model_item::file_unit_text() const { return grid_units_name(m_file_unit_kind); }

void grid_model_item::set_file_unit_kind(std::int32_t kind, bool notify)
{
    set_unit_kind_and_unit(kind);
    mark({16}, notify);
}

void grid_model_item::set_file_unit_text(const std::string& word, bool notify)
{
    set_file_unit_kind(grid_units_from_name(word), notify);
}

void grid_model_item::set_file_unit(const unit_of_measure& unit, bool notify)
{
    // The given unit is kept as it is and the kind is derived from it. Going through
    // set_unit_kind_and_unit would replace the unit by the one belonging to the kind.
    set_model_horizontal_unit(unit);
    m_file_unit_kind = unit_kind_of(unit);
    mark({16}, notify);
}

std::string grid_model_item::shift_kind_text() const { return shift_kind_name(m_shift_kind); }

void grid_model_item::set_shift_kind(std::int32_t value, bool notify)
{
    m_shift_kind = value;
    mark({17}, notify);
}

void grid_model_item::set_shift_kind(const std::string& word, bool notify)
{
    set_shift_kind(shift_kind_from_name(word), notify);
}

void grid_model_item::set_spare_kind(std::int32_t value, bool notify)
{
    m_spare_kind = value;
    mark({17}, notify);
}

std::string grid_model_item::interpolation_text() const { return interpolation_name(m_interpolation); }

void grid_model_item::set_interpolation(std::int32_t value, bool notify)
{
    m_interpolation = value;
    mark({18}, notify);
}

void grid_model_item::set_interpolation(const std::string& word, bool notify)
{
    set_interpolation(interpolation_from_name(word), notify);
}

void grid_model_item::set_scale_factors(const scale_factors_t& values, bool notify)
{
    // Keeps a zero out of the third factor, a condition the copy operations test as well. A
    // rejected call changes and marks nothing. The first two factors are not checked.
    if (std::fabs(values[2]) <= zero)
        return;
    m_scale_factors = values;
    mark({19}, notify);
}

void grid_model_item::set_data_mask(double flag, bool notify) { set_data_mask(flag, 1.0, notify); }

void grid_model_item::set_data_mask(double flag, double factor, bool notify)
{
    // Only zero or non-zero matters in the flag: 1 and 9999 store the same mask. With a factor of
    // 0.001 the stored value is a thousandth of the setting.
    m_data_mask = std::fabs(flag) <= zero ? 0.0 : grid_defaults().grid_mask_value * factor;
    mark({20}, notify);
}

void grid_model_item::set_maximum_value(double value, bool notify)
{
    m_maximum_value = value;
    mark({21}, notify);
}

void grid_model_item::set_accuracy(double value, bool notify)
{
    m_accuracy = value;
    mark({26}, notify);
}

void grid_model_item::set_variant(std::int32_t value, bool notify)
{
    // Repeating the current value neither marks nor notifies, so set_variant(0) on a new item
    // leaves id 27 unmarked, as the constructors do for variant 0.
    if (value == m_variant)
        return;
    m_variant = value;
    mark({27}, notify);
}

void grid_model_item::set_variant(const std::string& name, bool notify)
{
    set_variant(model_type_from_name(name), notify);
}

void grid_model_item::set_model_horizontal_unit(const unit_of_measure& unit)
{
    set_horizontal_unit(unit);
    // Heights get a derived unit only while they have none. One derived from the first file format
    // therefore survives a later change of format, unless set_default_units or a vertical unit
    // setter is called.
    if (!UnitDefined(vertical_unit()))
        set_vertical_unit(HeightUnit(horizontal_unit()));
}

void grid_model_item::set_model_vertical_unit(const unit_of_measure& unit) { set_vertical_unit(unit); }

// Unlike set_model_horizontal_unit, this replaces a vertical unit that is already defined. The
// horizontal unit must be set first, because the vertical one is derived from it.
void grid_model_item::set_default_units()
{
    set_horizontal_unit(unit_from_unit_kind(m_file_unit_kind));
    set_vertical_unit(HeightUnit(horizontal_unit()));
}

void grid_model_item::set_default_area()
{
    set_area(world_area());
    check_area();
}

grid_model_parameters::grid_model_parameters(const std::vector<std::pair<std::int32_t, std::string>>& list)
{
    set_parameter_list(list);
}

grid_model_parameters grid_model_parameters::without_code()
{
    grid_model_parameters block;
    // The initial 0 would not do here, since get_code takes 0 as a cue to look at the authority
    // and has_code counts it as a code.
    block.set_code(-1, false);
    return block;
}

} // namespace Kve::geo2
