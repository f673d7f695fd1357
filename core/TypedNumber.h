#pragma once
// A number as a user types it into a field. The point is always the
// decimal point; a decimal comma (the keyboard of a comma locale) is taken
// as one. Group separators are not: "1.500" is one and a half, never 1500
// (a locale's reader would make it so). A text that is not one whole
// number ("1.500,5", "1,5,0", "2 m", "abc") is refused, never read up to
// where it stops making sense.

#include <optional>
#include <string_view>

namespace Kve
{

/// The value of a typed number: blanks around it ignored, an optional sign,
/// digits with at most one decimal point or comma, an optional exponent
/// ("1.5e3"). Nothing for an empty text, anything else, and a value out of
/// the range of a double.
std::optional<double> ReadTypedNumber(std::string_view text);

/// The message a field shows when it refuses a typed text.
std::string_view TypedNumberRefusal();

} // namespace Kve
