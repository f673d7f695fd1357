/*
 * Checks the block container against files built byte by byte, and checks the bytes the container
 * itself writes. The fixture gives each test a directory of its own, in which `write` replaces the
 * test file and `contents` reads it back raw. A file is a text header, closed by a "%%" line with
 * a form feed, then blocks with 32-byte headers, the last tagged 999999999. Most tests lay down
 * bytes, open them, call `read_header` and step on with `next_block`; the damage tests let the
 * container write first and then overwrite single fields.
 */
#include "cad/BfzContainer.h"

#include "core/LittleEndian.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

using Kve::bfz_container;

namespace
{
class BfzContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running at the same time apart, and the counter
        // separates the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("kve_bfz_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        path = (dir / "test.bfz").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The stream closes on return, so the bytes are in the file before a container opens it.
    // Truncation stops the tail of a longer earlier case from staying behind.
    void write(const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Builds an extended little-endian block: tag at 0, 32-bit size at 4, form bytes at 10 to 12,
    // version at 13, 64-bit size at 15 and nine zero bytes from 23. The fields at 13 and 15 are
    // unaligned, so they are put by offset and not through a struct.
    static std::string block(std::int32_t tag, std::int64_t size, std::uint16_t version = 1)
    {
        std::string h(32, '\0');
        Kve::PutLE<std::int32_t>(h.data(), 0, tag);
        Kve::PutLE<std::int32_t>(h.data(), 4, static_cast<std::int32_t>(size));
        h[10] = 1, h[11] = 1, h[12] = 1;
        Kve::PutLE<std::uint16_t>(h.data(), 13, version);
        Kve::PutLE<std::int64_t>(h.data(), 15, size);
        return h + std::string(static_cast<std::size_t>(size), 'p');
    }

    std::filesystem::path dir;
    std::string path;
};
} // namespace

// Status 0 means that the end block was reached, 1 that the text header is not recognised or has
// no end line, 2 that its version is 3.0, and 3 that the walk over the blocks did not arrive at an
// end block.
TEST_F(BfzContainer, HeaderStatuses)
{
    const std::string eof = block(999999999, 0);
    std::string negative = block(1500, 0);
    // A 32-bit size of -1 sends the reader to the 64-bit field, so the value under test has to go
    // there.
    Kve::PutLE<std::int32_t>(negative.data(), 4, -1);
    Kve::PutLE<std::int64_t>(negative.data(), 15, -5);
    std::string largest = block(1500, 0); // a size that overflowed the position
    Kve::PutLE<std::int32_t>(largest.data(), 4, -1);
    Kve::PutLE<std::int64_t>(largest.data(), 15, std::numeric_limits<std::int64_t>::max());
    // The 150 lines come to 8440 bytes, which puts the end line well behind the first 4096.
    std::string many_comments;
    for (int i = 0; i < 150; ++i)
        many_comments += "comment line " + std::to_string(i) + std::string(40, '.') + "\n";
    // The walk covers at most 1000 blocks. In `thousand` the end block would be the 1001st and is
    // not reached; in `thousand_last` it follows 999 others and is found.
    std::string thousand, thousand_last;
    for (int i = 0; i < 1000; ++i)
    {
        thousand += block(1000, 3);
        thousand_last += i == 999 ? eof : block(1000, 3);
    }
    struct
    {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"plain", "%% ZIZ 2.1 Binary\n%%\f\n" + eof, 0},
        {"no blank", "%%ZIZ 2.1 Binary\n%%\f\n" + eof, 0},
        {"comments", "%% ZIZ 2.1 Binary\nmade by a test\n%%\f\n" + block(1500, 10) + eof, 0},
        {"version 3", "%% ZIZ 3.0 Binary\n%%\f\n" + eof, 2},
        {"no mark", "ZIZ 2.1 Binary\n%%\f\n" + eof, 1},
        {"binary data", std::string("\x01\x02\x03\x04", 4) + eof, 1},
        {"no end line", "%% ZIZ 2.1 Binary\ncomment\n", 1},
        {"no end block", "%% ZIZ 2.1 Binary\n%%\f\n" + block(1500, 10), 3},
        {"1000 blocks", "%% ZIZ 2.1 Binary\n%%\f\n" + thousand + eof, 3},
        {"end as the 1000th", "%% ZIZ 2.1 Binary\n%%\f\n" + thousand_last, 0},
        {"negative size", "%% ZIZ 2.1 Binary\n%%\f\n" + negative + eof, 3},
        {"comments past the first 4096 bytes", "%% ZIZ 2.1 Binary\n" + many_comments + "%%\f\n" + eof, 0},
        {"no end line in a long file", "%% ZIZ 2.1 Binary\n" + std::string(1 << 20, 'x'), 1},
        {"largest size", "%% ZIZ 2.1 Binary\n%%\f\n" + largest + eof, 3},
        {"largest size of the end block", "%% ZIZ 2.1 Binary\n%%\f\n" + block(1500, 4) +
             [&] { std::string e = eof; Kve::PutLE<std::int32_t>(e.data(), 4, -1);
                   // The end block is known by its tag, so even the largest 64-bit size in it does
                   // not spoil the walk.
                   Kve::PutLE<std::int64_t>(e.data(), 15, std::numeric_limits<std::int64_t>::max());
                   return e; }(), 0},
    };
    for (const auto& c : cases)
    {
        write(c.bytes);
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0) << c.name;
        // Starting at 5 shows that `read_header` goes to the start of the file by itself, and
        // gives the status 1 check a position to find again.
        ASSERT_TRUE(b.seek(5, std::ios::beg));
        EXPECT_EQ(b.read_header(), c.status) << c.name;
        if (c.status == 1)
        {
            // A file that is not recognised leaves the position where the caller had it.
            EXPECT_EQ(b.tell(), 5) << c.name;
        }
        if (c.status == 0)
        {
            // On success the position is the first block header, right after the end line: byte 22
            // for "plain", 21 for "no blank".
            EXPECT_EQ(b.tell(), static_cast<std::int64_t>(c.bytes.find("%%\f\n") + 4)) << c.name;
        }
    }
}

TEST_F(BfzContainer, BlocksAreWrittenAndPatched)
{
    // A standard file stream opened with in and out does not create a missing file, so an empty
    // one is laid down first.
    write("");
    {
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
        ASSERT_EQ(b.write_header(), 0);
        // The size is given as 0 and becomes 6 when `end_block` patches the header after the
        // payload.
        ASSERT_EQ(b.begin_block(1500, 1, 0), 0);
        ASSERT_TRUE(b.write("abcdef", 1, 6));
        ASSERT_EQ(b.end_block(), 0);
        // This block is announced with its size but gets no payload and no `end_block`; what
        // counts here is the header that `begin_block` writes.
        ASSERT_EQ(b.begin_block(1501, 7, 0x7FFFFFFF), 0); // too large for the 32-bit field
        ASSERT_EQ(b.close(), 0);
    }
    const std::string bytes = contents();
    ASSERT_EQ(bytes.substr(0, 22), std::string("%% ZIZ 2.1 Binary\n%%\f\n"));
    // The text header takes 22 bytes: 18 for the first line and 4 for the end line.
    const char* h = bytes.data() + 22;
    EXPECT_EQ(Kve::GetLE<std::int32_t>(h, 0), 1500);
    EXPECT_EQ(Kve::GetLE<std::int32_t>(h, 4), 6);
    EXPECT_EQ(Kve::GetLE<std::int16_t>(h, 8), 0);
    EXPECT_EQ(h[10], 1);
    EXPECT_EQ(h[11], 1);
    EXPECT_EQ(h[12], 1);
    EXPECT_EQ(Kve::GetLE<std::uint16_t>(h, 13), 1);
    EXPECT_EQ(Kve::GetLE<std::int64_t>(h, 15), 6);
    // The nine zero bytes from 23 fill the header up to 32.
    EXPECT_EQ(std::string(h + 23, 9), std::string(9, '\0'));
    // The second header starts 32 + 6 = 38 bytes after the first. Its 32-bit size is -1, and the
    // real one stands in the 64-bit field.
    EXPECT_EQ(Kve::GetLE<std::int32_t>(h + 38, 4), -1);

    bfz_container b;
    ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
    EXPECT_EQ(b.read_header(), 3); // no end block yet
    std::int64_t size = 0;
    // Status 3 still leaves the position at the first block, so a file without an end block can be
    // walked by hand.
    EXPECT_EQ(b.next_block(&size), 1500);
    EXPECT_EQ(size, 6);
    // `next_block` stops at the start of the payload; the caller has to skip or read the payload
    // before asking for the next header.
    EXPECT_TRUE(b.seek(size, std::ios::cur));
    EXPECT_EQ(b.next_block(&size), 1501);
    EXPECT_EQ(size, 0x7FFFFFFF);
    EXPECT_EQ(b.block_version(), 7);
    EXPECT_TRUE(b.is_little_endian());
}

// With byte 10 zero the header has the old form: tag and 32-bit size are big-endian and the
// version is reported as 0. The end block behind it is extended and little-endian, so the form is
// decided for each block and not once per file.
TEST_F(BfzContainer, OldFormHeaderIsBigEndian)
{
    std::string h(32, '\0');
    const unsigned char tag[] = {0, 0, 0x3A, 0x98}; // 15000
    const unsigned char size[] = {0, 0, 0, 4};
    std::memcpy(h.data(), tag, 4);
    std::memcpy(h.data() + 4, size, 4);
    write("%% ZIZ 2.1 Binary\n%%\f\n" + h + "abcd" + block(999999999, 0));
    bfz_container b;
    ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
    ASSERT_EQ(b.read_header(), 0);
    std::int64_t n = 0;
    EXPECT_EQ(b.next_block(&n), 15000);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(b.block_version(), 0);
    EXPECT_FALSE(b.is_little_endian());
}

TEST_F(BfzContainer, BlockSizePatchKeepsTheHeaderForm)
{
    // A header written by another program keeps its word, byte, name and
    // byte order; only the size fields change.
    std::string little = block(10635, 4).substr(0, 32);
    Kve::PutLE<std::int16_t>(little.data(), 8, 0x1234);
    little[11] = 7;
    // The explicit length 9 keeps the two trailing zeros, so the header stays 32 bytes long.
    little.replace(23, 9, "surface\0\0", 9);
    std::string big(32, '\0');
    const unsigned char big_tag[] = {0, 0, 0x29, 0x8B}; // 10635
    std::memcpy(big.data(), big_tag, 4);
    big[10] = 1; // extended, little-endian flag 0: big-endian fields
    big[14] = 1; // version 1
    big[22] = 4; // 64-bit size 4
    big[7] = 4;
    std::string old(32, '\0');
    std::memcpy(old.data(), big_tag, 4);
    old[7] = 4;
    // In the old form text may stand where the extended form has its 64-bit size. A patch must
    // leave it alone.
    old.replace(15, 7, "surface");
    struct
    {
        const char* name;
        std::string header;
        std::int64_t size;
        int result;
        bool little_endian;
    } cases[] = {
        {"extended little-endian", little, 5000, 0, true},
        {"extended, 64-bit size", little, 0x7FFFFFFF, 0, true},
        {"extended big-endian", big, 5000, 0, false},
        {"extended big-endian, 64-bit size", big, 0x80000000LL, 0, false},
        {"old form", old, 5000, 0, false},
        {"old form cannot hold it", old, 0x7FFFFFFF, -1, false},
    };
    for (const auto& c : cases)
    {
        const std::string start = "%% ZIZ 2.1 Binary\n%%\f\n";
        const std::string all = start + c.header + "pppp" + block(999999999, 0);
        write(all);
        // `patch_block_size` takes the position of the payload, here 22 + 32 = 54, and finds the
        // header 32 bytes before it.
        const auto payload = static_cast<std::int64_t>(start.size() + 32);
        {
            // A file opened for reading refuses the patch. The inner scope closes this container
            // before the writable one opens the same file.
            bfz_container ro;
            ASSERT_EQ(ro.open(path, std::ios::in | std::ios::binary), 0);
            EXPECT_EQ(ro.patch_block_size(payload, c.size), -1) << c.name;
        }
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
        // An arbitrary position, checked again below: the patch may move about in the file but
        // must return, whether it succeeds or fails.
        ASSERT_TRUE(b.seek(3, std::ios::beg));
        EXPECT_EQ(b.patch_block_size(payload, c.size), c.result) << c.name;
        EXPECT_EQ(b.tell(), 3) << c.name;
        const std::string after = contents();
        if (c.result != 0)
        {
            // A size that does not fit must leave every byte as it was, with no half-written
            // header.
            EXPECT_EQ(after, all) << c.name;
            continue;
        }
        ASSERT_TRUE(b.seek(payload - 32, std::ios::beg));
        std::int64_t size = 0;
        EXPECT_EQ(b.next_block(&size), 10635) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(b.is_little_endian(), c.little_endian) << c.name;
        // nothing but the 32-bit size (offsets 4-7) and the 64-bit size
        // (15-22, extended form only) changed
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            // For bytes in the text header this subtraction wraps around to a huge value; the test
            // of `i` against `start.size()` comes first and rules those out.
            const std::size_t at = i - start.size();
            const bool size_field =
                i >= start.size() &&
                ((at >= 4 && at < 8) || (c.header[10] != 0 && at >= 15 && at < 23));
            if (!size_field)
            {
                EXPECT_EQ(after[i], all[i]) << c.name << " byte " << i;
            }
        }
    }
}

// Writes one record in the version 2 layout and one in the version 0 float layout, then reads
// both. The z range of the first is left at its default, which is empty.
TEST_F(BfzContainer, GeoreferenceRecords)
{
    write("");
    Kve::bfz_georef_record out;
    out.x_range[0] = 1, out.x_range[1] = 2;
    out.y_range[0] = 3, out.y_range[1] = 4;
    out.coordinate_system = "GEOGCS[\"WGS 84\"]";
    out.group_b[2] = 9.5;
    out.byte_2 = 7;
    // The fixed part takes 158 bytes and the coordinate system text 16, so the block is 174 bytes
    // long.
    EXPECT_EQ(Kve::bfz_georef_size(out), 158 + 16);
    {
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
        ASSERT_EQ(b.write_header(), 0);
        b.begin_block(15000, 2, 0);
        ASSERT_EQ(Kve::bfz_write_georef(out, b), 0);
        b.end_block();
        // version 0, float layout: second range, first range, third range
        b.begin_block(15000, 0, 0);
        // After the first value come minimum and maximum of y (10, 20), of x (30, 40) and of z (5,
        // 2).
        const float floats[] = {1.0f, 10, 20, 30, 40, 5, 2};
        b.write(floats, 4, 7);
        const std::int32_t ignored = 0;
        b.write(&ignored, 4, 1);
        b.end_block();
        b.begin_block(999999999, 1, 0);
        b.close();
    }
    bfz_container b;
    ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
    ASSERT_EQ(b.read_header(), 0);
    std::int64_t size = 0;
    ASSERT_EQ(b.next_block(&size), 15000);
    EXPECT_EQ(size, 174);
    Kve::bfz_georef_record in;
    ASSERT_EQ(Kve::bfz_read_georef(b, in), 0);
    EXPECT_EQ(in.coordinate_system, out.coordinate_system);
    EXPECT_EQ(in.x_range[1], 2);
    EXPECT_EQ(in.y_range[0], 3);
    EXPECT_EQ(in.z_range[0], std::numeric_limits<double>::max()); // empty stays empty
    EXPECT_EQ(in.group_b[2], 9.5);
    EXPECT_EQ(in.byte_2, 7);
    // This works without a seek because reading the record used up all 174 bytes and left the
    // position at the next header.
    ASSERT_EQ(b.next_block(&size), 15000);
    Kve::bfz_georef_record old;
    ASSERT_EQ(Kve::bfz_read_georef(b, old), 0);
    EXPECT_EQ(old.y_range[0], 10);
    EXPECT_EQ(old.x_range[1], 40);
    EXPECT_EQ(old.z_range[0], std::numeric_limits<double>::max()); // minimum 5, maximum 2: empty
}

// The text length must be checked against the block before any text is read: the block holds 158 +
// 3 = 161 bytes, while the damaged length claims 0x7FFFFFF0.
TEST_F(BfzContainer, DamagedGeoreferenceTextLengthIsRefused)
{
    write("");
    {
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
        b.write_header();
        b.begin_block(15000, 2, 0);
        Kve::bfz_georef_record r;
        r.coordinate_system = "abc";
        Kve::bfz_write_georef(r, b);
        b.end_block();
        b.begin_block(999999999, 1, 0);
        b.close();
    }
    std::string bytes = contents();
    // The text length is the last field of the fixed part, at 154 to 157, counted after the
    // 22-byte text header and the 32-byte block header.
    Kve::PutLE<std::int32_t>(bytes.data(), 22 + 32 + 154, 0x7FFFFFF0);
    write(bytes);
    bfz_container b;
    ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
    ASSERT_EQ(b.read_header(), 0);
    ASSERT_EQ(b.next_block(), 15000);
    Kve::bfz_georef_record r;
    EXPECT_EQ(Kve::bfz_read_georef(b, r), -1);
}

// Above the size limit a file is refused with -2 for reading but can still be opened for update.
// Ending a block beyond the limit fails and the text header then says 3.0, which `read_header`
// answers with status 2.
TEST_F(BfzContainer, OversizedFiles)
{
    write("%% ZIZ 2.1 Binary\n%%\f\n" + block(999999999, 0));
    // The file grows by a hole, so it reaches the limit without its bytes being written out. The
    // end block stays at the front, which is why the header still reads with status 0.
    std::filesystem::resize_file(path, Kve::bfz_size_limit + 1); // sparse
    bfz_container b;
    EXPECT_EQ(b.open(path, std::ios::in | std::ios::binary), -2);
    ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
    EXPECT_EQ(b.read_header(), 0);
    // The next block has to begin at the end of the file for its end to lie beyond the limit.
    EXPECT_TRUE(b.seek(0, std::ios::end));
    EXPECT_EQ(b.end_block(), 0); // no block begun
    b.begin_block(1000, 1, 0);
    EXPECT_EQ(b.end_block(), -1);
    EXPECT_EQ(b.close(), 0);
    std::ifstream in(path, std::ios::binary);
    std::string first(22, '\0');
    in.read(first.data(), 22);
    EXPECT_EQ(first, std::string("%% ZIZ 3.0 Binary\n%%\f\n"));
    // A second close has nothing left to close and reports -1.
    EXPECT_EQ(b.close(), -1);
    EXPECT_EQ(b.open("", std::ios::in), -1);
    EXPECT_EQ(b.open((dir / "missing").string(), std::ios::in), -1);
}

TEST_F(BfzContainer, GeoreferenceInABlockTooSmallOrNegativeIsRefused)
{
    // The text length is checked against the block's size: sizes below the
    // fixed part (down to the smallest 64-bit value) once overflowed there.
    for (const std::int64_t size : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                                    std::int64_t{0}, std::int64_t{157}})
    {
        write("");
        {
            bfz_container b;
            ASSERT_EQ(b.open(path, std::ios::in | std::ios::out | std::ios::binary), 0);
            b.write_header();
            b.begin_block(15000, 2, 0);
            Kve::bfz_georef_record r;
            r.coordinate_system = "abc";
            Kve::bfz_write_georef(r, b);
            b.end_block();
            b.begin_block(999999999, 1, 0);
            b.close();
        }
        std::string bytes = contents();
        // The 32-bit field becomes -1 so that the damaged size is taken from the 64-bit field.
        Kve::PutLE<std::int32_t>(bytes.data(), 22 + 4, -1);
        Kve::PutLE<std::int64_t>(bytes.data(), 22 + 15, size);
        write(bytes);
        bfz_container b;
        ASSERT_EQ(b.open(path, std::ios::in | std::ios::binary), 0);
        // The status is not checked, since the damaged size leads the walk over the blocks astray.
        // The seek to 22 then reaches the first block whatever position was left.
        b.read_header();
        b.seek(22, std::ios::beg);
        ASSERT_EQ(b.next_block(), 15000);
        Kve::bfz_georef_record r;
        EXPECT_EQ(Kve::bfz_read_georef(b, r), -1) << size;
        EXPECT_EQ(contents(), bytes);
    }
}
