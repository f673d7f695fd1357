#pragma once
// The models of a vertical datum: definitions that build a height
// operation and name the geodetic datum their heights refer to (the datum
// reference). `fixed_vertical_offset` is the constant one; the geoid
// models (geodesy/definitions/geoid_model.h) wrap a geoid grid or TIN.

#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/operations/operation_builder.h"

namespace Kve::geo2
{

class vertical_model : public operation_builder, public grid_model_item
{
public:
    /// The variant (marked when not 0) and shift kind -1 (marked).
    explicit vertical_model(std::int32_t variant);
    vertical_model(std::int32_t variant, const std::string& datum_name, std::int32_t datum_index);
    /// The ellipsoid first, its name as the datum name.
    vertical_model(std::int32_t variant, const datum_ellipsoid& ellipsoid);
    /// The copy builds its own operation.
    vertical_model(const vertical_model& other);
    vertical_model& operator=(const vertical_model&) = delete;

    std::int32_t operation_kind() const override { return get_type(); }
    virtual std::int32_t get_type() const = 0;
    virtual bool equals(const vertical_model& other) const = 0;
    virtual vertical_model* clone() const = 0;
    virtual bool is_valid() const = 0;
    virtual std::string default_method_name() const { return {}; }
    /// The method's own name, else the default method name.
    std::string method_name() const override;

    /// Same variant and the same datum index (not -1), or this model's
    /// non-empty datum name equal to the other's.
    bool equal_values(const vertical_model& other) const;
    /// Variant 0 and an empty datum reference.
    virtual void reset();
    /// The parameter block and the datum reference.
    void assign(const vertical_model& other);

    /// The item's accuracy in metres when positive, else the configured
    /// default ("grid_default_accuracy_m").
    double accuracy() const;

    const authorized_index_item& datum_reference() const { return m_datum; }
    authorized_index_item& datum_reference() { return m_datum; }
    const std::string& datum_name() const { return m_datum.name_ref(); }
    std::int32_t datum_index() const { return m_datum.index(); }

    void on_parameter_changed() override {}

private:
    authorized_index_item m_datum{"", -1};
};

/// A constant separation in metres (variant 2); heights of the datum are
/// ellipsoidal heights minus the offset.
class fixed_vertical_offset : public vertical_model
{
public:
    /// NaN: not valid.
    fixed_vertical_offset();
    fixed_vertical_offset(double metres, const std::string& datum_name, std::int32_t datum_index);
    fixed_vertical_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                          std::int32_t datum_index);
    fixed_vertical_offset(const fixed_vertical_offset&) = default;

    /// A fixed shift of (0, 0, -offset) named after the datum reference; none when not valid.
    operation* create_operation() const override;
    std::int32_t get_type() const override { return is_valid() ? 13 : 0; }
    bool equals(const vertical_model& other) const override;
    fixed_vertical_offset* clone() const override { return new fixed_vertical_offset(*this); }
    bool is_valid() const override;
    void reset() override;

    double offset() const { return m_offset; }

private:
    double m_offset;
};

} // namespace Kve::geo2
