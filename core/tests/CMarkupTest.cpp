#include "core/CMarkup.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace
{

const std::string kSample = KveTest::ReadFile(KVE_TEST_DATA_DIR "/markup/layout-ansi.xml");

// Every element in document order as "depth tag attr=value ... |data".
std::string Outline(CMarkup& doc)
{
    std::string out;
    std::function<void(int)> walk = [&](int depth)
    {
        while (doc.FindElem())
        {
            out += std::to_string(depth) + " " + doc.GetTagName();
            for (int i = 0; !doc.GetAttribName(i).empty(); ++i)
                out += " " + doc.GetAttribName(i) + "=" + doc.GetAttrib(doc.GetAttribName(i));
            out += "|" + doc.GetData() + "\n";
            doc.IntoElem();
            walk(depth + 1);
            doc.OutOfElem();
        }
    };
    doc.ResetPos();
    walk(0);
    return out;
}

} // namespace

TEST(CMarkup, NavigatesAndReadsAsStored)
{
    CMarkup doc;
    ASSERT_TRUE(doc.SetDoc(kSample)) << doc.GetError();
    EXPECT_EQ(doc.GetDoc(), kSample);
    EXPECT_EQ(Outline(doc), "0 tbl_Generic|\n"
                            "1 Created Date=2024-01-02 Product=9.0|\n"
                            "1 Layout Name=Depth & Position Version=3|\n"
                            "2 Header Mode=Export|\n"
                            "3 Output Enabled=1 Prefix=$GP Filename=out_\xB0"
                            "C.txt|\n"
                            "2 Items|\n"
                            "3 Item Id=Time Order=1|\n"
                            "3 Item Id=Depth Unit=m ViewSpecifier=#L:\t#V|\n"
                            "4 SubItem Id=Raw|\n"
                            "3 Note|Heading 12\xB0 <true> a<b\n");

    // Searching by tag, failed searches keep the position, child searches.
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_FALSE(doc.FindElem("Items"));
    ASSERT_TRUE(doc.FindElem("Layout"));
    EXPECT_FALSE(doc.FindElem("Layout"));
    EXPECT_EQ(doc.GetTagName(), "Layout");
    ASSERT_TRUE(doc.FindChildElem("Items"));
    EXPECT_EQ(doc.GetChildTagName(), "Items");
    ASSERT_TRUE(doc.IntoElem()); // the child becomes the main element
    EXPECT_EQ(doc.GetTagName(), "Items");
    ASSERT_TRUE(doc.FindChildElem("Item"));
    ASSERT_TRUE(doc.FindChildElem("Item"));
    EXPECT_EQ(doc.GetChildAttrib("Id"), "Depth");
    EXPECT_FALSE(doc.FindChildElem("Item"));
    EXPECT_EQ(doc.GetChildAttrib("Missing"), "");
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(doc.GetTagName(), "Layout");
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(doc.GetTagName(), "tbl_Generic");
    EXPECT_FALSE(doc.OutOfElem());
}

TEST(CMarkup, TextThatIsNotOneWellFormedElementIsKeptButNotNavigable)
{
    // Elements that come from an entity's replacement text have no tags in
    // the text; edits at them once wrote into the entity reference.
    for (const char* text : {"", "<?xml version=\"1.0\"?>\r\n", "<a><b></a>", "<a/><b/>",
                             "<a x=\"1\" x=\"2\"/>", "<a>&undefined;</a>",
                             "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>",
                             "<!DOCTYPE a [<!ENTITY e \"<b>t</b>\">]><a><c/>&e;<d/></a>"})
    {
        CMarkup doc;
        EXPECT_FALSE(doc.SetDoc(text)) << text;
        EXPECT_EQ(doc.GetDoc(), text);
        EXPECT_FALSE(doc.GetError().empty() && *text) << text;
        EXPECT_FALSE(doc.FindElem()) << text;
        EXPECT_FALSE(doc.SetAttrib("x", "1")) << text;
    }
}

// The way the layout writer builds a document: root, children with
// attributes, nested levels. The text must be what any XML reader (here
// xmllint) reads back to the same values.
TEST(CMarkup, BuiltDocumentReadsBackEverywhere)
{
    const std::string awkward = "a&b <c> \"q\" 'a'\tT\r\nL \xB0\x02";
    CMarkup doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n");
    ASSERT_TRUE(doc.AddElem("tbl_Generic"));
    EXPECT_FALSE(doc.AddElem("second_root"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.AddElem("Created"));
    ASSERT_TRUE(doc.SetAttrib("Date", "2024-01-02"));
    ASSERT_TRUE(doc.AddElem("Items"));
    ASSERT_TRUE(doc.IntoElem());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(doc.AddElem("Item"));
        ASSERT_TRUE(doc.SetAttrib("Order", i));
        ASSERT_TRUE(doc.SetAttrib("Text", awkward));
        ASSERT_TRUE(doc.SetAttrib("Order", i + 10)); // replaced, not repeated
    }
    ASSERT_TRUE(doc.AddChildElem("SubItem", "x < y & z"));
    ASSERT_TRUE(doc.OutOfElem());
    ASSERT_TRUE(doc.InsertElem("First"));
    for (const char* bad : {"bad name", "", "1st", "-x", "a>", "a\x01", "a&b", "\xD7"})
    {
        EXPECT_FALSE(doc.AddElem(bad)) << bad;
        EXPECT_FALSE(doc.SetAttrib(bad, "1")) << bad;
    }
    EXPECT_EQ(doc.GetTagName(), "First");

    EXPECT_EQ(doc.GetDoc(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                            "<tbl_Generic>\r\n"
                            "<Created Date=\"2024-01-02\"/>\r\n"
                            "<First/>\r\n"
                            "<Items>\r\n"
                            "<Item Order=\"10\" Text=\"a&amp;b &lt;c&gt; &quot;q&quot; &apos;a&apos;&#9;T&#13;&#10;L \xB0\"/>\r\n"
                            "<Item Order=\"11\" Text=\"a&amp;b &lt;c&gt; &quot;q&quot; &apos;a&apos;&#9;T&#13;&#10;L \xB0\"/>\r\n"
                            "<Item Order=\"12\" Text=\"a&amp;b &lt;c&gt; &quot;q&quot; &apos;a&apos;&#9;T&#13;&#10;L \xB0\">\r\n"
                            "<SubItem>x &lt; y &amp; z</SubItem>\r\n"
                            "</Item>\r\n"
                            "</Items>\r\n"
                            "</tbl_Generic>\r\n");

    EXPECT_EQ(CMarkup::EscapeText("x\x01\x1Fy\tz", false), "xy\tz");

    // Links made while building: removing goes back to the element before.
    CMarkup trimmed = doc;
    trimmed.ResetPos();
    trimmed.FindElem();
    trimmed.IntoElem();
    trimmed.FindElem("Items");
    trimmed.IntoElem();
    trimmed.FindElem();
    trimmed.FindElem();
    ASSERT_TRUE(trimmed.RemoveElem());
    EXPECT_EQ(trimmed.GetAttrib("Order"), "10");
    ASSERT_TRUE(trimmed.FindElem());
    EXPECT_EQ(trimmed.GetAttrib("Order"), "12");
    EXPECT_EQ(trimmed.GetChildAttrib("Order"), "");

    CMarkup again(doc.GetDoc());
    ASSERT_TRUE(again.IsWellFormed());
    EXPECT_EQ(Outline(again), Outline(doc));

    KveTest::TempDir dir;
    KveTest::WriteFile(dir / "built.xml", doc.GetDoc());
    const std::string query = "/usr/bin/xmllint --xpath 'string(//Item[3]/@Text)' '" +
                              (dir / "built.xml") + "' > '" + (dir / "out.txt") + "'";
    ASSERT_EQ(std::system(query.c_str()), 0);
    // xmllint answers in UTF-8; the degree sign is the one non-ASCII byte.
    EXPECT_EQ(KveTest::ReadFile(dir / "out.txt"), "a&b <c> \"q\" 'a'\tT\r\nL \xC2\xB0\n");
}

TEST(CMarkup, EditsKeepTheRestOfTheTextUnchanged)
{
    CMarkup doc(kSample);
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("Created"));
    ASSERT_TRUE(doc.SetAttrib("Product", "10.1"));
    ASSERT_TRUE(doc.SetAttrib("Project", "North"));
    ASSERT_TRUE(doc.SetData("made")); // <Created .../> gets content
    ASSERT_TRUE(doc.FindElem("Layout"));
    EXPECT_FALSE(doc.SetData("x")); // has child elements
    std::string expected = kSample;
    expected.replace(expected.find("<Created"), expected.find("<Layout") - expected.find("<Created"),
                     "<Created Date=\"2024-01-02\" Product=\"10.1\" Project=\"North\">made</Created>\r\n");
    EXPECT_EQ(doc.GetDoc(), expected);

    // Remove the Note, then the first Item: the element before becomes current.
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("Items"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("Note"));
    ASSERT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetAttrib("Id"), "Depth");
    ASSERT_TRUE(doc.FindChildElem("SubItem"));
    ASSERT_TRUE(doc.RemoveChildElem());
    EXPECT_FALSE(doc.FindChildElem());
    doc.ResetMainPos();
    ASSERT_TRUE(doc.FindElem("Item"));
    ASSERT_TRUE(doc.RemoveElem());
    EXPECT_EQ(doc.GetTagName(), "");
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetAttrib("Id"), "Depth");
    EXPECT_NE(doc.GetDoc().find("<Items>\r\n<Item Id=\"Depth\" Unit=\"m\" ViewSpecifier=\"#L:&#9;#V\"></Item>\r\n</Items>"),
              std::string::npos)
        << doc.GetDoc();
}

// Attribute edits shift the positions of what follows instead of parsing
// again; after many random edits the positions must still match a fresh
// parse of the text.
TEST(CMarkup, PositionsStayRightThroughManyEdits)
{
    CMarkup doc(kSample);
    std::mt19937 random(7);
    const char* names[] = {"a", "Id", "Order", "zz"};
    for (int round = 0; round < 600; ++round)
    {
        doc.ResetPos();
        int steps = static_cast<int>(random() % 10);
        std::function<bool(int)> visit = [&](int depth) -> bool
        {
            while (doc.FindElem())
            {
                if (steps-- == 0)
                {
                    const std::string value(random() % 5, static_cast<char>('a' + random() % 26));
                    switch (random() % 8)
                    {
                    case 0: EXPECT_TRUE(doc.AddChildElem("N", value)); break;
                    case 1: doc.SetData(value); break;
                    case 2: EXPECT_TRUE(doc.InsertChildElem("C", value)); break;
                    case 3: EXPECT_EQ(doc.AddElem("A", value), depth > 0); break;
                    case 4: EXPECT_EQ(doc.InsertElem("I"), depth > 0); break;
                    case 5: doc.FindChildElem() && doc.SetChildAttrib("c", value); break;
                    default: EXPECT_TRUE(doc.SetAttrib(names[random() % 4], value)); break;
                    }
                    return true;
                }
                doc.IntoElem();
                if (visit(depth + 1))
                    return true;
                doc.OutOfElem();
            }
            return false;
        };
        visit(0);
    }
    CMarkup fresh(doc.GetDoc());
    ASSERT_TRUE(fresh.IsWellFormed()) << fresh.GetError();
    EXPECT_EQ(Outline(doc), Outline(fresh));
}

TEST(CMarkup, AttributeReadsFollowEveryEdit)
{
    // Two edits that leave the start tag as long as it was: reads between
    // and after them must see the new text, not positions of the old one.
    CMarkup doc("<r><e a=\"12\" b=\"3\"/></r>");
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("e"));
    EXPECT_EQ(doc.GetAttrib("b"), "3");
    ASSERT_TRUE(doc.SetAttrib("a", "1"));
    ASSERT_TRUE(doc.SetAttrib("b", "34"));
    EXPECT_EQ(doc.GetAttrib("a"), "1");
    EXPECT_EQ(doc.GetAttrib("b"), "34");
    EXPECT_EQ(doc.GetAttribName(1), "b");

    // Random edits against a model of the attributes, read after each one.
    std::mt19937 random(11);
    std::map<std::string, std::string> model{{"a", "1"}, {"b", "34"}};
    // Forty names: the tag soon holds more attributes than are searched
    // directly, so the name index is exercised too.
    for (int i = 0; i < 800; ++i)
    {
        const std::string name = "n" + std::to_string(random() % 40);
        const std::string value(random() % 4, static_cast<char>('a' + random() % 26));
        ASSERT_TRUE(doc.SetAttrib(name, value));
        model[name] = value;
        for (const auto& [n, v] : model)
            ASSERT_EQ(doc.GetAttrib(n), v) << "after edit " << i;
    }
}

// The line of every element, read after each of many edits that add and
// remove lines, against a count of the line breaks before its start tag.
TEST(CMarkup, LineNumbersFollowEveryEdit)
{
    CMarkup doc("<?xml version=\"1.0\"?>\r\n<r>\n\t<e a=\"1\"\n\t   b=\"2\"/>\r\n\t<f>text\nmore</f><g/>\n</r>\n");
    std::mt19937 random(5);
    // Each element's line, walked in document order.
    std::function<void()> check = [&]
    {
        std::size_t from = 0;
        std::function<void()> walk = [&]
        {
            while (doc.FindElem())
            {
                const std::string& text = doc.GetDoc();
                from = text.find("<" + doc.GetTagName(), from);
                ASSERT_NE(from, std::string::npos);
                const auto breaks = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), '\n');
                ASSERT_EQ(doc.GetLineNumber(), 1 + breaks) << doc.GetTagName() << " in\n" << text;
                ++from;
                doc.IntoElem();
                walk();
                doc.OutOfElem();
            }
        };
        doc.ResetPos();
        walk();
    };
    check();
    for (int round = 0; round < 300; ++round)
    {
        doc.ResetPos();
        ASSERT_TRUE(doc.FindElem());
        ASSERT_TRUE(doc.IntoElem());
        for (int skip = static_cast<int>(random() % 4); skip >= 0 && doc.FindElem(); --skip)
        {
        }
        switch (random() % 4)
        {
        case 0: doc.AddElem("x"); break;
        case 1: doc.InsertElem("y", "a"); break;
        case 2: doc.SetData("one\ntwo"); break;
        default: doc.RemoveElem(); break;
        }
        check();
    }
    EXPECT_EQ(CMarkup().GetLineNumber(), 0);
}

TEST(CMarkup, HasAttribTellsAnEmptyValueFromNone)
{
    CMarkup doc("<r><e a=\"\" b='2'/></r>");
    EXPECT_FALSE(doc.HasAttrib("a"));
    ASSERT_TRUE(doc.FindElem());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("e"));
    EXPECT_TRUE(doc.HasAttrib("a"));
    EXPECT_TRUE(doc.HasAttrib("b"));
    EXPECT_FALSE(doc.HasAttrib("c"));
    EXPECT_FALSE(doc.HasAttrib("A"));
    ASSERT_TRUE(doc.SetAttrib("c", ""));
    EXPECT_TRUE(doc.HasAttrib("c"));
}
