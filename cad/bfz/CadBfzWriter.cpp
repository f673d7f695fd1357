/*
 * Turns an object tree into one Bfz object stream by walking it with file_write_visitor. Each
 * visit method builds the object's blocks in a local buffer, since a block's size stands before
 * its payload, and hands the buffer to write_object_block. That wraps it and appends it to the
 * innermost open group or, outside groups, to the target string. Lines and areas send their
 * geometry through geometry_writer into the same buffer. The stack of open groups is shared by the
 * visit methods, so enter_group and leave_group must be called in matching pairs.
 */
#include "cad/bfz/CadBfzWriter.h"

#include <algorithm>
#include <deque>
#include <ios>
#include <stdexcept>

#include "cad/bfz/BinaryWrite.h"
#include "cad/bfz/CadBfzTags.h"
#include "cad/bfz/FileIterator.h"
#include "core/FileOpenError.h"
#include "core/ReplaceFile.h"

namespace Kve::cad
{
namespace
{
namespace tags = Kve::bfz::tags;
using bytes = std::vector<unsigned char>;
using writer = Kve::binary_write<bytes>;

// Packs four channel bytes into one word, lowest byte first in the named order. With r=0x11,
// g=0x22, b=0x33, a=0x44 the result is 0x44112233 for bgra and 0x44332211 otherwise. "Colr" and
// "fill" use the R,G,B,A form, the common attribute blocks the B,G,R,A form; swapping them
// exchanges red and blue.
std::uint32_t colour_word(const Kve::color& c, bool bgra)
{
    const std::uint32_t r = Kve::color::channel_byte(c.red), g = Kve::color::channel_byte(c.green),
                        b = Kve::color::channel_byte(c.blue), a = Kve::color::channel_byte(c.alpha);
    return bgra ? (b | g << 8 | r << 16 | a << 24) : (r | g << 8 | b << 16 | a << 24);
}

/// "Colr": a colour attribute in R,G,B,A order, when present.
void put_colr(writer& w, const primitive& o, std::uint32_t key)
{
    if (auto it = o.colours.find(key); it != o.colours.end())
        w.put_word_block(tags::Colr, colour_word(it->second, false));
}

/// A "Size" block of the real attribute times `scale`, when present.
void put_size(writer& w, const primitive& o, std::uint32_t key, double scale)
{
    if (auto it = o.reals.find(key); it != o.reals.end())
    {
        // The reader knows "Size" as a tag with a fixed payload of 4 bytes, so a float follows at
        // once and no length is put. A double here would shift every block after it.
        w.put_tag(tags::Size, 0);
        w.put(static_cast<float>(it->second * scale));
    }
}

void put_text_block(writer& w, std::uint32_t tag, const std::string& text)
{
    w.put_tag(tag, 0);
    w.put_string(text);
}

// Writes the id and then whatever the attribute table lists, in the table's order. A key the
// object lacks gives no block at all, so a missing value and a stored 0 stay distinct.
void write_attributes(writer& w, const primitive& o)
{
    if (o.id != 0)
        w.put_int_block(tags::Idnr, static_cast<std::int32_t>(o.id));
    for (const auto& block : tags::attribute_blocks())
    {
        switch (block.kind)
        {
        case tags::attribute_kind::integer:
            if (auto it = o.integers.find(block.key); it != o.integers.end())
                w.put_int_block(block.tag, it->second);
            break;
        case tags::attribute_kind::real:
            if (auto it = o.reals.find(block.key); it != o.reals.end())
                w.put_double_block(block.tag, it->second);
            break;
        case tags::attribute_kind::colour:
            if (auto it = o.colours.find(block.key); it != o.colours.end())
                w.put_int_block(block.tag, static_cast<std::int32_t>(colour_word(it->second, true)));
            break;
        case tags::attribute_kind::text:
            if (auto it = o.texts.find(block.key); it != o.texts.end())
                put_text_block(w, block.tag, it->second);
            break;
        case tags::attribute_kind::custom:
            if (!o.custom.empty())
            {
                // The pairs are built aside because the block needs their total size first.
                // Copying them into a std::map puts them in key order, so the bytes don't depend
                // on how the custom table iterates.
                bytes map;
                writer mw(map);
                mw.put_string_map(std::map<std::string, std::string>(o.custom.begin(), o.custom.end()));
                w.put_bytes_block(tags::cstm, map);
            }
            break;
        }
    }
}

// Codes whose list is empty are left out, so put_vertex_lists writes no code without values behind
// it.
template <typename Map> std::vector<typename Map::key_type> sorted_codes(const Map& m)
{
    std::vector<typename Map::key_type> codes;
    for (const auto& [code, list] : m)
        if (!list.empty())
            codes.push_back(code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

/// Writes each geometric primitive as its block, then its vertex lists
/// (sorted by code, so a rewrite gives the same bytes).
class geometry_writer : public geom::visitor
{
public:
    explicit geometry_writer(writer& w) : w_(w) {}

    void visit_spline(const geom::spline& s) override
    {
        bytes b;
        writer bw(b);
        bw.put_points(s.control_points);
        bw.put_counted_doubles(s.knots);
        w_.put_bytes_block(tags::gnur, b);
    }
    void visit_elliptical_arc(const geom::elliptical_arc& a) override
    {
        bytes b;
        writer bw(b);
        for (double v : {a.start_angle, a.end_angle, a.centre.x, a.centre.y, a.semi_axis_a, a.semi_axis_b,
                         a.rotation})
            bw.put(v);
        bw.put(static_cast<std::uint8_t>(a.counter_clockwise ? 1 : 0));
        w_.put_bytes_block(tags::gela, b);
        put_vertex_lists(a);
    }
    // Shares the "garc" tag with visit_arc; only the payload length differs. Five doubles and the
    // direction byte make 41 bytes there, and the two z values appended here make 57. New fields
    // in either form must keep the lengths distinct.
    void visit_arc_3d(const geom::arc_3d& a) override
    {
        bytes b;
        writer bw(b);
        for (double v : {a.start_angle, a.end_angle, a.centre.x, a.centre.y, a.radius})
            bw.put(v);
        bw.put(static_cast<std::uint8_t>(a.counter_clockwise ? 1 : 0));
        bw.put(a.start_point.z);
        bw.put(a.end_point.z);
        w_.put_bytes_block(tags::garc, b);
        put_vertex_lists(a);
    }
    void visit_arc(const geom::arc& a) override
    {
        bytes b;
        writer bw(b);
        for (double v : {a.start_angle, a.end_angle, a.centre.x, a.centre.y, a.radius})
            bw.put(v);
        bw.put(static_cast<std::uint8_t>(a.counter_clockwise ? 1 : 0));
        w_.put_bytes_block(tags::garc, b);
        put_vertex_lists(a);
    }
    void visit_line_3d(const geom::line_3d& l) override
    {
        // The vertices are copied as raw memory, so a point must be exactly three doubles with no
        // padding. Two vertices give a size of 48.
        static_assert(sizeof(point3) == 24);
        w_.put_tag(tags::gl3d, 0);
        w_.put(static_cast<std::uint32_t>(24 * l.vertices.size()));
        w_.put_raw(l.vertices.data(), 24 * l.vertices.size());
        put_vertex_lists(l);
    }
    void visit_line(const geom::line& l) override
    {
        // As for 3D lines, but with two doubles a vertex: three vertices give a size of 48, so the
        // tag and not the size tells the two forms apart.
        static_assert(sizeof(Kve::vertex<double>) == 16);
        w_.put_tag(tags::glin, 0);
        w_.put(static_cast<std::uint32_t>(16 * l.vertices.size()));
        w_.put_raw(l.vertices.data(), 16 * l.vertices.size());
        put_vertex_lists(l);
    }

private:
    // Writes a "glat" block holding just the code. It names the value list in the block right
    // after it, so nothing may be written between the two.
    void put_code(std::uint32_t code)
    {
        w_.put_tag(tags::glat, 0);
        w_.put(std::uint32_t{4});
        w_.put(code);
    }
    // Must run directly after the block of the primitive the lists belong to, since nothing else
    // links them. Integer lists come before real ones; a code present in both tables gives two
    // "glat" blocks, one before each list.
    void put_vertex_lists(const geom::vertex_attributes& v)
    {
        for (auto code : sorted_codes(v.int_channels))
        {
            put_code(code);
            w_.put_array_block(tags::glvi, v.int_channels.at(code));
        }
        for (auto code : sorted_codes(v.real_channels))
        {
            put_code(code);
            w_.put_array_block(tags::glvd, v.real_channels.at(code));
        }
    }

    // The buffer of the object being written, not owned. Geometry thus lands behind the blocks
    // already put there, and the buffer must outlive this visitor.
    writer& w_;
};

class file_write_visitor : public visitor
{
public:
    explicit file_write_visitor(std::string& target) : target_(target) {}

    void visit_triangle_mesh(const triangle_mesh& m) override
    {
        bytes b;
        writer w(b);
        write_attributes(w, m);
        put_colr(w, m, tags::key_lcol);
        w.put_array_block(tags::vtcs, m.vertices);
        w.put_array_block(tags::trgs, m.triangles);
        write_object_block(tags::tmsh, b, 1);
    }
    void visit_text_label(const text_label& l) override
    {
        bytes b;
        writer w(b);
        put_colr(w, l, tags::key_fncl);
        // "Font" has a fixed payload of 6 bytes and no length word. The two single bytes leave
        // four for font_size, so the declared type of that member is part of the file format.
        w.put_tag(tags::Font, 0);
        w.put(l.font_size);
        w.put(static_cast<std::uint8_t>(l.font_byte1));
        w.put(static_cast<std::uint8_t>(l.font_byte2));
        // A height of zero or below is not written.
        if (l.absolute_height > 0)
            w.put_double_block(tags::absh, l.absolute_height);
        if (l.flag1 || l.flag2)
        {
            // The two flags travel in the flags field of the block header and the payload is
            // empty: flag1 alone gives 1, flag2 alone 2, both 3. Bit 0 does not mark a container
            // here, unlike in object blocks.
            w.put_tag(tags::flag, static_cast<std::uint16_t>((l.flag1 ? 1 : 0) | (l.flag2 ? 2 : 0)));
            w.put(std::uint32_t{0});
        }
        if (l.angle != 0)
        {
            w.put_tag(tags::angl, 0);
            // The size is written by hand, so angle must remain a 4-byte type.
            w.put(std::uint32_t{4});
            w.put(l.angle);
        }
        if (l.offset[0] != 0 || l.offset[1] != 0)
            w.put_pair_block(tags::pofs, l.offset[0], l.offset[1]);
        w.put_tag(tags::algn, 0);
        w.put(std::uint32_t{1});
        w.put(static_cast<std::uint8_t>(l.alignment));
        w.put_vertex_block(tags::pos3, l.position.x, l.position.y, l.position.z);
        put_text_block(w, tags::text, l.text);
        write_attributes(w, l);
        write_object_block(tags::labl, b, 1);
    }
    void visit_area(const area& a) override
    {
        bytes b;
        writer w(b);
        put_colr(w, a, tags::key_lcol);
        // The width is stored a thousandfold as a float: an attribute of 0.25 becomes a "Size" of
        // 250.
        put_size(w, a, tags::lwid, 1000.0);
        if (auto it = a.colours.find(tags::key_fcol); it != a.colours.end())
        {
            // Lowercase "fill" is not among the reader's fixed-size tags, so its length must be
            // written, unlike that of "Colr".
            w.put_tag(tags::fill, 0);
            w.put(std::uint32_t{4});
            w.put(colour_word(it->second, false));
        }
        write_attributes(w, a);
        geometry_writer g(w);
        for (const auto& edge : a.edges)
        {
            // An "edge" block holds one byte, 1 for an inner edge. The edge's geometry follows as
            // sibling blocks, not inside it, so the marker has to come first and the geometry runs
            // up to the next marker.
            w.put_tag(tags::edge, 0);
            w.put(std::uint32_t{1});
            w.put(static_cast<std::uint8_t>(edge.inner ? 1 : 0));
            for (const auto& p : edge.geometry)
                p.accept(g);
        }
        write_object_block(tags::area, b, 1);
    }
    void visit_line(const line& l) override
    {
        bytes b;
        writer w(b);
        put_colr(w, l, tags::key_lcol);
        put_size(w, l, tags::lwid, 1000.0);
        write_attributes(w, l);
        geometry_writer g(w);
        l.accept_components(g);
        write_object_block(tags::line, b, 1);
    }
    void visit_point_3d(const point_3d& p) override
    {
        bytes b;
        writer w(b);
        w.put_vertex_block(tags::pos3, p.position.x, p.position.y, p.position.z);
        put_colr(w, p, tags::key_lcol);
        // The attribute keys serve as block tags too, and an absent radius is skipped.
        for (std::uint32_t key : {tags::rad1, tags::rad2})
            if (auto it = p.reals.find(key); it != p.reals.end())
                w.put_double_block(key, it->second);
        write_attributes(w, p);
        write_object_block(tags::icon, b, 1);
    }
    void visit_point_cloud(const point_cloud& c) override
    {
        bytes b;
        writer w(b);
        put_colr(w, c, tags::key_fncl);
        put_size(w, c, tags::key_fsiz, 1.0);
        w.put_array_block(tags::data, c.points);
        write_attributes(w, c);
        if (auto it = c.integers.find(tags::decimation_key); it != c.integers.end())
            w.put_int_block(tags::decm, it->second);
        // Bit 0 marks a container and gives 1. Bit 1 is added when attribute 1021 exists, whatever
        // its value, so a stored 0 gives 3 as well.
        write_object_block(tags::pcld, b, c.integers.contains(tags::point_cloud_flag_key) ? 3 : 1);
    }
    bool enter_group(const group& g) override
    {
        // Opens a buffer for this group. Its own attributes go in here, ahead of the blocks its
        // children append until leave_group.
        open_.emplace_back();
        writer w(open_.back());
        if (auto it = g.integers.find(tags::key_idnr); it != g.integers.end())
            w.put_int_block(tags::lyid, it->second);
        if (auto it = g.texts.find(tags::key_name); it != g.texts.end())
            put_text_block(w, tags::layr, it->second);
        for (std::uint32_t key : {tags::wktp, tags::wkte})
            if (auto it = g.texts.find(key); it != g.texts.end())
                put_text_block(w, key, it->second);
        // A group's width is a float64 without scaling, where lines and areas put a scaled float.
        if (auto it = g.reals.find(tags::lwid); it != g.reals.end())
            w.put_double_block(tags::lwid, it->second);
        write_attributes(w, g);
        return true;
    }
    void leave_group(const group&) override
    {
        // The buffer is taken off the stack before the block is written. Otherwise
        // write_object_block would find the group itself as the innermost one and append it to its
        // own buffer instead of its parent's.
        bytes b = std::move(open_.back());
        open_.pop_back();
        write_object_block(tags::grup, b, 1);
    }

private:
    // For a line inside group B inside group A, the line is appended to B's buffer, B to A's when
    // B is left, and A to the target when the stack is empty.
    void write_object_block(std::uint32_t tag, const bytes& b, std::uint16_t flags)
    {
        if (!open_.empty())
        {
            writer(open_.back()).put_bytes_block(tag, b, flags);
            return;
        }
        Kve::binary_write<std::string>(target_).put_bytes_block(tag, b, flags);
    }

    std::string& target_;
    // Buffers of the groups entered but not yet left, the innermost at the back.
    std::deque<bytes> open_;
};
} // namespace

std::string write_bfz(const primitive& object)
{
    std::string out;
    // The high bit marks the signature and the low seven bits hold the version, so 0x81 is version
    // 1. The reader checks the bit and masks it off again.
    out.push_back(static_cast<char>(0x81));
    out.append(reinterpret_cast<const char*>(Kve::bfz::signature_tail), 7);
    file_write_visitor v(out);
    object.accept(v);
    return out;
}

void write_bfz(std::ostream& out, const primitive& object)
{
    if (!out.good())
        throw std::runtime_error("cannot open stream for writing");
    const std::string bytes = write_bfz(object);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_bfz(const std::string& path, const primitive& object)
{
    const std::string bytes = write_bfz(object);
    std::string error;
    bool created = false;
    if (!Kve::ReplaceFileContents(path, bytes, error, &created))
    {
        if (!created)
            throw Kve::file_open_error(path);
        throw std::ios_base::failure("cannot write " + path + ": " + error);
    }
}
} // namespace Kve::cad
