#pragma once
// A small element tree that is turned into XML text in one go. Layout files
// are written this way rather than by editing a document element by element,
// which would parse the whole text again after every attribute.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XmlElementText
{
public:
    explicit XmlElementText(std::string name) : name_(std::move(name)) {}

    XmlElementText& Attribute(std::string_view name, std::string_view value);
    XmlElementText& Attribute(std::string_view name, long long value);
    XmlElementText& AddChild(std::string name);

    /// The element, its attributes escaped, children on their own lines
    /// (CR LF), indented by tabs.
    std::string Text(int depth = 0) const;

private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::unique_ptr<XmlElementText>> children_;
};
