#pragma once
// The vocabulary of the grid-based correction models (model types, file
// formats, interpolations, shift kinds, units) and the process-wide grid
// defaults taken from the geodesy settings.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

/// Set at start-up by load_grid_defaults, read-only afterwards.
struct grid_defaults_values
{
    double grid_mask_value = -999.0;
    double grid_max_value_m = 1000000.0;
    double grid_default_accuracy_m = 0.0;
    double tin_link_distance_m = 1010.0;
    double tin_link_angle_deg = 160.0;
    std::string geoid_layer_name = "GEOIDPOINTS";
    std::string area_layer_name = "GEOIDAREA";
};

grid_defaults_values& grid_defaults();
/// Each default from the settings, keeping its current value when the key
/// is missing or does not convert.
void load_grid_defaults();

bool is_model_file_name(const std::string& file_name);
std::string model_type_name(std::int32_t code);
std::int32_t model_type_from_name(const std::string& name);
std::string grid_format_name(std::int32_t code);
std::int32_t grid_format_from_name(const std::string& name);
std::int32_t grid_format_units(std::int32_t format);
bool is_cad_model_format(std::int32_t format);
bool is_ife_format(std::int32_t format);
std::string interpolation_name(std::int32_t code);
std::int32_t interpolation_from_name(const std::string& name);
std::string shift_kind_name(std::int32_t code);
std::int32_t shift_kind_from_name(const std::string& name);
std::string grid_units_name(std::int32_t code);
std::int32_t grid_units_from_name(const std::string& name);
std::string code_to_text(std::int32_t code);
std::int32_t code_from_text(const std::string& text);

} // namespace Kve::geo2
