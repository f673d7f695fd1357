#pragma once
// Free functions on WKT texts and trees as wholes: cleaning a text before
// it is parsed, the METADATA node the CRS catalogue keeps apart, removing
// authorities and other nodes, comparing texts, geoid model file lists and
// small text and file helpers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2
{
class epsg_dataset;
}

namespace Kve::geo2::wkt
{

class wkt_object;

// ---- Text cleaning ------------------------------------------------------------

/// The text compacted before it is parsed into a tree: bytes of 0x80 and
/// above dropped wherever they stand; white space dropped outside single-
/// and double-quoted stretches (a quote of one kind inside a stretch of the
/// other kind is an ordinary character).
std::string strip_wkt_whitespace(std::string_view text);
/// The words of all quoted stretches (either quote kind toggles the same
/// state) joined by single "_": letters and digits only.
std::string quoted_words_identifier(std::string_view text);
/// Decimal integer as strtol reads it; 0 when none starts the text or it
/// does not fit 32 bits.
std::int32_t text_to_int(std::string_view text);
bool is_geocentric_keyword(std::string_view text);

// ---- METADATA (the last top node when present) ---------------------------------

/// Removes a last top node METADATA from a list node; false and no change otherwise.
bool detach_metadata(wkt_object& node);
/// As detach_metadata, copying the removed node into `metadata` first.
bool split_metadata(wkt_object& node, wkt_object& metadata);
/// Replaces (or appends) the METADATA of a list node; false for a keyworded
/// node, a node with attributes or one left without children.
bool replace_metadata(wkt_object& node, const wkt_object& metadata);

// ---- Node removal ----------------------------------------------------------------

bool remove_kve_authority(wkt_object& tree);
bool remove_epsg_authority(wkt_object& tree);
bool remove_authorities(wkt_object& tree);
bool remove_keyword(wkt_object& tree, std::string_view keyword);
bool remove_name_only_keyword(wkt_object& tree, std::string_view keyword);

// ---- Queries and comparison ------------------------------------------------------

bool is_time_dependent(const wkt_object& tree);
/// Values of the PARAMETER nodes named "geoid_model_file", depth first.
std::vector<std::string> geoid_model_files(std::string_view text);
bool wkt_texts_equivalent(std::string_view a, std::string_view b, bool compare_names);
/// Equivalence after the keywords were removed from both trees (and, when
/// names are not compared, projection names and name-only DATUM references).
bool wkt_texts_equivalent_ignoring(std::string_view a, std::string_view b,
                                   const std::vector<std::string>& keywords, bool compare_names);
/// Equal but for METADATA, AUTHORITY, UNIT nodes and names.
bool wkt_texts_same_crs(std::string_view a, std::string_view b);
/// The GEOGCS of b (compact) with the EPSG code of the GEOGCS text a; empty when none.
std::string find_matching_geogcs(epsg_dataset& dataset, std::string_view a, std::string_view b);

// ---- Files -----------------------------------------------------------------------------

/// Writes the text as the file's whole content; false when it cannot be
/// written. The old content stays until the new one is complete.
bool write_text_file(std::string_view text, const std::string& path);

} // namespace Kve::geo2::wkt
