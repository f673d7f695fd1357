/*
 * Collects the words by asking the code that writes them, so the lists follow that code without a
 * table of their own. Flag words come from a scratch property set to one flag at a time, type
 * names from counting up until a name is empty.
 */
#include "layout/LayoutWords.h"

#include "layout/CRynexNrFormat.h"
#include "layout/CRynexProperty.h"

namespace
{

/// The texts a property gives for each flag of `mask` alone, after the
/// text it gives for none.
std::vector<std::string> FlagWords(std::uint32_t mask, std::string (CRynexProperty::*text)() const)
{
    std::vector<std::string> words;
    CRynexProperty property;
    property.flags = 0;
    words.push_back((property.*text)());
    // Bits are tried from the lowest up, and the loop ends when the shift pushes the last one out
    // and leaves 0. A mask of 0x6 gives three words: for flags 0, 2 and 4.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
    {
        if (!(mask & bit))
            continue;
        property.flags = bit;
        words.push_back((property.*text)());
    }
    return words;
}

} // namespace

std::vector<std::string> DatumWords()
{
    return FlagWords(CRynexProperty::HeightReferenceFlags, &CRynexProperty::GetHeightReferenceText);
}

std::vector<std::string> OrientationWords()
{
    return FlagWords(CRynexProperty::HeadingModeFlags, &CRynexProperty::GetOrientationText);
}

std::vector<std::string> UnitNames()
{
    std::vector<std::string> names;
    // Type numbers start at 1 and the first empty name ends the list, so entry 0 is type 1 and a
    // gap in the numbers would cut the list short.
    for (std::int32_t type = 1; !GetUnitTypeName(type).empty(); ++type)
        names.push_back(GetUnitTypeName(type));
    return names;
}

std::vector<std::string> OperatorWords()
{
    std::vector<std::string> words;
    for (std::int32_t type = 1; !GetOperatorTypeName(type, true).empty(); ++type)
        words.push_back(GetOperatorTypeName(type, true));
    return words;
}
