// Layout files read through the layout's reader after thousands of seeded
// edits of good files: no crash, no sanitizer report, no exception, no
// allocation sized by a damaged value; a file that cannot be read is named
// in the message, and whatever is read can be saved and read again.

#include "layout/CRynexXml.h"
#include "layout/tests/LayoutFileFixture.h"

#include "core/MessageNotifier.h"
#include "core/tests/MutationSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

using KveTest::AllocationGuard;
using KveTest::AllocationLimit;
using KveTest::Mutator;

namespace
{

// A file that cannot be opened gives an empty string, not an error, so tests that depend on a
// sample check for that first. Binary mode keeps the \r\n line ends, which the byte comparisons
// need.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // reader opens the file. Opening it also drops the former content, so a shorter copy leaves no
    // tail of a longer one.
    std::ofstream(path, std::ios::binary) << text;
}

// A display layout with the attributes the reader treats specially: view
// settings, translators, number operators, time zones and offsets, masks.
const char* const kDisplayLayout =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<tbl_Generic>\r\n"
    "<Created Date=\"2026-01-02\" Tovra=\"9.0\" Product=\"9.0\" Database=\"a.db\" Project=\"P\"/>\r\n"
    "<Layout Name=\"Display \xB0 &amp; more\" Version=\"3\" Information=\"two&#10;lines\">\r\n"
    "<Header Mode=\"Display\" Readonly=\"1\">\r\n"
    "<Output Enabled=\"1\" Trigger=\"Time\" SysId1=\"7,9\" Update=\"2,3\" Prefix=\"&#9;GPGGA\" "
    "Delimited=\"44,176\" Checksum=\"NMEA\" Terminated=\"4\" Folder=\"C:\\Out\" Filename=\"#X_%Y%m%d.txt\" "
    "Filetime=\"UTC STATIC\" Overwrite=\"1\" TransferMode=\"2\" TransferFolder=\"\\\\srv\\s\"/>\r\n"
    "<Display ColorMode=\"RGB\" FontName=\"Courier\" FontSize=\"12\" BackS52=\"3\" AlignValues=\"2\"/>\r\n"
    "</Header>\r\n"
    "<Items>\r\n"
    "<Item Id=\"Comment\" Comment=\"survey &quot;north&quot;\" NoData=\"-\" Row=\"2\" Column=\"3\" "
    "FontRGB=\"255\" ViewFlags=\"1092\" FontName=\"Arial\" View=\"UD\" ViewSpecifier=\"#V #u\"/>\r\n"
    "<Item Id=\"Time\" Order=\"1\" Zone=\"UD\" TimeOffset=\"-3600.5\" Accuracy=\"0\" Format=\"UD\" "
    "FormatSpecifier=\"%Y-%m-%d %H:%M:%S.%ss\"/>\r\n"
    "<Item Id=\"System Position\" SysId1=\"12\" NodeId1=\"3\" StrategyId=\"2\" Ids=\"1,2,5\" Index=\"1\" "
    "StaleAge=\"5\" StaleText=\"#V?\" StaleMode=\"2\">\r\n"
    "<SubItem Id=\"Position Latitude\" Order=\"2\" Format=\"UD\" FormatSpecifier=\"#0dd.dddd #h\"/>\r\n"
    "<SubItem Id=\"Position Height\" Order=\"3\" Unit=\"Feet\" Datum=\"Geoid Model Level\" "
    "Operator=\"ADD 2.5,MUL 1000 7,MIN 10,ABS\" TranslatorCount=\"2\" TranslatorInput0=\"0\" "
    "TranslatorOutput0=\"ZERO\" TranslatorS520=\"4\" TranslatorRGB0=\"32768\" TranslatorInput1=\"10\" "
    "TranslatorOutput1=\"HIGH\" TranslatorExpr1=\"3\" Deskew=\"1\" ApplyCmO=\"1\" Rotation=\"XYZ\" "
    "Orientation=\"Line\" Reference=\"True\" Range=\"3D\"/>\r\n"
    "<SubItem Id=\"Position Easting\" Format=\"UD\" FormatSpecifier=\"%04d\" Translator=\"1=ONE;2=TWO\"/>\r\n"
    "</Item>\r\n"
    "<Item Id=\"File Name\" FullPath=\"1\" Format=\"UD\" FormatSpecifier=\"[%-10s]\" Filename=\"a.txt\"/>\r\n"
    "<Item Id=\"Background\" Type=\"1\" Percentage=\"50\" Brightness=\"170\" Contrast=\"-4\" LineType=\"2\" "
    "PenWidth=\"4\" Filename=\"chart.png\"/>\r\n"
    "</Items>\r\n"
    "</Layout>\r\n"
    "</tbl_Generic>\r\n";

// Pieces of markup for the Mutator. The attribute tokens start with a space and bring their own
// quotes, so one that lands between two attributes leaves a tag the parser can still read, and the
// odd value gets through to the layout reader.
const std::vector<std::string> kLayoutTokens = {
    "<", "</", "/>", ">", "\"", "&", "&#", "&#x1F;", "<!--", "-->", "<![CDATA[", "]]>",
    "<Item Id=\"Depth\"/>", "<SubItem Id=\"Raw\"/>", "<Items>", "</Items>", "<Layout>", "</Layout>",
    " Mode=\"Controller\"", " Mode=\"Log File\"", " Mode=\"Export\"", " TranslatorCount=\"2147483647\"",
    " TranslatorCount=\"-1\"", " FormatSpecifier=\"%n%p%*d%s%s%s%s\"", " FormatSpecifier=\"%99999999d\"",
    " Format=\"UD\"", " Operator=\"DIV 0,MUL 1e999,ADD\"", " Zone=\"UD\"", " TimeOffset=\"1e308\"",
    " Accuracy=\"-2147483648\"", " Row=\"2147483647\"", " SysId1=\"1,2,3,4,5,6,7,8,9,10,11,12,13\"",
    " Update=\"-1,,,\"", " Delimited=\"0,256,-1\"", " Translator=\";=;==;\"", " UpdateRate=\"-1e308\"",
    " Unit=\"\xFF\"", " Version=\"99999999999999999999\"", " Order=\"-2147483648\"", " uid=\"0\"",
    " Id=\"\"", " Filename=\"../../x/%s\"", " ViewSpecifier=\"%n\"", "99999999999", "%", "#"};

// Names are paired with elements at random, so an attribute also lands on elements that do not
// normally carry it. The pick depends on the length and order of this list and the next, so a new
// entry can change the files that seed 6003 produces.
const char* const kAttributeNames[] = {
    "Accuracy", "AdjId1", "AlignValues", "ApplyCmO", "Attribute", "BackRGB", "BackS52", "Brightness",
    "CRSFilename", "Checksum", "ColorMode", "Column", "Comment", "CommentsFilename", "Contrast", "Database", "Date",
    "Datum", "Delimited", "Deskew", "Enabled", "Event", "Filename", "Filetime", "Flags", "Folder", "FontName",
    "FontProperty", "FontRGB", "FontS52", "FontSize", "Format", "FormatSpecifier", "FullPath", "Header", "Id", "Ids",
    "Index", "Information", "Layer", "Layout", "Level", "LineType", "Mode", "Name", "NoData", "NodeId1", "Offset",
    "Operator", "Order", "Orientation", "Overwrite", "Parameter", "PenRGB", "PenS52", "PenWidth", "Percentage",
    "Prefix", "Product", "Project", "Range", "Readonly", "Reference", "Rotation", "Row", "Source", "StaleAge",
    "StaleMode", "StaleRGB", "StaleS52", "StaleText", "SysId1", "Terminated", "TimeOffset", "Tovra", "TransferFolder",
    "TransferMode", "Translator", "TranslatorCount", "TranslatorInput0", "TranslatorOutput0", "TranslatorInput1",
    "TranslatorS520", "TranslatorExpr0", "Trigger", "Type", "Unit", "Update", "UpdateRate", "UseCRSFile",
    "UseCommentsFile", "Version", "View", "ViewFlags", "ViewSpecifier", "Zone", "uid", "ObjId1", "SysId2", "ObsId1",
    "HeadId", "StrategyId", "SourceId", "AnchorId", "MonitorId"};

// Limits of the number types and the values just past them (4294967296 is one more than 32 bits
// hold), numbers that are not finite, print masks with huge widths, lists with empty parts, and
// words that are valid for some other attribute.
const char* const kAttributeValues[] = {
    "", "0", "1", "-1", "3", "255", "2147483647", "-2147483648", "4294967296", "99999999999999999999", "1e308",
    "-1e308", "1e-320", "nan", "inf", "-0", "0x7FFFFFFF", "%n", "%s%s%s%s%s%s", "%*d", "%99999999999d",
    "%.2147483647f", "%", "%%", "%-+ #0lld", "#", "#V#V#u#h", "\xFF\xB0\x81", "UD", "DDD", "UTC STATIC", "0,0,0",
    ",,,", "1,-1,2147483647", "ADD", "DIV 0", "MUL 1e999 99", "ABS,ABS,MIN", "1=;=2;;=", "../../etc",
    "C:\\x\\..\\y", "Controller", "Display", "Log File", "Export", "Driver", "RGB", "3D", "XYZ", "True", "Grid",
    "Geoid Model Level", "Feet", "\t\r\n", "a\"b'c<d>&e"};

// Path() and messages_ come from LayoutFileFixture. The messages add up from load to load, so each
// check clears them before the load it looks at.
class DamagedLayoutFile : public LayoutFileFixture
{
protected:
    DamagedLayoutFile() : LayoutFileFixture("kve_layout_damaged_") {}

    // Loads each damaged copy; checks the message of a failure and that a
    // layout that was read saves and reads back.
    void FeedDamagedCopies(const std::string& sample, std::uint32_t seed, int count)
    {
        Mutator mutate(seed, kLayoutTokens);
        const std::string damaged = Path("damaged.xml");
        const std::string resaved = Path("resaved.xml");
        AllocationGuard guard;
        for (int i = 0; i < count; ++i)
        {
            const std::string input = mutate.Mutate(sample);
            WriteFile(damaged, input);
            messages_.clear();
            // Reset after the input has been built and written, so that work does not count. For a
            // refused file the figure also takes in the ReadFile below, because Largest() is asked
            // after it.
            guard.Reset();
            CRynexXml layout;
            // With -1 no layout kind is demanded, as damage to the Mode attribute can turn the
            // file into another kind that is still readable.
            if (!layout.Load(damaged, -1))
            {
                // Each message must name the file, but having none is accepted: a file refused for
                // its kind reports nothing.
                for (const std::string& message : messages_)
                    EXPECT_NE(message.find(damaged), std::string::npos) << "iteration " << i << ": " << message;
                EXPECT_EQ(ReadFile(damaged), input) << "a failed read changed the file";
                ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
                continue;
            }
            ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
            ASSERT_TRUE(layout.Save(resaved)) << "iteration " << i;
            CRynexXml again;
            // Loaded with the kind that was found, so this also checks that saving wrote the same
            // kind.
            EXPECT_TRUE(again.Load(resaved, layout.header.kind))
                << "iteration " << i << ": what was read cannot be read again once saved\n"
                << input;
            EXPECT_EQ(again.GetItemCount(), layout.GetItemCount()) << "iteration " << i;

            // Rewriting only the header keeps the rest of the file.
            CRynexHeader renamed;
            // Copied first, so that the copy cannot replace the pattern and path set next.
            renamed.CopyFrom(layout.header);
            renamed.output.fileNamePattern = "renamed_%Y.txt";
            // SaveHeader takes its target from the header, so this rewrites the damaged copy
            // itself and not the resaved file.
            renamed.filePath = damaged;
            CRynexXml writer;
            // A file that Load accepts may still be refused here, for example when a comment ahead
            // of the header contains its tag. The file must then be left byte for byte as it was.
            if (!writer.SaveHeader(renamed))
            {
                EXPECT_EQ(ReadFile(damaged), input) << "a failed header write changed the file";
                continue;
            }
            CRynexXml rewritten;
            ASSERT_TRUE(rewritten.Load(damaged, -1)) << "iteration " << i << "\n" << input;
            EXPECT_EQ(rewritten.header.output.fileNamePattern, "renamed_%Y.txt") << "iteration " << i;
            // The count comes from the load before the rewrite, so an item lost or gained by
            // replacing the header shows here.
            EXPECT_EQ(rewritten.GetItemCount(), layout.GetItemCount()) << "iteration " << i << "\n" << input;
        }
    }
};

} // namespace

TEST_F(DamagedLayoutFile, SampleExportLayout)
{
    // The source directory is a string literal joined to the path at compile time, so the test
    // needs the source tree where it was built.
    const std::string sample = ReadFile(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml");
    ASSERT_FALSE(sample.empty());
    {
        WriteFile(Path("good.xml"), sample);
        CRynexXml good;
        // The undamaged sample has to load first. Otherwise each copy could end in the refusal
        // branch, and the run would pass without a single save or second read.
        ASSERT_TRUE(good.Load(Path("good.xml"), LayoutKindExport));
    }
    FeedDamagedCopies(sample, 6001, 400);
}

TEST_F(DamagedLayoutFile, DisplayLayoutWithEveryKindOfAttribute)
{
    WriteFile(Path("good.xml"), kDisplayLayout);
    CRynexXml good;
    // messages_ may be empty even on a failure, so its first entry is read only after asking.
    ASSERT_TRUE(good.Load(Path("good.xml"), LayoutKindDisplay)) << (messages_.empty() ? "" : messages_[0]);
    ASSERT_GE(good.GetItemCount(), 4);
    FeedDamagedCopies(kDisplayLayout, 6002, 400);
}

namespace
{

// Sets attribute `name` of the element that comes `target`-th in document
// order (the value escaped by the markup, so the file stays well-formed).
bool SetAttributeOfElement(CMarkup& doc, int& target, const char* name, const std::string& value)
{
    while (doc.FindElem())
    {
        if (target-- == 0)
            return doc.SetAttrib(name, value);
        if (doc.IntoElem())
        {
            const bool done = SetAttributeOfElement(doc, target, name, value);
            // Back to the parent before anything else, or the next FindElem would search for
            // siblings at the wrong level.
            doc.OutOfElem();
            // A hit leaves target at -1. Testing for that as well ends the walk even when
            // SetAttrib failed; otherwise it would go through the rest of the document for
            // nothing.
            if (done || target < 0)
                return done;
        }
    }
    return false;
}

} // namespace

// Well-formed files whose values are out of range, huge, malformed masks and
// lists, texts where numbers belong: every one is read, saved and read again.
TEST_F(DamagedLayoutFile, AttributeValuesOfEveryKind)
{
    // No tokens are passed, as this Mutator serves only as a source of seeded random numbers.
    Mutator choose(6003);
    const std::string samples[] = {ReadFile(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml"), kDisplayLayout};
    const std::string path = Path("values.xml");
    const std::string resaved = Path("resaved.xml");
    AllocationGuard guard;
    for (int i = 0; i < 100; ++i)
    {
        // Even rounds edit the export sample, odd rounds the display layout.
        CMarkup doc(samples[i % 2]);
        ASSERT_TRUE(doc.IsWellFormed());
        // One to four edits; the number is drawn once, in the loop's first part, and not again at
        // each test of the condition.
        for (int edit = 0, edits = 1 + choose.Below(4); edit < edits; ++edit)
        {
            const char* name = kAttributeNames[choose.Below(static_cast<int>(std::size(kAttributeNames)))];
            std::string value = kAttributeValues[choose.Below(static_cast<int>(std::size(kAttributeValues)))];
            // About one value in eight becomes 5000 copies of its first character: "255" turns
            // into a row of 2s, "-1" into a row of minus signs, and an empty value into 9s.
            if (choose.Below(8) == 0)
                value = std::string(5000, value.empty() ? '9' : value[0]);
            int target = choose.Below(20);
            // The previous edit left the position somewhere inside the document, while the count
            // must start at the root. A target past the last element changes nothing, and the
            // round goes on.
            doc.ResetPos();
            SetAttributeOfElement(doc, target, name, value);
        }
        WriteFile(path, doc.GetDoc());
        messages_.clear();
        guard.Reset();
        CRynexXml layout;
        const bool read = layout.Load(path, -1);
        // Checked ahead of the result, so the limit holds for refused files too.
        ASSERT_LE(guard.Largest(), AllocationLimit(doc.GetDoc().size())) << "iteration " << i;
        if (!read)
        {
            // The markup is well-formed, so a broken file cannot be the reason for refusal, and a
            // message would point to a real read error. The text after << is evaluated only on
            // failure, when messages_ has at least one entry.
            EXPECT_TRUE(messages_.empty()) << "iteration " << i << ": " << messages_[0];
            continue; // a kind that is no layout kind
        }
        ASSERT_TRUE(layout.Save(resaved)) << "iteration " << i;
        CRynexXml again;
        EXPECT_TRUE(again.Load(resaved, layout.header.kind)) << "iteration " << i << "\n" << doc.GetDoc();
        EXPECT_EQ(again.GetItemCount(), layout.GetItemCount()) << "iteration " << i;
    }
}

TEST_F(DamagedLayoutFile, CutAtEveryLength)
{
    const std::string sample = ReadFile(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml");
    const std::string damaged = Path("cut.xml");
    // Every cut before the root's end tag is complete; what follows it is
    // only the last line break.
    const std::size_t complete = sample.rfind('>') + 1;
    // n rises in steps of three from the empty file and stays below complete, so at least the
    // closing '>' of the root is missing in each cut.
    for (std::size_t n = 0; n < complete; n += 3)
    {
        WriteFile(damaged, sample.substr(0, n));
        messages_.clear();
        CRynexXml layout;
        EXPECT_FALSE(layout.Load(damaged, -1)) << n;
        // Unlike the damaged copies, a cut file must give exactly one message. ASSERT stops here
        // if there is none, before messages_[0] is read.
        ASSERT_EQ(messages_.size(), 1u) << n;
        EXPECT_NE(messages_[0].find(damaged), std::string::npos) << messages_[0];
    }
}

TEST_F(DamagedLayoutFile, DeepNestingAndHugeDocuments)
{
    // Each of the 50000 repeats opens an Item and a SubItem, which makes 100000 levels. A reader
    // that recursed through all of them could exhaust the stack.
    const std::string deep = std::string("<?xml version=\"1.0\"?><tbl_Generic><Layout><Header Mode=\"Export\"/><Items>") +
                             KveTest::Nested("<Item Id=\"Time\"><SubItem Id=\"Time\">", "</SubItem></Item>", 50000) +
                             "</Items></Layout></tbl_Generic>";
    WriteFile(Path("deep.xml"), deep);
    CRynexXml layout;
    // Too much depth is no error: the load succeeds and drops what lies deeper.
    EXPECT_TRUE(layout.Load(Path("deep.xml"), LayoutKindExport));
    EXPECT_LE(layout.GetItemCount(), 64) << "levels below the reader's depth limit are not read";

    // With an empty closing text the repeats become 2000 neighbours. Each announces 2147483647
    // translators but brings one input, so room reserved by the announced count would run to
    // billions of entries for a single item.
    const std::string wide = std::string("<?xml version=\"1.0\"?><tbl_Generic><Layout><Header Mode=\"Export\"/><Items>") +
                             KveTest::Nested("<Item Id=\"Time\" TranslatorCount=\"2147483647\" TranslatorInput0=\"a\"/>", "", 2000) +
                             "</Items></Layout></tbl_Generic>";
    WriteFile(Path("wide.xml"), wide);
    CRynexXml many;
    EXPECT_TRUE(many.Load(Path("wide.xml"), LayoutKindExport));
    EXPECT_EQ(many.GetItemCount(), 2000);
}

// Rewriting the header must find the header's own tag: an element whose name
// starts the same was once cut away together with the real header.
TEST_F(DamagedLayoutFile, HeaderRewriteKeepsEverythingElse)
{
    const std::string sample = ReadFile(KVE_SOURCE_DIR "/layout/samples/SampleExport.xml");
    // One text put into the sample, and whether SaveHeader is expected to accept the result.
    struct Case
    {
        std::string before; // inserted in front of
        std::string text;
        bool saved;
    };
    const Case cases[] = {
        {"<Header Mode", "<HeaderNote Text=\"kept\"/>\n", true},
        {"<Items>", "<!-- </Header> kept -->\n", true},
        {"<tbl_Generic>", "<!-- <Header> kept -->\n", false}, // refused, file untouched
    };
    for (const Case& c : cases)
    {
        // insert changes its string, so each case works on a fresh copy of the sample. The search
        // text must occur in the sample: for a missing one find gives npos, and insert throws
        // std::out_of_range.
        const std::string file = std::string(sample).insert(sample.find(c.before), c.text);
        WriteFile(Path("h.xml"), file);
        CRynexXml layout;
        // Loaded before the header is rewritten, as its item count and file name pattern are the
        // reference for the checks at the end.
        ASSERT_TRUE(layout.Load(Path("h.xml"), -1)) << c.text;
        CRynexHeader header;
        header.CopyFrom(layout.header);
        header.filePath = Path("h.xml");
        header.output.fileNamePattern = "x.txt";
        CRynexXml writer;
        EXPECT_EQ(writer.SaveHeader(header), c.saved) << c.text;
        const std::string after = ReadFile(Path("h.xml"));
        // Expected whether or not the header was saved: the inserted text is never part of what
        // may be replaced.
        EXPECT_NE(after.find(c.text), std::string::npos) << after;
        CRynexXml back;
        ASSERT_TRUE(back.Load(Path("h.xml"), -1));
        EXPECT_EQ(back.GetItemCount(), layout.GetItemCount());
        // After a refusal the file must still give its former pattern, not the new one.
        EXPECT_EQ(back.header.output.fileNamePattern, c.saved ? "x.txt" : layout.header.output.fileNamePattern);
    }
}

// File name patterns come from layout files: whatever they hold, the name
// built stays a file in the output folder, and expanding it stays small.
TEST(DamagedOutputFileName, PatternsNeverLeaveTheFolder)
{
    // Percent codes and # placeholders, some of them cut short, next to separators, dots and other
    // characters that matter in paths.
    const std::vector<std::string> tokens = {"%", "%%", "%Y", "%m", "%d", "%H", "%j", "%S", "%s", "%ss", "%#",
                                             "#", "#P", "#S", "#X", "#Q", "#C", "#J", "../", "..", ".", "/",
                                             "\\", ":", "*", "\xB0", "%-", "%0"};
    Mutator mutate(6100, tokens);
    CKVETime time;
    time.SetDateTime(2026, 12, 17, 10, 20, 30.5);
    AllocationGuard guard;
    int built = 0;
    for (int i = 0; i < 3000; ++i)
    {
        CQOutput output;
        output.folder = "C:\\Out\\Logs";
        // Odd rounds start from the first pattern, even rounds from the second.
        output.fileNamePattern = mutate.Mutate(i % 2 ? "#S_%Y%m%d.txt" : "%j_#P/#X_#Q.log");
        guard.Reset();
        // The names filled in for placeholders bring separators and ".." of their own, so cleaning
        // the pattern alone would not be enough: the expanded text has to be cleaned. The two
        // numbers are extremes as well, -1 and the largest 32-bit int.
        const std::string path = output.BuildFileName(time, "../proj", "a/../b", "..", "x\\..\\y", "sys", -1,
                                                      2147483647, "..\\job");
        // Placeholders grow when they are expanded, so the limit allows 64 bytes for each pattern
        // character.
        ASSERT_LE(guard.Largest(), AllocationLimit(output.fileNamePattern.size() * 64)) << output.fileNamePattern;
        // An empty path means that no name could be made from the pattern. That is allowed, but
        // not counted in built.
        if (path.empty())
            continue;
        ++built;
        const fs::path file(path);
        // The folder went in with backslashes and is expected back with forward slashes, the
        // separator fs::path splits on here. A parent equal to the folder means that just one part
        // was added.
        EXPECT_EQ(file.parent_path(), fs::path("C:/Out/Logs")) << output.fileNamePattern << " -> " << path;
        // "C:/Out/Logs/.." also has the output folder as its parent, so the check above would let
        // it through; the same goes for ".".
        EXPECT_NE(file.filename(), "..");
        EXPECT_NE(file.filename(), ".");
    }
    // Without this count the loop would also pass if each pattern were turned down.
    EXPECT_GT(built, 1000) << "most damaged patterns still give a name";
}
