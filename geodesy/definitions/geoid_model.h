#pragma once
// A vertical model that wraps a geoid (a grid or TIN of geoid or
// height-correction values). Long model keys all map to the code
// 2147483647, which therefore identifies no model: geoids of that code are
// the same only when their file names are too.

#include "geodesy/definitions/geoid.h"
#include "geodesy/operations/vertical_model.h"

#include <limits>
#include <memory>

namespace Kve::geo2
{

/// The code every long model key saturates to.
inline constexpr std::int32_t saturated_model_code = std::numeric_limits<std::int32_t>::max();

/// Same code, and for the saturated code also the same file name.
bool same_model_code(const grid_model_item& a, const grid_model_item& b);

class geoid_model : public vertical_model
{
public:
    /// Variant 1, no geoid.
    geoid_model();
    /// The geoid the factory makes for the block; vertical unit "meter".
    geoid_model(const grid_model_item& block, const std::string& datum_name, std::int32_t datum_index,
                std::int32_t variant);
    /// A clone of the geoid (none for null).
    geoid_model(const geoid* value, const std::string& datum_name, std::int32_t datum_index, std::int32_t variant);
    geoid_model(const geoid_model& other);
    ~geoid_model() override;
    void assign(const geoid_model& other);
    void reset() override;

    /// The geoid's operation with both ends set to the datum reference; null without geoid.
    operation* create_operation() const override;
    std::int32_t get_type() const override { return m_geoid ? m_geoid->get_type() : 0; }
    bool equals(const vertical_model& other) const override;
    geoid_model* clone() const override { return new geoid_model(*this); }
    bool is_valid() const override { return m_geoid != nullptr; }
    void set_datum_name(const std::string& name) { datum_reference().set_name(name); }

    /// Keeps the held geoid when it is the block's model (same_model_code).
    void set_geoid_from_parameters(const grid_model_item& block);
    void set_geoid(const geoid* value);
    /// With `force` the held geoid is replaced even by itself.
    void set_geoid(const geoid* value, bool force);
    const geoid* get_geoid() const { return m_geoid.get(); }

    bool has_code() const { return m_geoid && m_geoid->get_code() >= 0; }
    std::int32_t code() const { return has_code() ? m_geoid->get_code() : -1; }
    bool has_file() const { return m_geoid && !m_geoid->file_name().empty(); }
    std::string file_name() const { return m_geoid ? m_geoid->file_name() : std::string(); }
    /// The geoid's name, else the datum reference's.
    std::string model_name() const;
    /// The geoid's accuracy when positive, else the model's own.
    double model_accuracy() const;

private:
    std::unique_ptr<geoid> m_geoid;
};

} // namespace Kve::geo2
