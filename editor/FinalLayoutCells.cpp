#include "editor/FinalLayoutCells.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

FontSizeChoice ParseFontSizeText(const std::string& text, bool subItem)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::int32_t inherited = subItem ? -2 : -1;
    if (lower.find("dis") != std::string::npos)
        return {-1};
    if (lower.find("par") != std::string::npos)
        return {inherited};
    const long long value = std::strtoll(lower.c_str(), nullptr, 10);
    if (value == -1)
        return {-1};
    if (value >= 6 && value <= 900)
        return {static_cast<std::int32_t>(value)};
    return {inherited};
}

bool ApplyFontSize(const FontSizeChoice& choice, std::int32_t& sourceFlags, std::int32_t& size)
{
    const bool changed = choice.value != size;
    sourceFlags &= ~(SizeFromDisplay | SizeFromParent | SizeOwn);
    if (choice.value == -1)
        sourceFlags |= SizeFromDisplay;
    else if (choice.value == -2)
        sourceFlags |= SizeFromParent;
    else
    {
        sourceFlags |= SizeOwn;
        size = std::clamp(choice.value, 6, 900);
    }
    return changed;
}

std::string FontSizeCellText(std::int32_t sourceFlags, std::int32_t size)
{
    if (sourceFlags & SizeOwn)
        return std::to_string(size);
    if (sourceFlags & SizeFromParent)
        return "[From Parent]";
    return "[From Display]";
}

std::int32_t ReadRowOrColumn(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value < 1 ? 0 : static_cast<std::int32_t>(std::min<long long>(value, INT_MAX));
}
