/*
 * Formats one value with a printf mask supplied by the user, without handing the mask itself to
 * printf. The mask is parsed piece by piece into a PrintfConversion, its letter is checked against
 * the kind of the value, and only then is the value appended. The wrap functions bring doubles
 * into 32-bit range.
 */
#include "layout/PrintfMask.h"

#include "core/PrintfConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Generous for any real output field, small enough that a hostile mask
// cannot ask for megabytes per value.
constexpr int kMaxFieldSize = 512;

// No digits count as 0 and succeed, so "%.f" means precision 0. Checking the limit after each
// digit also keeps the int from overflowing on a long run of digits.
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

// Signed and unsigned values accept the same letters, so "%x" works for both, while "%d" with a
// double is refused.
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

void Append(std::string& out, const PrintfConversion& conversion, const MaskValue& value)
{
    switch (value.kind)
    {
    case MaskArgument::Double: AppendPrintf(out, conversion, value.real); return;
    case MaskArgument::Int32: AppendPrintf(out, conversion, value.integer); return;
    case MaskArgument::UInt32: AppendPrintf(out, conversion, value.unsignedInteger); return;
    case MaskArgument::Text: AppendPrintf(out, conversion, value.text); return;
    }
}

} // namespace

// On false, out may already hold the text before the refused part, so the caller must not use it.
// Every conversion prints the same value, up to maxConversions times.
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
        // "%%" gives one percent sign and does not count as a conversion.
        if (pos < mask.size() && mask[pos] == '%')
        {
            out += '%';
            ++pos;
            continue;
        }
        PrintfConversion conversion;
        // strchr also finds the terminating zero, hence the extra test for '\0'. Flags are read
        // before the width, so "%08d" means zero padding and width 8.
        for (; pos < mask.size() && std::strchr("-+ #0", mask[pos]) && mask[pos] != '\0'; ++pos)
        {
            conversion.leftAlign |= mask[pos] == '-';
            conversion.plusSign |= mask[pos] == '+';
            conversion.spaceSign |= mask[pos] == ' ';
            conversion.alternate |= mask[pos] == '#';
            conversion.zeroPad |= mask[pos] == '0';
        }
        if (!ReadNumber(mask, pos, conversion.width))
            return false;
        if (pos < mask.size() && mask[pos] == '.')
        {
            ++pos;
            if (!ReadNumber(mask, pos, conversion.precision))
                return false;
        }
        // "%lf" and "%ld" are common in stored masks; the size modifier is
        // dropped because the argument type is ours to choose.
        int longs = 0;
        while (pos < mask.size() && mask[pos] == 'l' && longs < 2)
            ++pos, ++longs;
        // "h" and "hh" are kept: C converts the integer to short or char
        // before printing it.
        if (longs == 0 && pos < mask.size() && mask[pos] == 'h')
        {
            conversion.shortLength = pos + 1 < mask.size() && mask[pos + 1] == 'h' ? 2 : 1;
            pos += static_cast<std::size_t>(conversion.shortLength);
        }
        // Refuses a mask that ends inside a conversion, such as "%5", and also "%*d", since the
        // star is not read as a width.
        if (pos >= mask.size() || !Fits(mask[pos], value.kind))
            return false;
        if (conversion.shortLength != 0 && !IsIntegerConversion(mask[pos]))
            return false;
        if (++conversions > maxConversions)
            return false;
        conversion.conversion = mask[pos++];
        Append(out, conversion, value);
    }
    return true;
}

// Keeps the whole part modulo 2^32: -1.9 becomes -1 and then 4294967295, and 4294967296 becomes 0.
// Infinities and NaN give 0, since converting them to an integer is undefined.
std::uint32_t WrapToUInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    // fmod keeps the sign of its first argument, so a negative remainder is moved up into range
    // before the cast.
    if (wrapped < 0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t WrapToInt32(double value)
{
    // The upper half of the unsigned range becomes negative: 4294967295 gives -1.
    return static_cast<std::int32_t>(WrapToUInt32(value));
}
