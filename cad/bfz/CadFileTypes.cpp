/*
 * Works out what a CAD file is for, from its stored "FileType" attribute, its content or its
 * extension, and keeps the three in step. The content predicates all rest on for_each_object,
 * which walks the tree below a group; detect_file_type asks them in a fixed order for one answer,
 * while possible_file_types collects a bit mask. The overloads taking a path load the group from
 * the file and pass it to the group forms. The last functions convert between CAD geometry and
 * survey lines through surveyline_visitor.
 */
#include "cad/bfz/CadFileTypes.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include <boost/algorithm/string/predicate.hpp>

#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/ProjectFileTypes.h"
#include "cad/model/FunctionVisitor.h"
#include "cad/model/SurveyLineVisitor.h"

namespace Kve::cad
{
namespace
{
const std::string file_type_key = "FileType";
constexpr std::uint32_t name_code = 0x6E616D65; // "name"

/// Every non-group object below the group.
void for_each_object(const group& g, const std::function<void(const primitive&)>& f)
{
    function_call_visitor v([&](const primitive& o) {
        if (!o.is_group())
            f(o);
    });
    g.accept(v);
}

bool some_object(const group& g, const std::function<bool(const primitive&)>& p)
{
    // The walk isn't cut short after a hit, but the test is no longer called. A group without
    // objects gives false.
    bool found = false;
    for_each_object(g, [&](const primitive& o) { found = found || p(o); });
    return found;
}

// Looks for an object that fails the test, so a group without objects gives true. The "only"
// predicates inherit this.
bool every_object(const group& g, const std::function<bool(const primitive&)>& p)
{
    return !some_object(g, [&](const primitive& o) { return !p(o); });
}

bool is_line_or_point(const primitive& o) { return o.is_line() || o.as_point_3d(); }

// Closed means that the first and last vertex compare equal, with no tolerance. A single vertex
// counts as closed and an empty list doesn't.
bool closed_line_3d(const geom::primitive& p)
{
    const auto* l = p.as_line_3d();
    return l && !l->vertices.empty() && l->vertices.front() == l->vertices.back();
}

bool raised_line_3d(const geom::primitive& p)
{
    const auto* l = p.as_line_3d();
    if (!l)
        return false;
    for (const auto& v : l->vertices)
        if (v.z != 0)
            return true;
    return false;
}

// A line counts by having a closed 3D component, even one lying flat at z = 0. An area needs the
// "comd" attribute or an edge with a nonzero height.
bool is_design_object(const primitive& o)
{
    if (o.as_triangle_mesh())
        return true;
    if (const auto* l = o.as_line())
        for (const auto& p : l->components)
            if (closed_line_3d(p))
                return true;
    if (const auto* a = o.as_area())
    {
        if (a->reals.contains(0x636F6D64)) // "comd"
            return true;
        for (const auto& e : a->edges)
            for (const auto& p : e.geometry)
                if (raised_line_3d(p))
                    return true;
    }
    return false;
}

bool has_child_named(const group& g, const std::string& name)
{
    return g.find_child_by_text(name_code, name) != g.children.end();
}
} // namespace

// Background is tested last, so it names a mask only when no other low bit is set: 6 (2 and 4)
// gives "Design_model". Bits above 128 are ignored, so 4096 gives "Unknown".
std::string file_type_name(unsigned type)
{
    static const std::pair<unsigned, const char*> order[] = {
        {1, "Lineplanning"}, {4, "Design_model"}, {8, "Annotation"}, {16, "Vertical_correction_model"},
        {32, "Horizontal_correction_model"}, {64, "Areas"}, {128, "Bathymetry"}, {2, "Background"}};
    for (const auto& [bit, name] : order)
        if (type & bit)
            return name;
    return "Unknown";
}

unsigned file_type_from_name(const std::string& name)
{
    // The smallest value with this name: 0 for "Unknown", else its bit.
    if (boost::algorithm::iequals(name, "Unknown"))
        return 0;
    // Asks file_type_name for each single bit, so the names are kept in one table. "areas" matches
    // at bit 64.
    for (unsigned bit = 1; bit <= 128; bit <<= 1)
        if (boost::algorithm::iequals(name, file_type_name(bit)))
            return bit;
    return no_file_type;
}

// A missing attribute gives 2, but a text that names no type gives 4096.
unsigned stored_file_type(const group& g) { return file_type_from_name(g.custom.value_or(file_type_key, "Background")); }

unsigned stored_file_type(const std::string& path) { return stored_file_type(group(path)); }

bool store_file_type(group& g, unsigned type)
{
    const std::string wanted = file_type_name(type);
    // The fallback is empty rather than "Background", so storing type 2 in a group without the
    // attribute writes it out and returns true, although stored_file_type gave 2 already.
    if (boost::algorithm::iequals(g.custom.value_or(file_type_key, ""), wanted))
        return false;
    g.custom[file_type_key] = wanted;
    return true;
}

bool store_file_type(const std::string& path, unsigned type)
{
    group g(path);
    if (!store_file_type(g, type))
        return false;
    write_bfz(path, g);
    return true;
}

std::string change_file_type(const std::string& path, unsigned type)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(path).replace_extension(file_type_extension(type));
    std::error_code ec;
    // The target may exist if it is the very file being changed, as when the extension is right
    // already. The test stands before the store so that a name conflict found here leaves the file
    // as it was.
    if (fs::exists(target, ec) && !fs::equivalent(path, target, ec))
        throw fs::filesystem_error("change_file_type: a file of that name exists", path, target,
                                   std::make_error_code(std::errc::file_exists));
    store_file_type(path, type);
    // RENAME_NOREPLACE has the kernel refuse if another file took the name since the test above,
    // instead of overwriting it. An unchanged path needs no rename.
    if (target != fs::path(path) && ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        throw fs::filesystem_error("change_file_type: cannot rename", path, target,
                                   std::error_code(errno, std::generic_category()));
    return target.string();
}

bool file_type_matches_extension(const std::string& path)
{
    const unsigned fromPath = file_type_from_path(path);
    // Without the second test a path and an attribute that both name no type would count as a
    // match, 4096 with 4096.
    return fromPath == stored_file_type(path) && fromPath != no_file_type;
}

bool is_annotation(const group& g) { return stored_file_type(g) == 8; }
bool has_only_lines_and_points(const group& g) { return every_object(g, is_line_or_point); }
bool has_lines_or_points(const group& g) { return some_object(g, is_line_or_point); }
bool has_design_content(const group& g) { return some_object(g, is_design_object); }
bool has_triangle_mesh(const group& g)
{
    return some_object(g, [](const primitive& o) { return o.as_triangle_mesh() != nullptr; });
}
bool has_only_areas(const group& g)
{
    return every_object(g, [](const primitive& o) { return o.as_area() != nullptr; });
}
bool has_areas(const group& g)
{
    return some_object(g, [](const primitive& o) { return o.as_area() != nullptr; });
}
// The mesh must be in a direct child group of that name; a mesh elsewhere doesn't count.
bool has_geoid_point_mesh(const group& g)
{
    auto it = g.find_child_by_text(name_code, "GEOIDPOINTS");
    if (it == g.children.end() || !it->is_group())
        return false;
    return it->as_group()->any_child([](const primitive& o) { return o.as_triangle_mesh() != nullptr; });
}
bool has_bathymetry_layers(const group& g)
{
    return has_child_named(g, "CONTOURS") || has_child_named(g, "SPOTSOUNDINGS");
}

// The first match wins, so the order matters. A file of lines only gives 1 even if a closed 3D
// line would make it a design, and a group without objects, bathymetry layers or a stored
// Annotation gives 64. Type 32 is never detected.
unsigned detect_file_type(const group& g)
{
    if (has_geoid_point_mesh(g))
        return 16;
    if (has_bathymetry_layers(g))
        return 128;
    if (stored_file_type(g) == 8)
        return 8;
    if (has_only_areas(g))
        return 64;
    if (has_only_lines_and_points(g))
        return 1;
    if (has_design_content(g))
        return 4;
    return 2;
}

unsigned detect_file_type(const std::string& path) { return detect_file_type(group(path)); }

unsigned possible_file_types(const group& g)
{
    // A mesh allows types 16 and 2 at once. A group with a mesh and an area gives 18 + 64 + 4 =
    // 86, or 84 when its stored type is "Design_model", since that removes Background below.
    unsigned types = has_geoid_point_mesh(g) || has_triangle_mesh(g) ? 18 : 2;
    if (has_bathymetry_layers(g))
        types |= 128;
    if (stored_file_type(g) == 8)
        types |= 8;
    if (has_only_areas(g) || has_areas(g))
        types |= 64;
    if (has_only_lines_and_points(g) || has_lines_or_points(g))
        types |= 1;
    if (has_design_content(g))
        types |= 4;
    if (auto it = g.custom.find(file_type_key); it != g.custom.end())
    {
        const unsigned named = file_type_from_name(it->second);
        if (named == 4 || named == 16)
            types &= ~2u;
    }
    types &= 0xFF;
    // The mask can be empty: a group holding just a point cloud starts with 2 and loses it if
    // stored as "Design_model", which gives 4096.
    return types == 0 ? no_file_type : types;
}

unsigned possible_file_types(const std::string& path) { return possible_file_types(group(path)); }

void make_child_names_unique(group& g)
{
    auto name_of = [](const primitive& o) { return o.texts.value_or(name_code, ""); };
    std::set<std::string> taken;
    // All names are collected before any is changed, so a generated name can't take one that a
    // later child has. Children A, A, A_1 become A, A_2, A_1. Children without a name share the
    // empty one, so the second of them becomes "_1".
    for (const auto& child : g.children)
        taken.insert(name_of(child));
    std::set<std::string> seen;
    std::map<std::string, unsigned> counts;
    for (auto& child : g.children)
    {
        const std::string name = name_of(child);
        if (seen.insert(name).second)
            continue;
        std::string candidate;
        do
            candidate = name + "_" + std::to_string(++counts[name]);
        while (taken.count(candidate));
        child.texts[name_code] = candidate;
        taken.insert(candidate);
        seen.insert(candidate);
    }
}

std::unique_ptr<line> line_from_survey_line(const CSurveyLine& surveyLine)
{
    return std::make_unique<line>(surveyLine);
}

CSurveyLine survey_line_from_line(const line& l)
{
    // One visitor takes all components, so they end up in a single survey line.
    geom::surveyline_visitor v;
    l.accept_components(v);
    return *v.make_survey_line(false);
}

std::vector<CSurveyLine> survey_lines_from_area(const area& a)
{
    std::vector<CSurveyLine> lines;
    for (const auto& edge : a.edges)
    {
        // A new visitor for each edge keeps the points of one edge out of the next.
        geom::surveyline_visitor v;
        for (const auto& p : edge.geometry)
            p.accept(v);
        auto l = v.make_survey_line(true);
        l->SetAttributes("", edge.inner ? "inner edge" : "outer edge", 0, 0);
        lines.push_back(*l);
    }
    return lines;
}
} // namespace Kve::cad
