#pragma once
// File headers of the ordinary header types of a layout's output: 1 a line
// of the record's field names, 2 a description of the layout and its
// fields, 3 the start of a KML document whose line string the records
// fill. Header types 4 and 5 (OGP P1/11, P2/11) are built by the OGP writer.
#include <cstdint>
#include <string>

class CRynexExport;

struct LayoutFileHeader {
  std::string text;
  std::int64_t kmlNameAt = -1;  // offset of the reserved name field in `text`
};

constexpr std::size_t kKmlNameFieldSize = 63;

LayoutFileHeader BuildLayoutFileHeader(const CRynexExport& object);

// The KML document's name element for a file title: the title in UTF-8,
// cut on a character boundary to 50 bytes, in "<name>...</name>" padded
// with blanks to the 63 bytes the header reserved.
std::string KmlNameField(const std::string& fileTitle);
// The text that ends a KML document.
extern const char* const kKmlDocumentEnd;
