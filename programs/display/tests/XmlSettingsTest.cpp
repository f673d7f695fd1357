/*
 * Writes values into CXMLSettings objects and reads them back, first in memory and then through
 * saved files. Each test builds its own object, so the tests share no document and can run in any
 * order. Paths name nested sections separated by slashes, and typed values carry their type in a
 * dt:dt attribute. The tests that save files also run xmllint through the shell, so that program
 * must be installed.
 */
#include "programs/display/engine/CXMLSettings.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Kve;

namespace
{

TEST(XmlSettings, FirstWriteCreatesRootSectionsAndTypedValue)
{
    CXMLSettings settings;
    // The fallback 7 must not be stored by the failed read: the document stays empty and GetXml
    // still succeeds with an empty string.
    XmlTypedValue missing = XmlTypedValue::Int(7);
    EXPECT_FALSE(settings.ReadValue("A/B", "C", missing, false));
    std::string xml;
    ASSERT_TRUE(settings.GetXml(xml));
    EXPECT_EQ(xml, "") << "a read creates nothing";

    ASSERT_TRUE(settings.WriteValue("A/B", "C", XmlTypedValue::Int(5)));
    // The second write replaces the first, so the expected XML has a single C element with 6.
    ASSERT_TRUE(settings.WriteValue("A/B", "C", XmlTypedValue::Int(6)));
    ASSERT_TRUE(settings.GetXml(xml));
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<settings xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" version=\"1.0\">\n"
                   "\t<A>\n\t\t<B>\n\t\t\t<C dt:dt=\"int\">6</C>\n\t\t</B>\n\t</A>\n</settings>\n");
    XmlTypedValue read;
    ASSERT_TRUE(settings.ReadValue("A/B", "C", read, false));
    EXPECT_EQ(read.type, "int");
    EXPECT_EQ(read.text, "6");
}

TEST(XmlSettings, NamesAreCleaned)
{
    struct Case
    {
        const char* name;
        const char* cleaned;
    };
    // Spaces and bytes outside ASCII become '_', one for each byte, so the two-byte last name
    // gives two. A leading digit, '-' or '.' gets '_' in front. Only the start of the whole name
    // is checked, which is why "A/2D" stays as it is.
    const Case cases[] = {{"Foo-size of bytearray", "Foo-size_of_bytearray"},
                          {"2D", "_2D"},
                          {"-x", "_-x"},
                          {".x", "_.x"},
                          {"a\\b/c.d", "a\\b/c.d"},
                          {"A/2D", "A/2D"},
                          {"\xE4\xF6", "__"}};
    for (const auto& c : cases)
        EXPECT_EQ(CXMLSettings::CleanName(c.name), c.cleaned) << c.name;
}

TEST(XmlSettings, NamesThatStayInvalidCannotBeStored)
{
    CXMLSettings settings;
    EXPECT_TRUE(settings.WriteText("S", "2D", "x")) << "a leading digit gets '_'";
    EXPECT_FALSE(settings.WriteText("S", "A/2D", "x")) << "a later part starting with a digit";
    EXPECT_FALSE(settings.WriteText("S", "a\\b", "x")) << "a backslash is kept and no element name";
    std::string text;
    // The cleaned name is the one stored, so the value written as "2D" is found under "_2D".
    EXPECT_TRUE(settings.ReadText("S", "_2D", text));
    EXPECT_EQ(text, "x");
}

TEST(XmlSettings, TypedValuesKeepTheirTypeNames)
{
    struct Case
    {
        XmlTypedValue value;
        const char* type;
        const char* text;
    };
    // The extreme values show that no type is widened or wrapped. The double is written with 17
    // significant digits, enough to read back the same bits. "ab" is two bytes, so its base64 form
    // ends with one '='.
    const Case cases[] = {
        {XmlTypedValue::I1(-5), "i1", "-5"},
        {XmlTypedValue::I2(-300), "i2", "-300"},
        {XmlTypedValue::I4(-70000), "i4", "-70000"},
        {XmlTypedValue::Int(12), "int", "12"},
        {XmlTypedValue::UI1(255), "ui1", "255"},
        {XmlTypedValue::UI2(65535), "ui2", "65535"},
        {XmlTypedValue::UI4(4294967295U), "ui4", "4294967295"},
        {XmlTypedValue::R4(0.5F), "r4", "0.5"},
        {XmlTypedValue::R8(0.1), "r8", "0.10000000000000001"},
        {XmlTypedValue::Boolean(true), "Boolean", "1"},
        {XmlTypedValue::Binary("ab", 2), "bin.base64", "YWI="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value.type, c.type);
        EXPECT_EQ(c.value.text, c.text) << c.type;
        EXPECT_TRUE(c.value.IsValid()) << c.type;
    }
}

TEST(XmlSettings, BinaryReadsCopyAtMostTheBuffer)
{
    CXMLSettings settings;
    // A zero byte in the middle shows that the length comes from the data and not from a
    // terminator.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 0, 255};
    ASSERT_TRUE(settings.WriteBinary("S", "B", bytes, sizeof bytes));
    std::uint32_t length = 0;
    ASSERT_TRUE(settings.GetBinaryLength("S", "B", length));
    EXPECT_EQ(length, 7U);
    std::uint8_t small[3] = {};
    // A buffer that is too small is no failure: three of the seven bytes are copied, and length
    // reports the number copied, not the number stored.
    ASSERT_TRUE(settings.ReadBinary("S", "B", sizeof small, small, length));
    EXPECT_EQ(length, 3U);
    EXPECT_EQ(small[2], 3);
    std::uint8_t all[16] = {};
    ASSERT_TRUE(settings.ReadBinary("S", "B", sizeof all, all, length));
    EXPECT_EQ(length, 7U);
    EXPECT_EQ(all[6], 255);

    ASSERT_TRUE(settings.WriteText("S", "T", "plain"));
    EXPECT_FALSE(settings.GetBinaryLength("S", "T", length)) << "not an array";
    EXPECT_FALSE(settings.ReadBinary("S", "missing", sizeof all, all, length));
}

TEST(XmlSettings, StringListsEndAtTheFirstEmptyString)
{
    CXMLSettings settings;
    // The list is stored as a binary value, which is why GetBinaryLength can measure it below.
    ASSERT_TRUE(settings.WriteStringList("S", "L", {"a", "b"}));
    std::vector<std::string> list;
    ASSERT_TRUE(settings.ReadStringList("S", "L", list));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(settings.WriteStringList("S", "E", {}));
    std::uint32_t length = 0;
    ASSERT_TRUE(settings.GetBinaryLength("S", "E", length));
    EXPECT_EQ(length, 1U) << "an empty list is one NUL";
    // The vector still holds "a" and "b" from the first read, so finding it empty shows that the
    // read replaces its contents.
    ASSERT_TRUE(settings.ReadStringList("S", "E", list));
    EXPECT_TRUE(list.empty());
}

TEST(XmlSettings, SectionEntriesSplitAtTheFirstEquals)
{
    CXMLSettings settings;
    ASSERT_TRUE(settings.WriteText("S", "old", "gone"));
    // The write replaces the whole section, so "old" is gone. "x=1=2" is key x with value 1=2, and
    // "y" without a sign becomes an empty value that reads back as "y=".
    EXPECT_TRUE(settings.WriteSectionEntries("S", {"x=1=2", "y", "z=3"}));
    std::vector<std::string> entries;
    ASSERT_TRUE(settings.ReadSectionEntries("S", entries));
    EXPECT_EQ(entries, (std::vector<std::string>{"x=1=2", "y=", "z=3"}));
    EXPECT_FALSE(settings.ReadSectionEntries("Missing", entries));
}

TEST(XmlSettings, AttributesAndDeletion)
{
    CXMLSettings settings;
    // Neither S nor K exists yet, so writing the attribute has to create both elements.
    ASSERT_TRUE(settings.WriteAttribute("S", "K", "colour", "red"));
    std::string text;
    ASSERT_TRUE(settings.ReadAttribute("S", "K", "colour", text));
    EXPECT_EQ(text, "red");
    // Deleting a path that does not exist must pass quietly.
    settings.DeleteSection("No/Such/Path");
    settings.DeleteValue("S", "K");
    EXPECT_FALSE(settings.ReadText("S", "K", text));
    ASSERT_TRUE(settings.WriteText("A/B", "C", "1"));
    // Removing a section takes its nested sections along, so the value under A/B is lost too.
    settings.DeleteSection("A");
    EXPECT_FALSE(settings.ReadText("A/B", "C", text));
}

TEST(XmlSettings, InvalidStoredFormsFailTheTypedRead)
{
    CXMLSettings settings;
    ASSERT_TRUE(settings.LoadXml("<settings xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                                 "<S><N dt:dt=\"int\">twelve</N><B dt:dt=\"Boolean\">maybe</B>"
                                 "<X dt:dt=\"bin.base64\">not*base64</X><T>text</T></S></settings>"));
    // Starts with a known value so that the failed read can be shown to leave it alone.
    XmlTypedValue value = XmlTypedValue::Int(1);
    EXPECT_FALSE(settings.ReadValue("S", "N", value, false));
    EXPECT_EQ(value.text, "1") << "out value untouched";
    EXPECT_FALSE(settings.ReadValue("S", "B", value, false));
    std::uint32_t length = 0;
    EXPECT_FALSE(settings.GetBinaryLength("S", "X", length));
    // An element without a type attribute still reads, with an empty type name and its text
    // unchanged.
    ASSERT_TRUE(settings.ReadValue("S", "T", value, false));
    EXPECT_EQ(value.type, "");
    EXPECT_EQ(value.text, "text");
    std::string text;
    ASSERT_TRUE(settings.ReadText("S", "N", text)) << "any value reads as text";
    EXPECT_EQ(text, "twelve");
}

// Whatever is written, the saved file stays well-formed XML with its
// namespace prefixes declared, so a later start reads every value back.
TEST(XmlSettings, SavedFilesStayReadableWhateverIsWritten)
{
    test::TestFolder folder;
    // Each case starts from a different root, since the dt prefix must end up declared wherever a
    // typed value is written.
    struct Case
    {
        const char* name;
        const char* root; ///< the file loaded first; empty: a new document
        bool declareTypes;
    };
    const Case cases[] = {{"new root", "", true},
                          {"root without the types namespace", "", false},
                          {"foreign root from a file", "<config><S><Old>1</Old></S></config>", true}};
    for (const auto& c : cases)
    {
        // The cases share one path, so each save overwrites the file of the case before.
        const std::string path = folder / "case.xml";
        CXMLSettings settings("settings", "1.0", c.declareTypes);
        // An empty root skips the load, which leaves the writes to create the root element
        // themselves.
        if (*c.root) {
            ASSERT_TRUE(settings.LoadXml(c.root)) << c.name;
        }
        ASSERT_TRUE(settings.WriteValue("S", "Typed", XmlTypedValue::UI4(42))) << c.name;
        ASSERT_TRUE(settings.WriteText("S", "Plain", "ok")) << c.name;
        // Control characters and broken UTF-8 have no place in an XML file.
        EXPECT_FALSE(settings.WriteText("S", "Control", std::string("a\x01" "b"))) << c.name;
        // A lone 0xE4 starts a three-byte UTF-8 sequence that never continues. Refusing it must
        // leave the document fit to save.
        EXPECT_FALSE(settings.WriteText("S", "Broken", "\xE4")) << c.name;
        EXPECT_FALSE(settings.WriteAttribute("S", "Plain", "note", "\x02")) << c.name;
        ASSERT_TRUE(settings.Save(path)) << c.name;
        // xmllint reports an undeclared prefix but still ends with success.
        const std::string lint = "test -z \"$(xmllint --noout '" + path + "' 2>&1)\"";
        EXPECT_EQ(std::system(lint.c_str()), 0) << c.name;

        CXMLSettings again;
        ASSERT_TRUE(again.Load(path)) << c.name;
        XmlTypedValue typed;
        ASSERT_TRUE(again.ReadValue("S", "Typed", typed, false)) << c.name;
        EXPECT_EQ(typed.type, "ui4") << c.name;
        EXPECT_EQ(typed.text, "42") << c.name;
        std::string text;
        EXPECT_TRUE(again.ReadText("S", "Plain", text)) << c.name;
        // The refused write must not leave an element behind, not even an empty one.
        EXPECT_FALSE(again.ReadText("S", "Control", text)) << c.name;
    }
}

TEST(XmlSettings, SaveLoadRoundTripAndDamagedFiles)
{
    test::TestFolder folder;
    const std::string path = folder / "s.xml";
    {
        CXMLSettings settings;
        // The text mixes characters that XML must escape with a two-byte UTF-8 letter, and all
        // have to come back unchanged.
        ASSERT_TRUE(settings.WriteText("S", "T", "a<b & \"c\" \xC3\xA4"));
        ASSERT_TRUE(settings.WriteValue("S", "U", XmlTypedValue::UI4(7)));
        ASSERT_TRUE(settings.Save(path));
    }
    // The exit status is enough here, as xmllint fails on a file that is not well-formed.
    const std::string command = "xmllint --noout '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    CXMLSettings settings;
    ASSERT_TRUE(settings.Load(path));
    std::string text;
    ASSERT_TRUE(settings.ReadText("S", "T", text));
    EXPECT_EQ(text, "a<b & \"c\" \xC3\xA4");

    // Two unclosed elements make the file unparsable. The object still holds the values loaded
    // above, so the failed read of S/T shows that a failed load discards them.
    const std::string damaged = folder / "damaged.xml";
    { std::ofstream(damaged) << "<settings><S>"; }
    EXPECT_FALSE(settings.Load(damaged));
    EXPECT_NE(settings.GetLastError().find("damaged.xml"), std::string::npos) << settings.GetLastError();
    EXPECT_FALSE(settings.ReadText("S", "T", text)) << "a damaged file leaves an empty document";
    EXPECT_FALSE(settings.Load(folder / "missing.xml"));
    // Save does not create missing folders but reports failure.
    EXPECT_FALSE(settings.Save(folder / "no/such/folder/s.xml"));
}

} // namespace
