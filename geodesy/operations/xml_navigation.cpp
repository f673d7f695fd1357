/*
 * Moves an xml::reader forward and collects text, attributes and element names on the way. The
 * reader's position is the only state the functions share: each call carries on from where the
 * last one stopped, and none steps back. The functions that return element text first advance to a
 * start tag and then hand the reader to inner_text, which leaves it on the node that ended the
 * text.
 */
#include "geodesy/operations/xml_navigation.h"

namespace Kve::geo2::xml_navigation
{

namespace
{
bool at_start(const xml::reader& reader)
{
    return reader.node_type() == xml::node_kind::element;
}

/// The level of the current node as a child of its element: the core
/// reader counts open elements, so every node but a start tag (end tags,
/// text, comments) reports its parent's level.
int node_depth(const xml::reader& reader)
{
    return at_start(reader) ? reader.depth() : reader.depth() + 1;
}
} // namespace

// Reads before it tests, so the element the reader already stands on is never matched. Nesting is
// ignored: a match may lie at any depth.
bool seek_element(xml::reader& reader, const std::string& name)
{
    try {
        while (reader.read())
            if (at_start(reader) && reader.local_name() == name)
                return true;
    } catch (...) {
    }
    return false;
}

bool seek_child_element(xml::reader& reader, int min_depth)
{
    try {
        while (reader.read()) {
            // With min_depth 2, the end tag of a level 2 child reports 1 and counts as 2, so the
            // walk goes on; the end tag of its level 1 parent counts as 1 and stops it. The node
            // that stops the walk has already been read.
            if (node_depth(reader) < min_depth)
                return false;
            if (at_start(reader))
                return true;
        }
    } catch (...) {
    }
    return false;
}

bool next_text_element(xml::reader& reader, std::string& name, std::string& text)
{
    name.clear();
    text.clear();
    try {
        while (reader.read()) {
            if (!at_start(reader))
                continue;
            // Copied before inner_text moves the reader off the start tag.
            const std::string element = reader.local_name();
            std::string found = inner_text(reader);
            if (!found.empty()) {
                name = element;
                text = std::move(found);
                return true;
            }
        }
    } catch (...) {
    }
    return false;
}

bool read_attribute(xml::reader& reader, const std::string& name, std::string& value)
{
    value.clear();
    try {
        if (reader.has_attributes()) {
            try {
                value = reader.get_attribute(name);
            } catch (const xml::reader::attribute_out_of_range&) {
                value.clear(); // absent counts as empty
            }
        }
        return !value.empty();
    } catch (...) {
        return false;
    }
}

bool read_element_text(xml::reader& reader, const std::string& name, std::string& text)
{
    text.clear();
    try {
        // Only the first element of that name is tried; when its text is empty the search does not
        // go on to a later one.
        if (!seek_element(reader, name))
            return false;
        text = inner_text(reader);
        return !text.empty();
    } catch (...) {
        return false;
    }
}

std::string inner_text(xml::reader& reader)
{
    std::string text;
    int starts = 0;
    try {
        // The current node is examined before the first read, so the start tag the caller stands
        // on becomes start 1 and a nested one start 2. Comments fall to the default case, and the
        // text on both sides of them is joined.
        do {
            switch (reader.node_type()) {
            case xml::node_kind::element:
                if (++starts > 1)
                    return text; // a nested element ends the text
                break;
            case xml::node_kind::end_element:
                return text;
            case xml::node_kind::text:
            case xml::node_kind::whitespace: // expat splits text at line ends
                text += reader.value();
                break;
            default:
                break;
            }
        } while (reader.read());
    } catch (...) {
    }
    return text;
}

} // namespace Kve::geo2::xml_navigation
