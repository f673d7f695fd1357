#pragma once
// Record composition: an evaluated export object becomes its output text,
// the output's prefix, the visible record items joined by the delimiter,
// the checksum and the terminator; the first record of a file may carry the
// file header of the layout's header type in front of it.
#include <cstdint>
#include <string>

class CRynexExport;

// The record text. When the output's header is pending it is built, put in
// front of the record and the pending flag cleared; `kmlNameAt` then gets
// the offset of the KML document's reserved name field (-1 otherwise). For
// header types 3, 4 and 5 the header is the whole text.
//
// The checksum covers the record alone: a receiver checks each line, and
// the header lines before the first record are not part of it.
std::string ComposeRecord(CRynexExport& object, std::int64_t* kmlNameAt = nullptr);
// The same into `text`, its room kept from one record to the next.
void ComposeRecord(CRynexExport& object, std::string& text, std::int64_t* kmlNameAt);

// A record of an OGP results layout composes a line for each of its record
// types; only those that carry data are written. Keeps, in place, the lines
// of `text` longer than 8 characters that hold no "NO_DATA", each ended by a
// line feed (a line's own carriage return stays).
void KeepDataLines(std::string& text);
