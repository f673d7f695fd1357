/*
 * Turns an item's text into output according to the format type: copied as it is, built from
 * decimal character codes, or passed through the user's mask. The name functions below translate
 * types to names and back through one table, and offer the types that suit an item.
 */
#include "layout/CRynexTextFormat.h"

#include "layout/ItemCatalogue.h"
#include "layout/FormatTypeNames.h"
#include "layout/LayoutText.h"
#include "layout/PrintfMask.h"

namespace
{
// Entries stand in the order of the Type values 0 to 4; type 0 has no name.
constexpr FormatTypeName kTypeNames[] = {
    {"", ""}, {"Normal Text", "Normal"}, {"User Defined", "UD"}, {"Binary", "Binary"}, {"New Line", "Linefeed"},
};

// Code 31 stands for a zero byte, which the UDP output restores later.
constexpr char kZeroStandIn = 31;

std::string FromCharacterCodes(std::string codes)
{
    ReplaceAll(codes, ",", " ");
    ReplaceAll(codes, "\t", " ");
    std::string out;
    for (const std::string& piece : SplitText(codes, ' ', true))
    {
        const std::int32_t code = ReadInt(piece);
        if (code == 0)
            out += kZeroStandIn;
        else if (code >= 1 && code <= 255)
            out += static_cast<char>(code);
    }
    return out;
}
} // namespace

void CRynexTextFormat::Reset()
{
    flags = 0;
    type = TypeNormal;
    mask = "%s";
}

void CRynexTextFormat::Format(std::string& target, const std::string& text) const
{
    switch (type)
    {
    case TypeNormal:
        target = text;
        return;
    case TypeBinary:
    case TypeNewLine:
        target = FromCharacterCodes(text);
        return;
    default:
        break;
    }
    // Works on a copy, as the stored mask must survive for the next text. Case markers are
    // replaced before the printf step: mask "#S: %s" with text "ab" becomes "AB: %s", then "AB:
    // ab".
    std::string m = mask;
    if (m.find("#S") != std::string::npos)
        ReplaceAll(m, "#S", ToUpper(text));
    if (m.find("#s") != std::string::npos)
        ReplaceAll(m, "#s", ToLower(text));
    MaskValue value;
    value.kind = MaskArgument::Text;
    value.text = text;
    if (!FormatUserMask(target, m, value, 1))
        target = "#error";
}

std::string CRynexTextFormat::GetTypeShortName() const
{
    return GetTextFormatTypeName(type, true);
}

void CRynexTextFormat::SetTypeByShortName(const std::string& text)
{
    type = FormatTypeByShortName(kTypeNames, text, TypeUserMask0);
}

std::string GetTextFormatTypeName(std::int32_t type, bool shortName)
{
    return FormatTypeNameOf(kTypeNames, type, shortName);
}

// Both lists are overwritten and run in parallel, names[i] belonging to values[i]. Comment items
// get types 1, 3 and 4, others 1 and 2.
void GetTextFormatTypeChoices(int itemId, std::vector<std::string>& names, std::vector<int>& values)
{
    names = {GetTextFormatTypeName(CRynexTextFormat::TypeNormal, false)};
    values = {CRynexTextFormat::TypeNormal};
    if (GetItemTypeFlags(itemId) & ItemFlag::Comment)
    {
        for (int t : {CRynexTextFormat::TypeBinary, CRynexTextFormat::TypeNewLine})
        {
            names.push_back(GetTextFormatTypeName(t, false));
            values.push_back(t);
        }
    }
    else
    {
        names.push_back(GetTextFormatTypeName(CRynexTextFormat::TypeUserDefined, false));
        values.push_back(CRynexTextFormat::TypeUserDefined);
    }
}
