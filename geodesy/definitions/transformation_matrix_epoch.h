#pragma once
// A Helmert transformation whose parameters change with time: reference
// values at a reference epoch and rates per year. The current values of
// the matrix part are those at the effective epoch (update_to_epoch), or
// the reference values for a time-specific definition.

#include "geodesy/definitions/transformation_matrix.h"

namespace Kve::geo2
{

namespace epoch_types
{
inline constexpr std::int32_t no_epoch = 0;
inline constexpr std::int32_t fixed_epoch = 1;
inline constexpr std::int32_t current_epoch = 2;
inline constexpr std::int32_t time_specific = 3;
} // namespace epoch_types

class epoch_item
{
public:
    virtual ~epoch_item() = default;

    std::int32_t epoch_type = epoch_types::no_epoch;
    double reference_epoch = 0.0;
    double target_epoch = 0.0;
    double effective_epoch = 0.0;

protected:
    epoch_item() = default;
    epoch_item(const epoch_item&) = default;
    epoch_item& operator=(const epoch_item&) = default;
    /// Target and effective epoch of a new definition.
    void start(std::int32_t type, double reference, double target);
};

/// Rates per year of the seven Helmert values.
struct helmert_rates
{
    vertex3d translation;
    vertex3d rotation;
    double scale = 0.0;
};

class transformation_matrix_epoch : public transformation_matrix, public epoch_item
{
public:
    /// Seven or ten parameters (a zero origin gives seven) with rates;
    /// the values given are the reference values.
    transformation_matrix_epoch(std::int32_t epoch_type, double reference_epoch, double target_epoch,
                                const vertex3d& translation, const vertex3d& rotation, const vertex3d& origin,
                                double scale_difference, const helmert_rates& rates,
                                const unit_of_measure& linear_unit, const unit_of_measure& angular_unit,
                                const unit_of_measure& scale_unit, std::int32_t rotation_conv,
                                std::int32_t matrix_variant, bool ten_parameters);
    transformation_matrix_epoch(const transformation_matrix_epoch&) = default;

    transformation_matrix_epoch* clone() const override { return new transformation_matrix_epoch(*this); }
    void invert() override;
    std::int32_t get_method_code() const override;
    std::string get_method_name() const override;
    bool is_time_dependent() const override { return true; }
    /// The matrix inversion, then the reference values and rates negated.
    void invert_parameters() override;
    void reset() override;
    void on_parameter_changed() override { update_to_epoch(); }

    /// Current values = reference values + rates x (effective - reference epoch).
    void update_to_epoch();

    const vertex3d& reference_translation() const { return m_reference_translation; }
    const vertex3d& reference_rotation() const { return m_reference_rotation; }
    double reference_scale() const { return m_reference_scale; }
    const helmert_rates& rates() const { return m_rates; }

protected:
    void rescale(std::int32_t type, double factor) override;

private:
    bool is_dependent() const;
    bool is_specific() const;

    vertex3d m_reference_translation;
    helmert_rates m_rates;
    vertex3d m_reference_rotation;
    double m_reference_scale = 0.0;
};

} // namespace Kve::geo2
