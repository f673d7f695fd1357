/*
 * Holds what the models of a vertical datum share, namely a variant, a datum reference and an
 * accuracy, and implements the constant-offset model on top. The datum is identified by index or,
 * where that is -1, by name. The offset is kept in metres, with NaN as the mark of an invalid
 * model that builds no operation.
 */
#include "geodesy/operations/vertical_model.h"

#include "geodesy/operations/fixed_shift_operation.h"
#include "geodesy/operations/grid_keywords.h"

#include <cmath>
#include <limits>

namespace Kve::geo2
{

vertical_model::vertical_model(std::int32_t variant) : grid_model_item(variant, -1) {}

vertical_model::vertical_model(std::int32_t variant, const std::string& datum_name, std::int32_t datum_index)
    : grid_model_item(variant, -1), m_datum(datum_name, datum_index)
{
}

vertical_model::vertical_model(std::int32_t variant, const datum_ellipsoid& e)
    : grid_model_item(variant, e), m_datum(e.name(), -1)
{
}

vertical_model::vertical_model(const vertical_model& other)
    : operation_builder(), grid_model_item(other), m_datum(other.m_datum)
{
}

std::string vertical_model::method_name() const
{
    const std::string own = grid_model_item::method_name();
    return own.empty() ? default_method_name() : own;
}

// A shared index is enough, but differing indices do not rule equality out: 5 and 7 with the same
// non-empty name are still equal.
bool vertical_model::equal_values(const vertical_model& other) const
{
    if (variant() != other.variant())
        return false;
    if (datum_index() == other.datum_index() && datum_index() != -1)
        return true;
    return !datum_name().empty() && datum_name() == other.datum_name();
}

// A zero, negative or NaN accuracy falls back to the default.
double vertical_model::accuracy() const
{
    const double own = grid_model_item::accuracy();
    return own > 0.0 ? own : grid_defaults().grid_default_accuracy_m;
}

void vertical_model::reset()
{
    set_variant(0, false);
    m_datum = authorized_index_item("", -1);
}

// Values a derived class adds, such as the fixed offset, are not copied by this.
void vertical_model::assign(const vertical_model& other)
{
    copy_assign(other);
    m_datum = other.m_datum;
}

fixed_vertical_offset::fixed_vertical_offset()
    : vertical_model(model_variants::gvid_fixed_height_offset), m_offset(std::numeric_limits<double>::quiet_NaN())
{
    set_vertical_unit(unit_of_measure::meter());
}

fixed_vertical_offset::fixed_vertical_offset(double metres, const std::string& datum_name, std::int32_t datum_index)
    : vertical_model(model_variants::gvid_fixed_height_offset, datum_name, datum_index), m_offset(metres)
{
    set_vertical_unit(unit_of_measure::meter());
}

// The value is converted once, here: 10 with a factor of 0.3048 is stored as 3.048, and the
// delegated constructor records metres as the unit. NaN stays NaN and so remains invalid.
fixed_vertical_offset::fixed_vertical_offset(double value, const unit_of_measure& unit,
                                             const std::string& datum_name, std::int32_t datum_index)
    : fixed_vertical_offset(value * unit.factor(), datum_name, datum_index)
{
}

// The caller receives a new object or null. An offset of 40 shifts a height of 100 to 60, which
// vertical_datum_operation reads as a separation of 40.
operation* fixed_vertical_offset::create_operation() const
{
    if (!is_valid())
        return nullptr;
    return new fixed_shift_operation({0.0, 0.0, -m_offset}, datum_name(), datum_index());
}

bool fixed_vertical_offset::equals(const vertical_model& other) const
{
    const auto* offset = dynamic_cast<const fixed_vertical_offset*>(&other);
    if (!offset || variant() != other.variant())
        return false;
    // Unlike in equal_values, an index other than -1 decides alone, so 5 and 7 differ even under
    // one name.
    const bool same_datum = datum_index() != -1 ? datum_index() == other.datum_index()
                                                : datum_name() == other.datum_name();
    // The comparison is exact, and since NaN never equals NaN, an invalid model is not equal even
    // to itself.
    return same_datum && m_offset == offset->m_offset;
}

bool fixed_vertical_offset::is_valid() const { return !std::isnan(m_offset); }

// The variant becomes 0 as well, so a reset model no longer has the variant a newly constructed
// one starts with.
void fixed_vertical_offset::reset()
{
    m_offset = std::numeric_limits<double>::quiet_NaN();
    vertical_model::reset();
}

} // namespace Kve::geo2
