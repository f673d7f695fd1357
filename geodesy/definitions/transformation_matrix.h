#pragma once
// The Helmert family of datum transformations on geocentric coordinates:
// geocentric translations, the seven-parameter transformation (position
// vector or coordinate frame) and Molodensky-Badekas (seven parameters
// about a rotation origin). Values are held in the definition's linear,
// angular and scale units; the transform is an affine (helmert.h).

#include "geodesy/definitions/transformation.h"

namespace Kve::geo2
{

/// Method variants (parameter 23).
namespace matrix_methods
{
inline constexpr std::int32_t identity = 0;
inline constexpr std::int32_t translations = 1;
inline constexpr std::int32_t seven_parameters = 2;
inline constexpr std::int32_t ten_parameters = 3;
inline constexpr std::int32_t coordinate_frame = 11;
} // namespace matrix_methods

/// Rotation conventions.
inline constexpr std::int32_t coordinate_frame_rotation = 0;
inline constexpr std::int32_t position_vector_rotation = 1;

class transformation_matrix : public transformation
{
public:
    /// Identity; "meter", "arcsecond", "part per million".
    transformation_matrix();
    /// Geocentric translations.
    transformation_matrix(const vertex3d& translation, const unit_of_measure& linear_unit);
    /// Seven parameters.
    transformation_matrix(const vertex3d& translation, const vertex3d& rotation, double scale_difference,
                          const unit_of_measure& linear_unit, const unit_of_measure& angular_unit,
                          const unit_of_measure& scale_unit, std::int32_t rotation_conv,
                          std::int32_t matrix_variant);
    /// Ten parameters (Molodensky-Badekas).
    transformation_matrix(const vertex3d& translation, const vertex3d& rotation, const vertex3d& origin,
                          double scale_difference, const unit_of_measure& linear_unit,
                          const unit_of_measure& angular_unit, const unit_of_measure& scale_unit,
                          std::int32_t rotation_conv, std::int32_t matrix_variant);
    transformation_matrix(const transformation_matrix&) = default;

    operation* create_operation() const override;
    std::int32_t get_type() const override { return 4; }
    transformation_matrix* clone() const override { return new transformation_matrix(*this); }
    /// An identity when is_identity holds, else the affine.
    transform* create_transform() const override;
    /// Translations, rotations and scale difference all zero (the origin is not looked at).
    bool is_identity() const override;
    void invert() override;
    std::int32_t get_method_code() const override;
    std::string get_method_name() const override;
    virtual bool is_time_dependent() const { return false; }
    virtual void invert_parameters();
    /// Method variant 0 and the values zero; origin, units, convention kept.
    virtual void reset();

    const vertex3d& translation() const { return m_translation; }
    const vertex3d& rotation() const { return m_rotation; }
    const vertex3d& origin() const { return m_origin; }
    double scale_difference() const { return m_scale_difference; }
    std::int32_t rotation_conv() const { return m_rotation_conv; }
    std::int32_t matrix_variant() const { return m_matrix_variant; }
    const unit_of_measure& angle_unit() const { return angular_unit(); }
    void set_translation(const vertex3d& value) { m_translation = value; }
    void set_rotation(const vertex3d& value) { m_rotation = value; }
    void set_origin(const vertex3d& value) { m_origin = value; }
    void set_scale_difference(double value) { m_scale_difference = value; }
    void set_rotation_conv(std::int32_t value) { m_rotation_conv = value; }
    void set_matrix_variant(std::int32_t value) { m_matrix_variant = value; }

    /// The unit setters keep the size of the values held in the unit.
    void set_linear_unit(const std::string& name, double factor) override;
    void set_linear_unit(const unit_of_measure& unit) override;
    void set_angular_unit(const std::string& name, double factor) override;
    void set_angular_unit(const unit_of_measure& unit) override;
    void set_scale_unit(const std::string& name, double factor) override;
    void set_scale_unit(const unit_of_measure& unit) override;
    /// A negative angular factor marks the position vector convention.
    void complete_angular_unit() override;
    void on_parameter_changed() override { complete_units(); }

protected:
    /// Multiplies the values held in the unit kind (1 length, 2 angle, 3 scale).
    virtual void rescale(std::int32_t type, double factor);
    /// The rotation-and-scale set of the method variant's method name and code.
    std::string matrix_method_name() const;
    std::int32_t matrix_method_code() const;

private:
    void replace_unit(std::int32_t type, const unit_of_measure& unit);

    vertex3d m_translation;
    vertex3d m_rotation;
    vertex3d m_origin;
    double m_scale_difference = 0.0;
    std::int32_t m_rotation_conv = coordinate_frame_rotation;
    std::int32_t m_matrix_variant = 0;
};

} // namespace Kve::geo2
