#include "programs/export/engine/LayoutFileHeader.h"

#include "layout/OutputFileHeader.h"
#include "programs/export/engine/CRynexExport.h"

std::string KmlNameField(const std::string& title) {
  std::string name;
  for (std::size_t i = 0; i < title.size();) {
    // One whole UTF-8 character (or escape) at a time, never half of one.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(title[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::string piece = title.substr(i, length);
    if (piece == "&")
      piece = "&amp;";
    else if (piece == "<")
      piece = "&lt;";
    else if (piece == ">")
      piece = "&gt;";
    if (name.size() + piece.size() > 50) break;
    name += piece;
    i += length;
  }
  std::string field = "<name>" + name + "</name>";
  field.resize(kKmlNameFieldSize, ' ');
  return field;
}

LayoutFileHeader BuildLayoutFileHeader(CRynexExport& object) {
  LayoutFileHeader header;
  header.text = BuildOutputFileHeader(object.layout, object.recordItems);
  if (object.layout.header.output.headerMode == 3) {
    // The name field is wherever this header put it (its offset depends on
    // the pen's colour and width texts before it).
    const std::size_t at = header.text.find("<name>");
    if (at != std::string::npos && header.text.size() >= at + kKmlNameFieldSize)
      header.kmlNameAt = static_cast<std::int64_t>(at);
  }
  return header;
}
