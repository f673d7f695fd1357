#pragma once
// File-name wildcards ("*.xml", "a?b") as regular expressions for the
// folder listings.

#include <string>

/// "*" matches any run, "?" one character, everything else itself: every
/// other regex metacharacter is escaped. An empty pattern matches all.
std::string WildcardToRegex(const std::string& pattern);
