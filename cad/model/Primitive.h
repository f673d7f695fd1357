#pragma once
// The CAD object: five attribute tables and an object id (0 = not
// assigned), the abstract base of every object kind of a CAD tree.
//
// Type codes: 1 group, 2 point_3d, 3 line, 4 area, 5 point_cloud,
// 6 triangle_mesh, 8 text_label (7 belongs to no kind).

#include <cstdint>
#include <memory>

#include "cad/model/AttributeTable.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/Visitor.h"

namespace Kve::cad
{
class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;
    virtual int type_code() const = 0;

    integer_table integers;
    real_table reals;
    colour_table colours;
    text_table texts;
    custom_table custom;
    std::uint32_t id = 0;

    // Checked down-casts: null for another kind.
    const group* as_group() const;
    group* as_group();
    const line* as_line() const;
    line* as_line();
    const area* as_area() const;
    const point_3d* as_point_3d() const;
    const point_cloud* as_point_cloud() const;
    const triangle_mesh* as_triangle_mesh() const;
    const text_label* as_text_label() const;
    bool is_group() const { return as_group() != nullptr; }
    bool is_line() const { return as_line() != nullptr; }
    bool is_area() const { return as_area() != nullptr; }

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    /// The five tables one after the other (each copy-and-swap), then the id.
    primitive& operator=(const primitive& other)
    {
        integers.assign(other.integers);
        reals.assign(other.reals);
        colours.assign(other.colours);
        texts.assign(other.texts);
        custom.assign(other.custom);
        id = other.id;
        return *this;
    }
};

/// Lets the owning vectors clone their elements.
inline primitive* new_clone(const primitive& p) { return p.clone().release(); }
} // namespace Kve::cad
