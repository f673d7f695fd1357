/*
 * Builds object trees from fixed values, so two calls give equal content, and handles whole files
 * as byte strings for comparison. full_tree is the entry point: it fills one line through
 * set_all_attributes and puts the output of add_all_geometry into both that line and an area edge,
 * so the same primitives pass through both kinds of owner. Finished objects are moved into their
 * parent group, which then owns them. The folder and file helpers stand apart from the trees and
 * can be used with any bytes.
 */
#pragma once
// Trees for the CAD Bfz tests: one holding every object kind, geometric
// primitive, vertex list and attribute block the writer knows; scratch
// folders for files.

#include "cad/bfz/CadBfzTags.h"
#include "cad/model/Objects.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace cadtest
{
using namespace Kve::cad;

// The folder lives exactly as long as the object: the destructor deletes it with everything
// inside, so declare it before anything that still uses its files.
class scratch_folder
{
public:
    scratch_folder()
    {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side, and the counter separates
        // folders within one process; it is atomic so that threads cannot draw the same number.
        dir = std::filesystem::temp_directory_path() /
              ("kve_cad_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    ~scratch_folder() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

// Binary mode keeps line ends as they are on disk. A file that cannot be opened yields an empty
// string, not an error.
inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes)
{
    // Truncation lets a test reuse one path for shorter content; the stream closes on return, so
    // the bytes are there for the next reader.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Every common attribute block on one object.
inline void set_all_attributes(primitive& o, std::uint32_t id)
{
    namespace tags = Kve::bfz::tags;
    o.id = id;
    // The counter runs over all block kinds, so values differ from block to block and a swap of
    // two keys shows. The third block, if an integer, holds -9; if a real, 0.75.
    int n = 1;
    for (const auto& b : tags::attribute_blocks())
    {
        switch (b.kind)
        {
        case tags::attribute_kind::integer:
            o.integers[b.key] = -n * 3;
            break;
        case tags::attribute_kind::real:
            o.reals[b.key] = n * 0.25;
            break;
        case tags::attribute_kind::colour:
            o.colours[b.key] = Kve::color{n / 255.0f, 0.5f, 1.0f, 200 / 255.0f};
            break;
        case tags::attribute_kind::text:
            o.texts[b.key] = "text " + std::to_string(n);
            break;
        case tags::attribute_kind::custom:
            // The custom table is keyed by strings, so b.key plays no part; the second entry
            // covers an empty value.
            o.custom["FileType"] = "Lineplanning";
            o.custom["a"] = "";
            break;
        }
        ++n;
    }
}

inline void add_all_geometry(geom::primitive_vector& v)
{
    auto l = std::make_unique<geom::line>();
    l->vertices = {{1, 2}, {3, 4}};
    l->real_channels[fourcc("vxmp")] = {0.5, 1.5};
    l->int_channels[fourcc("abcd")] = {7, -7};
    // A channel without values is still an entry in the table and has to be told apart from a
    // missing one.
    l->int_channels[fourcc("zzzz")] = {};
    // release passes ownership to the pointer vector, which deletes the primitive later.
    v.push_back(l.release());
    auto l3 = std::make_unique<geom::line_3d>();
    l3->vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Channel lengths are free of the vertex count: three vertices here, but two values in one
    // channel and three in the other.
    l3->real_channels[fourcc("bza1")] = {1, 2};
    l3->real_channels[fourcc("bza2")] = {3, 4, 5};
    v.push_back(l3.release());
    auto a = std::make_unique<geom::arc>(0.5, 1.5, Kve::vertex<double>{10, 20}, 5, true);
    a->real_channels[fourcc("vxmp")] = {2, 3};
    v.push_back(a.release());
    auto a3 = std::make_unique<geom::arc_3d>(1.0, 2.0, Kve::vertex<double>{-10, 20}, 7, false, 1, 3);
    a3->int_channels[fourcc("vxmp")] = {4};
    v.push_back(a3.release());
    auto e = std::make_unique<geom::elliptical_arc>();
    e->start_angle = 0.1;
    e->end_angle = 0.2;
    e->centre = {5, 6};
    e->semi_axis_a = 3;
    e->semi_axis_b = 2;
    e->rotation = 0.3;
    e->counter_clockwise = true;
    v.push_back(e.release());
    // Eight knots and four points give degree 8 - 4 - 1 = 3, the highest that four points allow.
    v.push_back(new geom::spline({{0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {3, 1, 3}}, {0, 0, 0, 0, 1, 1, 1, 1}));
}

/// A root holding a nested group and every object kind.
inline std::unique_ptr<group> full_tree()
{
    namespace tags = Kve::bfz::tags;
    auto root = std::make_unique<group>();
    root->texts[tags::key_name] = "root layer";
    root->texts[tags::wkte] = "PROJCS[\"x\"]";
    root->texts[tags::wktp] = "wkt p";
    root->reals[tags::lwid] = 0.75;
    root->integers[tags::key_idnr] = 42;
    root->custom["FileType"] = "Background";
    root->id = 1;

    auto inner = std::make_unique<group>();
    inner->texts[tags::key_name] = "inner";
    inner->id = 2;

    auto l = std::make_unique<line>();
    set_all_attributes(*l, 3);
    // Set after set_all_attributes, so these two values win over generated ones under the same
    // keys.
    l->colours[tags::key_lcol] = Kve::color{1.0f, 0.5f, 0.0f, 1.0f};
    l->reals[tags::lwid] = 0.25;
    add_all_geometry(l->components);
    inner->add(std::move(l));
    inner->add(std::make_unique<line>()); // no geometry at all

    auto a = std::make_unique<area>();
    a->id = 4;
    a->colours[tags::key_fcol] = Kve::color{0, 1, 0, 1};
    a->colours[tags::key_lcol] = Kve::color{0, 0, 1, 1};
    a->reals[tags::lwid] = 2;
    a->reals[Kve::cad::fourcc("comd")] = 12.5;
    a->edges.emplace_back();
    add_all_geometry(a->edges.back().geometry);
    a->edges.emplace_back();
    a->edges.back().inner = true; // an edge without primitives
    root->add(std::move(inner));
    root->add(std::move(a));

    // The reference stays usable while further children are added, since the group stores pointers
    // and not the objects themselves.
    auto& p = root->add_point({1.5, 2.5, 3.5});
    p.id = 5;
    p.colours[tags::key_lcol] = Kve::color{1, 1, 1, 1};
    p.reals[tags::rad1] = 10;
    p.reals[tags::rad2] = 20;
    p.texts[tags::key_name] = "icon";

    auto t = std::make_unique<text_label>();
    t->id = 6;
    t->position = {7, 8, 9};
    // The last character takes two bytes in UTF-8, so a length counted in characters would fall
    // one short.
    t->text = "label \xC3\xA4";
    // 200 is beyond the range of a signed byte and would come back negative if read as one.
    t->font_byte1 = 200;
    t->font_byte2 = 3;
    t->font_size = 12.5f;
    t->alignment = 4;
    t->angle = 0.5f;
    t->offset[0] = 1;
    t->offset[1] = -1;
    t->flag1 = true;
    t->absolute_height = 3.25;
    t->colours[tags::key_fncl] = Kve::color{0.2f, 0.4f, 0.6f, 0.8f};
    root->add(std::move(t));

    auto c = std::make_unique<point_cloud>();
    c->id = 7;
    c->points = {{1, 2, 3}, {4, 5, 6}};
    // A stored zero is not the same as an absent key, so this entry must not be dropped for its
    // value.
    c->integers[tags::point_cloud_flag_key] = 0;
    c->integers[tags::decimation_key] = 5;
    c->reals[tags::key_fsiz] = 2.5;
    c->colours[tags::key_fncl] = Kve::color{1, 0, 0, 1};
    root->add(std::move(c));

    auto m = std::make_unique<triangle_mesh>();
    m->id = 8;
    m->vertices = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}};
    // Indexes count from zero into the vertices above, so 2 is the highest valid one here.
    m->triangles = {{0, 1, 2}};
    m->colours[tags::key_lcol] = Kve::color{0, 0, 0, 1};
    root->add(std::move(m));
    return root;
}
} // namespace cadtest
