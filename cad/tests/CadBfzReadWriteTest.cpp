// CAD Bfz files: the writer's bytes, reading them back, the bare and the
// wrapped form, and the reader's answers to odd and damaged streams.

#include "CadTestTrees.h"
#include "cad/BfzContainer.h"
#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/MemoryStream.h"
#include "core/BufferReadError.h"
#include "core/FileOpenError.h"
#include "core/LittleEndian.h"
#include "core/tests/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace Kve::cad;
using namespace cadtest;
namespace bfz = Kve::bfz;
namespace tags = Kve::bfz::tags;
using namespace std::string_literals;

namespace
{
// The first byte needs its high bit set, and its lower seven bits are the version: 0x81 is version
// 1. The other seven bytes are fixed.
std::string signature(unsigned char first = 0x81)
{
    return std::string(1, static_cast<char>(first)) + "BFZ\r\n\x1A\n";
}

/// Equal bytes, or a short report of where they part.
::testing::AssertionResult same_bytes(const std::string& a, const std::string& b)
{
    // Comparing here keeps whole binary streams out of the failure message. When one string is the
    // beginning of the other, the reported place is the length of the shorter one.
    if (a == b)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                         << at;
}

std::string bytes_of(const ByteBuilder& b) { return {b.bytes.begin(), b.bytes.end()}; }

/// A block with flags and size.
std::string block(std::uint32_t tag, const std::string& payload, std::uint16_t flags = 0)
{
    ByteBuilder b;
    // The header is 10 bytes: tag, 16-bit flags and 32-bit size. The size counts the payload
    // without the header, which matters when blocks are nested.
    b.U32(tag).U16(flags).U32(static_cast<std::uint32_t>(payload.size())).Raw(payload);
    return bytes_of(b);
}

// Flag 1 marks a block that contains other blocks; the group reader skips a top-level group
// without it.
std::string grup(const std::string& payload) { return block(tags::grup, payload, 1); }

group read_bytes(const std::string& bytes)
{
    bfz::memory_istream in(bytes);
    return group(in, 0, 0);
}

// Reads a single object of any kind, where `read_bytes` takes in top-level groups and passes over
// a lone line or point.
std::unique_ptr<primitive> read_one(const std::string& bytes)
{
    bfz::memory_istream in(bytes);
    return bfz::read_primitive(in);
}

// Packs a stream into the block container: a text header, an outer block, inside it a block 1600
// with the stream, and the end block. Another `firstTag` gives a container whose content the CAD
// reader does not take.
std::string wrapped(const std::string& stream, std::int32_t firstTag = 10640)
{
    ByteBuilder b;
    b.Raw("%% ZIZ 2.1 Binary\n% a comment\n%%\x0C\n");
    auto header = [&](std::int32_t tag, std::int64_t size) {
        // These fields add up to 4 + 4 + 2 + 3 + 2 + 8 + 9 = 32 bytes.
        b.I32(tag).I32(static_cast<std::int32_t>(size)).Put<std::int16_t>(0).U8(1).U8(1).U8(1).U16(1).Put<std::int64_t>(size).Zeros(9);
    };
    // The payload of the outer block is the inner header plus the stream, hence the additional 32.
    header(firstTag, 32 + static_cast<std::int64_t>(stream.size()));
    header(1600, static_cast<std::int64_t>(stream.size()));
    b.Raw(stream);
    header(999999999, 0);
    return bytes_of(b);
}
} // namespace

TEST(CadBfzWriter, EmptyGroupAndColourWords)
{
    group empty;
    const std::string bytes = write_bfz(empty);
    // Eight signature bytes, then the tag "grup", which appears reversed because tags are
    // little-endian words, then flags 1 and size 0: 18 bytes in all.
    const unsigned char expected[] = {0x81, 0x42, 0x46, 0x5A, 0x0D, 0x0A, 0x1A, 0x0A, 0x70,
                                      0x75, 0x72, 0x67, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    group back = read_bytes(bytes);
    EXPECT_TRUE(back.children.empty());
    // Integer 1500 holds the next free id, which is 1 for a group without children.
    EXPECT_EQ(back.integers.value_or(1500, -1), 1);

    line l;
    l.colours[tags::key_lcol] = Kve::color{1.0f, 0.5f, 0.0f, 1.0f};
    const std::string lb = write_bfz(l);
    // signature, "line" header (10 bytes), then "Colr" and its word.
    ASSERT_GE(lb.size(), 26u);
    // "Colr" has no flags or size: its word follows the tag directly, so the next tag stands at 18
    // + 4 + 4 = 26. That one is an ordinary block, and its value begins after ten header bytes at
    // 36.
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(lb.data(), 18), tags::Colr);
    // The same colour is packed in two orders. Here red is the lowest byte; in the line colour at
    // 36 blue is the lowest and red the third. Green 0.5 becomes 0x7F, since 127.5 is cut to 127.
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(lb.data(), 22), 0xFF007FFFu);
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(lb.data(), 26), tags::key_lcol);
    EXPECT_EQ(Kve::GetLE<std::uint32_t>(lb.data(), 36), 0xFFFF7F00u);
}

TEST(CadBfzReadWrite, FullTreeRoundTripsEveryBlock)
{
    auto tree = full_tree();
    const std::string first = write_bfz(*tree);
    group back = read_bytes(first);
    // What the reader does not restore (label flags, vertex lists of area
    // edges) is gone after one pass; from then on the bytes stay.
    const std::string second = write_bfz(back);
    // Reading and writing the second stream again must change nothing. The first stream has to
    // differ, or the tree would hold nothing that the reader drops.
    EXPECT_TRUE(same_bytes(write_bfz(read_bytes(second)), second));
    EXPECT_FALSE(same_bytes(second, first));

    ASSERT_EQ(back.children.size(), 6u);
    EXPECT_EQ(back.texts.value_or(tags::key_name, ""), "root layer");
    EXPECT_EQ(back.texts.value_or(tags::wkte, ""), "PROJCS[\"x\"]");
    EXPECT_EQ(back.reals.value_or(tags::lwid, 0), 0.75);
    EXPECT_EQ(back.custom.value_or("FileType", ""), "Background");

    const auto& inner = *back.children[0].as_group();
    const auto& l = *inner.children[0].as_line();
    EXPECT_EQ(l.id, 3u);
    EXPECT_EQ(l.reals.value_or(tags::lwid, 0), 0.25);
    EXPECT_EQ(l.integers.value_or(1401, 0), tree->children[0].as_group()->children[0].integers.value_or(1401, 1));
    EXPECT_EQ(l.integers, tree->children[0].as_group()->children[0].integers);
    EXPECT_EQ(l.texts, tree->children[0].as_group()->children[0].texts);
    EXPECT_EQ(l.custom, tree->children[0].as_group()->children[0].custom);
    ASSERT_EQ(l.components.size(), 6u);
    EXPECT_EQ(l.components[0].as_line()->int_channels.count(fourcc("zzzz")), 0u); // empty lists are not written
    EXPECT_EQ(l.components[0].as_line()->int_channels.at(fourcc("abcd")), (std::vector<std::int32_t>{7, -7}));
    const auto* a2 = l.components[2].as_arc();
    ASSERT_TRUE(a2);
    EXPECT_TRUE(a2->counter_clockwise);
    // The start point is computed from centre, radius and start angle, hence the tolerance. The
    // elliptical arc below gets no such point and keeps 0.
    EXPECT_NEAR(a2->start_point.x, 10 + 5 * std::sin(0.5), 1e-12);
    const auto* a3 = l.components[3].as_arc_3d();
    ASSERT_TRUE(a3);
    EXPECT_EQ(a3->centre.z, 2);
    const auto* e = l.components[4].as_elliptical_arc();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->rotation, 0.3);
    EXPECT_EQ(e->start_point.x, 0); // not derived
    EXPECT_EQ(l.components[5].as_spline()->degree, 3);

    const auto& a = *back.children[1].as_area();
    ASSERT_EQ(a.edges.size(), 2u);
    EXPECT_EQ(a.edges.front().geometry.size(), 6u);
    EXPECT_TRUE(a.edges.back().inner);
    // An edge without geometry is kept, so the number of edges and the inner mark survive.
    EXPECT_TRUE(a.edges.back().geometry.empty());
    EXPECT_TRUE(a.edges.front().geometry[0].as_line()->int_channels.empty()); // areas skip vertex lists

    const auto& t = *back.children[3].as_text_label();
    EXPECT_EQ(t.text, "label \xC3\xA4");
    // A value above 127 shows that the byte is not read back as a negative number.
    EXPECT_EQ(t.font_byte1, 200);
    EXPECT_EQ(t.font_size, 12.5f);
    EXPECT_EQ(t.angle, 0.5f);
    EXPECT_EQ(t.offset[1], -1);
    EXPECT_EQ(t.absolute_height, 3.25);
    EXPECT_EQ(t.alignment, 4);
    EXPECT_FALSE(t.flag1); // flags are not restored
    EXPECT_TRUE(t.flag2);

    const auto& c = *back.children[4].as_point_cloud();
    EXPECT_EQ(c.integers.value_or(1021, 0), 1); // present with 0: written with flags 3
    EXPECT_EQ(c.integers.value_or(1024, 0), 5);
    EXPECT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.reals.value_or(tags::key_fsiz, 0), 2.5);
    const auto& m = *back.children[5].as_triangle_mesh();
    EXPECT_EQ(m.triangles.size(), 1u);
    EXPECT_EQ(m.vertices[2].z, 2);
    const auto& p = *back.children[2].as_point_3d();
    EXPECT_EQ(p.reals.value_or(tags::rad2, 0), 20);
    EXPECT_EQ(p.position.y, 2.5);
}

// Blocks for the flag, angle, offset and absolute height are left out at their defaults, while the
// alignment is written even then. `flag2` is cleared here so that no flag block is needed.
TEST(CadBfzReadWrite, LabelWithDefaultsWritesOnlyItsFixedBlocks)
{
    text_label t;
    t.flag2 = false;
    const std::string bytes = write_bfz(t);
    for (const char* absent : {"lfga", "lgna", "sfop", "hsba"}) // flag, angl, pofs, absh reversed
        EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;
    EXPECT_NE(bytes.find("ngla"), std::string::npos); // algn
}

// The reader recognises both forms by content. The two trees are compared by writing them again,
// which covers everything the writer stores.
TEST(CadBfzReader, BareAndWrappedFilesReadAlike)
{
    scratch_folder dir;
    auto tree = full_tree();
    const std::string stream = write_bfz(*tree);
    write_file(dir.file("bare.bfz"), stream);
    write_file(dir.file("wrapped.bfz"), wrapped(stream));
    write_file(dir.file("other.bfz"), wrapped(stream, 10635));
    group bare(dir.file("bare.bfz"));
    group wrap(dir.file("wrapped.bfz"));
    EXPECT_TRUE(same_bytes(write_bfz(wrap), write_bfz(bare)));
    EXPECT_EQ(bare.children.size(), 6u);
    group other;
    other.texts[tags::key_name] = "kept";
    // A container with another first tag is no error: the call returns without adding children or
    // even the id counter 1500.
    bfz::read_group(dir.file("other.bfz"), other);
    EXPECT_TRUE(other.children.empty());
    EXPECT_EQ(other.integers.size(), 0u);

    EXPECT_THROW(group(dir.file("missing.bfz")), Kve::file_open_error);
    write_file(dir.file("text.bfz"), "not a bfz file");
    try
    {
        group g(dir.file("text.bfz"));
        FAIL();
    }
    catch (const bfz::not_bfz_error& e)
    {
        // The message must name the file, as the exception type alone does not tell which one was
        // rejected.
        EXPECT_NE(std::string(e.what()).find("text.bfz"), std::string::npos) << e.what();
    }
}

TEST(CadBfzReader, TopLevelBlocksAndIds)
{
    // Two groups merge; a group block without the container flag and a
    // top-level line are skipped by the group reader.
    line topLine;
    topLine.texts[tags::key_name] = "top";
    const std::string lineStream = write_bfz(topLine);
    EXPECT_TRUE(read_bytes(lineStream).children.empty());
    auto one = read_one(lineStream);
    ASSERT_TRUE(one && one->is_line());
    EXPECT_EQ(one->texts.value_or(tags::key_name, ""), "top");

    // The suffix `s` keeps the zero bytes of the id, at which a plain literal would end. Like
    // "Colr", the id has neither flags nor size.
    const std::string icon5 = block(tags::icon, block(tags::pos3, std::string(24, '\0')) + "rndI\x05\0\0\0"s, 1);
    const std::string icon0 = block(tags::icon, block(tags::pos2, std::string(16, '\0')), 1);
    const std::string bytes = signature() + grup(icon5) + block(tags::grup, icon0, 0) + grup(icon5 + icon0);
    group g = read_bytes(bytes);
    ASSERT_EQ(g.children.size(), 3u);
    // The first point keeps its id 5. The second also asks for 5, which is taken, and gets 6; the
    // third has none and gets 7. The counter in 1500 then stands at 8.
    EXPECT_EQ(g.children[0].id, 5u);
    EXPECT_EQ(g.children[1].id, 6u);
    EXPECT_EQ(g.children[2].id, 7u);
    EXPECT_EQ(g.integers.value_or(1500, 0), 8);
}

TEST(CadBfzReader, AttributeBlockForms)
{
    ByteBuilder cstm;
    // The map announces three pairs, with "b" twice. The later value replaces the earlier one,
    // which leaves two entries.
    cstm.U32(3).Text32("b").Text32("2").Text32("a").Text32("1").Text32("b").Text32("3");
    ByteBuilder numeric;
    // Numeric keys are followed directly by their value, with no flags or size in between.
    numeric.U32(1400).I32(-5).U32(1402).I32(9);
    const std::string payload = block(tags::cstm, bytes_of(cstm)) + bytes_of(numeric) +
                                block(tags::cplx, "\x04\0\0\0"s) + block(fourcc("unkn"), "zz");
    auto p = read_one(signature() + block(tags::icon, payload, 1));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->custom.size(), 2u);
    EXPECT_EQ(p->custom.value_or("a", ""), "1");
    EXPECT_EQ(p->custom.value_or("b", ""), "3");
    EXPECT_EQ(p->integers.value_or(1400, 0), -5);
    EXPECT_EQ(p->integers.value_or(1402, 0), 9);
    EXPECT_EQ(p->integers.value_or(tags::lstx, 0), 4);

    // The writer uses the same numeric form and "lstx".
    point_3d q;
    q.integers[1401] = 3;
    q.integers[tags::lstx] = 2;
    auto back = read_one(write_bfz(q));
    EXPECT_EQ(back->integers, q.integers);
    // The tag is searched in its reversed spelling, as it stands in the file.
    EXPECT_NE(write_bfz(q).find("xtsl"), std::string::npos);
}

TEST(CadBfzReader, ArcSizesAndSplineErrors)
{
    ByteBuilder arc2, arc3;
    arc2.F64(0).F64(1).F64(0).F64(0).F64(2).U8(0);
    // 41 bytes make a plane arc. Sixteen more hold two heights, 4 and 6, and make a 3D arc whose
    // centre lies halfway at 5.
    arc3.F64(0).F64(1).F64(0).F64(0).F64(2).U8(1).F64(4).F64(6);
    auto l = read_one(signature() + block(tags::line, block(tags::garc, bytes_of(arc2)) + block(tags::garc, bytes_of(arc3)), 1));
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->as_line()->components[0].as_arc());
    ASSERT_TRUE(l->as_line()->components[1].as_arc_3d());
    EXPECT_EQ(l->as_line()->components[1].as_arc_3d()->centre.z, 5);

    auto line_with = [](const std::string& blocks) { return signature() + block(tags::line, blocks, 1); };
    ByteBuilder spline;
    // Four points of 24 bytes and eight knots of 8 bytes: the degree follows as 8 - 4 - 1 = 3. The
    // spline itself is valid, so the error must come from the vertex attributes after it.
    spline.U32(4).Zeros(96).U32(8).Zeros(64);
    const std::string glat = block(tags::glat, "abcd");
    try
    {
        read_one(line_with(block(tags::gnur, bytes_of(spline)) + glat + block(tags::glvd, std::string(8, '\0'))));
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "bfz::read_line: missing vertex attributes");
    }
    // "glat" names a vertex channel, and its values must follow at once and belong to a line. The
    // three cases have no line before it, nothing after it, and another line where the values
    // should be.
    EXPECT_THROW(read_one(line_with(glat + block(tags::glvd, ""))), std::runtime_error);
    EXPECT_THROW(read_one(line_with(block(tags::glin, "") + glat)), std::runtime_error);
    EXPECT_THROW(read_one(line_with(block(tags::glin, "") + glat + block(tags::glin, ""))), std::runtime_error);

    ByteBuilder shortKnots, shortPoints, degree0;
    // The first spline announces 1000 knots but holds one, the second announces two points but
    // holds one. The third is complete, yet 5 - 4 - 1 gives degree 0. Each failure has an
    // exception type of its own.
    shortKnots.U32(1).Zeros(24).U32(1000).Zeros(8);
    shortPoints.U32(2).Zeros(24);
    degree0.U32(4).Zeros(96).U32(5).Zeros(40);
    EXPECT_THROW(read_one(line_with(block(tags::gnur, bytes_of(shortKnots)))), Kve::array_read_error);
    EXPECT_THROW(read_one(line_with(block(tags::gnur, bytes_of(shortPoints)))), Kve::end_of_buffer_read_error);
    EXPECT_THROW(read_one(line_with(block(tags::gnur, bytes_of(degree0)))), std::logic_error);
}

// List blocks must be a whole number of entries long: 17 bytes are one more than a plane vertex of
// 16, and 23 one less than a cloud point of 24. Fixed blocks must have an exact size; an arc of 50
// bytes is neither 41 nor 57.
TEST(CadBfzReader, ListAndFixedSizesAreChecked)
{
    struct c {
        std::uint32_t object, tag;
        std::size_t size;
    } cases[] = {
        {tags::line, tags::glin, 17}, {tags::line, tags::gl3d, 25}, {tags::pcld, tags::data, 23},
        {tags::tmsh, tags::vtcs, 30}, {tags::tmsh, tags::trgs, 13}, {tags::line, tags::garc, 50},
        {tags::line, tags::gela, 56}, {tags::icon, tags::pos3, 16}, {tags::icon, tags::rad1, 4},
        {tags::labl, tags::algn, 0},  {tags::area, tags::edge, 0},  {tags::icon, fourcc("hide"), 2},
        {tags::icon, fourcc("comd"), 7},
    };
    for (const auto& k : cases)
        EXPECT_THROW(read_one(signature() + block(k.object, block(k.tag, std::string(k.size, '\0')), 1)),
                     bfz::structure_error)
            << k.tag << " " << k.size;
    // Line and channel name are in order here, so the error can only come from the values: three
    // bytes do not make a 32-bit integer.
    const std::string glvi = block(tags::glin, std::string(16, '\0')) + block(tags::glat, "abcd") + block(tags::glvi, "123");
    EXPECT_THROW(read_one(signature() + block(tags::line, glvi, 1)), bfz::structure_error);
}

TEST(CadBfzReader, GeometryBeforeTheFirstEdgeIsSkipped)
{
    // The first line has one vertex and comes before any edge. The second has two, so the vertex
    // count tells which of them was kept.
    auto a = read_one(signature() + block(tags::area, block(tags::glin, std::string(16, '\0')) +
                                                          block(tags::edge, "\x02") +
                                                          block(tags::glin, std::string(32, '\0')),
                                          1));
    ASSERT_TRUE(a && a->as_area());
    ASSERT_EQ(a->as_area()->edges.size(), 1u);
    EXPECT_TRUE(a->as_area()->edges.front().inner);
    EXPECT_EQ(a->as_area()->edges.front().geometry[0].as_line()->vertices.size(), 2u);
}

TEST(BfzFileIterator, RangesAndSignatures)
{
    // 0x05 lacks the high bit, so the signature is rejected although its other seven bytes match.
    EXPECT_THROW(read_bytes(signature(0x05) + grup("")), bfz::not_bfz_error);
    // The literal is split because B and F are hexadecimal digits and would otherwise be taken
    // into the escape.
    EXPECT_THROW(read_bytes("\x81" "BFZ"), bfz::not_bfz_error);
    {
        const std::string s = signature(0xFF) + grup("");
        bfz::memory_istream in(s);
        EXPECT_EQ(bfz::file_iterator(in, 0, 0).version(), 127);
    }
    // "Data" at the top level of an unbounded range; inside a block the rest.
    EXPECT_THROW(read_bytes(signature() + "ataD"), bfz::structure_error);
    {
        // "Data" has no size of its own and takes the rest of the block around it: of seven
        // payload bytes four are the tag, which leaves three.
        const std::string s = signature() + block(fourcc("wrap"), "ataDxyz", 1);
        bfz::memory_istream in(s);
        bfz::file_iterator it(in, 0, 0);
        auto child = it.children();
        EXPECT_EQ(child.size(), 3u);
    }
    // A child one byte past its parent; one ending exactly at it.
    {
        ByteBuilder b;
        // The child needs 10 header bytes and 2 of payload, 12 in all, but the parent grants 11.
        b.U32(fourcc("wrap")).U16(1).U32(11).U32(fourcc("innr")).U16(0).U32(2).Raw("ab");
        const std::string s = signature() + bytes_of(b);
        bfz::memory_istream in(s);
        bfz::file_iterator it(in, 0, 0);
        EXPECT_THROW(it.children().size(), bfz::unexpected_eof_error);
        // Byte 6 is the lowest byte of the parent's size, after four bytes of tag and two of
        // flags. With 12 the child ends exactly where its parent does.
        b.bytes[6] = 12;
        const std::string ok = signature() + bytes_of(b);
        bfz::memory_istream in2(ok);
        bfz::file_iterator it2(in2, 0, 0);
        EXPECT_EQ(it2.children().size(), 2u);
    }
    // The unflagged group at the top level is skipped without complaint. The error comes from the
    // line inside the second group, which is to be entered but is not marked as a container.
    EXPECT_THROW(read_bytes(signature() + block(tags::grup, "", 0) + grup(block(tags::line, "", 0))),
                 bfz::descend_error);
    // Text maps: counts and lengths beyond the block.
    for (auto map : {ByteBuilder().U32(0xFFFFFFFF), ByteBuilder().U32(1).U32(1000).Raw("k").U32(0),
                     ByteBuilder().U32(1).U32(1).Raw("k").U32(0xFFFFFFF0)})
        EXPECT_THROW(read_one(signature() + block(tags::icon, block(tags::cstm, bytes_of(map)), 1)),
                     bfz::structure_error);
}

TEST(CadBfzWriter, StreamAndPathFailures)
{
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    try
    {
        write_bfz(failed, group());
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "cannot open stream for writing");
    }
    // The stream state is checked before the first byte goes out.
    EXPECT_TRUE(failed.str().empty());
    std::ostringstream good;
    good << "x";
    write_bfz(good, group());
    // The 18 bytes of an empty group go behind the "x" already there; the writer does not rewind
    // the stream.
    EXPECT_EQ(good.str().size(), 19u);

    scratch_folder dir;
    EXPECT_THROW(write_bfz(dir.file("no/such/folder.bfz"), group()), Kve::file_open_error);

    // A write that runs into the file-size limit leaves the old file whole.
    const std::string path = dir.file("old.bfz");
    auto tree = full_tree();
    write_bfz(path, *tree);
    const std::string before = read_file(path);
    // The size limit applies to the whole process and its hard value cannot normally be raised
    // again, so the write runs in a child.
    const pid_t child = fork();
    if (child == 0)
    {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the stream can turn into an exception.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        group big;
        auto* c = new point_cloud();
        // 1000 points take 24000 bytes, far beyond the limit of 64.
        c->points.resize(1000);
        big.children.push_back(c);
        try
        {
            write_bfz(path, big);
        }
        catch (const std::ios_base::failure&)
        {
            // `_exit` leaves at once, without running the test program's exit handlers or flushing
            // buffers copied from the parent. Code 3 reports the expected failure, 0 a write that
            // went through.
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(read_file(path), before);
    EXPECT_TRUE(same_bytes(write_bfz(group(path)), write_bfz(read_bytes(write_bfz(*tree)))));
}

TEST(CadBfzReader, FilesFromTheLimitOnAreReadFromTheStream)
{
    // At and above 50 MiB the reader parses the file stream itself.
    scratch_folder dir;
    group g;
    auto* cloud = new point_cloud();
    // A point takes 24 bytes in the file. The division drops less than one point and ten are
    // added, so the points alone exceed the limit.
    cloud->points.resize(bfz::in_memory_limit / 24 + 10);
    // Marking each thousandth point with its index makes a shifted or repeated stretch of data
    // show up at point 2000.
    for (std::size_t i = 0; i < cloud->points.size(); i += 1000)
        cloud->points[i] = {double(i), 1, 2};
    g.children.push_back(cloud);
    // The line behind the cloud is found only if the reader leaves the large block at exactly the
    // right place.
    g.add(std::make_unique<line>());
    const std::string path = dir.file("large.bfz");
    write_bfz(path, g);
    // Stops the test if the file is too small, since it would then not exercise reading from the
    // stream.
    ASSERT_GE(std::filesystem::file_size(path), bfz::in_memory_limit);
    group back(path);
    ASSERT_EQ(back.children.size(), 2u);
    const auto& points = back.children[0].as_point_cloud()->points;
    ASSERT_EQ(points.size(), cloud->points.size());
    EXPECT_EQ(points[2000].x, 2000);
    EXPECT_TRUE(back.children[1].is_line());
}
