/*
 * Builds an element tree through chained calls and serialises it recursively. Attribute returns
 * the same element, while AddChild returns the new child, so further calls in a chain apply to
 * that child.
 */
#include "layout/XmlElementText.h"

#include "core/CMarkup.h"

XmlElementText& XmlElementText::Attribute(std::string_view name, std::string_view value)
{
    attributes_.emplace_back(name, value);
    return *this;
}

XmlElementText& XmlElementText::Attribute(std::string_view name, long long value)
{
    return Attribute(name, std::to_string(value));
}

XmlElementText& XmlElementText::AddChild(std::string name)
{
    // Children are held by pointer, so the returned reference stays valid when the vector grows.
    children_.push_back(std::make_unique<XmlElementText>(std::move(name)));
    return *children_.back();
}

std::string XmlElementText::Text(int depth) const
{
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    std::string text = indent + "<" + name_;
    for (const auto& [name, value] : attributes_)
        text += " " + name + "=\"" + CMarkup::EscapeText(value, true) + "\"";
    // Elements hold no text of their own, so one without children closes itself.
    if (children_.empty())
        return text + "/>";
    text += ">";
    for (const auto& child : children_)
        text += "\r\n" + child->Text(depth + 1);
    return text + "\r\n" + indent + "</" + name_ + ">";
}
