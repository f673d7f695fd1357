#pragma once
// One attribute of a WKT node: a kind and a text. Numbers are kept as text,
// exactly as read or as formatted when added, and never converted when
// stored.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kve::geo2::wkt
{

enum wkt_attribute_kind : std::int32_t
{
    quoted = 0, ///< written between double quotes
    bare = 1,   ///< written unquoted, compared as text
    value = 2,  ///< written unquoted, compared as a number
};

/// Text read as a decimal integer (leading blanks, optional sign, digits up
/// to the first other character); 0 when none can be read or out of range.
std::int32_t wkt_text_to_int(std::string_view text);
/// Text read as a double (leading blanks, the longest leading decimal
/// number); 0.0 when none can be read.
double wkt_text_to_double(std::string_view text);

struct wkt_attribute
{
    std::int32_t kind = quoted;
    std::string text;

    /// The attribute as written: between double quotes when `quoted`.
    std::string written() const;

    bool equals(const wkt_attribute& other) const
    {
        return kind == other.kind && text == other.text;
    }
    bool differs(const wkt_attribute& other) const { return !equals(other); }
    /// `value` texts equal as numbers within 1e-6; other kinds exactly.
    bool equals_numerically(const wkt_attribute& other) const;
    /// As `equals_numerically`, but any two `quoted` texts match.
    bool equals_tolerantly(const wkt_attribute& other) const;
    /// As `equals_tolerantly`; with `compare_quoted` set, `quoted` texts
    /// must be equal.
    bool equals_tolerantly(const wkt_attribute& other, bool compare_quoted) const;

    friend bool operator==(const wkt_attribute& a, const wkt_attribute& b) { return a.equals(b); }
};

/// Two numbers in WKT match when they differ by less than this.
inline constexpr double wkt_number_tolerance = 1e-6;

} // namespace Kve::geo2::wkt
