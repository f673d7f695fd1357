/*
 * Looks up fixed texts by number in a table that is built once and then only read.
 */
#include "platform/ResourceText.h"

#include <map>

namespace {

// Tide source kinds and tide result states (20082..20484), filter mode and
// accuracy texts (20000..20016, 20060..20066).
const std::map<int, const char*>& Texts() {
  // Built on the first call rather than at program start, so other static initialisers can already
  // ask for texts; C++ makes this first construction thread-safe.
  static const std::map<int, const char*> texts = {
      {20000, "Filter Mode 0"},
      {20001, "Filter Mode 1"},
      {20002, "Filter Mode 2"},
      {20003, "Filter Mode 3"},
      {20004, "Filter Mode 4"},
      {20005, "Filter Mode 5"},
      {20006, "Filter Mode 6"},
      {20007, "Filter Mode 7"},
      {20008, "Filter Mode 8"},
      {20009, "Filter Mode 9"},
      {20010, "Filter Mode 10"},
      {20011, "Filter Mode 11"},
      {20012, "Filter Mode 12"},
      {20013, "Filter Mode 13"},
      {20014, "Filter Mode 14"},
      {20016, "Filter Mode 15"},
      {20060, "Very High Accuracy"},
      {20061, "High Accuracy"},
      {20062, "Good Accuracy"},
      {20063, "Medium Accuracy"},
      {20064, "Fair Accuracy"},
      {20065, "Low Accuracy"},
      {20066, "No Accuracy Class"},
      {20082, "Disabled"},
      {20100, "Tide Gauge"},
      {20101, "Tide File"},
      {20115, "Mean Water Level Model"},
      {20151, "Not Computed"},
      {20154, "Unknown"},
      {20157, "Invalid"},
      {20461, "Observation"},
      {20464, "Closest Gauge"},
      {20465, "Computed"},
      {20466, "OK"},
      {20467, "No Data"},
      {20468, "Time Out"},
      {20469, "Interpolated"},
      {20470, "Extrapolated"},
      {20471, "Out of Range"},
      {20472, "No Source"},
      {20473, "Source Failed"},
      {20474, "Manual"},
      {20482, "Predicted"},
      {20484, "Filtered"},
  };
  return texts;
}

}  // namespace

// The ids have gaps, so a text cannot be worked out from its number: 20014 gives "Filter Mode 14"
// and 20016 gives "Filter Mode 15", while 20015 has no entry. The lookup uses find, as indexing
// would need a mutable map and would add missing ids.
std::string WKJS_GetString(int id) {
  const auto& texts = Texts();
  const auto it = texts.find(id);
  return it == texts.end() ? std::string() : std::string(it->second);
}
