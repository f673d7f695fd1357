#pragma once
// What a written file or a sent datagram holds of a layout's texts. Layouts
// keep their texts in their 8-bit character set (Windows-1252); files and
// datagrams hold UTF-8 whatever the locale, as the file names and database
// paths in them do. Texts taken from the disk (UTF-8 names) go into a line
// in the 8-bit text first, so that the whole line is converted once here.

#include <string>

namespace Kve
{

/// The layout's 8-bit `text` made the UTF-8 of a file, in place; a text of
/// ASCII alone (most lines) stays as it is.
void ToFileText(std::string& text);

} // namespace Kve
