#pragma once
// The text in front of the first record of a new output file, by the
// output's header mode: 1 a row of column names, 2 one line per item, 3 the
// opening of a KML document whose LineString the records fill. Modes 0, 4
// and 5 (the OGP headers come from the export program) give only the
// checksum heading and the terminator.

#include <cstdint>
#include <string>
#include <vector>

class CRynex;
class CRynexItem;

/// The header of the layout's output for the items in output order; clears
/// the output's header-pending flag.
std::string BuildOutputFileHeader(CRynex& layout, const std::vector<CRynexItem*>& items);

/// The KML opening of mode 3 with the pen colour (RGB word, red in the low
/// byte) and width filled in; one line ending in a blank.
std::string BuildKmlOpeningText(std::int32_t penRgb, std::int32_t penWidth);

/// What the export program appends when it closes a KML output file.
inline constexpr const char* kKmlClosingText = "</coordinates></LineString></Placemark></Document></kml>";

/// Byte offset of the 63-character name element in the KML opening for a
/// pen width of one digit; the export program overwrites it with the title.
inline constexpr std::size_t kKmlNameOffset = 207;
inline constexpr std::size_t kKmlNameLength = 63;

/// The 63 characters that replace the name element: "<name>%s</name>" with
/// the title cut to 50 characters, padded with blanks.
std::string BuildKmlNameElement(const std::string& title);

/// "True", "Grid", "Crd" or "N/A": the distance reference that KP and MP
/// values are given in.
std::string GetDistanceReferenceName(const CRynex& layout);
