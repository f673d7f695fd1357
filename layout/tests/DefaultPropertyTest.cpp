/*
 * Checks how the default properties are written to and read from an XML file. Saving is judged on
 * the raw text through ReadAll and Count and on a second object that loads the same file; reading
 * is judged on small hand-written files made with Write. The last test feeds a cut-off file and
 * expects one message, a zero result and untouched fields. Each test works in its own temporary
 * folder, so the cases share no files.
 */
#include "EvaluationTestSupport.h"

#include "core/MessageNotifier.h"
#include "layout/CRynexDefaultProperty.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace EvaluationTest;

namespace
{
// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so a missing file shows up as a failed text check.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// next call loads it.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The search resumes one character after each hit, so overlapping matches would count too.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

TEST(DefaultProperty, FreshDefaultsWriteEightDefinitions)
{
    TempFolder folder("kve_defaults");
    const std::string path = folder / "GenericDefaults.xml";
    CRynexDefaultProperty defaults;
    ASSERT_EQ(defaults.Save(path), 1);
    const std::string text = ReadAll(path);
    EXPECT_EQ(Count(text, "<Definition "), 8);
    EXPECT_EQ(Count(text, "FormatSpecifier"), 0);
    EXPECT_EQ(Count(text, "ViewSpecifier"), 0);
    EXPECT_NE(text.find("Id=\"Node\" Deskew=\"0\" Reference=\"Grid\""), std::string::npos);
    EXPECT_NE(text.find("ViewFlags=\"546\""), std::string::npos);
    EXPECT_NE(text.find("FontRGB=\"-2\" FontS52=\"-2\" StaleAge=\"0.00\" StaleText=\"#V STALE\""), std::string::npos);
    // xmllint must be on the search path: std::system gives zero only if the command ran and
    // accepted the file.
    ASSERT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);

    // A changed set survives the round trip.
    defaults.CRynexProperty::flags = CRynexProperty::FlagDeskew | CRynexProperty::FlagReferenceTrue;
    defaults.nrFormat->SetMask("%.3lf");
    defaults.staleText = "old #V";
    defaults.fontSize = 24;
    ASSERT_EQ(defaults.Save(path), 1);
    CRynexDefaultProperty read;
    ASSERT_EQ(read.Load(path), 1);
    EXPECT_EQ(read.CRynexProperty::flags, CRynexProperty::FlagDeskew | CRynexProperty::FlagReferenceTrue);
    EXPECT_EQ(read.nrFormat->GetMask(), "%.3lf");
    EXPECT_EQ(read.staleText, "old #V");
    EXPECT_EQ(read.fontSize, 24);

    // An integer number format with "%d" writes no specifier; without the
    // integer flag it does.
    defaults.nrFormat->flags = CRynexNrFormat::FlagInteger;
    defaults.nrFormat->SetMask("%d");
    defaults.Save(path);
    EXPECT_EQ(Count(ReadAll(path), "FormatSpecifier"), 0);
    // The mask is still "%d" here; the flag alone decides that the specifier now appears.
    defaults.nrFormat->flags = 0;
    defaults.Save(path);
    EXPECT_EQ(Count(ReadAll(path), "FormatSpecifier=\"%d\""), 1);
}

TEST(DefaultProperty, ReadingRules)
{
    TempFolder folder("kve_defaults_read");
    const std::string path = folder / "GenericDefaults.xml";
    // Each call overwrites the same file, while the caller's object carries its state from one
    // load to the next. The checks below depend on that order.
    const auto load = [&](const std::string& definitions, CRynexDefaultProperty& d) {
        Write(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<tbl_GenericDefaults>" + definitions +
                        "</tbl_GenericDefaults>");
        return d.Load(path);
    };
    CRynexDefaultProperty d;
    EXPECT_EQ(load("<Properties><Definition Id=\"node\" Deskew=\"1\"/></Properties>", d), 1);
    // The load succeeds, yet "node" in lower case doesn't match "Node", so its Deskew is not
    // taken.
    EXPECT_EQ(d.CRynexProperty::flags, 0u);
    load("<Properties><Definition Id=\"Node\" Reference=\"TRUE\" Deskew=\"1\"/></Properties>", d);
    EXPECT_EQ(d.CRynexProperty::flags, CRynexProperty::FlagReferenceTrue | CRynexProperty::FlagDeskew);
    load("<Properties><Definition Id=\"Node\" Deskew=\"\"/></Properties>", d);
    // Deskew is still set from the load before, so an empty attribute must not clear it. The text
    // "abc" in the next load must.
    EXPECT_TRUE(d.CRynexProperty::flags & CRynexProperty::FlagDeskew);
    load("<Properties><Definition Id=\"Node\" Deskew=\"abc\"/></Properties>", d);
    EXPECT_FALSE(d.CRynexProperty::flags & CRynexProperty::FlagDeskew);
    // This definition stands directly under the root, without a Properties element, and must be
    // passed over.
    load("<Definition Id=\"Raw\" ApplyCmO=\"1\"/>", d);
    EXPECT_FALSE(d.CRynexProperty::flags & CRynexProperty::FlagApplyCmO);
    // A later definition of the same id overrides field by field.
    load("<Properties><Definition Id=\"Display\" FontSize=\"30\" BackS52=\"3\"/>"
         "<Definition Id=\"Display\" FontSize=\"31\"/></Properties>",
         d);
    EXPECT_EQ(d.fontSize, 31);
    EXPECT_EQ(d.backS52, 3);

    CRynexDefaultProperty copy;
    copy = d;
    EXPECT_EQ(copy.fontSize, 31);
    // Self-assignment must leave the fields intact.
    copy = copy;
    EXPECT_EQ(copy.fontSize, 31);
}

TEST(DefaultProperty, GarbledFileLoadsNothing)
{
    TempFolder folder("kve_defaults_bad");
    const std::string path = folder / "GenericDefaults.xml";
    // The text breaks off inside a tag, after a complete FontSize of 40. The size staying at 20
    // below shows that nothing from the readable part is applied.
    Write(path, "<tbl_GenericDefaults><Properties><Definition Id=\"Display\" FontSize=\"40\"");
    std::vector<std::string> messages;
    // The handler refers to the local messages vector, which is why the previous handler is put
    // back at the end of the test.
    auto previous = Kve::SetMessageHandler([&](const std::string& text, const std::string&, int) {
        messages.push_back(text);
        return 0;
    });
    CRynexDefaultProperty d;
    d.fontSize = 20;
    EXPECT_EQ(d.Load(path), 0);
    EXPECT_EQ(d.fontSize, 20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
    EXPECT_EQ(d.Load(folder / "missing.xml"), 0);
    EXPECT_EQ(d.Save(folder / "no/such/folder/GenericDefaults.xml"), 0);
    Kve::SetMessageHandler(previous);
}
