#include "programs/export/engine/KmlPositionCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kShortest = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal ("-12.5", "3", "4.") at `at`: its end, or nullptr for any
// other text (a sign '+', spaces, exponents, hex, nan, inf), which is left to
// sscanf.
const char* PlainDecimalEnd(const char* at, const char* end) {
  const char* p = at;
  if (p != end && *p == '-') ++p;
  const char* digits = p;
  while (p != end && IsDigit(*p)) ++p;
  bool any = p != digits;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    while (p != end && IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  return any ? p : nullptr;
}

// A plain decimal this short lies far inside a double's range: none is
// read as 0 but one of zeros alone, none overflows.
constexpr std::ptrdiff_t kShortDecimal = 64;

// Reads whether the plain decimal [from, to) is other than 0: false in
// `readable` when from_chars does not take all of it or it is out of range
// (sscanf's value there is left to sscanf). A short one is known from its
// digits, without converting it: the check reads every record's two.
bool PlainIsNonZero(const char* from, const char* to, bool& readable) {
  readable = true;
  if (to - from <= kShortDecimal) return std::find_if(from, to, [](char c) { return c >= '1' && c <= '9'; }) != to;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(from, to, value);
  readable = ec == std::errc() && ptr == to;
  return value != 0;
}

// A character that would make sscanf read the third number further than a
// plain decimal (an exponent, a hex prefix, a second point, more digits).
bool ContinuesNumber(char c) {
  return IsDigit(c) || std::strchr(".eEpPxX", c) != nullptr;
}

}  // namespace

bool KmlRecordHoldsPositionByScan(const std::string& text) {
  double lon = 0, lat = 0, height = 0;
  return std::sscanf(text.c_str(), "%lf,%lf,%lf", &lon, &lat, &height) == 3 && text.size() >= kShortest &&
         lon != 0 && lat != 0;
}

bool KmlRecordHoldsPosition(const std::string& text) {
  // sscanf stops at the first NUL; so does this reading.
  const char* const begin = text.c_str();
  const char* const end = begin + std::strlen(begin);
  bool nonZero[2];
  const char* at = begin;
  for (bool& isNonZero : nonZero) {
    const char* numberEnd = PlainDecimalEnd(at, end);
    bool readable = false;
    if (!numberEnd || numberEnd == end || *numberEnd != ',') return KmlRecordHoldsPositionByScan(text);
    isNonZero = PlainIsNonZero(at, numberEnd, readable);
    if (!readable) return KmlRecordHoldsPositionByScan(text);
    at = numberEnd + 1;
  }
  const char* heightEnd = PlainDecimalEnd(at, end);
  if (!heightEnd || (heightEnd != end && ContinuesNumber(*heightEnd))) return KmlRecordHoldsPositionByScan(text);
  return text.size() >= kShortest && nonZero[0] && nonZero[1];
}
