/*
 * Defines transformations that apply a datum-shift grid, with copies of the shift and of the
 * projections so that callers keep their own objects. The operation does the work: a shift on
 * projected coordinates is placed between a source and a target projection, another shift stands
 * alone. The factory functions at the end fill in variant, shift and projections, and hand the
 * result to the caller, who owns it.
 */
#include "geodesy/definitions/transformation_grid.h"

#include "geodesy/definitions/wkt_parameter.h"
#include "geodesy/operations/projection_operation.h"
#include "geodesy/operations/transformation_grid_operation.h"
#include "geodesy/projections/map_projection.h"
#include "geodesy/shifts/shift.h"

namespace Kve::geo2
{
namespace
{

void ReplaceProjection(std::unique_ptr<map_projection>& slot, const transform* projection)
{
    if (projection == slot.get())
        return;
    // The clone has an owner before its type is known. If it is no map projection, the cast gives
    // null, the slot ends up empty and copy deletes the clone.
    std::unique_ptr<transform> copy(projection ? projection->clone() : nullptr);
    slot.reset(dynamic_cast<map_projection*>(copy.get()));
    // The slot owns the object by now, so copy has to let go of it or it would be deleted twice.
    if (slot)
        copy.release();
}

transformation_grid* MakeOstn(std::int32_t variant, const transform* projection, const shift& item)
{
    if (!projection)
        return nullptr;
    auto definition = std::make_unique<transformation_grid>(variant);
    std::unique_ptr<transform> copy(projection->clone());
    if (auto* clone = dynamic_cast<map_projection*>(copy.get()))
    {
        // One working clone serves both ends. set_source_projection stores its own clone, so the
        // later change to Airy 1830 does not reach the source; the ellipsoid must be set before
        // each call.
        clone->set_ellipsoid(datum_ellipsoid::grs_1980(), false);
        definition->set_source_projection(clone);
        clone->set_ellipsoid(datum_ellipsoid::airy_1830(), false);
        definition->set_target_projection(clone);
    }
    definition->set_shift(&item);
    return definition.release();
}

} // namespace

transformation_grid::transformation_grid(std::int32_t variant)
    : transformation(transformation_types::grid, 0, vertex3d{}, 1.0)
{
    // The coordinate kind starts as 0 and gets its real value from set_shift.
    set_method_variant(variant, false);
}

transformation_grid::transformation_grid(std::int32_t variant, const shift* item) : transformation_grid(variant)
{
    set_shift(item);
}

transformation_grid::transformation_grid(std::int32_t variant, const transform* source, const shift* item,
                                         const transform* target)
    : transformation_grid(variant)
{
    set_source_projection(source);
    set_shift(item);
    set_target_projection(target);
}

transformation_grid::transformation_grid(const transformation_grid& other) : transformation(other)
{
    // The setters clone, so the two definitions share no projection or shift.
    set_source_projection(other.m_source.get());
    set_shift(other.m_shift.get());
    set_target_projection(other.m_target.get());
}

// Defined here because the header only declares the projection and shift classes, and unique_ptr
// needs complete types to delete them.
transformation_grid::~transformation_grid() = default;

void transformation_grid::set_source_projection(const transform* projection) { ReplaceProjection(m_source, projection); }

void transformation_grid::set_target_projection(const transform* projection) { ReplaceProjection(m_target, projection); }

void transformation_grid::set_shift(const shift* item)
{
    // Protects against being given the held shift itself, which the reset below would destroy
    // before it is copied.
    if (item == m_shift.get())
        return;
    m_shift.reset();
    if (!item)
        return;
    // Copies the item into a new shift_grid, which lets the make functions pass a local object
    // that ends with their scope.
    m_shift = std::make_unique<shift_grid>(*item);
    set_coordinate_kind(m_shift->coordinate_kind, false);
}

operation* transformation_grid::create_operation() const
{
    if (!m_shift)
        return nullptr;
    transformation_grid_operation* op = nullptr;
    // Tests a bit, not equality, so the other bits of the kind may hold anything.
    if (m_shift->coordinate_kind & kind_bits::projected)
    {
        if (!m_source || !m_target)
            return nullptr;
        op = new transformation_grid_operation(new projection_operation(m_source.get()), m_shift->create_operation(),
                                               new projection_operation(m_target.get()));
    }
    else
        op = new transformation_grid_operation(m_shift->create_operation());
    // The indices are read at build time. After invert or an index change, a built operation keeps
    // the old ones until it is rebuilt.
    op->set_source_datum_index(source_end().index());
    op->set_target_datum_index(target_end().index());
    return op;
}

// Null means that there is a shift but no point transform for it, so callers have to check and use
// the operation instead.
transform* transformation_grid::create_transform() const { return m_shift ? nullptr : new identity; }

std::int32_t transformation_grid::get_method_code() const
{
    switch (method_variant())
    {
    case 1:
    case 2: return 9613;
    case 3:
    case 13: return 9615;
    case 11:
    case 12: return 9633;
    default: return -1;
    }
}

std::string transformation_grid::get_method_name() const
{
    switch (method_variant())
    {
    case 1:
    case 2: return "NADCON";
    case 3:
    case 13: return "NTv2";
    case 11:
    case 12: return "OSTN";
    default: return "unknown transformation";
    }
}

transformation_grid* make_ostn02_transformation(const transform* projection)
{
    return MakeOstn(11, projection, shift_ostn02());
}

transformation_grid* make_ostn15_transformation(const transform* projection)
{
    return MakeOstn(12, projection, shift_ostn15());
}

transformation_grid* make_nadcon_transformation(const std::string& stem)
{
    if (stem.empty())
        return nullptr;
    // A temporary: the constructor's set_shift copies it before this function returns.
    const shift_nadcon item(stem);
    return new transformation_grid(is_hpgn_name(stem) ? 2 : 1, &item);
}

transformation_grid* make_ntv2_transformation(const std::string& file_name)
{
    if (file_name.empty())
        return nullptr;
    const shift_ntv2 item(file_name);
    return new transformation_grid(3, &item);
}

} // namespace Kve::geo2
