#pragma once
// strftime of a calendar record's own fields (UTC in, the same fields out;
// MSVC's "%#" flag works as glibc's "%-"). An export prints one time per
// record through the same mask, so the clock fields are printed by hand and
// each date field comes from strftime once per day (per thread): the text
// is byte for byte that of one strftime call on the whole mask. Masks with
// other codes take that call.

#include "platform/SystemTime.h"
#include "platform/TimeZoneLabel.h"

#include <cstddef>
#include <string>
#include <string_view>

/// The text a time that cannot be broken down prints as.
inline constexpr std::string_view kStrftimeInvalidText = "Invalid";
/// The longest text strftime gives in the callers' buffer; a longer one
/// prints as nothing.
inline constexpr std::size_t kStrftimeTextLimit = 127;

/// The text of the fields; "Invalid" when the C library cannot break the
/// time down, empty when the text would exceed 127 bytes. The mask ends at
/// its first zero byte. "%z" and "%Z" print `zone` where one is given (the
/// fields are that zone's clock), else UTC's "+0000" and "GMT".
std::string StrftimeText(const SYSTEMTIME& time, const std::string& mask,
                         const Kve::TimeZoneLabel* zone = nullptr);

/// Whether the text of a code letter depends on the date alone and not on
/// the locale (the codes printed once per day).
bool IsStrftimeDateCode(char code);
