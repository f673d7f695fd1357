#pragma once
// One face for a two-component correction grid, whether both components
// come from one file (a pair per node) or from two files of the same
// format (one component each). Loaders are made by format keyword from the
// loader registry; every call is passed on to them.

#include "geodesy/shifts/grid_loader.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

class grid_2d_loader
{
public:
    grid_2d_loader() = default;
    grid_2d_loader(const grid_2d_loader& other);
    grid_2d_loader& operator=(const grid_2d_loader& other);
    grid_2d_loader(grid_2d_loader&&) noexcept = default;
    grid_2d_loader& operator=(grid_2d_loader&&) noexcept = default;

    /// Throws geo_error when no loader is registered under the keyword.
    void create(const std::string& keyword, const std::string& file);
    void create(const std::string& keyword, const std::string& first_file, const std::string& second_file);
    /// True when every file's header was read.
    bool initialize(coordinate_kind kind, const double scale[3], double mask);
    bool prepare();
    /// Every file's header read and its dimensions taken (as a prepare
    /// that succeeded leaves them).
    bool is_prepared() const;
    void select_sub_grid(std::int32_t index);
    void set_dynamic_cell_edge(std::uint32_t half);
    void to_window(std::int32_t& column, std::int32_t& row) const;
    bool in_window(std::int32_t column, std::int32_t row) const;
    bool is_loaded() const;
    bool has_loader() const { return first != nullptr; }
    std::int32_t sub_grid_count() const { return first ? first->sub_grid_count : 0; }
    coordinate_kind kind() const { return first ? first->kind : 0; }
    double value_minimum(int component) const;
    double value_maximum(int component) const;
    bool has_value_range() const { return first && first->value_maximum > first->value_minimum; }
    double mask_value(int component) const;
    bool has_mask() const;
    bool too_large() const { return first && first->too_large; }
    std::string sub_grid_name() const { return first ? first->sub_grid_name : std::string(); }
    std::string parent_name() const { return first ? first->parent_name : std::string(); }
    std::uint32_t columns() const { return first ? first->columns : 0; }
    std::uint32_t rows() const { return first ? first->rows : 0; }
    const axis_limits& x_limits() const;
    const axis_limits& y_limits() const;
    const axis_limits& x_limits_loaded() const;
    const axis_limits& y_limits_loaded() const;
    const datum_ellipsoid& source_ellipsoid() const;
    const datum_ellipsoid& target_ellipsoid() const;
    bool source_ellipsoid_matches(const datum_ellipsoid& e, double tolerance) const;
    bool target_ellipsoid_matches(const datum_ellipsoid& e, double tolerance) const;
    bool read_data(std::vector<double>& a, std::vector<double>& b);
    bool read_data(std::int32_t column, std::int32_t row, std::vector<double>& a, std::vector<double>& b);
    bool read_data_around(double x, double y, std::vector<double>& a, std::vector<double>& b);
    /// Grid columns [c0, c0 + width) of grid rows [r0, r0 + height) of a
    /// one-file pair (false for two files).
    bool read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width, double* a, double* b);
    bool read_data(std::vector<value_pair>& pairs);

    std::unique_ptr<grid_loader> first;
    std::unique_ptr<grid_loader> second;

private:
    grid_loader& need(const char* operation) const;
};

} // namespace Kve::geo2
