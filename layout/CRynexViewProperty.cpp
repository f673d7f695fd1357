/*
 * Translates between a view type's number and its names in both directions, using one table for
 * the long and short names.
 */
#include "layout/CRynexViewProperty.h"

#include "layout/LayoutText.h"

#include <iterator>

// The doubled backslash keeps a literal backslash and "t" in the text, not a tab character.
const char* const CRynexViewProperty::kDefaultViewSpecifier = "#L:\\t#V [#u] [#r][#d]";

namespace
{
struct TypeName
{
    const char* longName;
    const char* shortName;
};

// The position in the table is the view type, so "User Defined" has to stay at index 6 to agree
// with kUserDefinedViewType.
constexpr TypeName kTypeNames[] = {
    {"Value", "0"},
    {"Value [unit]", "1"},
    {"Label: Value", "2"},
    {"Label: Value [unit]", "3"},
    {"Parent Label: Value", "4"},
    {"Parent Label: Value [unit]", "5"},
    {"User Defined", "UD"},
};
} // namespace

std::string CRynexViewProperty::GetViewTypeShortName() const
{
    return GetViewTypeName(viewType, true);
}

void CRynexViewProperty::SetViewTypeByShortName(const std::string& text)
{
    viewType = kDefaultViewType;
    for (int t = 0; t < static_cast<int>(std::size(kTypeNames)); ++t)
    {
        if (EqualsNoCase(text, kTypeNames[t].shortName))
        {
            viewType = t;
            return;
        }
    }
}

std::string GetViewTypeName(std::int32_t type, bool shortName)
{
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kTypeNames)))
        return {};
    return shortName ? kTypeNames[type].shortName : kTypeNames[type].longName;
}
