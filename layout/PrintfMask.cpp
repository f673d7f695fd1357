#include "layout/PrintfMask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Generous for any real output field, small enough that a hostile mask
// cannot ask for megabytes per value.
constexpr int kMaxFieldSize = 512;

bool ReadNumber(std::string_view mask, std::size_t& pos, int& number)
{
    number = 0;
    while (pos < mask.size() && mask[pos] >= '0' && mask[pos] <= '9')
    {
        number = number * 10 + (mask[pos] - '0');
        if (number > kMaxFieldSize)
            return false;
        ++pos;
    }
    return true;
}

bool IsIntegerConversion(char conversion)
{
    return std::strchr("diouxX", conversion) != nullptr;
}

bool Fits(char conversion, MaskArgument kind)
{
    switch (kind)
    {
    case MaskArgument::Double:
        return std::strchr("eEfFgGaA", conversion) != nullptr;
    case MaskArgument::Int32:
    case MaskArgument::UInt32:
        return IsIntegerConversion(conversion);
    case MaskArgument::Text:
        return conversion == 's';
    }
    return false;
}

void Append(std::string& out, const char* conversionText, const MaskValue& value)
{
    char buffer[2 * kMaxFieldSize + 400];
    int length = 0;
    switch (value.kind)
    {
    case MaskArgument::Double:
        length = std::snprintf(buffer, sizeof buffer, conversionText, value.real);
        break;
    case MaskArgument::Int32:
        length = std::snprintf(buffer, sizeof buffer, conversionText, value.integer);
        break;
    case MaskArgument::UInt32:
        length = std::snprintf(buffer, sizeof buffer, conversionText, value.unsignedInteger);
        break;
    case MaskArgument::Text:
    {
        // The text may hold any bytes and need not be terminated.
        std::string text(value.text);
        std::string wide(static_cast<std::size_t>(kMaxFieldSize) + text.size() + 1, '\0');
        length = std::snprintf(wide.data(), wide.size(), conversionText, text.c_str());
        if (length > 0)
            out.append(wide.data(), std::min<std::size_t>(length, wide.size() - 1));
        return;
    }
    }
    if (length > 0)
        out.append(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

} // namespace

bool FormatUserMask(std::string& out, std::string_view mask, const MaskValue& value,
                    int maxConversions)
{
    out.clear();
    int conversions = 0;
    std::size_t pos = 0;
    while (pos < mask.size())
    {
        const std::size_t percent = mask.find('%', pos);
        out.append(mask.substr(pos, percent == std::string_view::npos ? percent : percent - pos));
        if (percent == std::string_view::npos)
            break;
        pos = percent + 1;
        if (pos < mask.size() && mask[pos] == '%')
        {
            out += '%';
            ++pos;
            continue;
        }
        std::string conversionText = "%";
        while (pos < mask.size() && std::strchr("-+ #0", mask[pos]) && mask[pos] != '\0')
            conversionText += mask[pos++];
        int width = 0;
        int precision = 0;
        const std::size_t widthStart = pos;
        if (!ReadNumber(mask, pos, width))
            return false;
        conversionText.append(mask.substr(widthStart, pos - widthStart));
        if (pos < mask.size() && mask[pos] == '.')
        {
            const std::size_t precisionStart = pos++;
            if (!ReadNumber(mask, pos, precision))
                return false;
            conversionText.append(mask.substr(precisionStart, pos - precisionStart));
        }
        // "%lf" and "%ld" are common in stored masks; the size modifier is
        // dropped because the argument type is ours to choose.
        int longs = 0;
        while (pos < mask.size() && mask[pos] == 'l' && longs < 2)
            ++pos, ++longs;
        // "h" and "hh" are kept: C converts the integer to short or char
        // before printing it, and printf does that with our 32-bit argument.
        std::string_view shorts;
        if (longs == 0 && pos < mask.size() && mask[pos] == 'h')
        {
            const bool twice = pos + 1 < mask.size() && mask[pos + 1] == 'h';
            shorts = mask.substr(pos, twice ? 2 : 1);
            pos += shorts.size();
        }
        if (pos >= mask.size() || !Fits(mask[pos], value.kind))
            return false;
        if (!shorts.empty() && !IsIntegerConversion(mask[pos]))
            return false;
        conversionText.append(shorts);
        if (++conversions > maxConversions)
            return false;
        conversionText += mask[pos++];
        Append(out, conversionText.c_str(), value);
    }
    return true;
}

std::uint32_t WrapToUInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t WrapToInt32(double value)
{
    return static_cast<std::int32_t>(WrapToUInt32(value));
}
