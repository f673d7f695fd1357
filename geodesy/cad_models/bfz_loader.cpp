/*
 * Reads a height model from a Bfz drawing by finding two named layers among the root's direct
 * children and walking each with a visitor. The geoid layer gives the mesh and decides the result;
 * the area layer is looked up afterwards and is optional. Errors are thrown by the lookup helpers
 * and end in read, which answers with the state reached by then.
 */
#include "geodesy/cad_models/bfz_loader.h"

#include "cad/model/FourCharCode.h"
#include "cad/model/GeomShapes.h"
#include "cad/model/Visitor.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/settings.h"

#include <stdexcept>

namespace Kve::geo2::bfz
{
namespace
{

constexpr std::uint32_t name_code = Kve::cad::fourcc("name");

/// The first mesh met in walking order.
class mesh_visitor : public Kve::cad::visitor
{
public:
    void visit_triangle_mesh(const Kve::cad::triangle_mesh& m) override
    {
        // Later meshes are skipped, so the vertices and the triangles that index them come from
        // the same mesh.
        if (found)
            return;
        found = true;
        vertices.reserve(m.vertices.size());
        for (const auto& v : m.vertices)
            vertices.push_back({v.x, v.y, v.z});
        triangles = m.triangles;
    }
    bool found = false;
    std::vector<vertex3d> vertices;
    std::vector<tin_mesh::triangle> triangles;
};

/// Every area met, converted, in walking order.
class area_visitor : public Kve::cad::visitor
{
public:
    void visit_area(const Kve::cad::area& a) override
    {
        // Set even when the conversion gives an empty area, so read still replaces the caller's
        // list.
        found = true;
        areas.push_back(to_cg_area(a));
    }
    bool found = false;
    std::vector<Kve::cg::area> areas;
};

/// A text setting; an empty value keeps the default.
std::string layer_name(const char* key, const std::string& fallback)
{
    const std::string value = settings::get_value(key, fallback);
    return value.empty() ? fallback : value;
}

} // namespace

void bfz_loader::register_prototype() const { register_file("bfz", bfz_loader()); }

Kve::cad::group::child_vector::const_iterator find_child_named(const Kve::cad::group& g, const std::string& name)
{
    return g.find_child_by_text(name_code, name);
}

const Kve::cad::primitive& child_named(const Kve::cad::group& g, const std::string& name)
{
    const auto it = find_child_named(g, name);
    if (it == g.children.end())
        throw std::runtime_error("no group element named '" + name + "' found");
    return *it;
}

Kve::cg::area to_cg_area(const Kve::cad::area& a)
{
    Kve::cg::area result;
    for (const Kve::cad::area_edge& edge : a.edges) {
        Kve::cg::area::edge ring;
        ring.hole = edge.inner;
        for (const auto& piece : edge.geometry) {
            const auto* polyline = dynamic_cast<const Kve::cad::geom::line*>(&piece);
            // Returns from the whole function, so rings already converted are dropped too. An area
            // with a good outer ring and an arc in its second edge comes back with no rings.
            if (!polyline)
                return {};
            // The pieces of one edge run on into a single ring, in their stored order.
            for (const auto& v : polyline->vertices)
                ring.vertices.push_back({v.x, v.y});
        }
        result.rings.push_back(std::move(ring));
    }
    return result;
}

bool bfz_loader::read(tin_mesh& mesh, std::vector<Kve::cg::area>& areas)
{
    loaded = false;
    try {
        const std::string geoid_layer = layer_name("geoid_layer_name", grid_defaults().geoid_layer_name);
        const std::string area_layer = layer_name("area_layer_name", grid_defaults().area_layer_name);
        const Kve::cad::group drawing(file_path);
        mesh_visitor meshes;
        // A missing geoid layer throws here, while loaded is still false and the caller's mesh is
        // untouched.
        child_named(drawing, geoid_layer).accept(meshes);
        if (meshes.found) {
            mesh.vertices = std::move(meshes.vertices);
            mesh.triangles = std::move(meshes.triangles);
        }
        // Must be set before the area lookup: that lookup may throw, and the catch then leaves
        // this result standing.
        loaded = meshes.found;
        area_visitor found_areas;
        child_named(drawing, area_layer).accept(found_areas);
        if (found_areas.found)
            areas = std::move(found_areas.areas);
    } catch (const std::exception&) {
        // A missing area layer after a good mesh still gives the model.
    }
    return loaded;
}

} // namespace Kve::geo2::bfz
