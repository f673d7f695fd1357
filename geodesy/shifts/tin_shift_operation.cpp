/*
 * Applies a triangulated height model to coordinates in both directions. load fetches a loader by
 * keyword, reads the file into tin and triangulates bare points; without a model the operation
 * still exists and treats points as outside. source and target keep the last pair, so a repeated
 * point is answered without a search. Points outside the model come back with a failure bit in
 * their state.
 */
#include "geodesy/shifts/tin_shift_operation.h"

#include "geodesy/operations/operation_owner.h"
#include "geodesy/shifts/loader_registry.h"

namespace Kve::geo2
{
namespace
{

constexpr std::uint16_t height_failed = 0x200;

// Degrees are recorded as radians and other kinds pass unchanged; flags keeps the word without
// this change.
coordinate_kind record_kind(coordinate_kind kind)
{
    return (kind & kind_bits::degree) ? static_cast<coordinate_kind>((kind & ~kind_bits::degree) | kind_bits::radian)
                                      : kind;
}

} // namespace

tin_shift_operation::tin_shift_operation(coordinate_kind word, std::int32_t kind, const std::string& keyword,
                                         const double s[3], double mask)
    : operation(record_kind(word), record_kind(word), "", "", kind), format_keyword(keyword), flags(word),
      scale{s[0], s[1], s[2]}, mask_value(mask)
{
}

// Carries over the model's name but not the model; the derived class reads that again.
tin_shift_operation::tin_shift_operation(const tin_shift_operation& other)
    : operation(other), format_keyword(other.format_keyword), flags(other.flags),
      scale{other.scale[0], other.scale[1], other.scale[2]}, mask_value(other.mask_value),
      model_file(other.model_file)
{
}

void tin_shift_operation::set_flags(coordinate_kind word)
{
    flags = word;
    source.reset_kind(source.name, record_kind(word));
    target.reset_kind(target.name, record_kind(word));
}

tin_loader* tin_shift_operation::fetch_loader() const { return make_tin_loader(format_keyword); }

coordinate tin_shift_operation::outside(const xyz& p) const
{
    // The owner's policy wins when it is set; otherwise the operation's own decides which point
    // comes back.
    const error_policy& policy =
        owner && owner->area_policy().mode() != error_policy::not_set ? owner->area_policy() : area_policy;
    coordinate r;
    r.point = policy.apply(p, false);
    r.state = state_point | height_failed;
    return r;
}

coordinate tin_shift_operation::apply_forward(const coordinate& c)
{
    if (!matches_source(c))
        return reject_input(c, target);
    if (target.is_valid() && source.state != 0 && source.near(c.point))
        return target;
    source.point = c.point;
    source.state |= state_point;
    vertex3d p{c.point.x, c.point.y, c.point.z};
    coordinate r;
    try {
        if (tin.covers(p, c.kind)) {
            const vertex3d f = tin.apply(p);
            r.point = {f.x, f.y, f.z};
            r.state = state_point;
        } else {
            r = outside({p.x, p.y, p.z});
        }
    } catch (const std::exception&) {
        // An exception from the search counts as outside, so the caller still gets a coordinate
        // with a state.
        r = outside({p.x, p.y, p.z});
    }
    target.point = r.point;
    target.state = r.state;
    return target;
}

coordinate tin_shift_operation::apply_reverse(const coordinate& c)
{
    if (!matches_target(c))
        return reject_input(c, source);
    if (source.is_valid() && target.state != 0 && target.near(c.point))
        return source;
    target.point = c.point;
    target.state |= state_point;
    vertex3d p{c.point.x, c.point.y, c.point.z};
    coordinate r;
    try {
        if (tin.covers(p, c.kind)) {
            const vertex3d f = tin.apply(p);
            // The correction depends on x and y only and leaves both unchanged, so the inverse
            // needs no iteration: for a height of 9.5 and a plane value of 0.5, f.z is 9.0 and the
            // result is 9.5 + 0.5 = 10.
            r.point = {f.x, f.y, p.z + (p.z - f.z)};
            r.state = state_point;
        } else {
            r = outside({p.x, p.y, p.z});
        }
    } catch (const std::exception&) {
        r = outside({p.x, p.y, p.z});
    }
    source.point = r.point;
    source.state = r.state;
    return source;
}

tin_height_operation::tin_height_operation(coordinate_kind k, const std::string& keyword, const double s[3],
                                           double mask, const std::string& tin_file)
    : tin_shift_operation(static_cast<coordinate_kind>((k & 0xFFF0) | 0x00F0), operation_kinds::grid_height,
                          keyword, s, mask)
{
    // The base got a word with bits 4 to 7 set and the low four cleared (0x1234 becomes 0x12F0),
    // which stays in flags; source and target go back to the kind taken from k itself.
    source.reset_kind("", record_kind(k));
    target.reset_kind("", record_kind(k));
    load(tin_file);
}

tin_height_operation::tin_height_operation(const tin_height_operation& other) : tin_shift_operation(other)
{
    load(other.model_loader ? other.model_loader->get_file_path() : other.model_file);
}

void tin_height_operation::load(const std::string& file_name)
{
    model_loader.reset(fetch_loader());
    // Recorded before the early returns, so a copy can try the name again even when no loader was
    // found.
    model_file = file_name;
    if (!model_loader)
        return;
    model_loader->set_file(file_name);
    if (model_loader->loaded)
        return;
    tin_mesh mesh;
    std::vector<Kve::cg::area> areas;
    if (!model_loader->read(mesh, areas))
        return;
    // in_areas takes only an empty list to mean no limit, so a leftover empty area would turn the
    // limit on.
    std::erase_if(areas, [](const Kve::cg::area& a) { return a.empty(); });
    tin.set_model(mesh, areas);
    // A file of bare points gets its triangles here; triangulate also clears the areas that were
    // read.
    if (!tin.has_triangles() && mesh.vertices.size() >= 3) {
        try {
            tin.triangulate(true);
        } catch (const std::exception&) {
            // Points on one line make no model: every point takes the
            // outside path.
        }
    }
}

} // namespace Kve::geo2
