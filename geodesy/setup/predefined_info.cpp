/*
 * Turns one text line into a predefined definition by splitting it into fields and taking them by
 * position, with unreadable numbers becoming 0.
 */
#include "geodesy/setup/predefined_info.h"

#include <boost/algorithm/string/trim.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace Kve::geo2
{

namespace
{

/// A decimal integer as strtol reads it; 0 for no number or one outside int32.
std::int32_t field_number(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text after the digits is accepted: "12abc" gives 12. The int32 bounds matter where long has
    // 64 bits: 3000000000 then raises no ERANGE.
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(value);
}

} // namespace

bool predefined_info::parse(const std::string& line)
{
    std::vector<std::string> fields(1);
    // Neighbouring separators yield an empty field, so later fields keep their positions: "7||5"
    // gives "7", "" and "5", and the empty one reads as 0.
    for (const char c : line)
        if (c == '|' || c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    if (fields.size() < 8)
        return false;
    code = field_number(fields[0]);
    crs_code = field_number(fields[1]);
    further_code = field_number(fields[2]);
    transformation_code = field_number(fields[3]);
    name = boost::algorithm::trim_copy(fields[4]);
    crs_text = fields[5];
    shift_model = field_number(fields[6]);
    geoid_model = field_number(fields[7]);
    return true;
}

} // namespace Kve::geo2
