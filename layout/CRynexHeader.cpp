#include "layout/CRynexHeader.h"

#include "layout/LayoutText.h"

namespace
{
const char* const kKindTexts[] = {"Export", "Driver", "Display", "Log File", "Controller"};
const char* const kStyleTexts[] = {"Normal", "Compact", "Condensed", "Extended", "User Defined"};

template <std::size_t N>
std::int32_t FindNoCase(const char* const (&texts)[N], const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (EqualsNoCase(text, texts[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}
} // namespace

std::int32_t CQDisplay::GetAlignValues() const
{
    if (!(flags & FlagAlignValues))
        return 0;
    return (flags & FlagAlignSecondStyle) ? 2 : 1;
}

void CQDisplay::SetAlignValues(std::int32_t value)
{
    flags &= ~(FlagAlignValues | FlagAlignSecondStyle);
    if (value == 2)
        flags |= FlagAlignValues | FlagAlignSecondStyle;
    else if (value != 0)
        flags |= FlagAlignValues;
}

std::string CQController::GetStyleText(std::int32_t s) const
{
    if (s == -1)
        s = style;
    return s >= 0 && s < 5 ? kStyleTexts[s] : "";
}

void CQController::SetStyleFromText(const std::string& text)
{
    style = FindNoCase(kStyleTexts, text);
}

std::string GetLayoutKindText(std::int32_t kind)
{
    return kind >= 0 && kind < 5 ? kKindTexts[kind] : "";
}

std::string CRynexHeader::GetKindText(std::int32_t k) const
{
    return GetLayoutKindText(k == -2 || k == -1 ? kind : k);
}

void CRynexHeader::SetKindFromText(const std::string& text)
{
    kind = FindNoCase(kKindTexts, text);
}

std::string CRynexHeader::GetReadonlyText() const
{
    switch (readonlyFlags & (ReadonlyLayout | ReadonlyData))
    {
    case ReadonlyLayout | ReadonlyData: return "1";
    case ReadonlyLayout: return "2";
    case ReadonlyData: return "3";
    default: return "0";
    }
}

void CRynexHeader::SetReadonly(std::int32_t number)
{
    switch (number)
    {
    case 1: readonlyFlags = ReadonlyLayout | ReadonlyData; break;
    case 2: readonlyFlags = ReadonlyLayout; break;
    case 3: readonlyFlags = ReadonlyData; break;
    default: readonlyFlags = 0; break;
    }
}

int CRynexHeaderList::CountEnabled() const
{
    int count = 0;
    for (const auto& header : headers)
        count += header && header->output.IsEnabled();
    return count;
}
