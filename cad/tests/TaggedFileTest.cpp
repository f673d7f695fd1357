// The tagged Bfz file beyond what the grid files use: tag names, lenient
// headers, text mode, the header flags, opening by mode text and skipping.

#include "CadTestTrees.h"
#include "cad/BfzContainer.h"
#include "core/LittleEndian.h"
#include "core/tests/ByteBuilder.h"

#include <gtest/gtest.h>

using cadtest::read_file;
using cadtest::scratch_folder;
using cadtest::write_file;

namespace
{
// Builds a 32-byte block header. The size appears twice: in a 32-bit field, which holds -1 when
// the value is 0x7FFFFFFF or more, and in a 64-bit field that always has the real one.
std::string header(std::int32_t tag, std::int64_t size)
{
    ByteBuilder b;
    b.I32(tag).I32(size >= 0 && size < 0x7FFFFFFF ? static_cast<std::int32_t>(size) : -1).Put<std::int16_t>(0);
    b.U8(1).U8(1).U8(1).U16(1).Put<std::int64_t>(size).Zeros(9);
    return {b.bytes.begin(), b.bytes.end()};
}
// An end block is just a header with this tag and no data.
const std::string eof = header(999999999, 0);
} // namespace

TEST(TaggedFile, TagNames)
{
    const std::pair<std::int32_t, const char*> known[] = {
        {10522, "SD_POINT3D"}, {10520, "SD_POINT3D"}, {1600, "SD_BFZ_DATA"}, {10640, "SD_BFZ"},
        {15000, "GEOREF"},     {50000, "ATTRIBUTE TABLE"}, {999999999, "EOF"}, {1000, "SCALAR"},
        {10646, "ZIZ_TAG_SD_GRD5_SCALAR_ATB"}};
    for (const auto& [tag, name] : known)
    {
        std::string text;
        // A known tag is returned as it is, while an unknown one returns 3 and puts its number in
        // the text. Two tags may share a name, as 10522 and 10520 do.
        EXPECT_EQ(Kve::bfz_tag_name(tag, text), tag);
        EXPECT_EQ(text, name);
    }
    std::string text;
    EXPECT_EQ(Kve::bfz_tag_name(12345, text), 3);
    EXPECT_EQ(text, "UNKNOWN TAG ID: 12345");
    EXPECT_EQ(Kve::bfz_tag_name(-7), "UNKNOWN TAG ID: -7");
    // rfind with position 0 gives 0 exactly when the text begins with "UNKNOWN", so this asks for
    // some name without fixing which.
    EXPECT_NE(Kve::bfz_tag_name(21002).rfind("UNKNOWN", 0), 0u);
}

TEST(TaggedFile, StrictAndLenientHeadersAndModes)
{
    scratch_folder dir;
    const std::string path = dir.file("t.ziz");
    // One row holds the file's bytes, the strictness given to the container, and the status and
    // text mode expected from read_header.
    struct c {
        const char* name;
        std::string bytes;
        bool strict;
        int status;
        bool text;
    } cases[] = {
        {"strict without mark", "ZIZ 2.1 Binary\n%%\f\n" + eof, true, 1, false},
        {"lenient without mark", "ZIZ 2.1 Binary\n%%\f\n" + eof, false, 1, false},
        {"lenient without mark or end block", "ZIZ 2.1 Binary\n%%\f\n", false, 3, false},
        {"lenient version 3", "ZIZ 3.0 Binary\n%%\f\n" + eof, false, 2, false},
        {"ASCII is text mode", "%% ZIZ 2.7 ASCII\n%%\f\nwhatever", true, 0, true},
        {"Ascii is binary", "%% ZIZ 2.1 Ascii\n%%\f\n" + eof, true, 0, false},
    };
    for (const auto& k : cases)
    {
        write_file(path, k.bytes);
        Kve::bfz_container b(k.strict);
        ASSERT_EQ(b.open(path, "rb"), 0);
        // Starting away from the beginning shows that read_header finds the file's start by
        // itself, and gives a recognisable position to return to when a strict read ends with
        // status 1.
        b.seek(5, std::ios::beg);
        EXPECT_EQ(b.read_header(), k.status) << k.name;
        EXPECT_EQ(b.is_text_mode(), k.text) << k.name;
        if (k.strict && k.status == 1)
        {
            EXPECT_EQ(b.tell(), 5) << k.name;
        }
        if (k.text)
        {
            // In text mode next_block must report 0 and leave the position alone, or it would take
            // ordinary text for a block header.
            const auto at = b.tell();
            EXPECT_EQ(b.next_block(), 0); // no header in text mode
            EXPECT_EQ(b.tell(), at);
        }
    }
}

TEST(TaggedFile, NoSearchRestoreSkipAndLargeSizes)
{
    scratch_folder dir;
    const std::string path = dir.file("t.ziz");
    const std::string start = "%% ZIZ 2.1 Binary\n%%\f\n";
    // The last header announces far more data than the file has, and no end block follows. A plain
    // read_header therefore gives 3, while passing true leaves out the search for the end block
    // and succeeds.
    write_file(path, start + header(1500, 4) + "abcd" + header(0x7FFFFFFF, 0x7FFFFFFF));
    Kve::bfz_container b;
    ASSERT_EQ(b.open(path, "rb"), 0);
    EXPECT_EQ(b.read_header(), 3);
    EXPECT_EQ(b.read_header(true), 0);
    EXPECT_EQ(b.tell(), static_cast<std::int64_t>(start.size()));
    b.seek(7, std::ios::beg);
    // The second true puts the position back to where it was, here 7.
    EXPECT_EQ(b.read_header(true, true), 0);
    EXPECT_EQ(b.tell(), 7);
    // Read once more without restoring, so that the position is at the first block for next_block.
    b.read_header(true);
    EXPECT_EQ(b.next_block(), 1500);
    // Moves past the four data bytes; the next header is read from wherever the position stands.
    EXPECT_EQ(b.skip(), 0);
    std::int64_t size = 0;
    EXPECT_EQ(b.next_block(&size), 0x7FFFFFFF);
    EXPECT_EQ(size, 0x7FFFFFFF);
    b.close();

    // Written with -1 in the 32-bit field, read back by the 64-bit one.
    const std::string w = dir.file("w.ziz");
    Kve::bfz_container out;
    ASSERT_EQ(out.open(w, "w+"), 0);
    ASSERT_EQ(out.write_header(), 0);
    ASSERT_EQ(out.begin_block(1500, 1, 0x7FFFFFFF), 0);
    // The size is given as 0 and filled in by end_block, so after writing "abc" it reads back as
    // 3.
    ASSERT_EQ(out.begin_block(1501, 2, 0, 7, 9), 0);
    out.write("abc", 1, 3);
    ASSERT_EQ(out.end_block(), 0);
    out.close();
    const std::string bytes = read_file(w);
    // The 32-bit size follows the four-byte tag, hence the offset of 4 after the opening text.
    EXPECT_EQ(Kve::GetLE<std::int32_t>(bytes.data(), start.size() + 4), -1);
    Kve::bfz_container in;
    ASSERT_EQ(in.open(w, "r"), 0);
    in.read_header(true);
    EXPECT_EQ(in.next_block(&size), 1500);
    EXPECT_EQ(size, 0x7FFFFFFF);
    // The word and byte were left out when this block was begun, so they have their defaults 0 and
    // 1.
    EXPECT_EQ(in.block_word(), 0);
    EXPECT_EQ(in.block_byte(), 1);
    EXPECT_EQ(in.next_block(&size), 1501); // a block inside the first
    EXPECT_EQ(size, 3);
    EXPECT_EQ(in.block_word(), 7);
    EXPECT_EQ(in.block_byte(), 9);

    // An old-form header is big-endian.
    ByteBuilder old;
    // The bytes 00 00 05 DC are 0x05DC = 1500 with the high byte first, and the size 4 follows in
    // the same order. The zeros fill the header up to the same 32 bytes as the newer form.
    old.U8(0).U8(0).U8(0x05).U8(0xDC).U8(0).U8(0).U8(0).U8(4).Zeros(24).Raw("abcd");
    write_file(path, start + std::string(old.bytes.begin(), old.bytes.end()) + eof);
    Kve::bfz_container o;
    ASSERT_EQ(o.open(path, "rb"), 0);
    EXPECT_EQ(o.read_header(), 0);
    EXPECT_EQ(o.next_block(&size), 1500);
    EXPECT_EQ(size, 4);
    EXPECT_FALSE(o.is_little_endian());
    EXPECT_EQ(o.block_version(), 0);
}

TEST(TaggedFile, OpenByModeText)
{
    scratch_folder dir;
    const std::string path = dir.file("m.ziz");
    Kve::bfz_container b;
    // Reading modes, "r+" included, need an existing file, "b" alone names no access, and an empty
    // path cannot be opened. After these failures the same object can still be opened.
    EXPECT_EQ(b.open(path, "rb"), -1);
    EXPECT_EQ(b.open(path, "r+"), -1);
    EXPECT_EQ(b.open(path, "b"), -1);
    EXPECT_EQ(b.open("", "w"), -1);
    EXPECT_EQ(b.open(path, "a"), 0);
    EXPECT_TRUE(b.is_writable());
    b.write("xy", 1, 2);
    b.close();
    EXPECT_EQ(b.open(path, "a"), 0);
    // Append mode starts at the end of the existing data, so "z" lands after "xy".
    EXPECT_EQ(b.tell(), 2);
    b.write("z", 1, 1);
    b.close();
    EXPECT_EQ(read_file(path), "xyz");
    EXPECT_EQ(b.open(path, "rb"), 0);
    EXPECT_FALSE(b.is_writable());
    b.close();
    // Opening with "w" empties the file even if nothing is written.
    EXPECT_EQ(b.open(path, "w"), 0);
    b.close();
    EXPECT_EQ(read_file(path), "");
    // The same mode failed at the top of the test; now that the file exists it opens, and for
    // writing too.
    EXPECT_EQ(b.open(path, "r+"), 0);
    EXPECT_TRUE(b.is_writable());
}
