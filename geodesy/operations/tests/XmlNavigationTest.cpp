/*
 * Walks a reader over small in-memory documents and checks both the answers of the navigation
 * functions and where they leave the reader. It only moves forward: each call goes on from where
 * the last one stopped, so the order of calls within a test matters, and starting over takes a new
 * stream and reader. Missing elements and malformed input show up as false or as shortened text,
 * not as exceptions.
 */
#include "geodesy/operations/xml_navigation.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Kve::geo2
{
namespace
{

using namespace xml_navigation;

TEST(XmlNavigationTest, SeekElementAndAttributes)
{
    std::istringstream in(R"(<root><a x="1" empty=""/><b>text</b></root>)");
    xml::reader reader(in);
    ASSERT_TRUE(seek_element(reader, "a"));
    std::string value;
    EXPECT_TRUE(read_attribute(reader, "x", value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(read_attribute(reader, "empty", value)); // present but empty
    EXPECT_FALSE(read_attribute(reader, "absent", value));
    // The "1" from the first read must not survive a failed one.
    EXPECT_TRUE(value.empty());
    std::string text;
    EXPECT_TRUE(read_element_text(reader, "b", text));
    EXPECT_EQ(text, "text");
    // A search without a match uses up the rest of the document.
    EXPECT_FALSE(seek_element(reader, "c"));
    EXPECT_FALSE(reader.read()); // left at the end
}

TEST(XmlNavigationTest, InnerTextStopsAtANestedElement)
{
    std::istringstream in("<root><v>before<child>in</child>after</v></root>");
    xml::reader reader(in);
    ASSERT_TRUE(seek_element(reader, "v"));
    // The text after the child, "after", is not collected.
    EXPECT_EQ(inner_text(reader), "before");
}

TEST(XmlNavigationTest, ChildElementsWithinADepth)
{
    std::istringstream in("<root><p><x/><!-- c --><y/></p><q/></root>");
    xml::reader reader(in);
    ASSERT_TRUE(seek_element(reader, "p"));
    // Taken while the reader still stands on p, because the depth changes as it moves on.
    const int children = reader.depth() + 1;
    ASSERT_TRUE(seek_child_element(reader, children));
    EXPECT_EQ(reader.local_name(), "x");
    ASSERT_TRUE(seek_child_element(reader, children));
    EXPECT_EQ(reader.local_name(), "y");
    EXPECT_FALSE(seek_child_element(reader, children)); // </p> leaves the depth
}

TEST(XmlNavigationTest, NextTextElementSkipsEmptyOnes)
{
    std::istringstream in("<root><a></a><b>  </b><c>value</c></root>");
    xml::reader reader(in);
    std::string name, text;
    ASSERT_TRUE(next_text_element(reader, name, text));
    EXPECT_EQ(name, "b"); // blanks are text
    EXPECT_EQ(text, "  ");
    ASSERT_TRUE(next_text_element(reader, name, text));
    EXPECT_EQ(name, "c");
    // A failed call also clears the name and text of the previous hit.
    EXPECT_FALSE(next_text_element(reader, name, text));
    EXPECT_TRUE(name.empty() && text.empty());
}

TEST(XmlNavigationTest, ParseErrorsEndTheWalkQuietly)
{
    // The doubled "<" breaks the document after "text", so b is never reached although it is
    // written there.
    const char* broken = "<root><a>text<<b>x</b></root>";
    {
        std::istringstream in(broken);
        xml::reader reader(in);
        EXPECT_FALSE(seek_element(reader, "b"));
    }
    {
        std::istringstream in(broken);
        xml::reader reader(in);
        ASSERT_TRUE(seek_element(reader, "a"));
        EXPECT_EQ(inner_text(reader), "text");
    }
    {
        std::istringstream in(broken);
        xml::reader reader(in);
        std::string name, text;
        // The text before the error is not reported here, although inner_text above does return
        // it.
        EXPECT_FALSE(next_text_element(reader, name, text));
        EXPECT_FALSE(read_element_text(reader, "b", text));
        EXPECT_FALSE(seek_child_element(reader, 0));
    }
}

} // namespace
} // namespace Kve::geo2
