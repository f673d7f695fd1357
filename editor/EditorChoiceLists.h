#pragma once
// Choice lists of the editor's pages: two parallel arrays filled in step,
// display names and the 32-bit values stored for them (negative values
// stand for "[From Display]", "[Priority List]" and the like).

#include <cstdint>
#include <string>
#include <vector>

class CRynex;

struct EditorChoices
{
    std::vector<std::string> names;
    std::vector<std::int32_t> values;

    void Clear()
    {
        names.clear();
        values.clear();
    }
    void Add(const std::string& name, std::int32_t value)
    {
        names.push_back(name);
        values.push_back(value);
    }
};

/// Adds a named entry; when the name is already listed, the earlier entry
/// and the new one both read "<name> (<value>)".
void AddDistinctChoice(EditorChoices& choices, const std::string& name, std::int32_t value);

/// Sorts the entries by name without regard to case, through texts
/// "<name>#<value>" split again at their last "#".
void SortChoices(EditorChoices& choices);

/// "[Mainline]", "[2nd Mainline]", "[3rd Mainline]", "[4th Mainline]" ...
/// "[10th Mainline]", values 0 to 9.
void FillMainlineChoices(EditorChoices& choices);

/// Appends the font sizes 6 to 300 of the size list, with `currentSize`
/// inserted in order when it lies strictly between two of them.
void AppendFontSizeChoices(EditorChoices& choices, std::int32_t currentSize);

/// "[ Manual ]" = 0, then every item and sub-item with a number format and
/// a uid other than 0 and `askingUid`, as "%3d - <name>", value its uid,
/// sorted.
void FillReferenceItemChoices(const CRynex& layout, std::int32_t askingUid, EditorChoices& choices);
