/*
 * Searches a choice list from the front in either direction; names and values belong together by
 * index, so both lists need equal length, and the first match wins.
 */
#include "editor/ChoiceLookup.h"

#include "layout/LayoutText.h"

std::string ChoiceText(const EditorChoices& choices, std::int32_t value, const std::string& missing)
{
    for (std::size_t i = 0; i < choices.values.size(); ++i)
        if (choices.values[i] == value)
            return choices.names[i];
    return missing;
}

// On failure the caller's value is left as it was.
bool ChoiceValue(const EditorChoices& choices, const std::string& text, std::int32_t& value)
{
    for (std::size_t i = 0; i < choices.names.size(); ++i)
        if (EqualsNoCase(choices.names[i], text))
        {
            value = choices.values[i];
            return true;
        }
    return false;
}
