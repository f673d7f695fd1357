#include "layout/LayoutWords.h"

#include "layout/CRynexProperty.h"

std::vector<std::string> DatumWords()
{
    std::vector<std::string> words;
    CRynexProperty property;
    words.push_back(property.GetHeightReferenceText());
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
    {
        if (!(CRynexProperty::HeightReferenceFlags & bit))
            continue;
        property.flags = bit;
        words.push_back(property.GetHeightReferenceText());
    }
    return words;
}

std::vector<std::string> UnitNames()
{
    std::vector<std::string> names;
    for (std::int32_t type = 1; !GetUnitTypeName(type).empty(); ++type)
        names.push_back(GetUnitTypeName(type));
    return names;
}
