#pragma once
// Helpers of the model list file shared by the record and the list readers.

#include <string>

class CMarkup;

namespace Kve
{
/// The file's text without CR; with `joinLines` without line ends at all.
bool ReadModelListText(const std::string& path, std::string& text, bool joinLines);
/// Parses the located file and enters its GEOIDMODELS root.
bool OpenModelList(CMarkup& doc, bool readDate);
std::string XmlText(const std::string& value);
/// `format` with one "%s" filled by `value`.
std::string FormatText(const char* format, const std::string& value);
} // namespace Kve
