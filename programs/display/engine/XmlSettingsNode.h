#pragma once
// The editable element tree behind the XML settings document: elements with
// attributes in order, a text and child elements. Parsed with expat (no
// namespace processing, so "dt:dt" stays one attribute name) and written
// back as UTF-8 with one element per line.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kve
{

struct XmlSettingsNode
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    /// The element's own text (UTF-8); texts of mixed content are joined.
    std::string text;
    std::vector<std::unique_ptr<XmlSettingsNode>> children;
    XmlSettingsNode* parent = nullptr;

    /// The first child element named `childName`, or null.
    XmlSettingsNode* FindChild(std::string_view childName) const;
    XmlSettingsNode* AppendChild(std::string childName);
    /// Removes `child` with everything under it; false when it is not a child.
    bool RemoveChild(const XmlSettingsNode* child);
    const std::string* FindAttribute(std::string_view attributeName) const;
    void SetAttribute(const std::string& attributeName, const std::string& value);
    void RemoveAttribute(std::string_view attributeName);
};

/// Whether `name` is an XML element name without a prefix (ASCII letters,
/// digits, '-', '_', '.'; not starting with a digit, '-' or '.').
bool IsXmlElementName(std::string_view name);

/// Whether `text` can be stored as an element's text or an attribute and
/// read back: valid UTF-8 without the control characters XML 1.0 forbids.
bool IsStorableXmlText(std::string_view text);

/// The root element of `xml`, or null when it is not well-formed (`error`
/// then tells why, with line and column).
std::unique_ptr<XmlSettingsNode> ParseXmlSettings(std::string_view xml, std::string& error);

/// The document text: the XML declaration, then the root element indented
/// by tabs, each element on a line of its own.
std::string WriteXmlSettings(const XmlSettingsNode& root);

} // namespace Kve
