#pragma once
// Buffers of Ridi5 cell records with typed access to their bins, and the
// ways cells combine: aggregation of a block of finer cells into one coarser
// cell (how the coarser levels are built) and three merges of one cell into
// another. Copies of a buffer object are views: they share configuration and
// bytes.

#include "grids/Ridi5CellConfiguration.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kve::Ridi5
{

/// IEEE 754 binary16: float to half drops the low 13 mantissa bits
/// (truncation); magnitudes above 65504 become infinity. Half to float is
/// exact.
std::uint16_t float_to_half(float value);
float half_to_float(std::uint16_t half);

class grid_cell_data
{
public:
    grid_cell_data(configuration_ptr configuration, std::int32_t cell_count);
    virtual ~grid_cell_data() = default;
    grid_cell_data(const grid_cell_data&) = default;
    grid_cell_data& operator=(const grid_cell_data&) = default;

    /// Zeroes the bytes; false without a buffer or a positive record size.
    virtual bool clear();
    /// Resizes to record size x count (new bytes zero).
    virtual bool set_cell_count(std::int32_t count);
    /// Copies the other's bytes when both have the same byte size.
    virtual bool copy_from(const grid_cell_data& other);
    virtual bool merge_average(const grid_cell_data* other);
    bool aggregate_2x2(const grid_cell_data* source) { return aggregate(source, 2, 2); }
    /// Combines width x height source cells (row by row) into this one cell.
    virtual bool aggregate(const grid_cell_data* source, std::int32_t width, std::int32_t height);
    virtual void merge_min_into(grid_cell_data* destination) const;
    virtual void merge_max_into(grid_cell_data* destination) const;
    virtual bool is_populated(std::int32_t index) const;

    const configuration_ptr& configuration() const { return m_configuration; }
    std::int32_t record_size() const
    {
        return m_configuration ? m_configuration->record_size() : 0;
    }
    std::int32_t cell_count() const { return m_cell_count; }
    bool has_bytes() const { return m_buffer && !m_buffer->empty(); }
    std::size_t byte_size() const { return m_buffer ? m_buffer->size() : 0; }
    unsigned char* bytes() { return m_buffer ? m_buffer->data() : nullptr; }
    const unsigned char* bytes() const { return m_buffer ? m_buffer->data() : nullptr; }

protected:
    /// The size check shared by copy and merge: both buffers exist with
    /// positive record sizes and equal byte sizes.
    bool same_size(const grid_cell_data& other) const;

    configuration_ptr m_configuration;
    std::shared_ptr<std::vector<unsigned char>> m_buffer;
    std::int32_t m_cell_count = 0;
};

class surface_grid_cell_data : public grid_cell_data
{
public:
    /// One cell of the configuration.
    explicit surface_grid_cell_data(configuration_ptr configuration);
    /// A view of another buffer's configuration and bytes.
    explicit surface_grid_cell_data(const grid_cell_data& view);

    bool merge_average(const grid_cell_data* other) override;
    bool aggregate(const grid_cell_data* source, std::int32_t width, std::int32_t height) override;
    void merge_min_into(grid_cell_data* destination) const override;
    void merge_max_into(grid_cell_data* destination) const override;
    bool is_populated(std::int32_t index) const override;

    // Getters answer the default of an absent bin; setters of an absent bin
    // do nothing. An index at or beyond the cell count throws
    // std::out_of_range "Buffer size is too small.".
    std::uint16_t flags(std::int32_t i) const;
    void set_flags(std::int32_t i, std::uint16_t v);
    double sigma_x(std::int32_t i) const;
    void set_sigma_x(std::int32_t i, double v);
    double sigma_x2(std::int32_t i) const;
    void set_sigma_x2(std::int32_t i, double v);
    std::uint32_t count(std::int32_t i) const;
    void set_count(std::int32_t i, std::uint32_t v);
    float minimum(std::int32_t i) const;
    void set_minimum(std::int32_t i, float v);
    float maximum(std::int32_t i) const;
    void set_maximum(std::int32_t i, float v);
    /// Positions inside the cell, 0-255; 127 for each missing byte.
    void min_position(std::int32_t i, std::int32_t& x, std::int32_t& y) const;
    void set_min_position(std::int32_t i, std::int32_t x, std::int32_t y);
    void max_position(std::int32_t i, std::int32_t& x, std::int32_t& y) const;
    void set_max_position(std::int32_t i, std::int32_t x, std::int32_t y);
    double time(std::int32_t i) const;
    void set_time(std::int32_t i, double v);
    std::uint8_t quality(std::int32_t i) const;
    void set_quality(std::int32_t i, std::uint8_t v);
    void set_lighting(std::int32_t i, std::uint32_t v);
    std::uint32_t num_hypo(std::int32_t i) const;
    void set_num_hypo(std::int32_t i, std::uint32_t v);
    std::int32_t selected_hypo(std::int32_t i) const;
    void set_selected_hypo(std::int32_t i, std::int32_t v);
    std::int32_t current_hypo(std::int32_t i) const;
    void set_current_hypo(std::int32_t i, std::int32_t v);
    std::uint32_t hypo_count(std::int32_t i) const;
    void set_hypo_count(std::int32_t i, std::uint32_t v);
    float hypo_strength(std::int32_t i) const;
    void set_hypo_strength(std::int32_t i, float v);
    float depth(std::int32_t i) const;
    void set_depth(std::int32_t i, float v);
    float hypo_uncertainty(std::int32_t i) const;
    void set_hypo_uncertainty(std::int32_t i, float v);
    std::uint32_t pixel(std::int32_t i) const;
    void set_pixel(std::int32_t i, std::uint32_t v);

    /// SigmaX / Count, a Count below 2 counting as 1.
    double mean(std::int32_t i) const;

    bool has_count() const { return m_has_count; }
    bool has_sigma_x() const { return m_has_sigma_x; }
    bool has_sigma_x2() const { return m_has_sigma_x2; }
    bool has_min_max() const { return m_has_min_max; }
    bool has_time() const { return m_has_time; }
    bool has_quality() const { return m_has_quality; }
    bool has_lighting() const { return m_has_lighting; }
    bool has_pixel() const { return m_has_pixel; }
    bool has_reject_count() const { return m_has_reject_count; }
    bool has_num_hypo() const { return m_has_num_hypo; }

private:
    void find_bins();
    std::uint32_t lighting(std::int32_t i) const;
    template <typename T> T get(std::int32_t id, std::int32_t i, T absent) const;
    template <typename T> void set(std::int32_t id, std::int32_t i, T v);
    unsigned char* at(std::int32_t offset, std::int32_t i, std::size_t size) const;
    void merge_into(grid_cell_data* destination, bool larger) const;
    void take_values(const surface_grid_cell_data& from, surface_grid_cell_data& to, bool larger,
                     bool unconditional) const;

    std::int32_t m_offsets[25];
    bool m_has_count = false, m_has_sigma_x = false, m_has_sigma_x2 = false;
    bool m_has_min_max = false, m_has_time = false, m_has_quality = false;
    bool m_has_lighting = false, m_has_pixel = false, m_has_reject_count = false;
    bool m_has_num_hypo = false;
    bool m_has_hypo[6] = {}; // ids 17 to 22
};

} // namespace Kve::Ridi5
