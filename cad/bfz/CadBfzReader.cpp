/*
 * Turns a stream of tagged blocks into a tree of CAD objects. Each object reader walks the blocks
 * of one level, handles the tags special to its object and leaves the rest to read_attributes. A
 * path enters at read_group, which finds where the object stream lies and passes an iterator to
 * read_into_group; from there read_group_contents recurses into nested groups and calls the other
 * readers for the remaining objects. Ids are repaired once, after the whole stream is read.
 * read_primitive is a separate entry that returns a single object.
 */
#include "cad/bfz/CadBfzReader.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <sys/stat.h>

#include "cad/BfzContainer.h"
#include "cad/bfz/CadBfzTags.h"
#include "cad/bfz/MemoryStream.h"
#include "cad/model/ObjectIds.h"
#include "core/BufferReadError.h"
#include "core/FileOpenError.h"
#include "core/FileReadError.h"
#include "core/LittleEndian.h"

namespace Kve::bfz
{
namespace
{
using namespace Kve::cad;

constexpr std::int32_t sd_bfz = 10640;
constexpr std::int32_t sd_bfz_data = 1600;
constexpr std::size_t max_edges = 0xAAAAAA9;
// Groups nest by recursion: a damaged or hostile file must not nest them
// deep enough to exhaust the stack. Real drawings nest a few levels.
constexpr int max_group_depth = 256;
// One count per thread, so files read in parallel do not use up each other's depth.
thread_local int group_depth = 0;

// Held for the length of one read_group_contents call. The destructor gives the level back on an
// exception too, so a failed read does not shorten the depth left for the next file.
class nesting_guard
{
public:
    nesting_guard()
    {
        // Tested before the increment, because a constructor that throws gets no destructor call:
        // 256 nested calls pass, the 257th throws with the count unchanged.
        if (group_depth >= max_group_depth)
            throw structure_error();
        ++group_depth;
    }
    ~nesting_guard() { --group_depth; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
};

// Copies sizeof(T) bytes at `offset` within the block's data straight into the value, with no byte
// swapping here, so T must be trivially copyable and exactly as wide as the stored field.
template <typename T> T read_value(file_iterator& it, std::uint64_t offset = 0)
{
    T v;
    it.read_data(&v, sizeof v, offset);
    return v;
}

std::uint8_t read_byte(file_iterator& it) { return read_value<std::uint8_t>(it); }

// Splits the word from its lowest byte up and scales 0..255 to 0..1. 0x80FF0000 has the bytes 0,
// 0, 255, 128: with `bgra` it gives {1, 0, 0, 0.502}, without it {0, 0, 1, 0.502}. Colour
// attributes use the first order, "Colr" blocks the second.
Kve::color colour_from_word(std::uint32_t word, bool bgra)
{
    const float b0 = static_cast<float>(word & 0xFF) / 255.0f;
    const float b1 = static_cast<float>((word >> 8) & 0xFF) / 255.0f;
    const float b2 = static_cast<float>((word >> 16) & 0xFF) / 255.0f;
    const float b3 = static_cast<float>((word >> 24) & 0xFF) / 255.0f;
    return bgra ? Kve::color{b2, b1, b0, b3} : Kve::color{b0, b1, b2, b3};
}

point3 read_point3(file_iterator& it)
{
    double v[3];
    it.read_data(v, sizeof v);
    return {v[0], v[1], v[2]};
}

// The body works on the loop's own iterator, and next() runs after it, so a `return` in the body
// skips just the current block.
template <typename Body> void for_each_block(file_iterator it, Body body)
{
    for (const file_iterator end = it.end(); it != end; it.next())
        body(it);
}

/// Reads a geometry block into a new primitive; null for other tags.
std::unique_ptr<geom::primitive> read_geometry(std::uint32_t tag, file_iterator& it)
{
    if (tag == tags::glin)
    {
        auto l = std::make_unique<geom::line>();
        read_vertices_2d(it, l->vertices);
        return l;
    }
    if (tag == tags::gl3d)
    {
        static_assert(sizeof(point3) == 24);
        auto l = std::make_unique<geom::line_3d>();
        read_array(it, l->vertices, 24);
        return l;
    }
    if (tag == tags::garc)
    {
        // The size tells the two arcs apart: 41 bytes are five doubles and a flag byte; the 3D
        // form adds two doubles, making 57.
        if (it.size() == 41)
            return read_arc(it);
        return read_arc_3d(it);
    }
    if (tag == tags::gela)
        return read_elliptical_arc(it);
    if (tag == tags::gnur)
        return read_spline(it);
    return nullptr;
}

[[noreturn]] void missing_vertex_attributes()
{
    throw std::runtime_error("bfz::read_line: missing vertex attributes");
}

// `it` must already stand on the list block that follows the "glat" block holding `code`. An empty
// list is accepted and reads nothing; a block of another type is an error.
void read_vertex_list(file_iterator& it, std::uint32_t code, geom::vertex_attributes& target)
{
    const std::uint32_t tag = it.tag();
    if (tag == tags::glvi)
    {
        auto& list = target.int_channels[code];
        if (it.size() != 0)
            read_array(it, list);
    }
    else if (tag == tags::glvd)
    {
        auto& list = target.real_channels[code];
        if (it.size() != 0)
            read_array(it, list);
    }
    else
        missing_vertex_attributes();
}

/// "Colr" and "Size" of lines and areas.
bool read_line_style(std::uint32_t tag, file_iterator& it, primitive& object)
{
    // For other tags this returns false without reading, so the caller can still offer the block
    // to read_attributes. Widths are divided by 1000: a "Size" of 250 is stored as 0.25.
    if (tag == tags::Colr)
        object.colours[tags::key_lcol] = colour_from_word(read_value<std::uint32_t>(it), false);
    else if (tag == tags::Size)
        object.reals[tags::lwid] = read_value<float>(it) / 1000.0;
    else
        return false;
    return true;
}

// The object joins the group before its contents are read, so an error midway leaves it in the
// tree, partly filled.
template <typename Object> void read_child(file_iterator& it, group& g, void (*reader)(file_iterator, Object&))
{
    auto* object = new Object();
    g.children.push_back(object); // owned by the group from here on
    reader(it.children(), *object);
}

void read_group_child(file_iterator it, group& g) { read_group_contents(it, g); }

/// Reads an object block into a new object; null for other tags.
std::unique_ptr<primitive> read_object(std::uint32_t tag, file_iterator& it)
{
    if (tag == tags::grup)
    {
        auto g = std::make_unique<group>();
        read_group_contents(it.children(), *g);
        return g;
    }
    if (tag == tags::line)
    {
        auto l = std::make_unique<line>();
        read_line(it.children(), *l);
        return l;
    }
    if (tag == tags::area)
    {
        auto a = std::make_unique<area>();
        read_area(it.children(), *a);
        return a;
    }
    if (tag == tags::icon)
    {
        auto p = std::make_unique<point_3d>();
        read_icon(it.children(), *p);
        return p;
    }
    if (tag == tags::labl)
    {
        auto l = std::make_unique<text_label>();
        read_text_label(it.children(), *l);
        return l;
    }
    if (tag == tags::pcld)
    {
        auto c = std::make_unique<point_cloud>();
        // The flags sit in the cloud's own block header, which the iterator on its children does
        // not stand on, so they are passed separately.
        const std::uint16_t flags = it.flags();
        read_point_cloud(it.children(), *c, flags);
        return c;
    }
    if (tag == tags::tmsh)
    {
        auto m = std::make_unique<triangle_mesh>();
        read_triangle_mesh(it.children(), *m);
        return m;
    }
    return nullptr;
}

/// The next block's tag; a header cut short by the end of the file is a damaged file, which
/// must not pass for a file of other blocks.
std::int32_t next_whole_block(Kve::bfz_container& tagged, std::int64_t* size)
{
    // With 100 bytes in a binary file and the position at 80, the 20 left cannot hold a header, so
    // the error is raised before next_block is tried.
    constexpr std::int64_t block_header_bytes = 32;
    if (!tagged.is_text_mode() && tagged.length() - tagged.tell() < block_header_bytes)
        throw unexpected_eof_error();
    return tagged.next_block(size);
}

/// Rethrows the error in flight as the same class with the path added.
[[noreturn]] void rethrow_naming(const std::string& path)
{
    // To be called from inside a catch handler: the bare `throw` below needs an exception in
    // flight, otherwise the program terminates.
    const std::string suffix = ": " + path;
    // Handlers are tried in order, so derived classes must come before their bases: the four
    // specific errors before read_error, length_error before logic_error, runtime_error last. With
    // read_error first, a structure_error would lose its class here.
    try
    {
        throw;
    }
    catch (const structure_error& e)
    {
        throw read_error_with<structure_error>(e.what() + suffix);
    }
    catch (const descend_error& e)
    {
        throw read_error_with<descend_error>(e.what() + suffix);
    }
    catch (const not_bfz_error& e)
    {
        throw read_error_with<not_bfz_error>(e.what() + suffix);
    }
    catch (const unexpected_eof_error& e)
    {
        throw read_error_with<unexpected_eof_error>(e.what() + suffix);
    }
    catch (const Kve::file_open_error&)
    {
        throw;
    }
    catch (const Kve::file_read_error&)
    {
        throw;
    }
    catch (const read_error& e)
    {
        throw read_error(e.what() + suffix);
    }
    catch (const Kve::array_read_error& e)
    {
        throw read_error_with<Kve::array_read_error>(e.what() + suffix);
    }
    catch (const Kve::end_of_buffer_read_error& e)
    {
        throw read_error_with<Kve::end_of_buffer_read_error>(e.what() + suffix);
    }
    catch (const std::length_error& e)
    {
        throw std::length_error(e.what() + suffix);
    }
    catch (const std::logic_error& e)
    {
        throw std::logic_error(e.what() + suffix);
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::runtime_error& e)
    {
        throw std::runtime_error(e.what() + suffix);
    }
}
} // namespace

bool read_attributes(std::uint32_t tag, file_iterator& it, primitive& object)
{
    if (tag == tags::Idnr)
    {
        object.id = read_value<std::uint32_t>(it);
        return true;
    }
    // The table separates the tag in the stream from the key in the object: "ipre" is stored under
    // "icid". The kind selects both the type read and the map that takes it; a repeated block
    // overwrites the earlier value.
    const tags::attribute_block* block = tags::find_attribute_block(tag);
    if (!block)
        return false;
    switch (block->kind)
    {
    case tags::attribute_kind::integer:
        object.integers[block->key] = read_value<std::int32_t>(it);
        break;
    case tags::attribute_kind::real:
        object.reals[block->key] = read_value<double>(it);
        break;
    case tags::attribute_kind::colour:
        object.colours[block->key] = colour_from_word(read_value<std::uint32_t>(it), true);
        break;
    case tags::attribute_kind::text:
        object.texts[block->key] = read_text(it);
        break;
    case tags::attribute_kind::custom: {
        custom_table table;
        // Collected in full first, so a failure in read_text_map leaves the object's custom data
        // untouched.
        for (auto& [key, value] : read_text_map(it))
            table[key] = std::move(value);
        object.custom.assign(table);
        break;
    }
    }
    return true;
}

// The data is packed, so fields are picked out by byte offset: five doubles in bytes 0 to 39, then
// the flag in byte 40.
std::unique_ptr<geom::arc> read_arc(file_iterator& it)
{
    unsigned char b[41];
    it.read_data(b, sizeof b);
    return std::make_unique<geom::arc>(GetLE<double>(b, 0), GetLE<double>(b, 8),
                                       Kve::vertex<double>{GetLE<double>(b, 16), GetLE<double>(b, 24)},
                                       GetLE<double>(b, 32), b[40] != 0);
}

// The first 41 bytes are laid out as in read_arc. The two extra doubles follow the flag directly,
// at the unaligned offsets 41 and 49.
std::unique_ptr<geom::arc_3d> read_arc_3d(file_iterator& it)
{
    unsigned char b[57];
    it.read_data(b, sizeof b);
    return std::make_unique<geom::arc_3d>(GetLE<double>(b, 0), GetLE<double>(b, 8),
                                          Kve::vertex<double>{GetLE<double>(b, 16), GetLE<double>(b, 24)},
                                          GetLE<double>(b, 32), b[40] != 0, GetLE<double>(b, 41),
                                          GetLE<double>(b, 49));
}

// Also 57 bytes, but ordered differently from read_arc_3d: seven doubles come first and the flag
// is the last byte.
std::unique_ptr<geom::elliptical_arc> read_elliptical_arc(file_iterator& it)
{
    unsigned char b[57];
    it.read_data(b, sizeof b);
    auto e = std::make_unique<geom::elliptical_arc>();
    e->start_angle = GetLE<double>(b, 0);
    e->end_angle = GetLE<double>(b, 8);
    e->centre = {GetLE<double>(b, 16), GetLE<double>(b, 24)};
    e->semi_axis_a = GetLE<double>(b, 32);
    e->semi_axis_b = GetLE<double>(b, 40);
    e->rotation = GetLE<double>(b, 48);
    e->counter_clockwise = b[56] != 0;
    return e;
}

// Layout: point count, 24 bytes per point, knot count, 8 bytes per knot. Two points and three
// knots take 4 + 48 + 4 + 24 = 80 bytes. Each count is checked against the bytes left before a
// vector is sized, so a damaged count cannot ask for a huge allocation. Bytes after the knots are
// ignored.
std::unique_ptr<geom::spline> read_spline(file_iterator& it)
{
    std::string bytes = read_text(it);
    std::size_t at = 0;
    // Every advance of `at` is checked beforehand, so it never passes bytes.size() and the
    // unsigned subtraction cannot wrap.
    auto take_u32 = [&]() {
        if (bytes.size() - at < 4)
            throw Kve::end_of_buffer_read_error();
        const auto v = GetLE<std::uint32_t>(bytes.data(), at);
        at += 4;
        return v;
    };
    const std::uint32_t n = take_u32();
    // Dividing the bytes left avoids a product that could overflow. In the 80-byte example 76 / 24
    // leaves room for 3 points, so n = 2 passes.
    if (n > (bytes.size() - at) / 24)
        throw Kve::end_of_buffer_read_error();
    std::vector<point3> points(n);
    for (auto& p : points)
    {
        p = {GetLE<double>(bytes.data(), at), GetLE<double>(bytes.data(), at + 8),
             GetLE<double>(bytes.data(), at + 16)};
        at += 24;
    }
    const std::uint32_t k = take_u32();
    if (k > (bytes.size() - at) / 8)
        throw Kve::array_read_error();
    std::vector<double> knots(k);
    // With no knots data() may be null, which memcpy must not be given even for zero bytes.
    if (k)
        std::memcpy(knots.data(), bytes.data() + at, 8 * std::size_t{k});
    return std::make_unique<geom::spline>(std::move(points), std::move(knots));
}

// A loop of its own, because "glat" uses up two blocks and the body needs `end` to tell whether
// the second one exists.
void read_line(file_iterator it, line& l)
{
    for (const file_iterator end = it.end(); it != end; it.next())
    {
        const std::uint32_t tag = it.tag();
        if (auto g = read_geometry(tag, it))
            l.add(std::move(g));
        else if (tag == tags::glat)
        {
            // The code has to be read before next() moves on to the list block; the loop's own
            // next() then steps past that list.
            const auto code = read_value<std::uint32_t>(it);
            it.next();
            // The values belong to the component added last, so a "glat" ahead of any geometry has
            // no target and is an error.
            geom::vertex_attributes* target =
                l.components.empty() ? nullptr : l.components.back().as_vertex_attributes();
            if (it == end || !target)
                missing_vertex_attributes();
            read_vertex_list(it, code, *target);
        }
        else if (!read_line_style(tag, it, l))
            read_attributes(tag, it, l);
    }
}

// An "edge" block opens an edge, and the geometry after it belongs to that edge until the next
// one: edge, glin, garc, edge, glin gives two edges with two pieces and one.
void read_area(file_iterator it, area& a)
{
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::edge)
        {
            if (a.edges.size() >= max_edges)
                throw std::length_error("list<T> too long");
            area_edge e;
            e.inner = read_byte(b) != 0;
            a.edges.push_back(std::move(e));
        }
        else if (tag == tags::glin || tag == tags::gl3d || tag == tags::garc || tag == tags::gela ||
                 tag == tags::gnur)
        {
            // Geometry before the first edge has no edge to belong to.
            auto g = read_geometry(tag, b);
            // Without an edge the block has still been parsed, so damaged data raises its error,
            // but the result is dropped.
            if (!a.edges.empty())
                a.edges.back().geometry.push_back(g.release());
        }
        else if (tag == tags::fill || tag == tags::glat || tag == tags::glvi || tag == tags::glvd)
            return;
        else if (!read_line_style(tag, b, a))
            read_attributes(tag, b, a);
    });
}

void read_icon(file_iterator it, point_3d& p)
{
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::pos3)
            p.position = read_point3(b);
        else if (tag == tags::pos2)
            p.position = {read_value<double>(b), read_value<double>(b, 8), 0.0};
        else if (tag == tags::Colr)
            p.colours[tags::key_lcol] = colour_from_word(read_value<std::uint32_t>(b), false);
        else if (tag == tags::rad1 || tag == tags::rad2)
            p.reals[tag] = read_value<double>(b);
        else
            read_attributes(tag, b, p);
    });
}

void read_text_label(file_iterator it, text_label& l)
{
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::Colr)
            l.colours[tags::key_fncl] = colour_from_word(read_value<std::uint32_t>(b), false);
        else if (tag == tags::Font)
        {
            // A 4-byte float followed by two single bytes, at offsets 4 and 5.
            l.font_size = read_value<float>(b);
            l.font_byte1 = read_value<std::uint8_t>(b, 4);
            l.font_byte2 = read_value<std::uint8_t>(b, 5);
        }
        else if (tag == tags::absh)
            l.absolute_height = read_value<double>(b);
        else if (tag == tags::flag)
            return;
        else if (tag == tags::angl)
            l.angle = read_value<float>(b);
        else if (tag == tags::pofs)
        {
            l.offset[0] = read_value<double>(b);
            l.offset[1] = read_value<double>(b, 8);
        }
        else if (tag == tags::algn)
            l.alignment = read_byte(b);
        else if (tag == tags::pos3)
            l.position = read_point3(b);
        else if (tag == tags::pos2)
        {
            // z keeps its value, so a "pos2" after a "pos3" changes x and y alone; read_icon sets
            // z to 0 instead.
            l.position.x = read_value<double>(b);
            l.position.y = read_value<double>(b, 8);
        }
        else if (tag == tags::text)
            l.text = read_text(b);
        else
            read_attributes(tag, b, l);
    });
}

void read_point_cloud(file_iterator it, point_cloud& c, std::uint16_t flags)
{
    // When the bit is clear the key is not written at all, rather than set to 0.
    if (flags & 2)
        c.integers[tags::point_cloud_flag_key] = 1;
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::Colr)
            c.colours[tags::key_fncl] = colour_from_word(read_value<std::uint32_t>(b), false);
        else if (tag == tags::Size)
            c.reals[tags::key_fsiz] = read_value<float>(b);
        else if (tag == tags::data)
            read_array(b, c.points, 24);
        else if (tag == tags::decm)
            c.integers[tags::decimation_key] = read_value<std::int32_t>(b);
        else
            read_attributes(tag, b, c);
    });
}

void read_triangle_mesh(file_iterator it, triangle_mesh& m)
{
    // Triangles are filled as raw 12-byte records, so a change to the struct's size must stop the
    // build.
    static_assert(sizeof(triangle_mesh::triangle) == 12);
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::Colr)
            m.colours[tags::key_lcol] = colour_from_word(read_value<std::uint32_t>(b), false);
        else if (tag == tags::vtcs)
            read_array(b, m.vertices, 24);
        else if (tag == tags::trgs)
            read_array(b, m.triangles, 12);
        else
            read_attributes(tag, b, m);
    });
}

void read_group_contents(file_iterator it, group& g)
{
    // Taken before any block is read and held until return, so each nested "grup" adds one level.
    const nesting_guard depth;
    for_each_block(it, [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (tag == tags::grup)
            read_child<group>(b, g, &read_group_child);
        else if (tag == tags::line)
            read_child<line>(b, g, &read_line);
        else if (tag == tags::area)
            read_child<area>(b, g, &read_area);
        else if (tag == tags::icon)
            read_child<point_3d>(b, g, &read_icon);
        else if (tag == tags::labl)
            read_child<text_label>(b, g, &read_text_label);
        else if (tag == tags::pcld)
        {
            // Same ownership order as read_child, spelled out because this reader takes the flags
            // as a third argument.
            auto* c = new point_cloud();
            g.children.push_back(c);
            const std::uint16_t flags = b.flags();
            read_point_cloud(b.children(), *c, flags);
        }
        else if (tag == tags::tmsh)
            read_child<triangle_mesh>(b, g, &read_triangle_mesh);
        else if (tag == tags::layr)
            g.texts[tags::key_name] = read_text(b);
        else if (tag == tags::wkte || tag == tags::wktp)
            g.texts[tag] = read_text(b);
        else if (tag == tags::lwid)
            g.reals[tags::lwid] = read_value<double>(b);
        else
            read_attributes(tag, b, g);
    });
}

// Takes only "grup" blocks with flag bit 0 set and merges their contents straight into `g`, with
// no group object in between. A top-level "grup" with the bit clear is skipped whole.
std::uint32_t read_into_group(file_iterator it, group& g)
{
    for_each_block(it, [&](file_iterator& b) {
        if (b.tag() == tags::grup && (b.flags() & 1))
            read_group_contents(b.children(), g);
    });
    // Runs after all top-level groups, so ids that clash between two of them are caught too. An
    // exception above skips this step.
    return repair_duplicate_ids(g);
}

void read_group(const std::string& path, group& g)
{
    try
    {
        std::int64_t offset = 0;
        std::int64_t length = 0;
        Kve::bfz_container tagged(true);
        // A failed open is not reported here: offset and length stay 0 and the ifstream check
        // below raises the error. A header status other than 0 or 3 likewise leaves both at 0, the
        // form used for a bare stream.
        if (tagged.open(path, "rb") == 0)
        {
            const int status = tagged.read_header();
            if (status == 0 || status == 3)
            {
                std::int64_t size = 0;
                // The second block is fetched only if the first matched. A tagged file without
                // this pair returns quietly and adds nothing to `g`.
                if (next_whole_block(tagged, nullptr) != sd_bfz || next_whole_block(tagged, &size) != sd_bfz_data)
                    return;
                offset = tagged.tell();
                // With the data at offset 96 in a file of 400 bytes, 304 bytes are left, so a
                // stored size of 500 is refused below.
                length = size;
                // The object stream would end early without a word where its blocks happen to end.
                if (length > tagged.length() - offset)
                    throw unexpected_eof_error();
            }
        }
        std::ifstream file(path, std::ios::binary);
        struct stat st{};
        if (!file.is_open() || ::stat(path.c_str(), &st) != 0)
            throw Kve::file_open_error(path);
        // The whole file is loaded, not just the object stream, so `offset` means the same in both
        // branches.
        if (static_cast<std::uint64_t>(st.st_size) < in_memory_limit)
        {
            const std::string bytes = read_file_to_string(path, in_memory_limit);
            memory_istream in(bytes);
            read_into_group(file_iterator(in, offset, length), g);
        }
        else
            read_into_group(file_iterator(file, offset, length), g);
    }
    catch (...)
    {
        rethrow_naming(path);
    }
}

// Each object block replaces the one before, and attributes go to the latest object: line, name,
// area, name returns the area with the second name. Attributes ahead of the first object are
// dropped.
std::unique_ptr<primitive> read_primitive(std::istream& in)
{
    std::unique_ptr<primitive> object;
    for_each_block(file_iterator(in, 0, 0), [&](file_iterator& b) {
        const std::uint32_t tag = b.tag();
        if (auto next = read_object(tag, b))
            object = std::move(next);
        else if (object)
            read_attributes(tag, b, *object);
    });
    return object;
}
} // namespace Kve::bfz

namespace Kve::cad
{
group::group(const std::string& path) { Kve::bfz::read_group(path, *this); }

// The caller states where the object stream lies: no header is looked for, and errors come out
// without a path.
group::group(std::istream& in, std::int32_t offset, std::int64_t length)
{
    Kve::bfz::read_into_group(Kve::bfz::file_iterator(in, offset, length), *this);
}
} // namespace Kve::cad
