#pragma once
// The known name a misspelt one most probably meant, for messages that
// point a user at a typing mistake in a layout file.

#include <string>
#include <string_view>
#include <vector>

/// The candidate closest to `text` in edits (insertions, deletions and
/// substitutions of single characters, case ignored), when it is close
/// enough to be a misspelling: at most a third of the text's length and at
/// most 3 edits. Empty when none is.
std::string NearestName(std::string_view text, const std::vector<std::string>& candidates);
