#pragma once
// Looking up the entries of an editor choice list: the text shown for a
// stored value, and the value a chosen text stands for (without regard
// to case).

#include "editor/EditorChoiceLists.h"

#include <string>

/// `missing` when no entry carries the value.
std::string ChoiceText(const EditorChoices& choices, std::int32_t value,
                       const std::string& missing = {});
/// False when no entry has the text.
bool ChoiceValue(const EditorChoices& choices, const std::string& text, std::int32_t& value);
