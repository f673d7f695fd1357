/*
 * Checks the small WKT text helpers: word extraction, integer parsing, METADATA and AUTHORITY
 * handling, comparison, digests, file writing and layout presets. The tests keep no state between
 * them; most start from the same WGS 84 text, which is parsed into a list of top-level nodes,
 * changed, then written back or compared. The digest test takes its expected values from an
 * external Python process, so it needs /usr/bin/python3 and a writable temporary folder. The
 * manager test goes the longer way, from text through the builder into a coordinate manager and on
 * to a digest.
 */
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_builder.h"
#include "geodesy/wkt/wkt_digest.h"
#include "geodesy/wkt/wkt_layout.h"
#include "geodesy/wkt/wkt_object.h"
#include "geodesy/wkt/wkt_text_utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <unistd.h>

using namespace Kve::geo2::wkt;

namespace
{
// Other tests cut this text by character position: replace(8, 6, ...) hits the six characters of
// the first WGS 84. Changing anything before or inside that name moves the target.
const char* const kGeog =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
    "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0],"
    "UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\",\"4326\"]]";

std::string hex_of(const std::string& bytes)
{
    std::string out;
    // Two hex digits and the terminating null.
    char two[3];
    // Reading as unsigned char matters where char is signed: byte 0x80 would widen to ffffff80,
    // and the three-byte buffer would keep only "ff" of it.
    for (const unsigned char c : bytes)
    {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}
} // namespace

TEST(WktTextUtilities, QuotedWords)
{
    // A run of other characters inside the quotes, here " / ", becomes one underscore, and the
    // separate quoted words are joined by one as well.
    EXPECT_EQ(quoted_words_identifier("PROJCS[\"WGS 84 / UTM zone 31N\",GEOGCS[\"WGS 84\"]]"),
              "WGS_84_UTM_zone_31N_WGS_84");
    // Nothing is quoted here, so there is no word to take, although the brackets hold text.
    EXPECT_EQ(quoted_words_identifier("GEOGCS[WGS84]"), "");
    // Single quotes count like double ones, and the space before the comma leaves no extra
    // underscore.
    EXPECT_EQ(quoted_words_identifier("A['x--y' , \"z\"]"), "x_y_z");
}

TEST(WktTextUtilities, TextToInt)
{
    // Leading blanks and a sign are accepted and parsing stops at the first non-digit. A value
    // outside 32 bits gives 0 and is not clamped, so a result of 0 may also mean bad input. The
    // smallest value is spelled as a subtraction because 2147483648 itself does not fit a 32-bit
    // int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"  42abc", 42}, {"-17", -17}, {"+8", 8}, {"abc", 0}, {"", 0},
        {"99999999999", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(text_to_int(text), value) << text;
    EXPECT_TRUE(is_geocentric_keyword("GEOCCS"));
    // The keyword must match exactly; a trailing blank is not trimmed.
    EXPECT_FALSE(is_geocentric_keyword("GEOCCS "));
}

TEST(WktTextUtilities, MetadataHandling)
{
    // The comma makes METADATA a second top-level node beside GEOGCS, not a child of it.
    wkt_object tree(std::string(kGeog) + ",METADATA[\"m\"]");
    wkt_object metadata;
    ASSERT_TRUE(split_metadata(tree, metadata));
    EXPECT_EQ(metadata.write(false), "METADATA[\"m\"]");
    EXPECT_EQ(tree.child_count(), 1);
    // The split above already took the node out, so there is nothing left to detach.
    EXPECT_FALSE(detach_metadata(tree));

    // Only a METADATA node in last place is detached; in front of the GEOGCS it stays and both
    // nodes remain.
    wkt_object not_last(std::string("METADATA[\"m\"],") + kGeog);
    EXPECT_FALSE(detach_metadata(not_last));
    EXPECT_EQ(not_last.child_count(), 2);
    // The copy is made before the temporary list dies at the end of this statement; keeping the
    // pointer from get_child would leave it dangling.
    wkt_object single = *wkt_object(kGeog).get_child(0);
    EXPECT_FALSE(detach_metadata(single));

    // Appended when missing, replaced when present.
    wkt_object list(kGeog);
    const wkt_object other = *wkt_object("METADATA[\"n\"]").get_child(0);
    EXPECT_TRUE(replace_metadata(list, metadata));
    EXPECT_TRUE(replace_metadata(list, other));
    // GEOGCS plus one METADATA: the second call took the place of the first node, where appending
    // again would give three.
    EXPECT_EQ(list.child_count(), 2);
    EXPECT_EQ(list.children().back().name(), "n");
    // A list of only METADATA loses it and gets nothing.
    wkt_object only("METADATA[\"m\"]");
    EXPECT_FALSE(replace_metadata(only, other));
    EXPECT_EQ(only.child_count(), 0);
    // This is the GEOGCS node itself, not a list of top-level nodes, so it is refused just as by
    // detach_metadata.
    EXPECT_FALSE(replace_metadata(single, other));
}

TEST(WktTextUtilities, RemovalAndComparison)
{
    wkt_object tree(std::string("GEOGCS[\"x\",AUTHORITY[\"KVE\",\"5\"],AUTHORITY[\"EPSG\",\"1\"]]"));
    EXPECT_TRUE(remove_kve_authority(tree));
    // The return value tells whether something was removed, so a second call on the same tree
    // gives false.
    EXPECT_FALSE(remove_kve_authority(tree));
    EXPECT_TRUE(remove_epsg_authority(tree));
    EXPECT_EQ(tree.write(false), "GEOGCS[\"x\"]");
    wkt_object empty;
    EXPECT_FALSE(remove_kve_authority(empty));
    EXPECT_FALSE(remove_authorities(empty));
    // This text has AUTHORITY nodes at three depths, in SPHEROID, DATUM and GEOGCS, so removing
    // only the outermost one is not enough.
    wkt_object full(kGeog);
    EXPECT_TRUE(remove_authorities(full));
    EXPECT_EQ(full.find("AUTHORITY"), nullptr);

    // Differs from kGeog in its names, its angular unit, the missing authorities and the added
    // METADATA, but keeps the ellipsoid numbers and the prime meridian. That is enough for the
    // same CRS, yet not for equivalent texts.
    const std::string other =
        "GEOGCS[\"Other name\",DATUM[\"D\",SPHEROID[\"S\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"grad\",0.015707963267949],METADATA[\"x\"]]";
    EXPECT_TRUE(wkt_texts_same_crs(kGeog, other));
    EXPECT_FALSE(wkt_texts_equivalent(kGeog, other, false));
    EXPECT_FALSE(wkt_texts_same_crs(kGeog, "GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378000,298]]]"));

    EXPECT_TRUE(is_time_dependent(wkt_object("TRANSFORM[\"t\",PARAM_MT[\"time_dependent_position_vector\"]]")));
    EXPECT_FALSE(is_time_dependent(wkt_object(kGeog)));
    // Files are gathered at every depth here, in the order of the text: a.gtx is a direct child,
    // b.bin sits one node deeper.
    EXPECT_EQ(geoid_model_files("A[PARAMETER[\"geoid_model_file\",\"a.gtx\"],B[PARAMETER["
                                "\"geoid_model_file\",\"b.bin\"]]]"),
              (std::vector<std::string>{"a.gtx", "b.bin"}));
    // Text with an unclosed bracket gives an empty list.
    EXPECT_TRUE(geoid_model_files("A[").empty());
}

TEST(WktTextUtilities, DigestsEqualPythonMd5)
{
    // A fixed seed and the exactly specified mt19937 give the same texts on each run, so a failure
    // can be repeated.
    std::mt19937 random(12345);
    // The lengths sit at the edges of MD5's 64-byte blocks, where padding needs at least 9 bytes.
    // 55 bytes still fit one block (55 + 9 = 64), 56 need a second, 64 fill a block exactly, and
    // 119 are the most that fit two (119 + 9 = 128).
    std::vector<std::string> texts{"", "a", std::string(55, 'x'), std::string(56, 'y'),
                                   std::string(64, 'z'), std::string(119, 'q')};
    for (int i = 0; i < 20; ++i)
    {
        std::string text(random() % 300, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        texts.push_back(text);
    }
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string list = (std::filesystem::temp_directory_path() /
                              ("kve_md5_" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    {
        // The inner scope closes and flushes the stream before Python opens the file. Hex is used
        // because the random texts can hold line breaks and null bytes, which would upset the
        // one-text-per-line layout.
        std::ofstream out(list);
        for (const std::string& text : texts)
            out << hex_of(text) << '\n';
    }
    // The line breaks are part of the script: Python does not allow a for statement after a
    // semicolon on the same line. The empty text gives an empty line, which still yields one
    // digest, so output lines and texts stay in step.
    const std::string command =
        "/usr/bin/python3 -c \"import sys,hashlib\nfor l in open(sys.argv[1]):\n"
        " print(hashlib.md5(bytes.fromhex(l.strip())).hexdigest())\" " + list;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string all;
    char buffer[4096];
    // Reads until fread returns 0, so Python is done with the list before it is removed below.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        all.append(buffer, n);
    std::filesystem::remove(list);
    std::istringstream lines(all);
    for (const std::string& text : texts)
    {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(text_digest(text), expected) << text.size();
    }
    EXPECT_EQ(text_digest(""), "d41d8cd98f00b204e9800998ecf8427e");

    // Names do not change a tree's digest; numbers do.
    EXPECT_EQ(wkt_digest(wkt_object(kGeog)),
              wkt_digest(wkt_object(std::string(kGeog).replace(8, 6, "Other"))));
    EXPECT_NE(wkt_digest(wkt_object(kGeog)),
              wkt_digest(wkt_object(std::string(kGeog).replace(47, 3, "138"))));
}

TEST(WktTextUtilities, WriteTextFile)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                               ("kve_text_" + std::to_string(::getpid()) + ".wkt"))
                                  .string();
    ASSERT_TRUE(write_text_file(kGeog, path));
    std::ifstream in(path);
    // Stream-buffer iterators keep blanks and line breaks, so the comparison also shows that no
    // final newline is added. The extra parentheses stop this from being parsed as a function
    // declaration.
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, kGeog);
    std::filesystem::remove(path);
    // A missing folder is not created; the call reports failure.
    EXPECT_FALSE(write_text_file("x", "/nonexistent-folder-kve/x.wkt"));
}

TEST(WktTextUtilities, ManagerDigestAndLayoutPresets)
{
    Kve::geo2::coordinate_manager manager;
    wkt_builder builder;
    ASSERT_TRUE(builder.read_string(kGeog, manager, false)) << builder.message;
    const std::string digest = manager_digest(manager);
    EXPECT_EQ(digest.size(), 32u);
    Kve::geo2::coordinate_manager renamed;
    ASSERT_TRUE(builder.read_string(std::string(kGeog).replace(8, 6, "Other"), renamed, false));
    // Only the GEOGCS name differs between the two managers, so the digest must not depend on it.
    EXPECT_EQ(manager_digest(renamed), digest);
    Kve::geo2::coordinate_manager empty;
    EXPECT_EQ(manager_digest(empty), "");

    wkt_layout layout;
    layout.set_inline_keywords({"Unit", "AXIS"});
    // Keywords are stored in lower case and in the order given, and the call replaces the whole
    // list.
    EXPECT_EQ(layout.inline_keyword_list(), (std::vector<std::string>{"unit", "axis"}));
    layout.set_default_inline_keywords();
    EXPECT_EQ(layout.inline_keyword_list(),
              (std::vector<std::string>{"authority", "primem", "parameter", "projection_name",
                                        "projection", "spheroid", "unit", "vert_datum"}));
}
