/*
 * Checks the values a new CRynexHeader starts with, the conversions between its settings and their
 * texts, and how CQOutput turns a pattern, a folder and a set of names into an output path. The
 * setters write plain public fields, so the tests set one side and read the other back. System ids
 * and updates are two parallel lists; they hold what was parsed until NormaliseSystems brings them
 * to one order and length. BuildFileName returns the path and also stores it in outputPath, while
 * a refused pattern returns an empty string and leaves outputPath alone.
 */
#include "layout/CRynexHeader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

TEST(Header, Defaults)
{
    CRynexHeader h;
    EXPECT_EQ(h.kind, -1);
    EXPECT_EQ(h.output.GetEnabledValue(), -1);
    EXPECT_EQ(h.output.GetTriggerText(), "Time");
    EXPECT_EQ(h.output.fileNamePattern, "#S.txt");
    EXPECT_EQ(h.output.GetSystemIdsText(), "0");
    EXPECT_EQ(h.output.GetUpdatesText(), "1");
    EXPECT_EQ(h.output.updateRate, 1.0);
    EXPECT_EQ(h.output.terminator, 1);
    EXPECT_EQ(h.display.GetColourModeText(), "RGB");
    EXPECT_EQ(h.display.GetAlignValues(), 1);
    EXPECT_EQ(h.display.backRgb, 0x4F4F2F);
    EXPECT_EQ(h.exportSettings.penRgb, 0xFF00FF);
}

TEST(Header, NormalisingSystems)
{
    struct Case
    {
        std::vector<std::int32_t> ids, updates, expectedIds, expectedUpdates;
    };
    // In the first row the later 5 wins with its update 3, the ids are sorted, and 0 goes because
    // other ids remain. A list with no usable id becomes the single id 0, with update 1 in the
    // third row. Missing updates are filled with 1 and surplus ones are cut.
    const Case cases[] = {
        {{5, 3, 5, 0}, {1, 2, 3, 4}, {3, 5}, {2, 3}},
        {{0}, {7}, {0}, {7}},
        {{-1, -2}, {1, 1}, {0}, {1}},
        {{4, 6}, {2}, {4, 6}, {2, 1}},
        {{4}, {2, 3, 9}, {4}, {2}},
    };
    for (const Case& c : cases)
    {
        CQOutput out;
        out.systemIds = c.ids;
        out.systemUpdates = c.updates;
        out.NormaliseSystems();
        EXPECT_EQ(out.systemIds, c.expectedIds);
        EXPECT_EQ(out.systemUpdates, c.expectedUpdates);
    }

    // A long list read from a file: the last of every duplicated id stays,
    // in list order, with its update.
    CQOutput out;
    std::string ids, updates;
    for (int i = 0; i < 200000; ++i)
    {
        // Ids run from -10 to 989, so 989 positive ones remain. Id k + 1 is last written at i =
        // 199000 + k + 11, which is also its update: id 1 ends with 199011.
        ids += std::to_string(i % 1000 - 10) + " ";
        updates += std::to_string(i) + " ";
    }
    out.SetSystemIdsFromText(ids);
    out.SetUpdatesFromText(updates);
    out.NormaliseSystems();
    ASSERT_EQ(out.systemIds.size(), 989u);
    for (std::size_t k = 0; k < out.systemIds.size(); ++k)
    {
        EXPECT_EQ(out.systemIds[k], static_cast<std::int32_t>(k) + 1);
        EXPECT_EQ(out.systemUpdates[k], 199000 + static_cast<std::int32_t>(k) + 11);
    }
}

TEST(Header, TextForms)
{
    CQOutput out;
    // The first number of the list also becomes updateRate.
    out.SetUpdatesFromText("10 1");
    EXPECT_EQ(out.updateRate, 10.0);
    EXPECT_EQ(out.systemUpdates.size(), 2u);
    // Repeated spaces add no entries, and a word that is not a number is stored as 0 instead of
    // being skipped, so the ids after it keep their places beside the updates.
    out.SetSystemIdsFromText(" 3  7 x12 12");
    EXPECT_EQ(out.GetSystemIdsText(), "3 7 0 12");

    // Codes 0 and 300 give no delimiter byte; 44 and 9 become a comma and a tab.
    out.SetDelimiterCodes("44 0 300 9");
    EXPECT_EQ(out.delimiter, ",\t");
    out.delimiter = "\xB0";
    // The byte has to be read as unsigned: as a signed char 0xB0 would come out as -80.
    EXPECT_EQ(out.GetDelimiterCodes(), "176");

    out.prefix = "\x02$GP";
    EXPECT_EQ(out.GetPrefixDisplayText(), "\\STX$GP");
    // A control name needs no separator after it: \SOH is followed directly by GPGGA.
    out.SetPrefixFromDisplayText("\\SOHGPGGA\\CR\\LF");
    EXPECT_EQ(out.prefix, "\x01GPGGA\r\n");

    // A name or a number selects the kind. An unrecognised text sets 0, unlike the trigger below,
    // which keeps its earlier value.
    const std::pair<const char*, int> checksums[] = {{"crc16", 3}, {"1", 1}, {"NMEA", 1}, {"sum", 0}};
    for (auto [text, kind] : checksums)
    {
        out.SetChecksumFromText(text);
        EXPECT_EQ(out.checksumKind, kind) << text;
    }
    out.SetTriggerFromText("fix");
    EXPECT_EQ(out.triggerKind, 1);
    out.SetTriggerFromText("never");
    EXPECT_EQ(out.triggerKind, 1);
    out.triggerKind = 9;
    // A kind out of range reads as "Time" through the object, whereas the static lookup below
    // gives an empty text for 7.
    EXPECT_EQ(out.GetTriggerText(), "Time");
    EXPECT_EQ(CQOutput::GetTriggerKindText(6), "Ping based");
    EXPECT_EQ(CQOutput::GetTriggerKindText(7), "");
    for (double rate : {0.5, 15.0, 7200.0})
        EXPECT_FALSE(CQOutput::IsStandardUpdateRate(rate)) << rate;
    EXPECT_TRUE(CQOutput::IsStandardUpdateRate(1800));

    out.SetEnabledValue(3);
    EXPECT_EQ(out.outputFlags & (CQOutput::FlagEnabled | CQOutput::FlagActiveEventing),
              CQOutput::FlagEnabled | CQOutput::FlagActiveEventing);
    EXPECT_EQ(out.GetEnabledValue(), 3);
    // The sign carries the enabled state and the magnitude survives disabling, so -2 reads back as
    // -2.
    out.SetEnabledValue(-2);
    EXPECT_EQ(out.GetEnabledValue(), -2);
}

TEST(Header, KindsLocksAndLists)
{
    CRynexHeader h;
    h.SetKindFromText("log file");
    EXPECT_EQ(h.kind, 3);
    EXPECT_EQ(h.GetKindText(), "Log File");
    // Case is ignored but the space is not. An unknown kind text sets -1 and does not keep the
    // earlier 3.
    h.SetKindFromText("Logfile");
    EXPECT_EQ(h.kind, -1);
    h.SetReadonly(2);
    EXPECT_EQ(h.readonlyFlags, 1);
    EXPECT_EQ(h.GetReadonlyText(), "2");
    // A value that is not accepted reads back as 0, not as the earlier 2.
    h.SetReadonly(7);
    EXPECT_EQ(h.GetReadonlyText(), "0");
    h.controller.SetStyleFromText("condensed");
    EXPECT_EQ(h.controller.style, 2);
    h.controller.SetStyleFromText("odd");
    EXPECT_EQ(h.controller.style, -1);
    h.CopyFrom(h);
    EXPECT_EQ(h.kind, -1);

    CRynexHeaderList list;
    for (int enabled : {1, -1, 2})
    {
        list.headers.push_back(std::make_unique<CRynexHeader>());
        list.headers.back()->output.SetEnabledValue(enabled);
    }
    EXPECT_EQ(list.CountEnabled(), 2);
}

TEST(OutputFileName, Patterns)
{
    const CKVETime day = CKVETime::FromDateTime(2026, 12, 16, 10, 20, 30);
    struct Case
    {
        const char* pattern;
        const char* folder;
        const char* expected;
    };
    // Backslashes in the folder become slashes, an existing final slash is not doubled, and an
    // empty folder gives the bare name. Characters such as / : * in the inserted names turn into
    // spaces, so "A:1*" becomes "A 1 ". "%%d" yields the day, 16, and a lone % at the end stays.
    const Case cases[] = {
        {"#S.txt", "D:\\Proj\\Export", "D:/Proj/Export/Survey_0012.txt"},
        {"#X - Logfile %d%b%y.txt", "/data/logs", "/data/logs/NavLog - Logfile 16Dec26.txt"},
        {"#P_#s_SENSOR #T.txt", "out", "out/Proj_Survey_0012_SENSOR GPS 1 2.txt"},
        {"#J_#Q_#c.txt", "", "A 1 _42_7.txt"},
        {"%j%H%M 100%", "f/", "f/3501020 100%"},
        {"%%d.txt", "f", "f/16.txt"},
        {"%%", "f", "f/%"},
    };
    for (const Case& c : cases)
    {
        CQOutput out;
        out.fileNamePattern = c.pattern;
        out.folder = c.folder;
        EXPECT_EQ(out.BuildFileName(day, "Proj", "Survey_0012", "L1", "NavLog", "GPS 1/2", 42, 7, "A:1*"),
                  c.expected)
            << c.pattern;
        EXPECT_EQ(out.outputPath, c.expected);
    }
}

// The name is the disk's: the pattern and the folder are the layout's 8-bit
// texts, converted once (a folder the layout could not hold in them is
// kept as the disk names it); the names come as the disk has them (UTF-8),
// a letter outside Windows-1252 included, and are not converted again.
TEST(OutputFileName, TheNameIsBuiltAsTheDiskNamesIt)
{
    const CKVETime day = CKVETime::FromDateTime(2026, 12, 16, 10, 20, 30);
    const std::string root = ::testing::TempDir() + "output-file-name-" + std::to_string(::getpid());
    const struct
    {
        // The literals are split after some hex escapes because a following b or e would be read
        // as another hex digit.
        const char* project;
        std::string stored;
        std::string disk;
    } cases[] = {
        {"\xC3\x86r\xC3\xB8 2026", root + "/Hafen \xDC" "bersee/\xC6r\xF8 2026/Export",
         root + "/Hafen \xC3\x9C" "bersee/\xC3\x86r\xC3\xB8 2026/Export"},
        {"\xC5\x81" "eba 2026", root + "/Hafen/\xC5\x81" "eba 2026/Export", root + "/Hafen/\xC5\x81" "eba 2026/Export"},
    };
    for (const auto& c : cases)
    {
        std::filesystem::create_directories(c.disk);
        CQOutput out;
        out.fileNamePattern = "#P_#S_pp\xB0.txt";
        out.folder = c.stored;
        EXPECT_EQ(out.BuildFileName(day, c.project, "Sample", "", "", "", 0, 0, ""),
                  c.disk + "/" + c.project + "_Sample_pp\xC2\xB0.txt");
    }
    std::filesystem::remove_all(root);
}

TEST(OutputFileName, RefusedPatternsKeepThePreviousPath)
{
    const CKVETime day = CKVETime::FromDateTime(2026, 12, 16, 10, 20, 30);
    // "% " formats to itself with glibc; it must not loop for ever.
    for (const char* pattern : {"#S %S.txt", "50% x.txt", "%Q.txt", ".", "..", "#S", "%#d.txt"})
    {
        CQOutput out;
        out.outputPath = "previous";
        out.fileNamePattern = pattern;
        // For "#S" the inserted name is "..", so the refusal has to look at the expanded name and
        // not just at the pattern.
        EXPECT_EQ(out.BuildFileName(day, "", pattern == std::string("#S") ? ".." : "", "", "", "", 0, 0, ""), "")
            << pattern;
        EXPECT_EQ(out.outputPath, "previous");
    }
    CQOutput invalid;
    invalid.fileNamePattern = "%Y%m%d.txt";
    // Each of the three date codes expands to "Invalid"; an invalid time does not refuse the
    // pattern.
    EXPECT_EQ(invalid.BuildFileName(CKVETime(), "", "", "", "", "", 0, 0, ""), "InvalidInvalidInvalid.txt");
}
