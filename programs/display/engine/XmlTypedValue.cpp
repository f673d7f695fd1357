/*
 * Builds typed values as text and reads them back. The makers hand their text to Make with a fixed
 * type name; the readers rest on three parsers that trim the text first and return an empty
 * optional when it does not fit. IsValid picks its check from the type name, whereas ToInteger,
 * ToReal and ToBool ignore the type and try one parser after another, so a "12" stored without a
 * type still reads as a number.
 */
#include "programs/display/engine/XmlTypedValue.h"

#include "online/Base64.h"
#include "core/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kve
{

namespace
{

XmlTypedValue Make(const char* type, std::string text)
{
    return XmlTypedValue{type, std::move(text)};
}

std::string Trimmed(const std::string& text)
{
    return TrimText(text, " \t\r\n");
}

// std::from_chars takes a leading '-' but no '+', so a '+' is stepped over first: "+12" is parsed
// from "12". The whole trimmed text must be used up, so "12.5" and "12a" fail, as does a number
// too large for 64 bits.
std::optional<std::int64_t> ParseInteger(const std::string& text)
{
    const std::string t = Trimmed(text);
    const char* begin = t.data();
    if (!t.empty() && t.front() == '+')
        ++begin;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    if (error != std::errc() || end != t.data() + t.size() || begin == end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(const std::string& text)
{
    const std::string t = Trimmed(text);
    // On an empty text strtod reads nothing, yet its end pointer would equal the end of the text
    // and the result would pass as 0.
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size())
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t == "1" || t == "true")
        return true;
    if (t == "0" || t == "false")
        return false;
    return std::nullopt;
}

bool IsBase64Text(const std::string& text)
{
    // Looks at the characters alone. An empty text passes, which is the form Binary gives for no
    // bytes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
               || c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
}

bool IsIntegerType(const std::string& type)
{
    return type == "i1" || type == "i2" || type == "i4" || type == "int" || type == "ui1" || type == "ui2"
           || type == "ui4" || type == "i8" || type == "ui8";
}

bool IsRealType(const std::string& type)
{
    return type == "r4" || type == "r8" || type == "float" || type == "number" || type == "Fixed.14.4";
}

} // namespace

// std::to_string promotes the 8-bit types to int, so I1(-5) gives "-5" and not a character.
XmlTypedValue XmlTypedValue::I1(std::int8_t value) { return Make("i1", std::to_string(value)); }
XmlTypedValue XmlTypedValue::I2(std::int16_t value) { return Make("i2", std::to_string(value)); }
XmlTypedValue XmlTypedValue::I4(std::int32_t value) { return Make("i4", std::to_string(value)); }
XmlTypedValue XmlTypedValue::Int(int value) { return Make("int", std::to_string(value)); }
XmlTypedValue XmlTypedValue::UI1(std::uint8_t value) { return Make("ui1", std::to_string(value)); }
XmlTypedValue XmlTypedValue::UI2(std::uint16_t value) { return Make("ui2", std::to_string(value)); }
XmlTypedValue XmlTypedValue::UI4(std::uint32_t value) { return Make("ui4", std::to_string(value)); }

XmlTypedValue XmlTypedValue::R4(float value)
{
    char buffer[32];
    // Nine significant digits bring the same float back: 0.1f is stored as "0.100000001".
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return Make("r4", buffer);
}

XmlTypedValue XmlTypedValue::R8(double value)
{
    char buffer[32];
    // A double needs 17 digits; a long result such as "-1.7976931348623157e+308" has 24 characters
    // and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return Make("r8", buffer);
}

XmlTypedValue XmlTypedValue::Boolean(bool value) { return Make("Boolean", value ? "1" : "0"); }

XmlTypedValue XmlTypedValue::Binary(const void* bytes, std::size_t length)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    std::string text;
    // With no bytes the pointer is left untouched and the text stays empty.
    if (length > 0)
        Base64Encode(text, std::vector<std::uint8_t>(first, first + length));
    return Make("bin.base64", std::move(text));
}

XmlTypedValue XmlTypedValue::String(std::string value) { return Make("string", std::move(value)); }

bool XmlTypedValue::IsValid() const
{
    if (IsIntegerType(type))
        return ParseInteger(text).has_value();
    if (IsRealType(type))
        return ParseReal(text).has_value();
    if (type == "Boolean")
        return ParseBoolean(text).has_value();
    if (type == "bin.base64")
        return IsBase64Text(text);
    // Other type names, "string" and the empty one among them, have no form to check.
    return true;
}

std::optional<std::int64_t> XmlTypedValue::ToInteger(std::int64_t minimum, std::int64_t maximum) const
{
    std::optional<std::int64_t> value = ParseInteger(text);
    if (!value)
    {
        // Only "true" and "false" matter here, since "1" and "0" were already read as integers.
        // Real texts come last and halves round away from zero: "2.5" gives 3, "-2.5" gives -3.
        // The bound 9.2e18 lies just below 2^63, so llround cannot overflow.
        if (const auto boolean = ParseBoolean(text))
            value = *boolean ? 1 : 0;
        else if (const auto real = ParseReal(text); real && std::isfinite(*real)
                 && std::fabs(*real) < 9.2e18)
            value = std::llround(*real);
    }
    if (!value || *value < minimum || *value > maximum)
        return std::nullopt;
    return value;
}

std::optional<double> XmlTypedValue::ToReal() const
{
    if (const auto real = ParseReal(text))
        return real;
    if (const auto boolean = ParseBoolean(text))
        return *boolean ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<bool> XmlTypedValue::ToBool() const
{
    // The Boolean words go first; after them a number is true unless it is zero, so "2" gives true
    // and "0.0" false.
    if (const auto boolean = ParseBoolean(text))
        return boolean;
    if (const auto real = ParseReal(text))
        return *real != 0.0;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> XmlTypedValue::ToBytes() const
{
    // The type must be checked too, because a plain word such as "abcd" also consists of Base64
    // characters.
    if (type != "bin.base64" || !IsBase64Text(text))
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    Base64Decode(bytes, std::string_view(text));
    return bytes;
}

} // namespace Kve
