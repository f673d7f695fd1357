/*
 * Translates between the integer codes of the grid models and their words, and loads the grid
 * defaults from the settings. Two table shapes carry the translation: in a plain array the
 * position is the code, while a keyword table pairs code and text, so that codes may have gaps and
 * several words may share one code. Names are compared without regard to case. Unknown codes and
 * names raise no error but give a fallback that depends on the function: an empty text, "default",
 * 0 or -1.
 */
#include "geodesy/operations/grid_keywords.h"

#include "core/StringUtilities.h"
#include "geodesy/operations/settings.h"

#include <array>
#include <utility>

namespace Kve::geo2
{

namespace
{

struct keyword
{
    std::int32_t code;
    const char* text;
};

// The codes have gaps, so the table is searched and not indexed. 0 is not listed because
// model_type_from_name returns it for an unknown name.
const std::array<keyword, 5> model_types = {
    {{1, "Geoid Model"}, {11, "Geoid Height Model"}, {12, "Height Correction Model"},
     {2, "Fixed Height Offset"}, {3, "Grid Shift Model"}}};

// The position is the code: "ntv2" is 6, "pro" is 19. grid_format_units, is_cad_model_format and
// is_ife_format test these numbers, so a new word belongs at the end.
const std::array<const char*, 21> grid_formats = {
    "lldlld", "lllldd", "ife",     "ngs",      "nga",    "nrcan",  "ntv2",
    "dsbb",   "nadcon", "gtx",     "eednnd",   "eenndd", "llhdata", "ausgeoid",
    "lldign", "dsaa",   "enhdata", "ostn02",   "osgm02", "pro",    "bfz"};

const std::array<const char*, 3> interpolations = {"bilinear", "spline", "tin"};
const std::array<const char*, 2> shift_kinds = {"grid_shift", "tin_shift"};

// Interpolation words are accepted as well: "spline" reads as shift kind 0, "tin" as 1. This table
// serves reading only; shift_kind_name takes its words from shift_kinds.
const std::array<keyword, 5> shift_kind_words = {
    {{0, "grid_shift"}, {1, "tin_shift"}, {0, "bilinear"}, {0, "spline"}, {1, "tin"}}};

// The order has to agree with the codes in grid_unit_words, or a written unit would read back as
// another one.
const std::array<const char*, 5> grid_units = {"radians", "degrees", "seconds", "metres", "units"};

/// Unit keywords, then the names of the units of measure they stand for.
const std::array<keyword, 11> grid_unit_words = {
    {{0, "radians"}, {1, "degrees"}, {2, "seconds"}, {3, "meters"}, {3, "metres"}, {4, "units"},
     {0, "radian"}, {1, "degree"}, {2, "arcsecond"}, {3, "meter"}, {4, "survey unit"}}};

template <std::size_t N>
std::string text_of(const std::array<const char*, N>& table, std::int32_t code)
{
    // Tested before the cast, since -1, the code index_of gives for an unknown name, would become
    // a huge index.
    if (code < 0 || code >= static_cast<std::int32_t>(N))
        return {};
    return table[static_cast<std::size_t>(code)];
}

template <std::size_t N>
std::int32_t index_of(const std::array<const char*, N>& table, const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (string_equals(name, table[i], true))
            return static_cast<std::int32_t>(i);
    return -1;
}

template <std::size_t N>
std::int32_t code_of(const std::array<keyword, N>& table, const std::string& name, std::int32_t none)
{
    for (const keyword& k : table)
        if (string_equals(name, k.text, true))
            return k.code;
    return none;
}

} // namespace

grid_defaults_values& grid_defaults()
{
    // Initialised on the first call. Later writes through the reference are not guarded, so
    // loading has to be finished before other threads read.
    static grid_defaults_values values;
    return values;
}

void load_grid_defaults()
{
    grid_defaults_values& d = grid_defaults();
    // The current value goes in as the fallback, so a repeated load keeps earlier settings whose
    // keys are now absent.
    d.grid_mask_value = settings::get_value("grid_mask_value", d.grid_mask_value);
    d.grid_max_value_m = settings::get_value("grid_max_value_m", d.grid_max_value_m);
    d.grid_default_accuracy_m = settings::get_value("grid_default_accuracy_m", d.grid_default_accuracy_m);
    d.tin_link_distance_m = settings::get_value("tin_link_distance_m", d.tin_link_distance_m);
    d.tin_link_angle_deg = settings::get_value("tin_link_angle_deg", d.tin_link_angle_deg);
    d.geoid_layer_name = settings::get_value("geoid_layer_name", d.geoid_layer_name);
    d.area_layer_name = settings::get_value("area_layer_name", d.area_layer_name);
}

bool is_model_file_name(const std::string& file_name)
{
    return !file_name.empty() &&
           (string_ends_with(file_name, ".bfzvom", true) || string_ends_with(file_name, ".pro", true));
}

std::string model_type_name(std::int32_t code)
{
    for (const keyword& k : model_types)
        if (k.code == code)
            return k.text;
    // This word is not in the table, so model_type_from_name turns it back into 0.
    return "default";
}

std::int32_t model_type_from_name(const std::string& name)
{
    return code_of(model_types, name, 0);
}

std::string grid_format_name(std::int32_t code)
{
    return text_of(grid_formats, code);
}

std::int32_t grid_format_from_name(const std::string& name)
{
    return index_of(grid_formats, name);
}

std::int32_t grid_format_units(std::int32_t format)
{
    // The results are codes of grid_units: "eednnd" and "eenndd" give metres, "pro" and "bfz"
    // units, other formats degrees. The -1 of an unknown format name is passed on so that it does
    // not end up as degrees.
    switch (format) {
    case 10:
    case 11:
        return 3;
    case 19:
    case 20:
        return 4;
    case -1:
        return -1;
    default:
        return 1;
    }
}

bool is_cad_model_format(std::int32_t format)
{
    return format == 19 || format == 20;
}

bool is_ife_format(std::int32_t format)
{
    return format == 2;
}

std::string interpolation_name(std::int32_t code)
{
    return text_of(interpolations, code);
}

std::int32_t interpolation_from_name(const std::string& name)
{
    return index_of(interpolations, name);
}

std::string shift_kind_name(std::int32_t code)
{
    return text_of(shift_kinds, code);
}

std::int32_t shift_kind_from_name(const std::string& name)
{
    return code_of(shift_kind_words, name, -1);
}

std::string grid_units_name(std::int32_t code)
{
    return text_of(grid_units, code);
}

std::int32_t grid_units_from_name(const std::string& name)
{
    return code_of(grid_unit_words, name, -1);
}

std::string code_to_text(std::int32_t code)
{
    return std::to_string(code);
}

std::int32_t code_from_text(const std::string& text)
{
    return string_to_int(text, 0);
}

} // namespace Kve::geo2
