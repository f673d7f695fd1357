/*
 * Reads a height model from a CAD-engine project by loading it into a local drawing, then
 * searching that drawing for the geoid and area layers. The visitors keep pointers into the
 * drawing instead of copies, and the last match wins at each step. Where a group or mesh is not
 * met, a shared empty object stands in, so the steps that follow need no null checks.
 */
#include "geodesy/cad_models/pro_loader.h"

#include "cad/model/FourCharCode.h"
#include "cad/model/Visitor.h"
#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/cad_models/pro_reader.h"
#include "geodesy/operations/grid_keywords.h"
#include "geodesy/operations/settings.h"

namespace Kve::geo2::pro
{
namespace
{

constexpr std::uint32_t name_code = Kve::cad::fourcc("name");

/// The last group in walking order (the root included) named exactly so.
class group_visitor : public Kve::cad::visitor
{
public:
    explicit group_visitor(std::string wanted) : wanted_(std::move(wanted)) {}
    bool enter_group(const Kve::cad::group& g) override
    {
        // A group without a name text compares as an empty string. A later match replaces an
        // earlier one, so of two groups with the wanted name the second is used.
        if (g.texts.value_or(name_code, std::string()) == wanted_)
            found = &g;
        // Goes on into the children even after a match, so nested groups are searched as well.
        return true;
    }
    const Kve::cad::group* found = &empty_group();

private:
    static const Kve::cad::group& empty_group()
    {
        static const Kve::cad::group empty;
        return empty;
    }
    std::string wanted_;
};

/// The last mesh met.
class mesh_visitor : public Kve::cad::visitor
{
public:
    // Keeps the address only, so the drawing must outlive the visitor's use.
    void visit_triangle_mesh(const Kve::cad::triangle_mesh& m) override { found = &m; }
    const Kve::cad::triangle_mesh* found = &empty_mesh();

private:
    static const Kve::cad::triangle_mesh& empty_mesh()
    {
        static const Kve::cad::triangle_mesh empty;
        return empty;
    }
};

/// The last area met.
class area_visitor : public Kve::cad::visitor
{
public:
    void visit_area(const Kve::cad::area& a) override
    {
        found = &a;
        met = true;
    }
    const Kve::cad::area* found = nullptr;
    bool met = false;
};

std::string text_setting(const char* key, const std::string& fallback)
{
    const std::string value = settings::get_value(key, fallback);
    return value.empty() ? fallback : value;
}

} // namespace

void pro_loader::register_prototype() const { register_file("pro", pro_loader()); }

bool pro_loader::read(tin_mesh& mesh, std::vector<Kve::cg::area>& areas)
{
    loaded = false;
    try {
        const grid_defaults_values& defaults = grid_defaults();
        const double distance = settings::get_value("tin_link_distance_m", defaults.tin_link_distance_m);
        const double angle = settings::get_value("tin_link_angle_deg", defaults.tin_link_angle_deg);
        const std::string geoid_layer = text_setting("geoid_layer_name", defaults.geoid_layer_name);
        const std::string area_layer = text_setting("area_layer_name", defaults.area_layer_name);

        // Declared before the visitors and kept to the end of the try block, because their found
        // pointers refer into it.
        Kve::cad::group drawing;
        Kve::cad::pro::reader project;
        // Both link settings must be in place before read_group runs.
        project.link_distance = distance;
        project.link_angle = angle;
        project.read_group(file_path, drawing, identity(), {});

        group_visitor geoid(geoid_layer);
        drawing.accept(geoid);
        mesh_visitor meshes;
        geoid.found->accept(meshes);
        // The vertices are copied one by one into the caller's mesh, replacing what it held. A
        // layer without a mesh leaves it empty.
        mesh.vertices.clear();
        mesh.vertices.reserve(meshes.found->vertices.size());
        for (const auto& v : meshes.found->vertices)
            mesh.vertices.push_back({v.x, v.y, v.z});
        mesh.triangles = meshes.found->triangles;
        // Set before the area search, so an exception from there on still reports the model as
        // loaded.
        loaded = true;

        group_visitor zone(area_layer);
        drawing.accept(zone);
        area_visitor found_areas;
        zone.found->accept(found_areas);
        // Appends one area at most and keeps the entries the caller already had, whereas the Bfz
        // loader replaces the list.
        if (found_areas.met)
            areas.push_back(bfz::to_cg_area(*found_areas.found));
    } catch (const std::exception&) {
        // The reader logs its own errors; the result is what was loaded.
    }
    return loaded;
}

} // namespace Kve::geo2::pro
