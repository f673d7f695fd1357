/*
 * Checks checksums against tables of known results, against the digits inside NMEA sentences, and
 * against Python over random lines. The kind number picks the algorithm: 1 is the XOR of the
 * bytes, 2 their sum modulo 256, 3 a 16-bit CRC and 4 a 32-bit CRC. AppendOutputLineChecksum
 * derives the first covered byte from the line itself, while ComputeChecksum and AppendChecksum
 * take a start index from the caller. The comparison with Python needs /usr/bin/python3 with the
 * crcmod module and a writable temporary directory.
 */
#include "core/Checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace
{

struct LineCase
{
    std::string line;
    // A plain number, so a row can also hold 0 and 9, which stand for no algorithm of their own.
    std::int32_t kind;
    std::string expected;
};

} // namespace

TEST(Checksum, PublishedVectorsUnderTheLineRule)
{
    // The XOR of the digits is 31 hex: the low halves 1 to 7 cancel, 8 xor 9 leaves 1, and nine 3s
    // leave one 3. The sum is 477, or 1DD hex, of which DD is kept; a covered "$" adds 24 hex and
    // turns that into 01.
    const std::string digits = "123456789";
    // Kind 1 leaves out a leading "$", kind 3 a leading "@" and kind 4 a leading "#", while kind 2
    // covers the whole line. Kinds 1 and 4 put "*" before their digits. An empty line stays empty,
    // and kind 0 appends nothing here.
    const std::vector<LineCase> cases = {
        {digits, 1, digits + "*31"},
        {digits, 2, digits + "DD"},
        {digits, 3, digits + "2189"},
        {digits, 4, digits + "*2DFD2D88"},
        {"$" + digits, 1, "$" + digits + "*31"},
        {"$" + digits, 2, "$" + digits + "01"},
        {"$" + digits, 3, "$" + digits + "3DA0"},
        {"$" + digits, 4, "$" + digits + "*6B4B8E22"},
        {"\xB0" + digits, 1, "\xB0" + digits + "*81"},
        {"\xB0" + digits, 2, "\xB0" + digits + "8D"},
        {"$", 1, "$*00"},
        {"@", 3, "@0000"},
        {"#", 4, "#*00000000"},
        {"@" + digits, 3, "@" + digits + "2189"},   // only "@" is skipped by kind 3
        {"#" + digits, 4, "#" + digits + "*2DFD2D88"},
        {"@1", 1, "@1*71"},                          // ... and covered by the others
        {"#1", 2, "#154"},
        {digits, 0, digits},
        {"", 1, ""},
        {"", 4, ""},
        {digits, 9, digits + "*31"},                 // unknown kinds act as NMEA
    };
    for (const LineCase& c : cases) {
        std::string line = c.line;
        AppendOutputLineChecksum(line, c.kind);
        EXPECT_EQ(line, c.expected) << "kind " << c.kind << " line " << c.line;
    }
}

TEST(Checksum, ComputeAndAppendAtAStartIndex)
{
    // Index 1 steps over the "x", which gives the plain digits' CRC. A start at or past the end
    // covers no bytes and yields zeros at the kind's full width.
    EXPECT_EQ(ComputeChecksum("x123456789", 1, 4), "2DFD2D88");
    EXPECT_EQ(ComputeChecksum("abc", 3, 3), "0000");
    EXPECT_EQ(ComputeChecksum("abc", 99, 2), "00");
    std::string text = "abc";
    AppendChecksum(text, 0, 0);
    EXPECT_EQ(text, "abc*60"); // a direct call with kind 0 acts as NMEA
    EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
    EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
}

TEST(Checksum, NmeaValidation)
{
    std::string line = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    AppendOutputLineChecksum(line, 1);
    EXPECT_EQ(line.substr(line.size() - 3), "*47"); // the published sentence

    struct Case { std::string text; bool valid; };
    // "Z" is 5A hex, so it is its own XOR; digits in either case and a trailing line end are
    // accepted. "AA" cancels to 0, so a reader that took missing digits for 0 would accept "$AA*".
    const std::vector<Case> cases = {
        {line, true},
        {line + "\r\n", true},
        {"$Z*5A", true},
        {"$Z*5a\r\n", true},
        {"$Z*5B", false},
        {"$" + line.substr(1, 5) + "X" + line.substr(7), false}, // a covered byte changed
        {line.substr(0, line.size() - 3), false},                // no "*"
        {line.substr(1), false},                                 // no "$"
        {"$AB*", false},
        {"$*", false},                  // XOR 0 and no digits
        {"$AA*", false},                // XOR 0, still no digits
        {"$AA*\r\n", false},
        {"$AA*00", true},
        {"$AA*ZZ", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNmeaChecksumValid(c.text), c.valid) << c.text;
}

TEST(Checksum, AgreesWithPythonOverRandomLines)
{
    // Lines of every byte but the line terminators, lengths 0 to 200.
    std::mt19937 random(20261217);
    // The generator's sequence for a seed is fixed by the C++ standard, so a failing line comes
    // back on the next run.
    std::vector<std::string> lines(3000);
    for (std::string& line : lines) {
        line.resize(random() % 201);
        for (char& c : line) {
            do
                c = static_cast<char>(random() & 0xFF);
            while (c == '\n' || c == '\r');
        }
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("kve_checksum_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto input = dir / "lines.bin";
    {
        // The enclosing block closes the stream, so all lines are on disk before Python opens the
        // file.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    // zlib inverts both the start value and the result; passing FFFFFFFF and inverting again
    // cancels this and leaves a CRC that starts at 0, as in the crcmod setup. The file ends in a
    // newline, so the split yields an empty last piece, which [:-1] drops.
    const std::string script =
        "import sys, zlib, crcmod\n"
        "crc16 = crcmod.mkCrcFun(0x11021, initCrc=0, rev=True, xorOut=0)\n"
        "crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)\n"
        "for line in open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]:\n"
        "    x = 0\n"
        "    for b in line: x ^= b\n"
        "    z = zlib.crc32(line, 0xFFFFFFFF) ^ 0xFFFFFFFF\n"
        "    assert z == crc32(line)\n"
        "    print('%02X %02X %04X %08X' % (x, sum(line) % 256, crc16(line), z))\n";
    const auto scriptPath = dir / "check.py";
    std::ofstream(scriptPath) << script;
    const std::string command = "/usr/bin/python3 " + scriptPath.string() + " " + input.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Drain the pipe before pclose, or a script with much output could not finish writing.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A failed assert or import in the script gives a nonzero status and ends the test here.
    ASSERT_EQ(::pclose(pipe), 0) << output;
    std::filesystem::remove_all(dir);

    std::istringstream expected(output);
    for (const std::string& line : lines) {
        std::string x, sum, crc16, crc32;
        // An empty line still prints four words, "00 00 0000 00000000", so words and lines stay in
        // step.
        ASSERT_TRUE(expected >> x >> sum >> crc16 >> crc32);
        // Start 0 covers a leading "$", "@" or "#" too, which is why the script needs no rule for
        // them.
        ASSERT_EQ(ComputeChecksum(line, 0, 1), x);
        ASSERT_EQ(ComputeChecksum(line, 0, 2), sum);
        ASSERT_EQ(ComputeChecksum(line, 0, 3), crc16);
        ASSERT_EQ(ComputeChecksum(line, 0, 4), crc32);
        // The appending form writes the same digits behind the line.
        const std::pair<std::int32_t, std::string> appended[] = {
            {1, "*" + x}, {2, sum}, {3, crc16}, {4, "*" + crc32}};
        for (const auto& [kind, tail] : appended) {
            std::string text = line;
            AppendChecksum(text, 0, kind);
            ASSERT_EQ(text, line + tail) << kind;
        }
    }
}
