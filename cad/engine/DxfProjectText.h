#pragma once
// The texts and layer names of a project (Windows-1252) as a DXF holds
// them. A letter that Windows-1252 lacks (a "Ł" of a drawing written in
// UTF-8) is kept in the project as the escape DXF files of a code page use
// for it, "\U+0141": the name goes out to a DXF as it came in, and every
// DXF reader shows the letter.

#include <cstddef>
#include <string>
#include <string_view>

namespace Kve::TM
{

/// A UTF-8 text read from a drawing in the project's Windows-1252, a
/// letter outside it as "\U+XXXX".
std::string DxfTextToProject(std::string_view utf8);

/// A project text in UTF-8, its "\U+XXXX" escapes as the letters they name.
std::string ProjectTextToUtf8(std::string_view ansi);

/// The first `length` bytes of a project text, cut before an escape that
/// would not fit whole.
std::string CutProjectText(const std::string& text, std::size_t length);

} // namespace Kve::TM
