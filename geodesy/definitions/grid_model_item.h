#pragma once
// The definition of a correction model that lives in a file: a geoid or
// height grid, a height offset model or a datum-shift grid or TIN. It names
// the model, its file and how to read it, the ellipsoids and coordinate
// reference systems it relates and a few numeric settings; everything is
// also a numbered parameter readable and writable as text.
//
// Parameter ids: 0 model code, 1 name, 2 status, 3-4 authority, 5-6 method
// authority, 7 ellipsoid (= 8 source ellipsoid), 9 target ellipsoid,
// 10-12 source, target and projected CRS names, 13 folder, 14 file name,
// 15 file format, 16 file unit kind, 17 shift kind, 18 interpolation,
// 19 scale factors, 20 data mask, 21 maximum value, 22-23 horizontal unit,
// 24-25 vertical unit, 26 accuracy, 27 variant.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/method_items.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2
{

/// Model variants (parameter 27).
namespace model_variants
{
inline constexpr std::int32_t gvid_none = 0;
inline constexpr std::int32_t gvid_geoid_model = 1;
inline constexpr std::int32_t gvid_fixed_height_offset = 2;
inline constexpr std::int32_t gvid_grid_shift_model = 3;
inline constexpr std::int32_t gvid_geoid_height_model = 11;
inline constexpr std::int32_t gvid_height_correction_model = 12;
} // namespace model_variants

/// The folder and the file name joined: the file alone for an empty folder,
/// the folder alone when it already ends with the file name (any case),
/// else with "\" when the folder holds one and "/" otherwise, unless it
/// already ends in a separator.
std::string join_folder_and_file(const std::string& folder, const std::string& file_name);

class grid_model_item : public geodetic_model_item, public parameter_item
{
public:
    static constexpr std::int32_t count = 28;
    using scale_factors_t = std::array<double, 3>;

    grid_model_item();
    /// The code through set_code (id 0 marked).
    grid_model_item(const std::string& name, std::int32_t code);
    grid_model_item(std::int32_t variant, const datum_ellipsoid& ellipsoid);
    grid_model_item(std::int32_t variant, std::int32_t shift_kind);
    grid_model_item(const grid_model_item& other);
    /// Everything, then on_parameter_changed.
    void copy_assign(const grid_model_item& other);

    /// Status, name, authority, method, units, area bounds, ellipsoids,
    /// folder, file, the kinds and numbers, variant and code; the CRS
    /// names and the area's name are not compared.
    bool operator==(const grid_model_item& other) const;
    bool operator!=(const grid_model_item& other) const { return !(*this == other); }

    double get_value(std::int32_t id) const override;
    void set_value(std::int32_t id, double value, bool notify) override;
    void set_text(std::int32_t id, const std::string& text, bool notify) override;
    bool is_set(std::int32_t id) const override;
    std::string get_text(std::int32_t id) const override;
    std::int32_t get_kind(std::int32_t id) const override;
    bool needs_notification(std::int32_t id) const override;

    std::vector<std::pair<std::int32_t, std::string>> parameter_list() const;
    void set_parameter_list(const std::vector<std::pair<std::int32_t, std::string>>& list);

    /// Gives an item without authority code the authority ("KVE", code).
    void set_code(std::int32_t code, bool notify);
    void set_code_text(const std::string& text, bool notify);
    /// The model code; else a "KVE" authority code; else 0.
    std::int32_t get_code() const;
    bool has_code() const { return get_code() != -1; }

    const datum_ellipsoid& ellipsoid() const { return m_ellipsoid; }
    const datum_ellipsoid& source_ellipsoid() const { return m_ellipsoid; }
    const datum_ellipsoid& target_ellipsoid() const { return m_target_ellipsoid; }
    void set_ellipsoid(const datum_ellipsoid& value, bool notify);
    void set_ellipsoid(const std::string& name, bool notify);
    void set_source_ellipsoid(const datum_ellipsoid& value, bool notify);
    void set_source_ellipsoid(const std::string& name, bool notify);
    void set_target_ellipsoid(const datum_ellipsoid& value, bool notify);
    void set_target_ellipsoid(const std::string& name, bool notify);

    const std::string& source_crs_name() const { return m_source_crs; }
    const std::string& target_crs_name() const { return m_target_crs; }
    const std::string& projected_crs_name() const { return m_projected_crs; }
    const std::string& folder() const { return m_folder; }
    const std::string& file_name() const { return m_file_name; }
    void set_source_crs_name(const std::string& value, bool notify);
    void set_target_crs_name(const std::string& value, bool notify);
    void set_projected_crs_name(const std::string& value, bool notify);
    void set_folder(const std::string& value, bool notify);
    void set_file_name(const std::string& value, bool notify);
    std::string file_path() const { return join_folder_and_file(m_folder, m_file_name); }
    /// For a model file name (".bfzvom", ".pro") found in the geoid
    /// (shift) folders: folder and file name taken over; false otherwise.
    bool locate_geoid_file(const std::string& path);
    bool locate_shift_file(const std::string& path);

    std::int32_t file_format() const { return m_file_format; }
    std::string file_format_text() const;
    /// Also the format's default file unit kind and the horizontal unit.
    void set_file_format(std::int32_t code, bool notify);
    void set_file_format_text(const std::string& keyword, bool notify);
    std::int32_t file_unit_kind() const { return m_file_unit_kind; }
    std::string file_unit_text() const;
    void set_file_unit_kind(std::int32_t kind, bool notify);
    void set_file_unit_text(const std::string& word, bool notify);
    void set_file_unit(const unit_of_measure& unit, bool notify);
    std::int32_t shift_kind() const { return m_shift_kind; }
    std::string shift_kind_text() const;
    void set_shift_kind(std::int32_t code, bool notify);
    void set_shift_kind(const std::string& word, bool notify);
    std::int32_t spare_kind() const { return m_spare_kind; }
    void set_spare_kind(std::int32_t value, bool notify);
    std::int32_t interpolation() const { return m_interpolation; }
    std::string interpolation_text() const;
    void set_interpolation(std::int32_t code, bool notify);
    void set_interpolation(const std::string& word, bool notify);
    std::int32_t spline_flag() const { return m_interpolation == 1 ? 0 : -1; }

    const scale_factors_t& scale_factors() const { return m_scale_factors; }
    /// Nothing when the third factor is zero.
    void set_scale_factors(const scale_factors_t& values, bool notify);
    double data_mask() const { return m_data_mask; }
    /// 0 for a zero flag, else the "grid_mask_value" setting (times the factor).
    void set_data_mask(double flag, bool notify);
    void set_data_mask(double flag, double factor, bool notify);
    double maximum_value() const { return m_maximum_value; }
    void set_maximum_value(double value, bool notify);
    double accuracy() const { return m_accuracy; }
    void set_accuracy(double value, bool notify);
    std::int32_t variant() const { return m_variant; }
    void set_variant(std::int32_t value, bool notify);
    void set_variant(const std::string& name, bool notify);

    virtual void set_model_horizontal_unit(const unit_of_measure& unit);
    virtual void set_model_vertical_unit(const unit_of_measure& unit);
    void set_default_units() override;
    void set_default_area() override;

private:
    void set_unit_kind_and_unit(std::int32_t kind);
    bool locate_file(const std::string& path, std::int32_t directory);

    datum_ellipsoid m_ellipsoid;
    datum_ellipsoid m_target_ellipsoid;
    std::string m_source_crs;
    std::string m_target_crs;
    std::string m_projected_crs;
    std::string m_folder;
    std::string m_file_name;
    std::int32_t m_file_format = -1;
    std::int32_t m_file_unit_kind = -1;
    std::int32_t m_shift_kind = -1;
    std::int32_t m_interpolation = -1;
    std::int32_t m_spare_kind = -1;
    scale_factors_t m_scale_factors{1.0, 1.0, 1.0};
    double m_data_mask = 0.0;
    double m_maximum_value;
    double m_accuracy;
    std::int32_t m_variant = 0;
    std::int32_t m_code = 0;
};

/// The parameter block on its own.
class grid_model_parameters : public grid_model_item
{
public:
    using grid_model_item::grid_model_item;
    grid_model_parameters() = default;
    /// set_text of each pair in order, without notification.
    explicit grid_model_parameters(const std::vector<std::pair<std::int32_t, std::string>>& list);
    grid_model_parameters(const grid_model_parameters&) = default;
    /// A block whose code is -1.
    static grid_model_parameters without_code();
    /// The block of a model of the older model list, given as its numbered
    /// fields (0 number, 1 name, 6 method, 7 file datum, 14 file, 15 file
    /// option, 16 file unit, 18 calculation option, 20 mask, 26 standard
    /// deviation, 27 model kind), the list's keywords read as the block's.
    static grid_model_parameters from_legacy_record(const std::vector<std::pair<std::int32_t, std::string>>& fields);
    void on_parameter_changed() override {}
};

} // namespace Kve::geo2
