/*
 * Turns status words into text, stores a solution status with its parameter, and decides whether a
 * node's result may be used. Two kinds of word are handled: a solution status with its meaning in
 * bits 0 to 8, and a node status whose top four bits give a condition and whose lower bits give
 * reasons. A solution status shares one parameter word between a node number and a convergence
 * limit, so its bits decide how that word is read.
 */
#include "surveydb/ComputationStatusTexts.h"

#include <cstdio>
#include <cstring>

namespace {

// These masks are bits 4 and 5, the two that FormatSolutionStatus words with a parameter.
constexpr std::uint32_t kNodeParameter = 0x10;
constexpr std::uint32_t kLimitParameter = 0x20;

struct Condition {
  std::uint32_t bit;
  const char* longText;
  const char* shortText;
};
// The order is the precedence, because the callers stop at the first match: 0x30000000 gives only
// "Predicted".
constexpr Condition kConditions[] = {{0x10000000u, "[Predicted]", "Predicted"},
                                     {0x20000000u, "[Old]", "Old"},
                                     {0x40000000u, "[Invalid]", "Invalid"},
                                     {0x80000000u, "[Reset]", "Reset"}};

struct Reason {
  int bit;
  const char* text;
};
// The table order is the order of the reasons in the text, not the bit order. Status 0x100002
// gives "Old data" before "No data".
constexpr Reason kReasons[] = {
    {20, "Old data"},      {21, "No rotation"},   {22, "No MWLM"},        {23, "Outside MWLM"},
    {0, "No check"},       {1, "No data"},        {2, "Disabled"},        {3, "Standby"},
    {4, "Stale"},          {5, "Blocked"},        {6, "Unlinked"},        {7, "Unknown node"},
    {8, "Bad data"},       {19, "Disconnected"},  {9, "Snooped"},         {10, "W-test failure"},
    {11, "F-test failure"}, {12, "No range"},     {13, "No correction"},  {14, "Wrong IODE"},
    {15, "No ephemeris"},  {16, "Bad ephemeris"}, {17, "Unhealthy"},      {18, "Below mask"}};

void Append(std::string& text, const std::string& separator, const std::string& part) {
  if (!text.empty()) text += separator;
  text += part;
}

}  // namespace

std::string FormatSolutionStatus(std::uint32_t status, std::int32_t node, float limit,
                                 const std::string& separator) {
  if (status == 0) return "OK";
  // The null entries belong to bits 4 and 5, which the loop words itself and must never look up
  // here. Status 0x14 with node 7 gives "No observations" and then "LSA singular at node 7".
  static const char* const kTexts[] = {"No degrees of freedom", "No unknowns", "No observations",
                                       "No solution", nullptr, nullptr, "No reference time",
                                       "F-test failure", "Large shift"};
  std::string text;
  char buffer[64];
  for (int bit = 0; bit <= 8; ++bit) {
    if (!(status & (1u << bit))) continue;
    if (bit == 4) {
      std::snprintf(buffer, sizeof buffer, "LSA singular at node %d", node);
    } else if (bit == 5) {
      std::snprintf(buffer, sizeof buffer, "No convergence below %2.2G", static_cast<double>(limit));
    } else {
      std::snprintf(buffer, sizeof buffer, "%s", kTexts[bit]);
    }
    Append(text, separator, buffer);
  }
  return text;
}

void SetSolutionStatus(std::uint8_t* record, std::uint32_t status, std::int32_t node, float limit) {
  if (!record) return;
  std::uint32_t parameter = 0;
  if (status & kNodeParameter) {
    // Only one parameter fits, and the node number wins. Clearing the limit bit keeps a reader
    // from taking the node number for a float: 0x30 is stored as 0x10.
    status &= ~kLimitParameter;
    std::memcpy(&parameter, &node, 4);
  } else if (status & kLimitParameter) {
    std::memcpy(&parameter, &limit, 4);
  }
  std::memcpy(record + 80, &status, 4);
  std::memcpy(record + 84, &parameter, 4);
}

std::string FormatStatusFlags(std::uint32_t status, const std::string& separator) {
  if (status == 0) return "OK";
  std::string text;
  for (const Condition& c : kConditions)
    if (status & c.bit) {
      text = c.longText;
      break;
    }
  for (const Reason& r : kReasons)
    if (status & (1u << r.bit)) Append(text, separator, r.text);
  return text;
}

std::string ShortStatusText(std::uint32_t status) {
  if (status == 0) return "OK";
  for (const Condition& c : kConditions)
    if (status & c.bit) return c.shortText;
  // A status that has reasons but no condition gives an empty text, not "OK".
  return {};
}

bool IsResultStatusAcceptable(std::int32_t level, std::uint32_t status) {
  // Level 0 and below accept everything. Level 1 accepts 0, 1 and any predicted result. From level
  // 2 a status of exactly 0x200000 ("No rotation") passes too, but not in company: 0x200001 is
  // refused.
  return level <= 0 || status == 0 || status == 1 || (status & 0x10000000u) ||
         (level >= 2 && status == 0x200000u);
}

std::string DopName(int kind) {
  static const char* const kNames[] = {"GDOP", "PDOP", "HDOP", "TDOP", "VDOP", "user", "RTCM"};
  return kind >= 0 && kind <= 6 ? kNames[kind] : "N/A";
}
