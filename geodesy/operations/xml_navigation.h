#pragma once
// Navigation over the core XML pull reader for the settings file and the
// model loaders. Every function catches the reader's exceptions: a
// malformed file simply ends the walk, reported as false (or, for
// inner_text, as the text gathered so far).

#include "core/XmlReader.h"

#include <string>

namespace Kve::geo2::xml_navigation
{

/// Steps forward to the next start element of that name.
bool seek_element(xml::reader& reader, const std::string& name);
/// Steps forward to the next start element at depth min_depth or deeper;
/// false once the walk leaves that depth.
bool seek_child_element(xml::reader& reader, int min_depth);
/// Steps to the first element whose inner text is not empty.
bool next_text_element(xml::reader& reader, std::string& name, std::string& text);
/// The current element's attribute; true when it is not empty.
bool read_attribute(xml::reader& reader, const std::string& name, std::string& value);
/// seek_element, then its inner text; true when that is not empty.
bool read_element_text(xml::reader& reader, const std::string& name, std::string& text);
/// The text from the current node up to the next end tag, or up to a
/// nested element, whichever comes first.
std::string inner_text(xml::reader& reader);

} // namespace Kve::geo2::xml_navigation
