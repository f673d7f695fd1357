#pragma once
// The kinds of CAD Bfz files of a project: single-bit types, each with its
// file extension (without dot) and file-dialog caption.
//
// | type | extension | caption                     |
// |------|-----------|-----------------------------|
// | 1    | bfzline   | Line Planning Files         |
// | 2    | bfzback   | Background Files            |
// | 4    | bfzdes    | Design Model Files          |
// | 8    | bfzanno   | Annotation Files            |
// | 16   | bfzvom    | Vertical Model Files        |
// | 32   | vyxhom    | Shift Model Files           |
// | 64   | bfzarea   | Area Files                  |
// | 128  | bfzcont   | Contour or Sounding Files   |
// | 4096 | bfz       | BFZ Files                   |
// Any other value has the extension "bfz" and no caption; 4096 also means
// "no type matched".

#include <string>

namespace Kve::cad
{
inline constexpr unsigned no_file_type = 4096;

std::string file_type_extension(unsigned type);
std::wstring file_type_wextension(unsigned type);
/// The type whose extension matches the path's (case-insensitive): "bfz"
/// gives 0, no or an unknown extension 4096.
unsigned file_type_from_path(const std::string& path);
/// "Caption (*.ext)|*.ext|" for each type of the set (in bit order, 4096
/// last), or for `types` as one type with a non-empty caption; a final
/// "|" on request.
std::string file_type_filter(unsigned types, bool addFinalBar, const std::string& caption = {});
} // namespace Kve::cad
