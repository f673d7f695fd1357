#pragma once
// File-name wildcards ("*.xml", "a?b") matched against a name or a path
// for the folder listings, without a regular-expression engine (whose
// library and its Unicode tables every program would load for this).

#include <string_view>

/// Whether the whole of `text` matches `pattern`: "*" matches any run of
/// characters ('/' and '\' too), "?" any one character, every other
/// character itself without regard to ASCII case. An empty pattern matches
/// everything. The same as matching WildcardToRegex(pattern) ignoring case.
bool WildcardMatch(std::string_view text, std::string_view pattern);
