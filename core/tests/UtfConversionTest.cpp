/*
 * Tests the conversions between UTF-8, UTF-16, UTF-32 and two single-byte code pages, with inputs
 * and results written as hex. Attempt turns each strict conversion into an outcome and a text, so
 * good and bad input share one table. The strict functions refuse malformed sequences, while the
 * lenient ones let through surrogates and several overlong forms. A last test compares the strict
 * decoder with Python's codec on generated byte strings.
 */
#include "core/UtfConversion.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace Kve;
using KveTest::Bytes;
using KveTest::Hex;

namespace
{

// Encoding means a malformed sequence or unit; Plane means a well-formed one whose value lies
// above 0x10FFFF.
enum class Outcome
{
    Ok,
    Encoding,
    Plane
};

// Units are written without padding, so 0x41 gives "41" and 0x20AC gives "20AC". The Python script
// below prints the same form.
std::string Units(std::u16string_view s)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < s.size(); ++i)
        out << (i ? " " : "") << std::hex << std::uppercase << static_cast<unsigned>(s[i]);
    return out.str();
}

std::string Units(std::u32string_view s)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < s.size(); ++i)
        out << (i ? " " : "") << std::hex << std::uppercase << static_cast<unsigned>(s[i]);
    return out.str();
}

// Runs `convert` and reports which way it ended, with the result text.
template <typename F> std::pair<Outcome, std::string> Attempt(F convert)
{
    // Handlers are tried in order, so a plane error is reported as Plane even if the two types are
    // related. Any other exception leaves the function and fails the test.
    try
    {
        return {Outcome::Ok, convert()};
    }
    catch (const unicode_plane_error&)
    {
        return {Outcome::Plane, ""};
    }
    catch (const utf_encoding_error&)
    {
        return {Outcome::Encoding, ""};
    }
}

struct Case
{
    // Hex rather than raw characters, since a C string would end at the zero in "41 00 42".
    const char* input;
    Outcome outcome;
    // UTF-16 units in hex; empty for a refused input, as Attempt returns no text then.
    const char* expected;
};

} // namespace

TEST(UtfConversion, StrictUtf8Decoder)
{
    // 0x1F600 shows the split into surrogates: less 0x10000 it is 0xF600, whose upper ten bits
    // 0x3D give D83D and lower ten bits 0x200 give DE00. The five-byte lead appears twice:
    // complete it is a plane error, cut short an encoding error, so completeness decides first.
    const Case cases[] = {
        {"41 C3 A9", Outcome::Ok, "41 E9"},
        {"E2 82 AC", Outcome::Ok, "20AC"},
        {"F0 9F 98 80", Outcome::Ok, "D83D DE00"},
        {"F4 8F BF BF", Outcome::Ok, "DBFF DFFF"},
        {"41 00 42", Outcome::Ok, "41 42"},            // zero characters are dropped
        {"C0 80", Outcome::Encoding, ""},              // overlong zero
        {"C1 BF", Outcome::Encoding, ""},              // overlong 2-byte
        {"E0 80 AF", Outcome::Encoding, ""},           // overlong 3-byte '/'
        {"E0 9F BF", Outcome::Encoding, ""},           // overlong 3-byte, largest
        {"F0 80 80 AF", Outcome::Encoding, ""},        // overlong 4-byte '/'
        {"F0 8F BF BF", Outcome::Encoding, ""},        // 4-byte form below 0x10000
        {"ED A0 80", Outcome::Encoding, ""},           // encoded surrogate
        {"ED BF BF", Outcome::Encoding, ""},
        {"80", Outcome::Encoding, ""},                 // stray continuation
        {"C3", Outcome::Encoding, ""},                 // truncated
        {"E2 82", Outcome::Encoding, ""},
        {"E2 41 AC", Outcome::Encoding, ""},           // non-continuation inside
        {"FE", Outcome::Encoding, ""},
        {"FF", Outcome::Encoding, ""},
        {"F4 90 80 80", Outcome::Plane, ""},           // 0x110000
        {"F7 BF BF BF", Outcome::Plane, ""},
        {"F8 88 80 80 80", Outcome::Plane, ""},        // five-byte form
        {"FC 84 80 80 80 80", Outcome::Plane, ""},     // six-byte form
        {"F8 88 80", Outcome::Encoding, ""},           // five-byte lead, short run
    };
    for (const Case& c : cases)
    {
        const auto [outcome, text] = Attempt([&] { return Units(utf8_to_utf16(Bytes(c.input))); });
        EXPECT_EQ(outcome, c.outcome) << c.input;
        EXPECT_EQ(text, c.expected) << c.input;
    }
}

TEST(UtfConversion, StrictUtf16EncoderAndJoiner)
{
    struct Utf16Case
    {
        std::u16string input;
        Outcome outcome;
        const char* utf8;
        const char* utf32;
    };
    // 0x7FF and 0x800 lie on either side of the step from two to three UTF-8 bytes.
    const Utf16Case cases[] = {
        {u"A\u00E9\u20AC", Outcome::Ok, "41 C3 A9 E2 82 AC", "41 E9 20AC"},
        {{0xD83D, 0xDE00}, Outcome::Ok, "F0 9F 98 80", "1F600"},
        {{0x7FF, 0x800}, Outcome::Ok, "DF BF E0 A0 80", "7FF 800"},
        {{0xD83D}, Outcome::Encoding, "", ""},          // high surrogate at the end
        {{0xD83D, 0x41}, Outcome::Encoding, "", ""},    // high surrogate without low
        {{0xDC00}, Outcome::Encoding, "", ""},          // lone low surrogate
        {{0x41, 0xDFFF}, Outcome::Encoding, "", ""},
    };
    for (const Utf16Case& c : cases)
    {
        // Both converters see the same input and must reach the same verdict, hence the single
        // outcome column.
        const auto [o8, t8] = Attempt([&] { return Hex(utf16_to_utf8(c.input)); });
        const auto [o32, t32] = Attempt([&] { return Units(utf16_to_utf32(c.input)); });
        EXPECT_EQ(o8, c.outcome) << Units(c.input);
        EXPECT_EQ(t8, c.utf8) << Units(c.input);
        EXPECT_EQ(o32, c.outcome) << Units(c.input);
        EXPECT_EQ(t32, c.utf32) << Units(c.input);
    }
}

TEST(UtfConversion, CodePointsOutsideTheirRangeAreRefused)
{
    // The highest code point is followed by the first one beyond it; one bad value makes the whole
    // call throw. The strings are built by count and value because a literal cannot spell such
    // code points.
    EXPECT_THROW(utf32_to_utf8(U"\U0010FFFF" + std::u32string(1, char32_t(0x110000))), unicode_plane_error);
    EXPECT_THROW(utf32_to_utf16(std::u32string(1, char32_t(0xD800))), unicode_plane_error);
    EXPECT_THROW(utf32_to_utf16(std::u32string(1, char32_t(0x110000))), unicode_plane_error);
    // A surrogate value is still written by the UTF-8 encoder, as three bytes.
    EXPECT_EQ(Hex(utf32_to_utf8(std::u32string(1, char32_t(0xD800)))), "ED A0 80");
    EXPECT_EQ(Units(utf32_to_utf16(U"\U0001F600")), "D83D DE00");
    EXPECT_EQ(Hex(utf32_to_utf8(U"\U0001F600")), "F0 9F 98 80");
}

// Lenient does not mean unchecked: E0 80 AF passes as 0x2F, but the lead bytes C0 and C1 are still
// refused.
TEST(UtfConversion, LenientPairConvertsUnitByUnit)
{
    // Each surrogate is encoded on its own as three bytes, where the strict encoder would join the
    // pair into four.
    EXPECT_EQ(Hex(ucs2_to_utf8(std::u16string{0xD83D, 0xDE00})), "ED A0 BD ED B8 80");
    // A byte order mark is converted like any other unit, not stripped.
    EXPECT_EQ(Hex(ucs2_to_utf8(std::u16string{0xFEFF})), "EF BB BF");
    // One UCS-2 unit cannot hold 0x1F600, so only the low 16 bits remain.
    EXPECT_EQ(Units(utf8_to_ucs2(Bytes("F0 9F 98 80"))), "F600");
    EXPECT_EQ(Units(utf8_to_utf32(Bytes("F0 9F 98 80"))), "1F600");
    // No range, surrogate or overlong check ...
    EXPECT_EQ(Units(utf8_to_utf32(Bytes("ED A0 80 E0 80 AF F8 88 80 80 80"))), "D800 2F 200000");
    EXPECT_EQ(Units(utf8_to_utf32(Bytes("41 00 42"))), "41 42");
    // ... but a broken sequence is still an error.
    for (const char* bad : {"80", "C0 80", "C1 81", "FE", "FF", "E2 82", "C3 41"})
        EXPECT_THROW(utf8_to_utf32(Bytes(bad)), utf_encoding_error) << bad;
}

TEST(UtfConversion, SingleByteCodePages)
{
    EXPECT_EQ(Hex(latin1_to_utf8(Bytes("41 E9 A0 80 FF"))), "41 C3 A9 C2 A0 C2 80 C3 BF");
    EXPECT_EQ(Hex(utf8_to_latin1(Bytes("41 C3 A9 C2 A0"))), "41 E9 A0");
    // Latin-1 throws for a character it lacks, whereas the 1252 encoder further down leaves it out
    // silently.
    EXPECT_THROW(utf8_to_latin1(Bytes("E2 82 AC")), utf_encoding_error);

    EXPECT_EQ(Hex(cp1252_to_utf8(Bytes("80"))), "E2 82 AC");
    // Byte 81 has no character in code page 1252 and is passed on as U+0081. The round trip below
    // depends on this.
    EXPECT_EQ(Hex(cp1252_to_utf8(Bytes("81"))), "C2 81");
    EXPECT_EQ(Hex(cp1252_to_utf8(Bytes("9F B0"))), "C5 B8 C2 B0");
    EXPECT_EQ(Hex(utf8_to_cp1252(Bytes("E2 82 AC"))), "80");
    EXPECT_EQ(Hex(utf8_to_cp1252(Bytes("41 C4 80 42"))), "41 42"); // U+0100 is left out
    EXPECT_EQ(Hex(utf8_to_cp1252(Bytes("C2 80"))), "");             // U+0080 has no byte

    std::string all;
    // Zero is left out, as the UTF-8 decoders tested above drop zero characters.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
    EXPECT_EQ(utf8_to_latin1(latin1_to_utf8(all)), all);
}

// Python's strict UTF-8 codec rejects the same forms (overlong, surrogates,
// beyond 0x10FFFF); random byte strings rich in lead and continuation bytes
// must get the same verdict and the same text from both.
TEST(UtfConversion, StrictDecoderAgreesWithPython)
{
    // The fixed seed gives the same samples on every run, since the standard defines the sequence
    // of mt19937.
    std::mt19937 random(1234);
    // Mostly the limits of byte ranges: 8F/90 and 9F/A0, for example, separate valid from invalid
    // second bytes after F0, F4, E0 and ED.
    const unsigned char interesting[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                         0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5,
                                         0xF8, 0xFC, 0xFE, 0xFF};
    std::vector<std::string> samples;
    for (int i = 0; i < 3000; ++i)
    {
        std::string s;
        const int length = 1 + static_cast<int>(random() % 6);
        // About two thirds of the bytes come from the list, the rest are random. None is zero,
        // because Python keeps a zero character and the converter drops it.
        for (int k = 0; k < length; ++k)
            s += static_cast<char>(random() % 3 == 0 ? random() % 255 + 1
                                                     : interesting[random() % sizeof interesting]);
        samples.push_back(s);
    }
    std::string input;
    for (const std::string& s : samples)
        input += Hex(s) + "\n";

    KveTest::TempDir dir;
    // Prints UTF-16 units as Units does, or ERR. The cast to 'H' reads native byte order, so it
    // fits the utf-16-le text on little-endian machines.
    const std::string script = R"(import sys
for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    try:
        text = data.decode('utf-8')
        print(' '.join('%X' % u for u in memoryview(text.encode('utf-16-le')).cast('H')))
    except UnicodeDecodeError:
        print('ERR')
)";
    std::istringstream verdicts(KveTest::RunPython(dir, script, input));
    int errors = 0;
    for (const std::string& s : samples)
    {
        std::string expected;
        std::getline(verdicts, expected);
        const auto [outcome, text] = Attempt([&] { return Units(utf8_to_utf16(s)); });
        // Python reports a single kind of error, so Encoding and Plane both become ERR.
        const std::string got = outcome == Outcome::Ok ? text : "ERR";
        errors += got == "ERR";
        ASSERT_EQ(got, expected) << Hex(s);
    }
    // Guards the samples themselves: with nearly all valid or nearly all refused, agreement would
    // prove little.
    EXPECT_GT(errors, 100);
    EXPECT_LT(errors, 2990);
}
