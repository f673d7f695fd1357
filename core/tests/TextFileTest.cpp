/*
 * Checks decoding of text by its byte order mark, byte-swapped binary files, temporary file names
 * and a comparison that accepts null. Inputs and results are mostly written as hex text, turned
 * into bytes by Bytes and back by Hex, so a mismatch can be read directly. The file tests work on
 * real files, and the temporary-name test changes the environment of the whole process, which
 * ScopedEnvironment puts back at the end of each block.
 */
#include "core/FileOpenError.h"
#include "core/FileUtilities.h"
#include "core/TextFile.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

using namespace Kve;
using KveTest::Bytes;

namespace
{

// Sets or clears environment variables for the life of the object.
class ScopedEnvironment
{
public:
    // A null value means the variable is to be removed, which differs from setting it to "".
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv(name);
            // The old value is copied before the change because setenv may invalidate the pointer
            // from getenv. The empty optional records "was not set", so that the destructor can
            // remove the variable again.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        // Restoring runs front to back, so the names in one list must differ: a repeated name
        // would end up with the value from its first entry.
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(TextFile, ReadTextDecodesTheByteOrderMark)
{
    struct Case
    {
        const char* bytes;
        const char* text; // expected, as hex
    };
    // Without a complete mark the bytes pass through unchanged, even "EF BB 41". UTF-16 becomes
    // UTF-8: in the little-endian case 3D D8 00 DE is the pair D83D DE00, that is U+1F600, written
    // as F0 9F 98 80.
    const Case cases[] = {
        {"EF BB BF", ""},
        {"FF FE", ""},
        {"41 42", "41 42"}, // the 0x01 filler never shows
        {"41", "41"},
        {"", ""},
        {"EF BB BF 41 C3 A9", "41 C3 A9"},
        {"FE FF 00 41 00 42", "41 42"},
        {"FE FF 00 41 00 42 00", "41 42"}, // a last odd byte is dropped
        {"FF FE 41 00 E9 00 3D D8 00 DE", "41 C3 A9 F0 9F 98 80"},
        {"FE FF 20 AC", "E2 82 AC"},
        {"EF BB 41", "EF BB 41"},
        {"00 00 41 42 43", "00 00 41 42 43"},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(Bytes(c.bytes));
        EXPECT_EQ(KveTest::Hex(ReadText(in)), c.text) << c.bytes;
    }

    for (const char* utf32 : {"00 00 FE FF 00 00 00 41", "FF FE 00 00 41 00 00 00"})
    {
        std::istringstream in(Bytes(utf32));
        try
        {
            ReadText(in);
            // ADD_FAILURE lets the loop go on to the other byte order; FAIL would leave the test
            // here.
            ADD_FAILURE() << utf32;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "UTF32 is not supported yet");
        }
    }
    // D800 opens a surrogate pair, but 0041 cannot close it, so decoding throws instead of putting
    // in a replacement character.
    std::istringstream broken(Bytes("FF FE 00 D8 41 00"));
    EXPECT_THROW(ReadText(broken), std::range_error);
    std::istringstream failed("x");
    // The stream still holds "x"; the state set beforehand must be enough to throw, so a failed
    // stream is not mistaken for an empty text.
    failed.setstate(std::ios::failbit);
    EXPECT_THROW(ReadText(failed), std::runtime_error);

    // Reading starts at the stream's position.
    std::istringstream middle(Bytes("30 31 EF BB BF 41"));
    middle.seekg(2);
    EXPECT_EQ(ReadText(middle), "A");
}

TEST(TextFile, DetectionOrderAndFiles)
{
    // FF FE 00 00 also begins with the UTF-16 mark FF FE, so the four-byte mark has to be tested
    // first. Otherwise the text would be taken for UTF-16 starting with a zero character.
    EXPECT_EQ(DetectTextEncoding(Bytes("FF FE 00 00")), TextEncodingUtf32LE);
    EXPECT_EQ(DetectTextEncoding(Bytes("FF FE 41 00")), TextEncodingUtf16LE);
    EXPECT_EQ(DetectTextEncoding(Bytes("FE FF")), TextEncodingUtf16BE);
    EXPECT_EQ(DetectTextEncoding(Bytes("EF BB BF 00")), TextEncodingUtf8);
    EXPECT_EQ(DetectTextEncoding(Bytes("00 00 FE FF")), TextEncodingUtf32BE);
    EXPECT_EQ(DetectTextEncoding(Bytes("3C 3F")), TextEncodingNone);
    EXPECT_EQ(TextEncodingMarkLength(TextEncodingUtf8), 3);
    EXPECT_EQ(TextEncodingMarkLength(TextEncodingUtf16BE), 2);
    EXPECT_EQ(TextEncodingMarkLength(TextEncodingUtf32LE), 4);
    EXPECT_EQ(TextEncodingMarkLength(TextEncodingNone), 0);

    KveTest::TempDir dir;
    KveTest::WriteFile(dir / "a.json", Bytes("EF BB BF 7B 7D"));
    EXPECT_EQ(ReadTextFile(dir / "a.json"), "{}");
    try
    {
        ReadTextFile(dir / "missing.json");
        FAIL();
    }
    catch (const file_open_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "cannot open " + (dir / "missing.json"));
    }
}

TEST(FileUtilities, ByteSwapping)
{
    // Size is the width of one element and count the number of elements. With 2 and 1 only the
    // first two bytes swap and the rest stay; size 1 changes nothing.
    const std::tuple<std::size_t, std::size_t, const char*> cases[] = {
        {2, 2, "02 01 04 03"}, {4, 1, "04 03 02 01"}, {1, 4, "01 02 03 04"}, {2, 1, "02 01 03 04"}};
    for (const auto& [size, count, expected] : cases)
    {
        std::string bytes = Bytes("01 02 03 04");
        SwapBytes(bytes.data(), size, count);
        EXPECT_EQ(KveTest::Hex(bytes), expected) << size << " " << count;
    }

    KveTest::TempDir dir;
    std::FILE* out = wfopen(dir / "swapped.bin", "wb");
    ASSERT_NE(out, nullptr);
    const std::uint32_t values[] = {0x01020304, 0xA0B0C0D0};
    // The expected bytes assume a little-endian host: there 0x01020304 is 04 03 02 01 in memory,
    // so the swapped write puts 01 02 03 04 into the file and the native write puts 04 03 02 01.
    EXPECT_EQ(fwrite_swapped(values, 4, 2, out, ByteOrderSwapped), 2u);
    EXPECT_EQ(values[0], 0x01020304u); // the caller's data is untouched
    EXPECT_EQ(fwrite_swapped(values, 4, 1, out, ByteOrderNative), 1u);
    EXPECT_EQ(fwrite_swapped(values, 4, 1, out, 7), 0u);
    // Two elements and then one make 8 + 4 = 12 bytes; the call with the unknown order 7 wrote
    // nothing.
    EXPECT_EQ(ftell64(out), 12);
    std::fclose(out);
    EXPECT_EQ(KveTest::Hex(KveTest::ReadFile(dir / "swapped.bin")),
              "01 02 03 04 A0 B0 C0 D0 04 03 02 01");

    std::FILE* in = wfopen(dir / "swapped.bin", "rb");
    ASSERT_NE(in, nullptr);
    std::uint32_t back[4] = {};
    EXPECT_EQ(fread_swapped(back, 4, 2, in, ByteOrderSwapped), 2u);
    EXPECT_EQ(back[0], 0x01020304u);
    EXPECT_EQ(back[1], 0xA0B0C0D0u);
    EXPECT_EQ(fread_swapped(back, 4, 1, in, 2), 0u);
    // Offset 8 is the third element, the one written in native order, so it must be read back
    // without swapping.
    EXPECT_EQ(fseek64(in, 8, SEEK_SET), 0);
    EXPECT_EQ(fread_swapped(back, 4, 4, in, ByteOrderNative), 1u); // short read
    EXPECT_EQ(back[0], 0x01020304u);
    std::fclose(in);
    EXPECT_EQ(wfopen(dir / "missing", "rb"), nullptr);
}

TEST(FileUtilities, TemporaryFilesAreCreatedInTheTemporaryFolder)
{
    // Two folders make it visible which variable was chosen.
    KveTest::TempDir first;
    KveTest::TempDir second;
    {
        ScopedEnvironment env{{"JYXTMP", nullptr}, {"TEMP", nullptr}, {"TMPDIR", nullptr}, {"TMP", first.path().c_str()}};
        // The result holds the variable's value, not its name.
        EXPECT_STREQ(TempVariableName().get(), first.path().c_str());
        const std::string name = MakeTempFileName("kve");
        EXPECT_EQ(std::filesystem::path(name).parent_path(), first.path());
        EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "kve");
        EXPECT_TRUE(std::filesystem::is_regular_file(name)); // the name is taken at once
        EXPECT_NE(MakeTempFileName("kve"), name);
    }
    {
        // TEMP and TMP are both set and point to different folders; TEMP wins.
        ScopedEnvironment env{{"JYXTMP", nullptr}, {"TEMP", second.path().c_str()}, {"TMPDIR", nullptr}, {"TMP", first.path().c_str()}};
        EXPECT_EQ(std::filesystem::path(MakeTempFileName("x")).parent_path(), second.path());
    }
    {
        ScopedEnvironment env{{"JYXTMP", ""}, {"TEMP", second.path().c_str()}, {"TMPDIR", nullptr}, {"TMP", nullptr}};
        EXPECT_STREQ(TempVariableName().get(), ""); // set but empty still counts
        const std::string inSystemFolder = MakeTempFileName("kvetest"); // ... and the system folder is used
        EXPECT_FALSE(inSystemFolder.empty());
        // MakeTempFileName has created this file outside both test folders, so it is removed by
        // hand.
        std::filesystem::remove(inSystemFolder);
    }
    {
        ScopedEnvironment env{{"JYXTMP", nullptr}, {"TEMP", nullptr}, {"TMPDIR", nullptr}, {"TMP", nullptr}};
        EXPECT_EQ(TempVariableName(), nullptr);
    }
    {
        // The temporary string lives until this declaration ends, and setenv copies the value, so
        // no dangling pointer remains. A folder that does not exist gives "", with no fallback to
        // another one.
        ScopedEnvironment env{{"JYXTMP", (first / "missing").c_str()}};
        EXPECT_EQ(MakeTempFileName("x"), "");
    }
}

TEST(FileUtilities, NullSafeComparison)
{
    // Two nulls give -1, not 0, so 0 means that both texts exist and match.
    EXPECT_EQ(stricmp_null(nullptr, nullptr), -1);
    EXPECT_EQ(stricmp_null(nullptr, "a"), -1);
    EXPECT_EQ(stricmp_null("a", nullptr), 1);
    EXPECT_EQ(stricmp_null("Abc", "aBC"), 0);
    EXPECT_LT(stricmp_null("abc", "ABD"), 0);
    EXPECT_GT(stricmp_null("b", "A"), 0);
}
