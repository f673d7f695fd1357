/*
 * Runs short documents through the pull reader and through the element tree built from it, and
 * compares what comes out. Where only the sequence of events matters, a helper turns a whole run
 * into text and one comparison checks order, depth, names and values together. The other tests
 * step the reader by hand, because its position is shared state: moving to an attribute changes
 * what name() and value() answer until the reader moves again. The tree tests hand over a reader,
 * which the tree's constructor reads to the end.
 */
#include "core/XmlDom.h"
#include "core/XmlReader.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kve::xml;

namespace
{

// One line per event: kind depth name [value] {attributes}.
std::string Events(const std::string& document, bool withNone = false)
{
    std::istringstream in(document);
    reader r(in);
    std::string out;
    while (r.read())
    {
        // read() returns true for such an event too, so it has to be skipped here and must not end
        // the loop.
        if (r.node_type() == node_kind::none && !withNone)
            continue;
        out += std::to_string(static_cast<int>(r.node_type())) + " " + std::to_string(r.depth()) + " " +
               r.name();
        // Whitespace and declarations are listed by kind so that their text is printed whatever
        // has_value() says about them.
        if (r.has_value() || r.node_type() == node_kind::whitespace ||
            r.node_type() == node_kind::xml_declaration)
            out += " [" + r.value() + "]";
        if (r.node_type() == node_kind::element)
        {
            out += " {";
            // The element's own name has to be printed before this loop, since name() and value()
            // answer for the attribute once the reader has moved to it. The next read() goes on
            // from there.
            for (bool more = r.move_to_first_attribute(); more; more = r.move_to_next_attribute())
                out += r.name() + "=" + r.value() + ";";
            out += "}";
        }
        out += "\n";
    }
    // Asked twice, because the end must stay the end on repeated calls.
    EXPECT_FALSE(r.read());
    EXPECT_FALSE(r.read());
    return out;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

} // namespace

TEST(XmlReader, EventsInDocumentOrder)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!--head-->\n"
                                 "<root xmlns=\"urn:a\" xmlns:p=\"urn:p\" p:id=\"7\">"
                                 "<?do it?>"
                                 "<item a=\"1\" b=\"x&amp;y\"/>"
                                 "T&#233;xt<p:sub/>"
                                 "</root>";
    // Depth counts the open elements after the event: the root's start tag shows 1 and its end tag
    // 0. An empty tag such as item still gives a start and an end event, and the character
    // reference arrives as a text event of its own, in UTF-8. Namespace declarations are not
    // listed as attributes. Element names join the namespace with a colon, attribute names with a
    // bar.
    EXPECT_EQ(Events(document), "16 0 xml [version=\"1.0\" encoding=\"UTF-8\"]\n"
                                "2 0  [head]\n"
                                "5 1 urn:a:root {urn:p|id=7;}\n"
                                "12 1 do [it]\n"
                                "5 2 urn:a:item {a=1;b=x&y;}\n"
                                "6 1 urn:a:item\n"
                                "14 1  [T]\n"
                                "14 1  [\xC3\xA9]\n"
                                "14 1  [xt]\n"
                                "5 2 urn:p:sub {}\n"
                                "6 1 urn:p:sub\n"
                                "6 0 urn:a:root\n");
}

TEST(XmlReader, NamesPrefixesAndAttributeAccess)
{
    std::istringstream in("<p:root xmlns:p=\"urn:p\" one=\"1\" two=\"\"><plain/></p:root>");
    reader r(in);
    while (r.read() && r.node_type() != node_kind::element)
    {
    }
    EXPECT_EQ(r.local_name(), "root");
    EXPECT_EQ(r.namespace_uri(), "urn:p");
    EXPECT_EQ(r.name(), "urn:p:root");
    EXPECT_EQ(r.prefix(), "p");
    EXPECT_TRUE(r.has_attributes());
    // Three attributes are written in the tag, but the xmlns:p declaration is not counted, so the
    // valid indexes are 0 and 1.
    ASSERT_EQ(r.attribute_count(), 2);
    EXPECT_EQ(r.get_attribute(0), "1");
    EXPECT_EQ(r.get_attribute("one"), "1");
    EXPECT_THROW(r.get_attribute(2), reader::attribute_out_of_range);
    EXPECT_THROW(r.get_attribute(-1), reader::attribute_out_of_range);
    try
    {
        r.get_attribute("three");
        FAIL();
    }
    catch (const reader::attribute_out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "xml::reader::get_attribute: index out of range");
    }
    EXPECT_EQ(r.node_type(), node_kind::element); // look-ups do not move

    EXPECT_FALSE(r.move_to_next_attribute()); // not on an attribute
    EXPECT_FALSE(r.move_to_attribute(5));
    EXPECT_EQ(r.node_type(), node_kind::element);
    ASSERT_TRUE(r.move_to_attribute("two"));
    EXPECT_EQ(r.node_type(), node_kind::attribute);
    EXPECT_FALSE(r.has_value());
    EXPECT_FALSE(r.move_to_first_attribute()); // only from the element
    // "two" is the last attribute. Stepping past it leaves the reader with an empty name but not
    // yet back on the element, which is why the first move_to_element() below returns true and the
    // second false.
    EXPECT_FALSE(r.move_to_next_attribute());
    EXPECT_EQ(r.name(), "");
    EXPECT_TRUE(r.move_to_element());
    EXPECT_FALSE(r.move_to_element());
    // Unlike get_attribute(), attribute_at() moves the reader to the attribute that it returns.
    EXPECT_EQ(r.attribute_at(0), "1");
    EXPECT_EQ(r.node_type(), node_kind::attribute);

    // Reading on works from an attribute as well; there is no need to move back to the element
    // first.
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.name(), "plain");
    EXPECT_EQ(r.prefix(), "");
    EXPECT_EQ(r.attribute_count(), 0);
    // True for a start tag even with no attributes in it, and false for an end tag. Use
    // attribute_count() to learn whether there are some.
    EXPECT_TRUE(r.has_attributes());
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.node_type(), node_kind::end_element);
    EXPECT_FALSE(r.has_attributes());
    EXPECT_EQ(r.attribute_count(), 0);
    EXPECT_FALSE(r.move_to_first_attribute());
}

// The input is read in 1024-byte pieces; a piece that yields no event (a
// start tag longer than a piece, the empty final piece) shows as `none`.
TEST(XmlReader, PiecesWithoutEventsShowAsNone)
{
    const std::string longTag = "<a v=\"" + Repeat('x', 1500) + "\">t</a>";
    // The first piece ends inside the start tag, so it gives one event of kind 10 at depth 0
    // before the element appears at depth 1. These two beginnings are the nine characters
    // compared.
    EXPECT_EQ(Events(longTag, true).substr(0, 9), "10 0 \n5 1");

    // A tag across the first boundary is completed within the same read.
    const std::string straddling = "<a>" + Repeat('y', 1015) + "<bb v=\"1\"/></a>";
    // The bb tag starts at offset 3 + 1015 = 1018 and is 11 characters long, so its first six
    // characters lie in the first piece and the rest in the second.
    const std::string events = Events(straddling, true);
    // The first and the last match are at the same place, so there is no second event of this
    // kind.
    EXPECT_EQ(events.find("10 0"), events.rfind("10 0")) << events; // only the final piece
    EXPECT_NE(events.find("5 2 bb {v=1;}\n6 1 bb\n6 0 a\n"), std::string::npos) << events;
}

TEST(XmlReader, SkipToTextAndEnd)
{
    std::istringstream in("<a><b>  \n</b><c>value</c></a>");
    reader r(in);
    // The blanks and the line break inside b do not count as text and are passed over.
    EXPECT_EQ(r.skip_to_text(), node_kind::text);
    EXPECT_EQ(r.value(), "value");
    EXPECT_EQ(r.skip_to_text(), node_kind::text); // already there
    // Without this read the next call would stay on the same text.
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.skip_to_text(), node_kind::none);
    EXPECT_FALSE(r.read());
    EXPECT_TRUE(r.eof());
}

TEST(XmlReader, MalformedOrEmptyInputThrowsWithPosition)
{
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", 1}, {"<a>\n<b></a>", 2}, {"<a>\n\n&bad;</a>", 3}, {"<a/><b/>", 1}};
    for (const auto& [document, line] : cases)
    {
        std::istringstream in(document);
        reader r(in);
        try
        {
            while (r.read())
            {
            }
            // Reached only when the whole document was read without an exception.
            ADD_FAILURE() << document;
        }
        catch (const reader::parse_error& e)
        {
            EXPECT_STREQ(e.what(), "xml parse error");
            EXPECT_EQ(e.line, line) << document;
        }
    }
}

TEST(XmlDom, BuildsTheElementTree)
{
    std::istringstream in("<?xml version=\"1.0\"?><!--before-->"
                          "<settings xmlns=\"urn:s\" v=\"2\">"
                          "<name>A&amp;B<!--c-->C</name>\n"
                          "  <line>one\ntwo</line>"
                          "<?pi data?>"
                          "<name>second</name>"
                          "</settings>");
    reader r(in);
    const dom tree(r);
    const auto& g = tree.graph();
    // The eleven are settings, both name elements, line, the processing instruction, one comment
    // and five texts: "A&B", "C", two in line, and "second". The blanks between the first name and
    // line make no vertex.
    ASSERT_EQ(boost::num_vertices(g), 11u); // the comment before the root is dropped
    const auto& root = std::get<dom::element>(tree[tree.root()]);
    EXPECT_EQ(root.local_name, "settings");
    EXPECT_EQ(root.namespace_uri, "urn:s");
    EXPECT_EQ(root.attributes, (std::map<std::string, std::string>{{"v", "2"}}));
    EXPECT_EQ(boost::out_degree(tree.root(), g), 4u);

    // Two children have this name; the parts checked below show that the first one is returned.
    const auto [found, name] = tree.find_child(tree.root(), "name");
    ASSERT_TRUE(found);
    std::vector<std::string> parts;
    for (const auto& e : boost::make_iterator_range(boost::out_edges(name, g)))
    {
        const auto& n = g[boost::target(e, g)];
        // Alternative 3 of the node variant is text. Anything else is taken for a comment, and
        // std::get throws if it is not one.
        parts.push_back(n.index() == 3 ? "text:" + std::get<dom::text>(n).text
                                       : "comment:" + std::get<dom::comment>(n).text);
    }
    // The reference does not split the text; the comment does.
    EXPECT_EQ(parts, (std::vector<std::string>{"text:A&B", "comment:c", "text:C"}));

    // A line break delivered on its own ends a run of text.
    const auto [lineFound, line] = tree.find_child(tree.root(), "line");
    ASSERT_TRUE(lineFound);
    EXPECT_EQ(boost::out_degree(line, g), 2u);

    EXPECT_FALSE(tree.find_child(tree.root(), "missing").first);
    // The processing instruction is a child of the root, but only elements are found by name.
    EXPECT_FALSE(tree.find_child(tree.root(), "pi").first);
}

TEST(XmlDom, ReaderAlreadyInsideTheRootOrBrokenInput)
{
    {
        std::istringstream in("<a><b/></a>");
        reader r(in);
        // This read consumes the start of a. The tree then sees b opened and closed, and after it
        // an end tag for an element that it never saw open.
        ASSERT_TRUE(r.read());
        try
        {
            dom tree(r);
            FAIL();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "xml::dom: too many tags closed");
        }
    }
    std::istringstream in("<a><b></a>");
    reader r(in);
    // A syntax error leaves the constructor as the reader's own exception, not as the
    // runtime_error text checked above.
    EXPECT_THROW(dom tree(r), reader::parse_error);
}
