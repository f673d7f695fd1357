// The core's readers of outside input fed thousands of damaged copies of
// good input: none may crash, trip a sanitizer, throw anything but its
// documented error, or allocate far beyond the bytes it was given; errors
// about files name the file.

#include "core/ByteVectorArchive.h"
#include "core/CArchive.h"
#include "core/CMarkup.h"
#include "core/CQMarkup.h"
#include "core/CmdLineParams.h"
#include "core/CountedStrings.h"
#include "core/DmsValue.h"
#include "core/FileOpenError.h"
#include "core/JsonUtilities.h"
#include "core/MessageNotifier.h"
#include "core/TextFile.h"
#include "core/TimeParsing.h"
#include "core/UtfConversion.h"
#include "core/AnsiText.h"
#include "core/XmlDom.h"
#include "core/XmlReader.h"

#include "EncodingRoundTrips.h"
#include "MutationSupport.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using KveTest::AllocationGuard;
using KveTest::AllocationLimit;
using KveTest::Mutator;

namespace
{

// Read during static initialization, before a test runs. The bytes are Windows-1252, which is why
// the reader test converts them to get a UTF-8 variant.
const std::string kLayoutSample = KveTest::ReadFile(KVE_TEST_DATA_DIR "/markup/layout-ansi.xml");

// Fragments for the Mutator that sit on the edges of XML syntax. &#1114112; is 110000 hex, one
// past the last Unicode code point, and &#0; names a character XML forbids. A lone C3 starts a
// UTF-8 sequence that never ends, and FF FE is the UTF-16 byte order mark.
const std::vector<std::string> kXmlTokens = {
    "<", "</", "/>", ">", "<a>", "</a>", "<a/>", "<!--", "-->", "<![CDATA[", "]]>", "&", "&amp;", "&#x",
    "&#1114112;", "&#0;", ";", "=\"", "\"", "'", "<?", "?>", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]>", "&e;",
    "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]>", "xmlns:p=\"u\"", "<p:x>", "\xEF\xBB\xBF", "\xFF\xFE",
    "\xB0", "\xC3\xA9", "\xC3"};

// Every element, attribute and text of the document, depth first; what a
// reader of layout files does with a document.
void WalkAll(CMarkup& doc, int depth = 0)
{
    // Each element level costs one call, so the limit keeps this helper from using up the stack on
    // the documents nested 100000 deep.
    if (depth > 200)
        return;
    while (doc.FindElem())
    {
        (void)doc.GetTagName();
        (void)doc.GetData();
        // Attributes are fetched by index; an empty name marks the end of the list.
        for (int i = 0;; ++i)
        {
            const std::string name = doc.GetAttribName(i);
            if (name.empty())
                break;
            (void)doc.GetAttrib(name);
        }
        while (doc.FindChildElem())
        {
            (void)doc.GetChildTagName();
            (void)doc.GetChildData();
            (void)doc.GetChildAttrib("Id");
        }
        // The loop above has moved the child position; it is reset so that the descent below does
        // not start from there.
        doc.ResetChildPos();
        if (doc.IntoElem())
        {
            WalkAll(doc, depth + 1);
            // Undoes IntoElem, so the outer loop goes on with the next sibling at its own level.
            doc.OutOfElem();
        }
    }
}

// The edits the layout code makes on a read document; every edit that
// reports success must leave a document that parses again.
void EditAndCheck(CMarkup& doc, const std::string& input, int iteration)
{
    // WalkAll leaves the position behind the last element, so start again from the top.
    doc.ResetPos();
    if (!doc.FindElem())
        return;
    // Parses the edited text in a fresh CMarkup, independent of the state the edited object holds.
    // Both texts are printed in hex because damaged input can contain unprintable bytes.
    auto stillParses = [&](const char* edit)
    {
        CMarkup again(doc.GetDoc());
        EXPECT_TRUE(again.IsWellFormed())
            << edit << " broke the document at iteration " << iteration << "\ninput:\n"
            << KveTest::Hex(input) << "\nafter:\n" << KveTest::Hex(doc.GetDoc());
    };
    // The value holds an ampersand, a tab and quotes, so it survives only if SetAttrib escapes it.
    // An edit that returns false is not checked, since a refusal is allowed.
    if (doc.SetAttrib("Edited", "a&b\t\"c\""))
        stillParses("SetAttrib");
    if (doc.FindChildElem() && doc.SetChildAttrib("Id", "x"))
        stillParses("SetChildAttrib");
    // The "<" would open a tag if it were written without escaping.
    if (doc.AddChildElem("New", "d<e"))
        stillParses("AddChildElem");
    // Moves down to the first child before setting its data; the chain stops at the first step
    // that fails.
    if (doc.IntoElem() && doc.FindElem() && doc.SetData("text"))
        stillParses("SetData");
    // Comes last because it takes away the element at the current position. Which element that is
    // depends on how far the previous step got.
    if (doc.RemoveElem())
        stillParses("RemoveElem");
}

} // namespace

// Tests the guard itself: if it missed large allocations, the limits checked throughout the other
// tests would mean nothing.
TEST(DamagedInput, AllocationGuardSeesOneLargeAllocation)
{
#ifdef KVE_TEST_ALLOCATION_HOOKS
    AllocationGuard guard;
    // One byte more than the limit for 10 bytes of input, the smallest size that must be noticed.
    std::vector<char> large(AllocationLimit(10) + 1);
    EXPECT_GT(guard.Largest(), AllocationLimit(10));
    guard.Reset();
    // The vector is still alive here, so the guard reports allocations made since the reset and
    // not memory in use.
    EXPECT_LT(guard.Largest(), large.size());
#else
    GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
#endif
}

TEST(DamagedInput, MarkupDocumentsNeverCrashAndEditsKeepThemWellFormed)
{
    // Mutations of an empty sample would exercise next to nothing, so a missing data file must
    // fail loudly.
    ASSERT_FALSE(kLayoutSample.empty());
    Mutator mutate(1001, kXmlTokens);
    const std::string samples[] = {
        kLayoutSample,
        "<!DOCTYPE a [<!ENTITY t \"text\"><!ENTITY e \"<b x='1'>t</b>\">]>\r\n<a y=\"&amp;\">\r\n<b>&t;</b>"
        "<c/>\r\n&e;</a>\r\n"};
    AllocationGuard guard;
    for (int i = 0; i < 3000; ++i)
    {
        // Every fourth input comes from the small document with entities: 750 of the 3000, against
        // 2250 from the layout file.
        const std::string input = mutate.Mutate(samples[i % 4 == 3 ? 1 : 0]);
        // Reset after the mutation, so the memory used to build the input does not count against
        // the parser.
        guard.Reset();
        CMarkup doc;
        const bool ok = doc.SetDoc(input);
        // SetDoc's result and the later query have to agree, for accepted and refused input alike.
        EXPECT_EQ(ok, doc.IsWellFormed());
        if (!ok)
        {
            EXPECT_FALSE(doc.GetError().empty()) << "iteration " << i;
        }
        // Runs on refused documents as well; navigation and editing must cope with whatever state
        // a failed parse leaves.
        WalkAll(doc);
        EditAndCheck(doc, input, i);
        // An assertion, so the loop stops at the first input that breaks the limit. The walk and
        // the edits above count too.
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
    }
}

TEST(DamagedInput, DeeplyNestedMarkupIsReadWithoutExhaustingTheStack)
{
    // At 100000 levels, a parser or destructor that recursed once per level would be likely to run
    // out of stack.
    for (int depth : {1000, 100000})
    {
        CMarkup doc(KveTest::Nested("<a x=\"1\">", "</a>", depth, "text"));
        EXPECT_TRUE(doc.IsWellFormed()) << depth;
        WalkAll(doc);
        // The empty closing text leaves every tag open, so the same depth is also tried on a
        // document that has to be refused.
        CMarkup broken(KveTest::Nested("<a>", "", depth));
        EXPECT_FALSE(broken.IsWellFormed());
        EXPECT_FALSE(broken.GetError().empty());
    }
}

TEST(DamagedInput, EntityExpansionBombsAreRefused)
{
    // Each entity refers ten times to the one before it, so e1 stands for 10 copies of "lol", e2
    // for 100 and e11 for 10 to the power of 11. About 700 bytes of text would grow to some 300
    // billion.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e0 \"lol\">\n";
    for (int i = 1; i < 12; ++i)
        bomb += "<!ENTITY e" + std::to_string(i) + " \"" + [&] {
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&e" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">\n";
    bomb += "]>\n<a>&e11;</a>\n";
#if defined(__SANITIZE_ADDRESS__)
    // The system's expat (2.5) keeps 40 bytes when it aborts a document at
    // its amplification limit; that leak is the library's, not the readers'.
    __lsan::ScopedDisabler expatLeaksOnAbort;
#endif
    AllocationGuard guard;
    CMarkup doc(bomb);
    EXPECT_FALSE(doc.IsWellFormed());
    EXPECT_FALSE(doc.GetError().empty());
    std::istringstream in(bomb);
    Kve::xml::reader reader(in);
    // The tree pulls its content from the reader while it is built, so the reader's parse error
    // comes out of the constructor.
    EXPECT_THROW(Kve::xml::dom tree(reader), Kve::xml::reader::parse_error);
    // The guard was not reset in between, so this limit covers CMarkup as well as the reader and
    // the tree.
    EXPECT_LE(guard.Largest(), AllocationLimit(bomb.size()));
}

TEST(DamagedInput, MarkupFilesFailWithTheFileNamed)
{
    KveTest::TempDir dir;
    std::vector<std::string> reported;
    // Collects messages instead of showing them. The handler refers to the local vector, so the
    // previous handler has to be restored before the function ends.
    const auto previous =
        Kve::SetMessageHandler([&](const std::string& text, const std::string&, int)
                               { reported.push_back(text); return 1; });
    Mutator mutate(1002, kXmlTokens);
    const std::string name = dir / "layout.xml";
    // The second sample puts a UTF-8 mark in front of Windows-1252 text, so the mark and the bytes
    // behind it can disagree.
    const std::string samples[] = {kLayoutSample, "\xEF\xBB\xBF" + kLayoutSample};
    for (int i = 0; i < 600; ++i)
    {
        const std::string input = mutate.Mutate(samples[i % 2]);
        KveTest::WriteFile(name, input);
        CQMarkup doc;
        if (!doc.Load(name))
        {
            // A load may succeed or fail, depending on the damage; a failure has to tell the user
            // which file it was.
            EXPECT_NE(doc.GetError().find(name), std::string::npos) << doc.GetError();
            continue;
        }
        WalkAll(doc);
    }
    CQMarkup missing;
    EXPECT_FALSE(missing.Load(dir / "missing.xml"));
    EXPECT_NE(missing.GetError().find("missing.xml"), std::string::npos);
    CQMarkup folder;
    // A folder given in place of a file has to fail like a missing file, with its path in the
    // error.
    EXPECT_FALSE(folder.Load(dir.path().string()));
    EXPECT_NE(folder.GetError().find(dir.path().string()), std::string::npos);
    Kve::SetMessageHandler(previous);
    // Load failures are returned through GetError and must not raise a message of their own.
    EXPECT_TRUE(reported.empty());
}

TEST(DamagedInput, XmlReaderAndTreeThrowOnlyTheirParseErrors)
{
    Mutator mutate(1003, kXmlTokens);
    const std::string utf8 = Kve::cp1252_to_utf8(kLayoutSample);
    AllocationGuard guard;
    for (int i = 0; i < 3000; ++i)
    {
        // Odd iterations use UTF-8 and even ones Windows-1252, while every third builds a tree.
        // Since 2 and 3 share no factor, both encodings reach both paths.
        const std::string input = mutate.Mutate(i % 2 ? utf8 : kLayoutSample);
        guard.Reset();
        try
        {
            std::istringstream in(input);
            Kve::xml::reader reader(in);
            if (i % 3 == 0)
            {
                Kve::xml::dom tree(reader);
                (void)tree.find_child(tree.root(), "Layout");
            }
            else
            {
                while (reader.read())
                {
                    (void)reader.name();
                    (void)reader.value();
                    (void)reader.prefix();
                    // Goes through the attributes by index until one does not exist.
                    for (int a = 0; reader.move_to_attribute(a); ++a)
                        (void)reader.value();
                    // Returns from the last attribute to its element before the next read.
                    reader.move_to_element();
                }
            }
        }
        catch (const Kve::xml::reader::parse_error&)
        {
        }
        catch (const std::runtime_error& e)
        {
            // The one other error accepted here: damage can leave more closing tags than opening
            // ones. An exception of another type leaves the loop and fails the test.
            EXPECT_STREQ(e.what(), "xml::dom: too many tags closed") << "iteration " << i;
        }
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
    }
    for (int depth : {1000, 100000})
    {
        std::istringstream in(KveTest::Nested("<a>", "</a>", depth));
        Kve::xml::reader reader(in);
        Kve::xml::dom tree(reader);
        // The graph holds one vertex per element, with no extra one for the document itself.
        EXPECT_EQ(boost::num_vertices(tree.graph()), static_cast<std::size_t>(depth));
    }
}

namespace
{

// Covers escapes, a comment, empty and nested arrays, and a schema in the shape that the Enum call
// in the test below looks up.
const std::string kJsonSample = R"({
  "name": "survey \u00e9 \"one\"", "id": 12, "scale": -1.5e3, "on": true, "none": null,
  /* a comment */ "list": [1, 2.5, "three", {"k": [ ]}, [[]]],
  "schema": {"properties": {"mode": {"enum": ["a", "b"], "enum_values": [3, 4]}}}
})";

const std::vector<std::string> kJsonTokens = {"{", "}", "[", "]", "\"", ":", ",", "\\", "\\u", "\\uD800",
                                              "1e99999", "-", "0x", "/*", "*/", "//", "\n", "nul", "tru",
                                              "9223372036854775808", "-9223372036854775809", "\xC3", "\xFF"};

} // namespace

TEST(DamagedInput, JsonTextThrowsOnlyParseErrors)
{
    Mutator mutate(1004, kJsonTokens);
    AllocationGuard guard;
    for (int i = 0; i < 3000; ++i)
    {
        const std::string input = mutate.Mutate(kJsonSample);
        guard.Reset();
        try
        {
            // Text that still parses must also be writable, whatever the damage turned its values
            // into.
            const ::Json::Value value = Kve::Json::parse(input);
            (void)Kve::Json::to_string(value);
            // JsonCpp reports an error when a value such as an array or number is asked for a
            // member by name.
            if (value.isObject())
            {
                // The damage may have hit the schema, so a failed lookup is a valid outcome; it is
                // caught separately from the parse errors.
                try
                {
                    (void)Kve::Json::Enum(value["schema"], "mode");
                }
                catch (const std::runtime_error&)
                {
                }
            }
        }
        catch (const Kve::Json::Parse_error&)
        {
        }
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << "iteration " << i;
    }
}

// The first literal is split after \xCA because "e" and "d" are hex digits and would otherwise
// become part of the escape.
TEST(DamagedInput, JsonTextsThatAreNoUtf8ReadBackOnceWritten)
{
    // Found by the json fuzz target: a Windows-1252 byte in a text was
    // written as U+FFFD, so a value did not read back from its own text.
    for (const std::string& input : {std::string("{\"name\":\"quo\xCA" "ed \\u00e9\"}"),
                                    std::string("[\"\xB0\",\"\xC3\xA9\",\"\xF0\x9F\x98\x80\"]"),
                                    std::string("{\"a\":[1,2.5,null,true,{}]} // note")})
    {
        const ::Json::Value value = Kve::Json::parse(input);
        const std::string text = Kve::Json::to_string(value);
        // Compares values and not texts, since comments, spacing and escapes may change on the way
        // through.
        EXPECT_EQ(Kve::Json::parse(text), value) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    // Pins the exact output form: no spaces and no line breaks.
    EXPECT_EQ(Kve::Json::to_string(Kve::Json::parse("{\"k\": [1, \"x\"], \"m\": {\"n\": null}}")),
              "{\"k\":[1,\"x\"],\"m\":{\"n\":null}}");
}

TEST(DamagedInput, DeeplyNestedJsonIsAParseError)
{
    // Unlike markup, which is accepted at this depth, JSON has to be refused. The third input
    // never closes its brackets, so it ends while still going down.
    const std::string inputs[] = {KveTest::Nested("[", "]", 100000), KveTest::Nested("{\"a\":", "}", 100000, "1"),
                                  KveTest::Nested("[", "", 100000)};
    for (const std::string& input : inputs)
        EXPECT_THROW(Kve::Json::parse(input), Kve::Json::Parse_error) << input.substr(0, 10);
}

TEST(DamagedInput, JsonFilesFailWithTheFileNamed)
{
    KveTest::TempDir dir;
    const std::string name = dir / "settings.json";
    Mutator mutate(1005, kJsonTokens);
    const std::string samples[] = {kJsonSample, "\xEF\xBB\xBF" + kJsonSample, "\xFF\xFE{\0\"\0a\0\"\0:\0""1\0}\0"};
    for (int i = 0; i < 600; ++i)
    {
        KveTest::WriteFile(name, mutate.Mutate(samples[i % 3]));
        try
        {
            (void)Kve::Json::parse_file(name);
        }
        catch (const Kve::Json::Parse_error& e)
        {
            // Damaged files may still parse; when they do not, data() has to carry the path
            // exactly as it was passed in.
            EXPECT_EQ(e.data(), name) << e.what();
        }
    }
    // Text that is not even readable names the file as well.
    for (const std::string& unreadable :
         {std::string("\xFF\xFE\x00\xD8", 4), std::string("\x00\x00\xFE\xFF", 4) + "{}"})
    {
        // The explicit lengths keep the zero bytes in these strings. The first is a UTF-16 mark
        // followed by D800, a surrogate without its partner; the second begins with the big-endian
        // UTF-32 mark.
        KveTest::WriteFile(name, unreadable);
        try
        {
            (void)Kve::Json::parse_file(name);
            ADD_FAILURE() << "no error for " << KveTest::Hex(unreadable);
        }
        catch (const Kve::Json::Parse_error& e)
        {
            EXPECT_EQ(e.data(), name) << e.what();
        }
    }
    // A file that cannot be opened is a different error from one that cannot be parsed.
    EXPECT_THROW((void)Kve::Json::parse_file(dir / "missing.json"), Kve::file_open_error);
}

TEST(DamagedInput, TextFilesThrowOnlyTheirDocumentedErrors)
{
    Mutator mutate(1006);
    const std::string text = "line one\r\nline \xC3\xA9 two\n";
    std::string utf16;
    // Writes the low byte first, as the FF FE mark announces: "l" becomes 6C 00 and the accented
    // letter E9 00.
    for (char16_t unit : Kve::utf8_to_utf16(text))
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    // One sample for each way in: a UTF-8 mark, a UTF-16 mark, and no mark at all.
    const std::string samples[] = {"\xEF\xBB\xBF" + text, "\xFF\xFE" + utf16, text};
    for (int i = 0; i < 3000; ++i)
    {
        const std::string input = mutate.Mutate(samples[i % 3]);
        std::istringstream in(input);
        try
        {
            (void)Kve::ReadText(in);
        }
        catch (const std::range_error&)
        {
        }
        catch (const std::runtime_error& e)
        {
            // std::range_error derives from std::runtime_error, so its handler has to stand first;
            // what arrives here can then be held to the UTF-32 message.
            EXPECT_STREQ(e.what(), "UTF32 is not supported yet") << "iteration " << i;
        }
    }
}

TEST(DamagedInput, UtfConvertersThrowOnlyEncodingErrors)
{
    Mutator mutate(1007);
    // Mixes characters of one, two, three and four bytes, so cuts and changes can hit sequences of
    // each length.
    const std::string sample = "plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xC2\xB0";
    for (int i = 0; i < 5000; ++i)
    {
        const std::string input = mutate.Mutate(sample);
        // The helper returns whether its two conversion paths agree; an exception that escapes it
        // fails the test as well.
        EXPECT_TRUE(KveTest::RunEncodingConverters(input)) << "UTF-16 and UTF-32 paths disagree";
    }
}

TEST(DamagedInput, DateAndTimeTextsNeverThrowOrOverflow)
{
    // 2147483647 and -2147483648 are the limits of a 32-bit integer, and 99999999999 lies beyond
    // them; these provoke overflow while digits are being gathered.
    const std::vector<std::string> tokens = {"9", "99999999999", "-", "+", ".", ":", "T", "2147483647",
                                             "-2147483648", "1e308", "0000", "\0"};
    Mutator mutate(1008, tokens);
    const std::string samples[] = {"05.03.2024", "2024-03-05T12:34:56.789+02:30", "2024-03-05 06:07:08.5",
                                   "20240305T060708", "12:34:56.5", "093015.25",
                                   "20240305", "050324", "2024.3.5.7", "1:02:03.4", "03/05/24 23:59"};
    for (int i = 0; i < 4000; ++i)
    {
        // Every text goes to every parser below, whatever format its sample was written in, so
        // each parser also meets formats it does not expect.
        const std::string text = mutate.Mutate(samples[i % std::size(samples)]);
        (void)ParseDateText(text);
        (void)ParseTimeOfDayText(text);
        (void)ParseTimeOfDaySeconds(text);
        SYSTEMTIME t{};
        double offset = 0;
        (void)ParseIsoDateTime(text, t, &offset);
        int h = 0, m = 0, s = 0, f = 0;
        (void)ParseTimeFields(text, h, m, s, f);
        (void)ParseDateYmd(text.c_str());
        (void)ParseDateDmy(text.c_str());
        (void)ParseDateMdy(text.c_str());
        (void)ParseTimeToSystemTime(text.c_str());
        (void)ParseTimeToSeconds(text.c_str());
        (void)ParseDottedDate(text);
        // The one call here that may throw; an exception from a parser above would fail the test.
        try
        {
            (void)CKVETime::FromString(text);
        }
        catch (const std::exception&) // the date-time library's errors, as documented
        {
        }
    }
}

TEST(DamagedInput, DateFieldsOfFiveDigitsAreRefusedBeforeTheLibraryOverflows)
{
    // Found by the texts fuzz target: the date-time library's conversion of
    // a date field of five digits or more overflows (a sanitizer report).
    for (const std::string text : {"02024-24-03 1", "2024-03-123456 10:00:00", "99999-01-01T10:00:00.5",
                                   "2024-01-000001", "2024-01-01 10:02000.5", "2024-01-01 10:00:99999",
                                   "2024-01-01T10::-:000000"})
    {
        // What counts is the number of digits and not the value: the day in "2024-01-000001" is
        // just 1, yet it has six digits. Minutes and seconds are held to the same rule.
        EXPECT_THROW((void)CKVETime::FromString(text), std::out_of_range) << text;
    }
    // Inputs the check must leave alone: the compact form has a run of eight digits, and the last
    // text has six digits for the hours and nine for the fraction.
    EXPECT_NO_THROW((void)CKVETime::FromString("2024-03-05 06:07:08.5"));
    EXPECT_NO_THROW((void)CKVETime::FromString("20240305T060708"));
    EXPECT_NO_THROW((void)CKVETime::FromString("2024-03-05T06:07:08"));
    EXPECT_NO_THROW((void)CKVETime::FromString("2024-03-05 123456:07:08.123456789"));
}

TEST(DamagedInput, AngleTextsAndCommandLinesNeverThrowOrOverflow)
{
    // "nan", "inf" and "1e308" are texts a general number parser may accept although they are no
    // angles; 59.999999 lies just below the step to the next full minute.
    const std::vector<std::string> tokens = {"9", "99999999999", "-", "+", ".", ";", " ", "N", "S", "E", "W",
                                             "1e308", "nan", "inf", "59.999999", "/", "=", "\"", "-key", "\0"};
    Mutator mutate(1011, tokens);
    const std::string samples[] = {"52 30.5 N", "-52.5", "004;15;30.25W", "52;30.5S", "179.9999E",
                                   "/a=1 -b \"two words\" /c"};
    for (int i = 0; i < 4000; ++i)
    {
        const std::string text = mutate.Mutate(samples[i % std::size(samples)]);
        double value = 0;
        (void)ParseLatitudeText(text, value);
        (void)ParseLongitudeText(text, value);
        (void)ParseDmsDegrees(text);
        (void)ParseDmsRadians(text.c_str());
        // Works on a copy, which is refreshed before the next call so that both start from the
        // same text.
        std::string edited = text;
        (void)ParseDmsTextToDegrees(edited, value);
        edited = text;
        DmsValue dms;
        (void)ParseDmsText(edited, dms, i % 2 == 0);
        Kve::CmdLineParams params;
        Kve::ParseCmdLineParams(params, text);
        Kve::CmdLineParamsByKey byKey;
        Kve::ParseCmdLineParamsByKey(byKey, text);
    }
}

namespace
{

// Builds undamaged archive bytes for the mutations; ReadArchiveSample reads them in the same
// order, so a change here needs one there.
std::string ArchiveSample()
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive out(bytes);
    Kve::WriteCountedString(out, "short");
    // 300 characters do not fit a one-byte length, and 70000 below does not fit 16 bits, so the
    // longer forms of a count are covered too.
    Kve::WriteCountedString(out, std::string(300, 'x'));
    Kve::WriteCount(out, 70000);
    Kve::WriteCount16(out, 12);
    out.WriteString("plain");
    // The single byte written last is read back as a bool.
    out.WriteInt32(-5).WriteDouble(2.5).WriteUInt8(1);
    Kve::WritePaddedString(out, "pad", 16);
    return std::string(bytes.begin(), bytes.end());
}

// The same shapes of data through the class-library archive, with its
// UTF-16 string form added by hand.
std::string ClassArchiveSample()
{
    // The strings of 5, 300 and 70000 characters have lengths that need one, two and more than two
    // bytes.
    CArchive out("sample.dat");
    out.WriteString("short");
    out.WriteString(std::string(300, 'y'));
    out.WriteString(std::string(70000, 'z'));
    out.WriteCount(12);
    out.WriteCount(70000);
    out << std::int32_t{-5} << 2.5;
    // The 3 is the number of UTF-16 units that follow: "a", B0 and D83D. The last is the first
    // half of a surrogate pair with no second half.
    const std::uint8_t wide[] = {0xFF, 0xFE, 0xFF, 3, 'a', 0, 0xB0, 0, 0x3D, 0xD8};
    out.Write(wide, sizeof wide);
    const auto& bytes = out.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Must follow the order of writing in ArchiveSample. The values are not compared, because on
// damaged bytes only the kind of error and the memory used matter.
void ReadArchiveSample(Kve::IArchive& in)
{
    std::string text;
    Kve::ReadCountedString(in, text);
    Kve::ReadCountedString(in, text);
    (void)Kve::ReadCount(in);
    (void)Kve::ReadCount16(in);
    in.ReadString(text);
    std::int32_t i = 0;
    double d = 0;
    bool b = false;
    in.ReadInt32(i);
    in.ReadDouble(d);
    in.ReadBool(b);
    Kve::ReadCountedString(in, text);
}

// Reads in the order ClassArchiveSample writes; the final ReadString meets the UTF-16 form.
void ReadClassArchiveSample(CArchive& in)
{
    std::string text;
    in.ReadString(text);
    in.ReadString(text);
    in.ReadString(text);
    (void)in.ReadCount();
    (void)in.ReadCount();
    std::int32_t i = 0;
    double d = 0;
    in >> i >> d;
    in.ReadString(text);
}

} // namespace

TEST(DamagedInput, ByteArchivesThrowOnlyArchiveErrorsAndNeverOverAllocate)
{
    const std::string sample = ArchiveSample();
    std::vector<std::string> inputs = KveTest::CountsAtEveryOffset(sample);
    // Cuts the archive after every possible number of bytes, from empty to one short of complete,
    // so each read runs out of data at some point.
    for (std::size_t n = 0; n < sample.size(); ++n)
        inputs.push_back(sample.substr(0, n));
    Mutator mutate(1009);
    for (int i = 0; i < 2000; ++i)
        inputs.push_back(mutate.Mutate(sample));
    AllocationGuard guard;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        std::vector<char> bytes(inputs[i].begin(), inputs[i].end());
        Kve::ByteVectorArchive in(bytes);
        // Reset once the bytes are copied, so that what is measured is the reading alone.
        guard.Reset();
        try
        {
            ReadArchiveSample(in);
        }
        catch (const Kve::IArchiveException& e)
        {
            EXPECT_EQ(e.code(), Kve::ArchiveErrorUnreadable);
        }
        // A damaged count can claim far more data than is left; code that reserved memory on its
        // word would exceed this limit.
        ASSERT_LE(guard.Largest(), AllocationLimit(bytes.size())) << "input " << i;
    }
}

TEST(DamagedInput, ClassArchivesFailWithTheFileNamedAndNeverOverAllocate)
{
    const std::string sample = ClassArchiveSample();
    AllocationGuard guard;
    auto check = [&](const std::string& input, const std::string& what)
    {
        CArchive in(std::vector<std::uint8_t>(input.begin(), input.end()), "damaged.dat");
        guard.Reset();
        try
        {
            ReadClassArchiveSample(in);
        }
        catch (const CArchiveException& e)
        {
            // The name must be available both as a field and inside the message text.
            EXPECT_EQ(e.m_strFileName, "damaged.dat");
            EXPECT_NE(std::string(e.what()).find("damaged.dat"), std::string::npos);
        }
        ASSERT_LE(guard.Largest(), AllocationLimit(input.size())) << what;
    };
    // Tries every cut in the first 400 and the last 40 bytes but moves in steps of 997 between
    // them, where the sample is a long run of "z" and neighbouring cuts behave alike.
    for (std::size_t n = 0; n < sample.size(); n += (n < 400 || n + 40 > sample.size()) ? 1 : 997)
        check(sample.substr(0, n), "cut at " + std::to_string(n));
    // Counts over the first bytes and over the tail, where the forms differ.
    for (const std::string& s : KveTest::CountsAtEveryOffset(sample.substr(0, 320)))
        check(s + sample.substr(320), "count in the head");
    // The last 40 bytes take in the values written after the long text, among them the UTF-16
    // string.
    const std::size_t tail = sample.size() - 40;
    for (const std::string& s : KveTest::CountsAtEveryOffset(sample.substr(tail)))
        check(sample.substr(0, tail) + s, "count in the tail");
    Mutator mutate(1010);
    for (int i = 0; i < 600; ++i)
        check(mutate.Mutate(sample), "iteration " + std::to_string(i));
}
