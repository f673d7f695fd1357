/*
 * Keeps settings as a tree of named nodes and converts it to and from XML. Reading runs expat,
 * whose callbacks grow the tree through ParseState, and then strips the indentation; writing walks
 * the tree recursively and adds that indentation back. A node owns its children, while the parent
 * link is a bare pointer. Escape and DropLayoutText must stay matched to what the parser and
 * WriteNode do, or values change between saving and loading.
 */
#include "programs/display/engine/XmlSettingsNode.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace Kve
{

// Returns the first child of that name, so later duplicates are not reached. The pointer survives
// further appends, since the nodes live on the heap, but not the child's removal.
XmlSettingsNode* XmlSettingsNode::FindChild(std::string_view childName) const
{
    for (const auto& child : children)
        if (child->name == childName)
            return child.get();
    return nullptr;
}

// The child stores this node's address, so a node must not be moved in memory once it has
// children.
XmlSettingsNode* XmlSettingsNode::AppendChild(std::string childName)
{
    auto child = std::make_unique<XmlSettingsNode>();
    child->name = std::move(childName);
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

// Compares by address, not by name. The child is destroyed with its whole subtree, leaving
// pointers into it dangling.
bool XmlSettingsNode::RemoveChild(const XmlSettingsNode* child)
{
    const auto found = std::find_if(children.begin(), children.end(),
                                    [child](const auto& candidate) { return candidate.get() == child; });
    if (found == children.end())
        return false;
    children.erase(found);
    return true;
}

const std::string* XmlSettingsNode::FindAttribute(std::string_view attributeName) const
{
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return &value;
    return nullptr;
}

void XmlSettingsNode::SetAttribute(const std::string& attributeName, const std::string& value)
{
    for (auto& [key, current] : attributes)
        if (key == attributeName)
        {
            // Overwriting in place keeps the attribute's position in the written file.
            current = value;
            return;
        }
    attributes.emplace_back(attributeName, value);
}

void XmlSettingsNode::RemoveAttribute(std::string_view attributeName)
{
    std::erase_if(attributes, [attributeName](const auto& entry) { return entry.first == attributeName; });
}

namespace
{

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct ParseState
{
    std::unique_ptr<XmlSettingsNode> root;
    // Null before the root opens and again after it closes.
    XmlSettingsNode* current = nullptr;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<ParseState*>(data);
    XmlSettingsNode* node = nullptr;
    if (!state->current)
    {
        state->root = std::make_unique<XmlSettingsNode>();
        state->root->name = name;
        node = state->root.get();
    }
    else
        node = state->current->AppendChild(name);
    // Expat passes names and values alternately in one array that ends with a null pointer.
    for (int i = 0; attributes[i]; i += 2)
        node->attributes.emplace_back(attributes[i], attributes[i + 1]);
    state->current = node;
}

void OnEnd(void* data, const XML_Char* /*name*/)
{
    auto* state = static_cast<ParseState*>(data);
    // The root has no parent, so closing it sets current back to null.
    state->current = state->current->parent;
}

void OnText(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<ParseState*>(data);
    // Expat may deliver one text in several pieces, so they are appended rather than assigned.
    if (state->current)
        state->current->text.append(text, static_cast<std::size_t>(length));
}

// Indentation between elements is no part of a value.
void DropLayoutText(XmlSettingsNode& node)
{
    // A node without children keeps its blanks: a value of two spaces is still a value.
    if (!node.children.empty()
        && std::all_of(node.text.begin(), node.text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
        node.text.clear();
    for (auto& child : node.children)
        DropLayoutText(*child);
}

std::string Escape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        // A parser turns a raw carriage return into a line feed, and raw line feeds and tabs in
        // attributes into spaces. Written as character references they come back unchanged.
        case '\r': out += "&#13;"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        default: out += c;
        }
    }
    return out;
}

void WriteNode(std::string& out, const XmlSettingsNode& node, int depth)
{
    out.append(static_cast<std::size_t>(depth), '\t');
    out += '<' + node.name;
    for (const auto& [key, value] : node.attributes)
        out += ' ' + key + "=\"" + Escape(value, true) + '"';
    if (node.children.empty() && node.text.empty())
    {
        out += "/>\n";
        return;
    }
    out += '>';
    // No white space is added around the text of a childless node, as it would be read back as
    // part of the value.
    out += Escape(node.text, false);
    if (!node.children.empty())
    {
        out += '\n';
        for (const auto& child : node.children)
            WriteNode(out, *child, depth + 1);
        out.append(static_cast<std::size_t>(depth), '\t');
    }
    out += "</" + node.name + ">\n";
}

} // namespace

// Narrower than XML itself: colons and non-ASCII letters are refused, and "1a" fails on its first
// character. WriteNode writes names unescaped, so they need to be valid beforehand.
bool IsXmlElementName(std::string_view name)
{
    if (name.empty() || !(IsAsciiLetter(name.front()) || name.front() == '_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_' || c == '.';
    });
}

std::unique_ptr<XmlSettingsNode> ParseXmlSettings(std::string_view xml, std::string& error)
{
    ParseState state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
    {
        error = "out of memory";
        return nullptr;
    }
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    // The whole document goes in with one call, marked as final, so a missing end tag is reported
    // as an error here.
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    // The message and position belong to the parser and must be fetched before it is freed.
    if (!ok)
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line "
                + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column "
                + std::to_string(XML_GetCurrentColumnNumber(parser));
    XML_ParserFree(parser);
    if (!ok || !state.root)
    {
        if (ok)
            error = "no root element";
        return nullptr;
    }
    DropLayoutText(*state.root);
    // The root is a member of a local, not a local itself, so it needs an explicit move.
    return std::move(state.root);
}

bool IsStorableXmlText(std::string_view text)
{
    // The reader decides: what it takes back from a file is storable.
    std::string error;
    // Tries the text both as an attribute and as content; a control character such as byte 1 or
    // malformed UTF-8 makes the parse fail.
    return ParseXmlSettings("<v a=\"" + Escape(text, true) + "\">" + Escape(text, false) + "</v>", error) != nullptr;
}

std::string WriteXmlSettings(const XmlSettingsNode& root)
{
    // The declaration does not convert anything: names and values must already be UTF-8.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    WriteNode(out, root, 0);
    return out;
}

} // namespace Kve
