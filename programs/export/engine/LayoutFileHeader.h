#pragma once
// The file header of an export object's output for the ordinary header
// types (the layout engine's BuildOutputFileHeader: 1 a row of field names,
// 2 a description of the layout and its fields, 3 the opening of a KML
// document), with the place of the KML document's name field in it. Header
// types 4 and 5 (OGP P1/11, P2/11) come from the OGP header writer.
#include <cstdint>
#include <string>

class CRynexExport;

struct LayoutFileHeader {
  std::string text;
  std::int64_t kmlNameAt = -1;  // offset of the name field in `text`
};

constexpr std::size_t kKmlNameFieldSize = 63;

// Builds the header and clears the output's header-pending flag.
LayoutFileHeader BuildLayoutFileHeader(CRynexExport& object);

// The KML document's name element for a file title: the title in UTF-8
// (with "&", "<" and ">" escaped), cut on a character boundary to 50
// bytes, in "<name>...</name>" padded with blanks to the 63 bytes the
// header reserved.
std::string KmlNameField(const std::string& fileTitle);
