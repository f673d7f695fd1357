/*
 * Turns text typed into a grid cell into the value an item stores, and stale ages back into text.
 * The functions share no state and build on each other: the list readers split the text and pass
 * each part to ReadWholeNumber, while the real-number readers go through ReadFieldNumber. Failure
 * shows in two ways: an empty optional where the caller must be able to refuse the text, elsewhere
 * a fallback such as 0 or the current value.
 */
#include "editor/ItemValueRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/TypedNumber.h"
#include "core/TextTrim.h"

namespace
{

// Commas become blanks before extraction, so "40,60" and "40 60" both give two parts, and doubled
// or trailing commas add no empty part.
std::vector<std::string> SplitNumbers(std::string text)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream in(text);
    std::vector<std::string> parts;
    for (std::string part; in >> part;)
        parts.push_back(part);
    return parts;
}

std::string Trimmed(const std::string& text)
{
    return Kve::TrimText(text, " \t\r\n");
}

std::int32_t ClampPercent(std::int32_t value)
{
    if (value > 99)
        return 100;
    if (value < 1)
        return 0;
    return value;
}

} // namespace

std::string NormalizeIdListText(const std::string& text)
{
    std::string upper = text;
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CENTRE")
        return "CENTER";
    if (upper == "NADER")
        return "NADIR";
    return upper;
}

std::string NormalizeStaleText(const std::string& text)
{
    std::string result = text;
    for (std::size_t at = result.find("#v"); at != std::string::npos; at = result.find("#v", at + 2))
        result[at + 1] = 'V';
    return result;
}

std::optional<double> ReadFieldNumber(const std::string& text)
{
    if (text.find_first_not_of(" \t") == std::string::npos)
        return 0.0;
    return Kve::ReadTypedNumber(text);
}

double ReadRealNumber(const std::string& text)
{
    return ReadFieldNumber(text).value_or(0.0);
}

// Reading stops at the first character that does not fit: "12.7" gives 12. Values beyond 32 bits
// are held at the limit, so "3000000000" gives 2147483647.
std::int32_t ReadWholeNumber(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string StaleAgeNumber(const std::string& text)
{
    const std::size_t unit = text.find("[sec]");
    return unit == std::string::npos ? text : text.substr(0, unit);
}

double StaleAgeOfText(const std::string& text)
{
    return std::fabs(ReadRealNumber(StaleAgeNumber(text)));
}

std::string FormatStaleAge(double age)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2lf [sec]", age);
    return buffer;
}

std::int32_t ClampImageSize(std::int32_t size)
{
    if (size < -2)
        return 0;
    if (size > 999)
        return 1000;
    return size;
}

std::pair<std::int32_t, std::int32_t> ReadBrightnessContrast(const std::string& text, std::int32_t brightness,
                                                            std::int32_t contrast)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return {50, 50};
    // With 30 and 70 as current values, "45" gives 45 and 70, and "120, -5" gives 100 and 0. A
    // lone comma yields no parts and keeps both.
    const std::vector<std::string> parts = SplitNumbers(trimmed);
    if (!parts.empty())
        brightness = ReadWholeNumber(parts[0]);
    if (parts.size() > 1)
        contrast = ReadWholeNumber(parts[1]);
    return {ClampPercent(brightness), ClampPercent(contrast)};
}

std::pair<std::int32_t, std::int32_t> ReadRowColumn(const std::string& text)
{
    const std::vector<std::string> parts = SplitNumbers(text);
    const auto at = [&](std::size_t index) {
        const std::int32_t value = index < parts.size() ? ReadWholeNumber(parts[index]) : 0;
        return value < 1 ? 0 : value;
    };
    return {at(0), at(1)};
}

std::optional<double> OperatorConstantOfText(int operatorType, const std::string& text)
{
    const std::optional<double> typed = ReadFieldNumber(text);
    if (!typed)
        return std::nullopt;
    double value = *typed;
    // Cutting comes before the zero test, so 0.4 is refused for OperatorMod but stored as 0 for
    // OperatorWhole.
    if (operatorType == OperatorMod || operatorType == OperatorWhole)
        value = std::trunc(value);
    if (value == 0.0 && (operatorType == OperatorDiv || operatorType == OperatorMod))
        return std::nullopt;
    return value;
}
